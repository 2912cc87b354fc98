// The output of a run that writes as it reads: pieces written in order, each followed by its
// messages, a progress line on standard error, and the output made whole only at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSink;
class Diagnostics;
class Io;
class PendingMessages;

class OutputWriter {
public:
    // Opens the output ("-": standard output). A failure is reported, and gives none.
    static std::unique_ptr<OutputWriter> open(Io& io, const std::string& path, Diagnostics& diagnostics, bool progress);
    OutputWriter(std::unique_ptr<ByteSink> sink, Diagnostics& diagnostics, bool progress);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Bytes of the output that belong to no piece (a byte order mark).
    void write(std::string_view bytes);
    // One piece of the output, then its messages. `rows` more rows are done, and `consumed` of the
    // `size` bytes of the input being read (for the progress line). After the output failed,
    // nothing more is written, its messages neither. Called from one thread at a time.
    void write(std::string_view bytes, const PendingMessages& messages, std::uint64_t rows, std::uint64_t consumed,
               std::optional<std::uint64_t> size);
    // Whether writing the output failed; the reading stops early then. Safe from any thread.
    bool broken() const { return broken_; }
    // After the last piece: ends the progress line, reports a failure to write, and makes what was
    // written the output unless the run reported a fault of exit status 2 (then a named output
    // file stays as it was).
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    void fail(const char* what);
    void showProgress(std::uint64_t consumed, std::optional<std::uint64_t> size);

    std::unique_ptr<ByteSink> sink_;
    Diagnostics& diagnostics_;
    bool progress_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    std::uint64_t rows_ = 0;
    std::optional<std::string> error_; // the first failure to write
    std::atomic<bool> broken_{false};
};

} // namespace mesh::cli
