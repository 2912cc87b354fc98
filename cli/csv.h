// Comma- and tab-separated records as spreadsheets write them: finding where a record ends in a
// stream, reading its fields, and writing fields back with proper quoting.
#pragma once

#include <cstddef>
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
// Appends one field, quoted when it holds the delimiter, a double quote, a carriage return or a
// line feed (and then with every double quote doubled).
void appendField(std::string& out, std::string_view field, char delimiter);
// The same for UTF-16 text, written as UTF-8 (a lone surrogate becomes U+FFFD).
void appendField(std::string& out, std::u16string_view field, char delimiter);
void appendField(ByteBuffer& out, std::u16string_view field, char delimiter);

} // namespace mesh::cli
