// UTF-8 and CP932, the latter through the C library's iconv.
#include "cli/text_codec.h"

#include "core/text.h"

#include <cerrno>
#include <stdexcept>

#include <iconv.h>

namespace mesh::cli {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Length of the valid UTF-8 character at s[i], 0 when it is none, npos when s ends inside it.
std::size_t validCharacter(std::string_view s, std::size_t i) { return readUtf8(s, i).length; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class Utf8Decoder final : public Decoder {
public:
    void decode(std::string_view in, bool, std::string& out) override { out.append(in); }
};

class Utf8Encoder final : public Encoder {
public:
    void encode(std::string_view in, std::string& out) override { out.append(in); }
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    enum class Stop { Done, Invalid, Incomplete };

    // Converts as much of in as it can, appending to out; in keeps what was not converted.
    // The output goes through a buffer of fixed size, so that a call that stops at once (on a
    // bad byte) costs little: the callers come back once per bad byte.
    Stop convert(std::string_view& in, std::string& out)
    {
        char room[16384];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data()); // iconv's interface; it does not write there
            std::size_t srcLeft = in.size();
            char* dst = room;
            std::size_t dstLeft = sizeof room;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int err = errno;
            out.append(room, static_cast<std::size_t>(dst - room));
            in.remove_prefix(in.size() - srcLeft);
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (err == EILSEQ)
                return Stop::Invalid;
            if (err == EINVAL)
                return Stop::Incomplete;
            // E2BIG: go round with the room emptied.
        }
        return Stop::Done;
    }

private:
    iconv_t cd_;
};

class Cp932Decoder final : public Decoder {
public:
    void decode(std::string_view in, bool last, std::string& out) override
    {
        std::string joined;
        if (!pending_.empty()) {
            joined = pending_ + std::string(in);
            pending_.clear();
            in = joined;
        }
        for (;;) {
            const Iconv::Stop stop = iconv_.convert(in, out);
            if (stop == Iconv::Stop::Done)
                return;
            if (stop == Iconv::Stop::Incomplete && !last) {
                pending_.assign(in);
                return;
            }
            // A byte that starts no character (or a lead byte the text ends after).
            out.append(kReplacement);
            in.remove_prefix(1);
        }
    }

private:
    Iconv iconv_{"UTF-8", "CP932"};
    std::string pending_;
};

class Cp932Encoder final : public Encoder {
public:
    void encode(std::string_view in, std::string& out) override
    {
        for (;;) {
            if (iconv_.convert(in, out) == Iconv::Stop::Done)
                return;
            // A character CP932 lacks, or bytes that are no UTF-8: one "?" for the character.
            out += '?';
            const std::size_t len = validCharacter(in, 0);
            in.remove_prefix(len == 0 || len == std::string_view::npos ? 1 : len);
        }
    }

    std::optional<Unwritable> firstUnwritable(std::string_view in) override
    {
        // iconv stops at the first character it cannot write, and leaves it in `rest`.
        std::string_view rest = in;
        scratch_.clear();
        if (iconv_.convert(rest, scratch_) == Iconv::Stop::Done)
            return std::nullopt;
        Unwritable u{in.size() - rest.size(), std::nullopt};
        const Utf8Character c = readUtf8(rest, 0);
        if (c.length != 0 && c.length != std::string_view::npos)
            u.character = c.value;
        return u;
    }

private:
    Iconv iconv_{"CP932", "UTF-8"};
    std::string scratch_;
};

} // namespace

std::size_t utf8CharacterLength(std::string_view s, std::size_t i) { return validCharacter(s, i); }

std::optional<Encoding> encodingNamed(std::string_view name)
{
    for (const std::string_view n : {"utf-8", "utf8"})
        if (sameName(name, n))
            return Encoding::Utf8;
    for (const std::string_view n : {"cp932", "shift_jis", "shift-jis", "sjis", "ms932", "windows-31j"})
        if (sameName(name, n))
            return Encoding::Cp932;
    return std::nullopt;
}

std::optional<OutputEncoding> outputEncodingNamed(std::string_view name)
{
    for (const std::string_view n : {"utf-8-bom", "utf8-bom"})
        if (sameName(name, n))
            return OutputEncoding{Encoding::Utf8, true};
    if (const auto e = encodingNamed(name))
        return OutputEncoding{*e, false};
    return std::nullopt;
}

bool looksLikeUtf8(std::string_view sample)
{
    for (std::size_t i = 0; i < sample.size();) {
        const std::size_t len = validCharacter(sample, i);
        if (len == std::string_view::npos)
            return true;
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::unique_ptr<Decoder> Decoder::make(Encoding encoding)
{
    if (encoding == Encoding::Cp932)
        return std::make_unique<Cp932Decoder>();
    return std::make_unique<Utf8Decoder>();
}

std::unique_ptr<Encoder> Encoder::make(Encoding encoding)
{
    if (encoding == Encoding::Cp932)
        return std::make_unique<Cp932Encoder>();
    return std::make_unique<Utf8Encoder>();
}

bool encodingDecided(std::string_view head, bool eof, std::size_t& valid)
{
    if (eof || head.size() >= kEncodingLookAhead)
        return true;
    if (head.size() < 4)
        return false; // a byte order mark cut between two reads is seen whole
    if (head.substr(0, 3) == "\xEF\xBB\xBF" || head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF")
        return true;
    while (valid < head.size()) {
        const std::size_t len = utf8CharacterLength(head, valid);
        if (len == 0)
            return true; // no UTF-8
        if (len == std::string_view::npos)
            return false; // a character cut by the read
        valid += len;
    }
    return false;
}

} // namespace mesh::cli
