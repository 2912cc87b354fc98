// The output of a run that writes as it reads.
#include "cli/output_writer.h"

#include "cli/diagnostics.h"
#include "cli/io.h"
#include "core/fault.h"

namespace mesh::cli {

// Passes the pieces of a run's output to one sink and holds back a write failure until the end.
// open() turns a failed opening into a reported fault and a null pointer, so the caller must test
// the result. In write() the first failure sets broken_, which turns later writes into no-ops;
// finish() then reports it and commits only if no fatal fault was reported.
std::unique_ptr<OutputWriter> OutputWriter::open(Io& io, const std::string& path, Diagnostics& diagnostics,
                                                 bool progress)
{
    std::unique_ptr<ByteSink> sink;
    try {
        sink = io.openOutput(path);
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
        return nullptr;
    }
    return std::make_unique<OutputWriter>(std::move(sink), diagnostics, progress);
}

OutputWriter::OutputWriter(std::unique_ptr<ByteSink> sink, Diagnostics& diagnostics, bool progress)
    : sink_(std::move(sink)), diagnostics_(diagnostics), progress_(progress), start_(Clock::now()), lastShown_(start_)
{
}

OutputWriter::~OutputWriter() = default;

void OutputWriter::write(std::string_view bytes)
{
    if (broken_)
        return;
    try {
        sink_->write(bytes);
    } catch (const IoError& e) {
        fail(e.what());
    }
}

void OutputWriter::write(std::string_view bytes, const PendingMessages& messages, std::uint64_t rows,
                         std::uint64_t consumed, std::optional<std::uint64_t> size)
{
    rows_ += rows;
    write(bytes);
    if (broken_)
        return;
    diagnostics_.write(messages);
    showProgress(consumed, size);
}

void OutputWriter::finish()
{
    diagnostics_.endProgress();
    // Comes before the check below, so that a failed write also keeps the commit from running.
    if (error_)
        diagnostics_.fatal(*error_);
    if (diagnostics_.fatalReported())
        return;
    try {
        sink_->commit();
    } catch (const IoError& e) {
        diagnostics_.fatal(e.what());
    }
}

void OutputWriter::fail(const char* what)
{
    error_ = what;
    broken_ = true;
}

void OutputWriter::showProgress(std::uint64_t consumed, std::optional<std::uint64_t> size)
{
    if (!progress_)
        return;
    const auto now = Clock::now();
    // Only runs that last: nothing in the first second, then four times a second.
    if (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(250))
        return;
    // Moves only when a line is shown: after one at 1.1 s, the next can come from 1.35 s.
    lastShown_ = now;
    std::string line = numberText(rows_) + std::string(tr(diagnostics_.language(), " 行", " rows"));
    // Integer division cuts the percentage down: 2 of 3 bytes give 66%. The test for zero keeps
    // the division valid.
    if (size && *size > 0)
        line += " (" + numberText(consumed * 100 / *size) + "%)";
    diagnostics_.progress(line);
}

} // namespace mesh::cli
