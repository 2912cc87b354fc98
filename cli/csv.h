// Comma- and tab-separated records as spreadsheets write them: finding where a record ends in a
// stream, reading its fields, and writing fields back with proper quoting.
#pragma once

#include <bit>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// The reading rules (RFC 4180, with the leniency spreadsheets show):
// - a record ends at a line end outside quotes: a line feed, a carriage return, or the two as
//   "\r\n" (files saved on old Macs end their lines in a carriage return alone);
// - a field that begins with a double quote is quoted: delimiters and line breaks inside it are
//   text, a doubled quote is one quote, and the closing quote ends the quoting (characters that
//   follow it up to the delimiter are kept as text);
// - a double quote anywhere else is an ordinary character, so 37°12'25" needs no quoting.
class RecordSplitter {
public:
    explicit RecordSplitter(char delimiter) : delimiter_(delimiter) {}

    // data begins at the start of the current record and has grown since the last call (or
    // the last record ended). Returns the length of the record including its line end, or 0 when the
    // record does not end inside data yet; the scan goes on where it stopped at the next call.
    // `last` says that nothing follows data: a carriage return at its very end is then a line
    // end of its own rather than perhaps the first half of "\r\n".
    std::size_t next(std::string_view data, bool last = false);
    // Line ends inside quotes of the record that the last call of next() completed.
    std::uint64_t innerLineFeeds() const { return completedLineFeeds_; }
    // At the end of the input, after next(data, true) found no line end: whether the last record
    // ends inside an open quote (a quote that is the very last byte closes it).
    bool endsInQuotes(std::string_view data) const
    {
        return inQuotes_ && !(at_ + 1 == data.size() && data[at_] == '"');
    }

private:
    // Forget the record just completed; the next call starts a new one.
    void reset();

    char delimiter_;
    std::size_t at_ = 0;
    bool inQuotes_ = false;
    bool fieldStart_ = true;
    std::uint64_t innerLineFeeds_ = 0;
    std::uint64_t completedLineFeeds_ = 0;
};

// Reads the fields of one record (without its line end), one after the other.
class FieldReader {
public:
    FieldReader(std::string_view record, char delimiter) : record_(record), delimiter_(delimiter) {}
    // The next field, unquoted; false when there is none left. A quoted field's text is built in
    // scratch, so field stays valid until the next call.
    bool next(std::string_view& field, std::string& scratch);

private:
    std::string_view record_;
    char delimiter_;
    std::size_t at_ = 0;
    bool done_ = false;
};

// Every field of a record, unquoted (for a header).
std::vector<std::string> splitFields(std::string_view record, char delimiter);

// Bytes appended at the end, without the zero-filling of a string that grows: the output of a
// batch of records, written ten fields a record.
class ByteBuffer {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }
    // Room for n more bytes: write them at the returned place, then commit where they end.
    char* room(std::size_t n)
    {
        if (capacity_ - size_ < n)
            grow(n);
        return data_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view s)
    {
        if (s.empty())
            return; // an empty buffer has no memory to copy into yet
        char* p = room(s.size());
        std::memcpy(p, s.data(), s.size());
        size_ += s.size();
    }

private:
    void grow(std::size_t n);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The characters that make a field quoted: the delimiter, a double quote and the line ends.
std::string quotedCharacters(char delimiter);
// A field that holds one of them written at p, which has room for 2 × field.size() + 2 bytes: in
// quotes, every double quote doubled. Returns where it ends.
char* writeQuotedField(char* p, std::string_view field);
// The same for a field that can be read 16 bytes past its end, into room for 2 × field.size() +
// 34 bytes: blocks of 16 bytes are copied whole, and a row's texts are short and hold a quote or
// two, so that no branch waits on each byte.
inline char* writeQuotedPadded(char* p, std::string_view field)
{
    constexpr std::size_t kBlock = 16;
    // Bit i set: byte i of the block at s is a double quote.
    const auto quotesOf = [](const char* s) {
#if defined(__SSE2__)
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
#else
        std::uint32_t m = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            m |= static_cast<std::uint32_t>(s[i] == '"') << i;
        return m;
#endif
    };
    *p++ = '"';
    const char* s = field.data();
    std::size_t n = field.size();
    // A long field block by block, each copied whole up to and including its first quote.
    while (n > 2 * kBlock) {
        std::memcpy(p, s, kBlock);
        const std::uint32_t quotes = quotesOf(s);
        std::size_t k = kBlock;
        if (quotes != 0) {
            k = static_cast<std::size_t>(std::countr_zero(quotes)) + 1;
            p[k] = '"';
            ++p;
        }
        p += k;
        s += k;
        n -= k;
    }
    // The rest at once, then from each quote on once more one byte further: the quote doubled,
    // what follows it moved along.
    std::memcpy(p, s, kBlock);
    std::uint32_t quotes = quotesOf(s);
    if (n > kBlock) {
        std::memcpy(p + kBlock, s + kBlock, kBlock);
        quotes |= quotesOf(s + kBlock) << kBlock;
    }
    if (n < 2 * kBlock)
        quotes &= (std::uint32_t{1} << n) - 1;
    std::size_t before = 0;
    for (; quotes != 0; quotes &= quotes - 1, ++before) {
        const auto at = static_cast<std::size_t>(std::countr_zero(quotes));
        char* const to = p + at + before + 1;
        std::memcpy(to, s + at, kBlock);
        if (n - at > kBlock)
            std::memcpy(to + kBlock, s + at + kBlock, kBlock);
    }
    p += n + before;
    *p++ = '"';
    return p;
}

// Appends one field, quoted when it holds the delimiter, a double quote, a carriage return or a
// line feed (and then with every double quote doubled).
void appendField(std::string& out, std::string_view field, char delimiter);
// The same for UTF-16 text, written as UTF-8 (a lone surrogate becomes U+FFFD).
void appendField(std::string& out, std::u16string_view field, char delimiter);
void appendField(ByteBuffer& out, std::u16string_view field, char delimiter);

} // namespace mesh::cli
