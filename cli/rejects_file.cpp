// The bad records of a run written aside as they came.
#include "cli/rejects_file.h"

#include "cli/diagnostics.h"
#include "cli/io.h"

namespace mesh::cli {

// Copies records to an optional sink, which stays null when the path is empty or opening fails, so
// that later calls write nothing. The mark and the header each pass once, guarded by started_ and
// header_, and finish() commits the result.
RejectsFile::RejectsFile(Io& io, const std::string& path, Diagnostics& diagnostics) : diagnostics_(diagnostics)
{
    if (path.empty())
        return;
    try {
        sink_ = io.openOutput(path);
    } catch (const IoError& e) {
        diagnostics_.fatal(e.what());
    }
}

RejectsFile::~RejectsFile() = default;

void RejectsFile::start(Encoding input, bool byteOrderMark)
{
    if (started_)
        return;
    // Set even when this input has no mark, so that a later input's mark is never written
    // mid-file.
    started_ = true;
    if (byteOrderMark && input == Encoding::Utf8)
        write(kUtf8Bom);
}

void RejectsFile::header(std::string_view record, LineEnd end)
{
    if (header_)
        return;
    header_ = true;
    // The parameter hides the method of the same name, hence this->.
    this->record(record, end);
}

void RejectsFile::record(std::string_view record, LineEnd end)
{
    write(record);
    write(lineEndText(end));
}

void RejectsFile::finish()
{
    if (!sink_ || broken_ || diagnostics_.fatalReported())
        return;
    try {
        sink_->commit();
    } catch (const IoError& e) {
        diagnostics_.fatal(e.what());
    }
}

void RejectsFile::write(std::string_view bytes)
{
    if (!sink_ || broken_)
        return;
    try {
        sink_->write(bytes);
    } catch (const IoError& e) {
        // Makes later writes return early, so the failure is reported once.
        broken_ = true;
        diagnostics_.fatal(e.what());
    }
}

} // namespace mesh::cli
