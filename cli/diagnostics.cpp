// Where meshcode's messages go, and the exit status.
#include "cli/diagnostics.h"

#include "cli/io.h"
#include "core/fault.h"
#include "cli/row_converter.h"
#include "core/text.h"

#include <algorithm>
#include <optional>

namespace mesh::cli {

namespace {

constexpr std::string_view kPrefix = "meshcode: ";

const std::string& badDataText()
{
    static const std::string text = toUtf8(kBadData);
    return text;
}

// "meshcode: WHERE: text", or "meshcode: text" without a place. An empty place is still a place
// (an empty code).
void appendLine(std::string& out, std::optional<std::string_view> where, std::string_view text)
{
    out += kPrefix;
    if (where) {
        out += *where;
        out += ": ";
    }
    out += text;
    out += '\n';
}

void appendBadRecord(std::string& out, std::string_view file, std::uint64_t line, std::string_view reason)
{
    out += kPrefix;
    out += file;
    out += ':';
    out += numberText(line);
    out += ": ";
    out += badDataText();
    out += " (";
    out += reason;
    out += ")\n";
}

} // namespace

void PendingMessages::badRecord(std::string_view file, std::uint64_t line, std::string_view reason)
{
    appendBadRecord(text_, file, line, reason);
    ++problems_;
}

void PendingMessages::problem(std::string_view where, std::string_view text)
{
    appendLine(text_, where, text);
    ++problems_;
}

Diagnostics::Diagnostics(ByteSink& standardError, Language language) : err_(standardError), language_(language)
{
}

std::string Diagnostics::inputName(const std::string& path) const
{
    return path == "-" ? std::string(tr(language_, "標準入力", "standard input")) : path;
}

void Diagnostics::fatal(std::string_view text)
{
    std::string line;
    appendLine(line, std::nullopt, text);
    std::lock_guard lock(mutex_);
    worst_ = 2;
    emit(line);
}

void Diagnostics::fatal(std::string_view where, std::string_view text)
{
    std::string line;
    appendLine(line, where, text);
    std::lock_guard lock(mutex_);
    worst_ = 2;
    emit(line);
}

void Diagnostics::fatalUnreported()
{
    std::lock_guard lock(mutex_);
    worst_ = 2;
}

void Diagnostics::badRecord(std::string_view file, std::uint64_t line, std::string_view reason)
{
    std::string text;
    appendBadRecord(text, file, line, reason);
    std::lock_guard lock(mutex_);
    worst_ = std::max(worst_, 1);
    emit(text);
}

void Diagnostics::problem(std::string_view where, std::string_view text)
{
    std::string line;
    appendLine(line, where, text);
    std::lock_guard lock(mutex_);
    worst_ = std::max(worst_, 1);
    emit(line);
}

void Diagnostics::warning(std::string_view text)
{
    std::string line;
    appendLine(line, std::nullopt, text);
    std::lock_guard lock(mutex_);
    emit(line);
}

void Diagnostics::usage(std::string_view text, std::string_view hint)
{
    std::string line;
    appendLine(line, std::nullopt, text);
    line += hint;
    std::lock_guard lock(mutex_);
    worst_ = 2;
    emit(line);
}

void Diagnostics::write(const PendingMessages& pending)
{
    std::lock_guard lock(mutex_);
    if (pending.problems_ > 0)
        worst_ = std::max(worst_, 1);
    if (!pending.text_.empty())
        emit(pending.text_);
}

void Diagnostics::progress(std::string_view text)
{
    std::string line = "\r";
    line += kPrefix;
    line += text;
    std::lock_guard lock(mutex_);
    try {
        err_.write(line);
        progressShown_ = true;
    } catch (const IoError&) {
        lost_ = true;
    }
}

void Diagnostics::endProgress()
{
    std::lock_guard lock(mutex_);
    clearProgress();
}

bool Diagnostics::fatalReported() const
{
    std::lock_guard lock(mutex_);
    return worst_ == 2;
}

int Diagnostics::exitStatus() const
{
    std::lock_guard lock(mutex_);
    return lost_ ? 2 : worst_;
}

void Diagnostics::emit(std::string_view text)
{
    try {
        clearProgress();
        err_.write(text);
    } catch (const IoError&) {
        lost_ = true;
    }
}

void Diagnostics::clearProgress()
{
    if (!progressShown_)
        return;
    progressShown_ = false;
    try {
        err_.write("\r\x1b[K");
    } catch (const IoError&) {
        lost_ = true;
    }
}

} // namespace mesh::cli
