// The output of the commands without an input, in the encoding chosen for them.
#include "cli/encoded_output.h"

namespace mesh::cli {

namespace {

// How many bytes at the end of s are the start of a UTF-8 character that s ends inside.
std::size_t cutCharacter(std::string_view s)
{
    // A character has at most four bytes: its lead byte is among the last three.
    for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        const std::size_t i = s.size() - back;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return utf8CharacterLength(s, i) == std::string_view::npos ? back : 0;
    }
    return 0;
}

} // namespace

EncodingSink::EncodingSink(ByteSink& target, OutputEncoding encoding)
    : target_(target), encoding_(encoding),
      encoder_(encoding.encoding == Encoding::Utf8 ? nullptr : Encoder::make(encoding.encoding))
{
}

EncodingSink::EncodingSink(std::unique_ptr<ByteSink> target, OutputEncoding encoding)
    : EncodingSink(*target, encoding)
{
    owned_ = std::move(target);
}

void EncodingSink::write(std::string_view data)
{
    if (data.empty())
        return;
    out_.clear();
    if (!started_) {
        started_ = true;
        if (encoding_.byteOrderMark)
            out_ += kUtf8Bom;
    }
    if (!encoder_) {
        out_.append(data);
        target_.write(out_);
        return;
    }
    std::string_view text = data;
    if (!held_.empty()) {
        held_.append(data);
        text = held_;
    }
    const std::size_t whole = text.size() - cutCharacter(text);
    encoder_->encode(text.substr(0, whole), out_);
    if (text.data() == held_.data())
        held_.erase(0, whole);
    else
        held_.assign(text.substr(whole));
    target_.write(out_);
}

void EncodingSink::flush()
{
    if (held_.empty())
        return;
    held_.clear();
    target_.write("?"); // as the encoder writes a character it cannot
}

void EncodingSink::commit()
{
    flush();
    target_.commit();
}

EncodedOutputIo::EncodedOutputIo(Io& io, OutputEncoding encoding)
    : io_(io), encoding_(encoding), standardOutput_(io.standardOutput(), encoding)
{
}

std::unique_ptr<ByteSink> EncodedOutputIo::openOutput(const std::string& path)
{
    return std::make_unique<EncodingSink>(io_.openOutput(path), encoding_);
}

} // namespace mesh::cli
