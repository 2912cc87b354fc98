// Where everything meshcode tells the user on standard error goes, and the exit status that it
// adds up to. The one place that writes "meshcode: " and decides the status.
#pragma once

#include "cli/options.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

class ByteSink;

// What is wrong with a bad record whatever its text (see row_messages.h): records bad in the same
// way are counted together.
using BadKind = std::uint32_t;
// A kind in a few words, for the count of the messages of that kind not shown; the command that
// makes the kinds names them.
using BadKindText = std::string (*)(BadKind kind, Language language);

// Messages made ahead of their turn (on a worker thread, or before the output they follow) and
// written later, whole and in order, by Diagnostics::write.
class PendingMessages {
public:
    // "FILE:LINE: 不正データです (reason)": a record that the run goes past.
    void badRecord(std::string_view file, std::uint64_t line, BadKind kind, std::string_view reason);
    // "WHERE: text": an item of the input (a code) that the run goes past.
    void problem(std::string_view where, std::string_view text);
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    friend class Diagnostics;
    struct Entry {
        bool record; // a bad record, or a problem
        BadKind kind;
        std::string where; // "FILE:LINE" of a record
        std::string text;  // the whole line of a problem, the reason of a record
    };
    std::vector<Entry> entries_;
};

// Safe to share between threads: each message is written whole.
class Diagnostics {
public:
    Diagnostics(ByteSink& standardError, Language language);
    Diagnostics(const Diagnostics&) = delete;
    Diagnostics& operator=(const Diagnostics&) = delete;

    Language language() const { return language_; }
    // How an input is named in messages: "-" is standard input.
    std::string inputName(const std::string& path) const;

    // A fault that ends the run, or the reading of a file: exit status 2.
    void fatal(std::string_view text);
    void fatal(std::string_view where, std::string_view text);
    // A record or a code that the run goes past: exit status 1. Of bad records, the first ten of
    // each kind are shown (none when quiet) and the rest counted.
    void badRecord(std::string_view file, std::uint64_t line, BadKind kind, std::string_view reason);
    void problem(std::string_view where, std::string_view text);
    // Something to know that changes nothing.
    void warning(std::string_view text);
    // A wrong command line: the fault and a pointer to the help (exit status 2).
    void usage(std::string_view text, std::string_view hint);
    void write(const PendingMessages& pending);

    // No message for a bad record, and no summary.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // `n` more records were read, after the messages of those before them were given.
    void recordsRead(std::uint64_t n);
    // When every record read so far, a thousand or more, was bad in one way: that way. The run
    // can stop then: something is wrong with how it reads its input.
    std::optional<BadKind> hopeless() const;
    std::uint64_t badRecords() const;
    // After the records of a run: how many messages of each kind were not shown, and one line with
    // the records read, bad and `written` (counted: how many were counted), when any was bad.
    void summary(std::uint64_t written, BadKindText kindText, bool counted = false);

    // The progress line: "\rmeshcode: text", overwritten by the next one and cleared before any
    // message.
    void progress(std::string_view text);
    void endProgress();

    // Whether a fault of exit status 2 was reported: a run does not commit its output then.
    bool fatalReported() const;
    // 0, 1 or 2: the worst that was reported, and 2 when a message could not be written.
    int exitStatus() const;

private:
    void emit(std::string_view text);
    void clearProgress();
    // Takes one bad record into the tally: whether its message is shown. With the mutex held.
    bool tally(BadKind kind, std::string_view where);

    struct KindTally {
        std::uint64_t count = 0;
        std::uint64_t shown = 0;
    };

    ByteSink& err_;
    Language language_;
    mutable std::mutex mutex_;
    int worst_ = 0;
    bool lost_ = false; // a message could not be written
    bool progressShown_ = false;
    bool quiet_ = false;
    std::uint64_t read_ = 0;
    std::uint64_t bad_ = 0;
    std::string firstBad_; // "FILE:LINE"
    std::map<BadKind, KindTally> kinds_;
};

} // namespace mesh::cli
