// Comma- and tab-separated records: the record end, the fields, the quoting.
#include "csv.h"

#include <algorithm>
#include <cstring>

namespace mesh::cli {

std::size_t RecordSplitter::next(std::string_view data)
{
    const char* const p = data.data();
    const std::size_t n = data.size();
    std::size_t i = at_;
    while (i < n) {
        if (inQuotes_) {
            // Jump to the next quote; everything before it, line feeds included, is text.
            const void* q = std::memchr(p + i, '"', n - i);
            const std::size_t end = q ? static_cast<std::size_t>(static_cast<const char*>(q) - p) : n;
            for (std::size_t k = i; k < end;) {
                const void* lf = std::memchr(p + k, '\n', end - k);
                if (!lf)
                    break;
                ++innerLineFeeds_;
                k = static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1;
            }
            if (!q) {
                i = n;
                break;
            }
            if (end + 1 >= n) {
                i = end; // a doubled quote or the closing one: the next byte decides
                break;
            }
            if (p[end + 1] == '"') {
                i = end + 2;
            } else {
                inQuotes_ = false;
                fieldStart_ = false;
                i = end + 1;
            }
            continue;
        }
        const char c = p[i];
        if (c == '\n') {
            const std::uint64_t lineFeeds = innerLineFeeds_;
            reset();
            completedLineFeeds_ = lineFeeds;
            return i + 1;
        }
        if (c == delimiter_) {
            fieldStart_ = true;
        } else if (c == '"' && fieldStart_) {
            inQuotes_ = true;
        } else {
            fieldStart_ = false;
        }
        ++i;
    }
    at_ = i;
    return 0;
}

void RecordSplitter::reset()
{
    at_ = 0;
    inQuotes_ = false;
    fieldStart_ = true;
    innerLineFeeds_ = 0;
}

bool FieldReader::next(std::string_view& field, std::string& scratch)
{
    if (done_)
        return false;
    const std::size_t n = record_.size();
    if (at_ < n && record_[at_] == '"') {
        scratch.clear();
        std::size_t i = at_ + 1;
        // Inside the quotes.
        while (i < n) {
            if (record_[i] == '"') {
                if (i + 1 < n && record_[i + 1] == '"') {
                    scratch += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            scratch += record_[i++];
        }
        // After the closing quote, up to the delimiter: kept as text.
        const std::size_t end = record_.find(delimiter_, i);
        scratch.append(record_.substr(i, (end == std::string_view::npos ? n : end) - i));
        field = scratch;
        if (end == std::string_view::npos)
            done_ = true;
        else
            at_ = end + 1;
        return true;
    }
    const std::size_t end = record_.find(delimiter_, at_);
    if (end == std::string_view::npos) {
        field = record_.substr(at_);
        done_ = true;
    } else {
        field = record_.substr(at_, end - at_);
        at_ = end + 1;
    }
    return true;
}

std::vector<std::string> splitFields(std::string_view record, char delimiter)
{
    std::vector<std::string> fields;
    FieldReader reader(record, delimiter);
    std::string_view field;
    std::string scratch;
    while (reader.next(field, scratch))
        fields.emplace_back(field);
    return fields;
}

namespace {

bool needsQuotes(char c, char delimiter) { return c == delimiter || c == '"' || c == '\r' || c == '\n'; }

bool highSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool lowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

void appendField(std::string& out, std::string_view field, char delimiter)
{
    bool quote = false;
    for (const char c : field)
        quote = quote || needsQuotes(c, delimiter);
    if (!quote) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

namespace {

// Writes one field as UTF-8 at p, which has room for field.size() × 3 + 2 bytes (three bytes a
// unit at most, a doubled quote is two units' worth, and the two enclosing quotes); returns
// where it ends.
char* writeField(char* p, std::u16string_view field, char delimiter)
{
    bool quote = false;
    bool ascii = true;
    for (const char16_t c : field) {
        ascii = ascii && c < 0x80;
        quote = quote || (c < 0x80 && needsQuotes(static_cast<char>(c), delimiter));
    }
    if (ascii && !quote) {
        // Codes, elevations and most summary lines: one byte a unit, nothing to escape.
        for (const char16_t c : field)
            *p++ = static_cast<char>(c);
        return p;
    }
    if (quote)
        *p++ = '"';
    for (std::size_t i = 0; i < field.size(); ++i) {
        char32_t c = field[i];
        if (c < 0x80) {
            if (c == u'"')
                *p++ = '"';
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (highSurrogate(field[i]) && i + 1 < field.size() && lowSurrogate(field[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{field[i + 1]} - 0xDC00);
            ++i;
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD; // a lone surrogate
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (quote)
        *p++ = '"';
    return p;
}

} // namespace

void appendField(std::string& out, std::u16string_view field, char delimiter)
{
    const std::size_t start = out.size();
    out.resize(start + field.size() * 3 + 2);
    char* const end = writeField(out.data() + start, field, delimiter);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void appendField(ByteBuffer& out, std::u16string_view field, char delimiter)
{
    out.commit(writeField(out.room(field.size() * 3 + 2), field, delimiter));
}

void ByteBuffer::grow(std::size_t n)
{
    const std::size_t capacity = std::max(capacity_ * 2, size_ + n + 4096);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0)
        std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

void decodeUtf8(std::string_view s, std::u16string& out)
{
    out.clear();
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const std::size_t length = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length != 0 && i + length <= s.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
}

} // namespace mesh::cli
