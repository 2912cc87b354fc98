// Where meshcode's messages go, and the exit status.
#include "cli/diagnostics.h"

#include "cli/io.h"
#include "core/fault.h"
#include "core/position_row.h"
#include "core/text.h"

#include <algorithm>
#include <optional>

namespace mesh::cli {

namespace {

constexpr std::string_view kPrefix = "meshcode: ";

// "meshcode: WHERE: text", or "meshcode: text" without a place. An empty place is still a place
// (an empty code).
void appendLine(std::string& out, std::optional<std::string_view> where, std::string_view text)
{
    out += kPrefix;
    // A place that is empty (an empty code) is left out rather than written as ": ".
    if (where && !where->empty()) {
        out += *where;
        out += ": ";
    }
    out += text;
    out += '\n';
}

// tally() compares with == against this: the shown count of a kind grows by one at a time, so it
// stops exactly at ten.
constexpr std::uint64_t kShownOfAKind = 10;
constexpr std::uint64_t kHopeless = 1000; // records all bad in one way before a run gives up

std::string recordPlace(std::string_view file, std::uint64_t line)
{
    std::string where(file);
    where += ':';
    where += numberText(line);
    return where;
}

void appendBadRecord(std::string& out, std::string_view where, std::string_view reason)
{
    out += kPrefix;
    out += where;
    out += ": ";
    out += kBadDataText;
    out += " (";
    out += reason;
    out += ")\n";
}

} // namespace

void PendingMessages::badRecord(std::string_view file, std::uint64_t line, BadKind kind, std::string_view reason)
{
    // Only the parts are stored here. Whether this record is among the first ten of its kind
    // depends on what is written before it, so Diagnostics::write decides that and builds the line
    // then.
    entries_.push_back({true, kind, recordPlace(file, line), std::string(reason)});
}

void PendingMessages::problem(std::string_view where, std::string_view text)
{
    std::string line;
    appendLine(line, where, text);
    // A problem is never tallied, so its kind of 0 and empty place are not read; its finished line
    // is written as it stands.
    entries_.push_back({false, 0, {}, std::move(line)});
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
    // 2 is the highest status, so it can be set without comparing; the places that report status 1
    // use std::max so as not to lower it.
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

void Diagnostics::badRecord(std::string_view file, std::uint64_t line, BadKind kind, std::string_view reason)
{
    const std::string where = recordPlace(file, line);
    std::lock_guard lock(mutex_);
    worst_ = std::max(worst_, 1);
    // The text is built only when it will be shown, which spares a run with many bad records the
    // formatting.
    if (tally(kind, where)) {
        std::string text;
        appendBadRecord(text, where, reason);
        emit(text);
    }
}

bool Diagnostics::tally(BadKind kind, std::string_view where)
{
    // The first bad record is the first one tallied, and it is remembered even when quiet. Pending
    // messages count only from the moment they are written.
    if (bad_++ == 0)
        firstBad_ = where;
    KindTally& k = kinds_[kind];
    ++k.count;
    // The count has already grown, so quiet and suppressed records still reach badRecords() and
    // hopeless().
    if (quiet_ || k.shown == kShownOfAKind)
        return false;
    ++k.shown;
    return true;
}

void Diagnostics::recordsRead(std::uint64_t n)
{
    std::lock_guard lock(mutex_);
    read_ += n;
}

std::optional<BadKind> Diagnostics::hopeless() const
{
    std::lock_guard lock(mutex_);
    // bad_ grows with the messages and read_ only afterwards in recordsRead(), so the two are
    // comparable once a batch has done both. With 1000 read, 1000 bad and one kind this returns
    // that kind; one good record or a second kind rules it out for the rest of the run.
    if (read_ >= kHopeless && bad_ == read_ && kinds_.size() == 1)
        return kinds_.begin()->first;
    return std::nullopt;
}

std::uint64_t Diagnostics::badRecords() const
{
    std::lock_guard lock(mutex_);
    return bad_;
}

void Diagnostics::summary(std::uint64_t written, BadKindText kindText, bool counted)
{
    std::lock_guard lock(mutex_);
    if (quiet_ || bad_ == 0)
        return;
    std::string text;
    for (const auto& [kind, k] : kinds_) {
        // With 25 bad records of a kind, 10 were shown and the line reports 15; a kind with 10 or
        // fewer gets no line.
        if (k.count == k.shown)
            continue;
        text += kPrefix;
        text += language_ == Language::Japanese
                    ? "ほかに " + numberText(k.count - k.shown) + " レコードが同じ理由で不正です (" +
                          kindText(kind, language_) + ")\n"
                    : numberText(k.count - k.shown) + " more bad records of this kind not shown (" +
                          kindText(kind, language_) + ")\n";
    }
    text += kPrefix;
    if (language_ == Language::Japanese)
        text += numberText(read_) + " レコードを読み、不正 " + numberText(bad_) + "、" +
                (counted ? "数えたのは " : "書いたのは ") + numberText(written) + " (最初の不正なレコードは " +
                firstBad_ + ")\n";
    else
        text += numberText(read_) + " records read, " + numberText(bad_) + " bad, " + numberText(written) +
                (counted ? " counted" : " written") + "; the first bad record is at " + firstBad_ + "\n";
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
    // This must come before the status is raised, or a batch without messages would turn exit
    // status 0 into 1.
    if (pending.entries_.empty())
        return;
    worst_ = std::max(worst_, 1);
    // The batch is gathered into one text and emitted under one lock, so messages of other threads
    // cannot fall between its lines.
    std::string text;
    for (const PendingMessages::Entry& e : pending.entries_) {
        if (!e.record)
            text += e.text;
        else if (tally(e.kind, e.where))
            appendBadRecord(text, e.where, e.text);
    }
    // When tally() suppressed every entry there is nothing to write, and the progress line is left
    // standing.
    if (!text.empty())
        emit(text);
}

void Diagnostics::progress(std::string_view text)
{
    std::string line = "\r";
    line += kPrefix;
    line += text;
    std::lock_guard lock(mutex_);
    try {
        // Written directly, because emit() would first erase the progress line that this one
        // overwrites. The flag is set only after the write succeeds.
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
    // A lost message raises the exit status alone; fatalReported() looks only at worst_.
    return lost_ ? 2 : worst_;
}

// The caller holds mutex_, which is not recursive, so neither this nor clearProgress() may lock
// it.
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
    // Reset before writing, so a failed erase is not tried again with the next message.
    progressShown_ = false;
    try {
        // Returns to the start of the line and erases to its end.
        err_.write("\r\x1b[K");
    } catch (const IoError&) {
        lost_ = true;
    }
}

} // namespace mesh::cli
