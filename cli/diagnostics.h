// Where everything meshcode tells the user on standard error goes, and the exit status that it
// adds up to. The one place that writes "meshcode: " and decides the status.
#pragma once

#include "cli/options.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSink;

// Messages made ahead of their turn (on a worker thread, or before the output they follow) and
// written later, whole and in order, by Diagnostics::write.
class PendingMessages {
public:
    // "FILE:LINE: 不正データです (reason)": a record that the run goes past.
    void badRecord(std::string_view file, std::uint64_t line, std::string_view reason);
    // "WHERE: text": an item of the input (a code) that the run goes past.
    void problem(std::string_view where, std::string_view text);
    bool empty() const { return text_.empty(); }
    void clear()
    {
        text_.clear();
        problems_ = 0;
    }

private:
    friend class Diagnostics;
    std::string text_;
    std::uint64_t problems_ = 0;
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
    // The exit status 2 for a fault whose message cannot be written (standard output is gone).
    void fatalUnreported();
    // A record or a code that the run goes past: exit status 1.
    void badRecord(std::string_view file, std::uint64_t line, std::string_view reason);
    void problem(std::string_view where, std::string_view text);
    // Something to know that changes nothing.
    void warning(std::string_view text);
    // A wrong command line: the fault and a pointer to the help (exit status 2).
    void usage(std::string_view text, std::string_view hint);
    void write(const PendingMessages& pending);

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

    ByteSink& err_;
    Language language_;
    mutable std::mutex mutex_;
    int worst_ = 0;
    bool lost_ = false; // a message could not be written
    bool progressShown_ = false;
};

} // namespace mesh::cli
