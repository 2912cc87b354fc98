// The bad records of a run written aside byte for byte as they came, after the header, so that
// they can be mended and run again (--rejects).
#pragma once

#include "cli/record_reader.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSink;
class Diagnostics;
class Io;

class RejectsFile {
public:
    // No file for an empty path. A file that cannot be made is reported as a fault of the run.
    RejectsFile(Io& io, const std::string& path, Diagnostics& diagnostics);
    ~RejectsFile();
    RejectsFile(const RejectsFile&) = delete;
    RejectsFile& operator=(const RejectsFile&) = delete;

    bool wanted() const { return sink_ != nullptr; }
    // Whether writing the file failed (reported then); the run stops early. Safe from any thread.
    bool broken() const { return broken_; }
    // The first input begins: its byte order mark goes first, as it came.
    void start(Encoding input, bool byteOrderMark);
    // The header of the first input; those of later inputs are the same columns, and left out.
    void header(std::string_view record, LineEnd end);
    // A bad record, and its line end.
    void record(std::string_view record, LineEnd end);
    // Makes the file whole, unless the run reported a fault of exit status 2.
    void finish();

private:
    void write(std::string_view bytes);

    Diagnostics& diagnostics_;
    std::unique_ptr<ByteSink> sink_;
    bool started_ = false;
    bool header_ = false;
    std::atomic<bool> broken_{false};
};

// Whether records of this encoding can be split as bytes at this delimiter: a CP932 delimiter
// below 0x40 is never the second byte of a character.
inline bool splitsAsBytes(Encoding e, char delimiter)
{
    return e == Encoding::Utf8 || static_cast<unsigned char>(delimiter) < 0x40;
}

} // namespace mesh::cli
