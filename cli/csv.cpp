// Comma- and tab-separated records: the record end, the fields, the quoting.
#include "cli/csv.h"

#include "core/text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mesh::cli {

namespace {

// Line ends in p[from, to) that lie inside quotes: each line feed, each carriage return, and
// "\r\n" once. A line feed at the start of the range is looked at together with the byte before
// it, which the caller keeps in data (it is never before the start of the record).
std::uint64_t lineEndsIn(const char* p, std::size_t from, std::size_t to)
{
    std::uint64_t n = 0;
    for (std::size_t k = from; k < to; ++k) {
        if (p[k] == '\r' || (p[k] == '\n' && (k == 0 || p[k - 1] != '\r')))
            ++n;
    }
    return n;
}

} // namespace

std::size_t RecordSplitter::next(std::string_view data, bool last)
{
    const char* const p = data.data();
    const std::size_t n = data.size();
    if (at_ == 0 && !inQuotes_) {
        // Most records open no quotes: then the record is everything up to the first line end.
        // A quote opens quoting only at the start of a field, so only those quotes are looked at.
        if (const void* lf = std::memchr(p, '\n', n)) {
            std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            if (const void* cr = std::memchr(p, '\r', end))
                end = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
            bool opens = false;
            for (std::size_t k = 0; k < end && !opens;) {
                const void* q = std::memchr(p + k, '"', end - k);
                if (!q)
                    break;
                const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(q) - p);
                opens = at == 0 || p[at - 1] == delimiter_;
                k = at + 1;
            }
            if (!opens) {
                completedLineFeeds_ = 0;
                // A carriage return found here lies before the line feed, so its next byte exists.
                return p[end] == '\r' && p[end + 1] == '\n' ? end + 2 : end + 1;
            }
        }
    }
    std::size_t i = at_;
    while (i < n) {
        if (inQuotes_) {
            // Jump to the next quote; everything before it, line ends included, is text.
            const void* q = std::memchr(p + i, '"', n - i);
            const std::size_t end = q ? static_cast<std::size_t>(static_cast<const char*>(q) - p) : n;
            innerLineFeeds_ += lineEndsIn(p, i, end);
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
        if (c == '\n' || c == '\r') {
            std::size_t length = i + 1;
            if (c == '\r') {
                if (i + 1 == n && !last)
                    break; // "\r\n" or a carriage return alone: the next byte decides
                if (i + 1 < n && p[i + 1] == '\n')
                    ++length;
            }
            const std::uint64_t lineFeeds = innerLineFeeds_;
            reset();
            completedLineFeeds_ = lineFeeds;
            return length;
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


} // namespace

std::string quotedCharacters(char delimiter) { return {delimiter, '"', '\r', '\n'}; }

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

// Four UTF-16 units at a time in one 64-bit word (little-endian machines): whether any lane
// equals u (the classic test for a zero lane after an exclusive or; exact for "any").
constexpr std::uint64_t kLanes = 0x0001000100010001ULL;
std::uint64_t anyLaneIs(std::uint64_t x, char16_t u)
{
    const std::uint64_t v = x ^ (kLanes * u);
    return (v - kLanes) & ~v & (kLanes << 15);
}

// Writes one field as UTF-8 at p, which has room for field.size() × 3 + 2 bytes (three bytes a
// unit at most, a doubled quote is two units' worth, and the two enclosing quotes); returns
// where it ends.
char* writeField(char* p, std::u16string_view field, char delimiter)
{
    // One look at every unit: any beyond ASCII, any that asks for quotes. (A unit beyond ASCII
    // never equals the delimiter, a quote or a line end.) This runs ten times a record, so
    // little-endian machines look at four units at once.
    const char16_t d = static_cast<unsigned char>(delimiter);
    std::uint64_t wide = 0;
    std::uint64_t special = 0;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= field.size(); i += 4) {
            std::uint64_t x;
            std::memcpy(&x, field.data() + i, sizeof x);
            wide |= x & 0xFF80FF80FF80FF80ULL;
            special |= anyLaneIs(x, d) | anyLaneIs(x, u'"') | anyLaneIs(x, u'\r') | anyLaneIs(x, u'\n');
        }
    }
    for (; i < field.size(); ++i) {
        const char16_t c = field[i];
        wide |= c >= 0x80;
        special |= static_cast<unsigned>(c == d) | static_cast<unsigned>(c == u'"') |
                   static_cast<unsigned>(c == u'\r') | static_cast<unsigned>(c == u'\n');
    }
    const bool quote = special != 0;
    if (wide == 0 && !quote) {
        // Codes, elevations and most summary lines: one byte a unit, nothing to escape.
        i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 4 <= field.size(); i += 4, p += 4) {
                std::uint64_t x;
                std::memcpy(&x, field.data() + i, sizeof x);
                const auto bytes = static_cast<std::uint32_t>((x & 0xFF) | ((x >> 8) & 0xFF00) |
                                                              ((x >> 16) & 0xFF0000) | ((x >> 24) & 0xFF000000));
                std::memcpy(p, &bytes, sizeof bytes);
            }
        }
        for (; i < field.size(); ++i)
            *p++ = static_cast<char>(field[i]);
        return p;
    }
    if (quote)
        *p++ = '"';
    for (i = 0; i < field.size();) {
        const char16_t c = field[i];
        if (c < 0x80) {
            if (c == u'"')
                *p++ = '"';
            *p++ = static_cast<char>(c);
            ++i;
        } else {
            p = writeUtf8(p, field, i);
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

} // namespace mesh::cli
