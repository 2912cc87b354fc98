// The records of one comma- or tab-separated input, read block by block: its encoding told
// from its first bytes, its records split at line ends outside quotes and numbered by the line
// they begin on, and a limit on the length of one record.
#pragma once

#include "cli/text_codec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSource;
class Diagnostics;
class Io;

enum class LineEnd : std::uint8_t { Lf, CrLf, Cr };

inline std::string_view lineEndText(LineEnd e)
{
    return e == LineEnd::CrLf ? "\r\n" : e == LineEnd::Cr ? "\r" : "\n";
}

struct InputRecord {
    std::string_view text; // without its line end; valid until record() returns
    std::uint64_t line = 0; // where it begins, from 1 (line ends inside quotes count)
    LineEnd end = LineEnd::Lf; // a last record without one gets the line end of the record before it
    bool openQuote = false; // the input ended inside quotes that this record opened
};

struct ReadSettings {
    char delimiter = ',';
    std::optional<Encoding> encoding; // none: told from the first bytes
    std::uint64_t maxRecord = std::uint64_t{64} << 20;
};

// What the records of an input are handed to.
class RecordConsumer {
public:
    virtual ~RecordConsumer() = default;
    // The input's encoding is known (and whether it began with a UTF-8 byte order mark, which is
    // no part of the first record), and its size when that is known in advance. Returns true to
    // have the records in the input's bytes as they came, false to have them decoded to UTF-8
    // (bytes that are no character become U+FFFD).
    virtual bool start(Encoding input, bool byteOrderMark, std::optional<std::uint64_t> size) = 0;
    // How many bytes of the input have been read: called after each read, before its records.
    virtual void bytesRead(std::uint64_t total) { (void)total; }
    // Returns false when the input cannot go on; the consumer has reported why.
    virtual bool record(const InputRecord& record) = 0;
    // Every record read so far has been handed on, and the input has no more for now (a pipe).
    virtual void pause() { }
    // Whether to read no further (the output is gone).
    virtual bool stopped() const { return false; }
    // The reader is about to report a fault of the input: whatever the consumer reports of the
    // records before it goes first.
    virtual void beforeFault() { }
};

enum class ReadEnd {
    Complete, // every record handed on
    Failed, // the input cannot be read, is UTF-16, or the consumer refused a record
    TooLong, // a record longer than maxRecord (the input may have no line ends at all)
    Stopped, // the consumer asked to stop
};

// Reads `source` to its end, or to the first fault, which is reported (as a fault of exit status
// 2) naming the input as `name` (a path; "-" for standard input).
ReadEnd readRecords(ByteSource& source, const std::string& name, const ReadSettings& settings, RecordConsumer& consumer,
                    Diagnostics& diagnostics);
// The same for the input at `path` ("-": standard input), opened here.
ReadEnd readInput(Io& io, const std::string& path, const ReadSettings& settings, RecordConsumer& consumer,
                  Diagnostics& diagnostics);

} // namespace mesh::cli
