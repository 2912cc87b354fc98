// The real meshcode program against the second round of hostile runs: outputs that are open
// already, links that lead nowhere, files it may not replace, closed and failing streams,
// signals, inputs that never end. MESHCODE names the program. A row of a table per fault: for
// the data faults every file's bytes before and after, for the hangs a bound on time and memory.
#include "tests/cli/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using mesh::cli::test::readAll;
using mesh::cli::test::writeAll;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;



// What a descriptor's file holds from its start (it may have no name left).
std::string readDescriptor(int fd)
{
    std::string all;
    char buf[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n <= 0)
            return all;
        all.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// A fresh directory for one case, removed at its end; open to every user, so that a run as
// Open to every user: some cases run the program as nobody.
struct Directory : mesh::cli::test::ScratchDirectory {
    Directory() : ScratchDirectory(0777) { }
};

// How the child starts: its standard streams, limits and user.
struct Launch {
    int in = -1;            // descriptor for standard input; -1: /dev/null
    int out = -1;           // for standard output; -1: /dev/null
    int err = -1;           // for standard error; -1: /dev/null
    bool closeOut = false;  // start without descriptor 1
    bool closeIn = false;   // start without descriptor 0
    rlim_t addressSpace = 0; // RLIMIT_AS when not 0
    rlim_t fileSize = 0;     // RLIMIT_FSIZE when not 0
    bool asNobody = false;   // run as user and group 65534 (the test runs as root)
};

pid_t start(const fs::path& dir, const std::vector<std::string>& args, const Launch& l)
{
    std::vector<std::string> copy = args;
    std::string program = MESHCODE;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls from here to exec.
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(l.in >= 0 ? l.in : null, 0);
    dup2(l.out >= 0 ? l.out : null, 1);
    dup2(l.err >= 0 ? l.err : null, 2);
    if (l.closeOut)
        close(1);
    if (l.closeIn)
        close(0);
    // Every other descriptor of the test closed, as a shell would have it.
    for (int fd = 3; fd < 256; ++fd)
        close(fd);
    if (l.addressSpace) {
        const rlimit r{l.addressSpace, l.addressSpace};
        setrlimit(RLIMIT_AS, &r);
    }
    if (l.fileSize) {
        const rlimit r{l.fileSize, l.fileSize};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    if (l.asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
}

int finish(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// A file opened for one of the child's streams, read back after the run.
class StreamFile {
public:
    StreamFile(const fs::path& path, int flags = O_WRONLY | O_CREAT | O_TRUNC) : path_(path)
    {
        fd_ = open(path.c_str(), flags | O_CLOEXEC, 0644);
    }
    ~StreamFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int fd() const { return fd_; }
    std::string text() const { return readAll(path_); }

private:
    fs::path path_;
    int fd_ = -1;
};

const std::string kIn = "35.5,139.5\n";
const std::string kOut = "35.5,139.5,533924,5339241,533924005,53392400,533924001,5339240011\n";
const std::string kOld = "what the log held\n";

bool root() { return geteuid() == 0; }

#ifdef MESH_SANITIZED
constexpr bool kSanitized = true; // AddressSanitizer reserves terabytes of address space
#else
constexpr bool kSanitized = false;
#endif
// The bound on a run that took minutes: generous, and more so under the sanitizers, which make
// every run several times slower.
constexpr std::chrono::seconds kBound(kSanitized ? 60 : 15);

// N: data lost or changed with status 0. Each case lays out its files, runs, and gives the
// files it expects after (every other file as it was before).
TEST(ProgramHostile, NoByteIsLostOrChangedInSilence)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(const Directory&)> layout; // files beyond in.csv
        const char* stdoutAppends = nullptr; // standard output opened to append to this file
        const char* stderrAppends = nullptr; // standard error the same
        bool stdoutClosed = false;
        bool asNobody = false; // the run as a user who is not the superuser
        int status = 0;
        std::string message; // on standard error (or in the file it appends to)
        std::map<std::string, std::string> changed = {}; // files after, beyond those left as they were
        bool asRoot = false; // what holds only for the superuser
    };
    const auto old = [](const Directory& d) { writeAll(d / "log.csv", kOld); };
    const auto readOnly = [](const Directory& d) {
        writeAll(d / "ro.csv", kOld);
        chmod((d / "ro.csv").c_str(), 0444);
    };
    const Case cases[] = {
        {"N1 convert -o /dev/stdout >> log", {"convert", "-o", "/dev/stdout", "in.csv"}, old, "log.csv", nullptr,
         false, false, 0, "", {{"log.csv", kOld + kOut}}},
        {"N1 convert -o /proc/self/fd/1 >> log", {"convert", "-o", "/proc/self/fd/1", "in.csv"}, old, "log.csv",
         nullptr, false, false, 0, "", {{"log.csv", kOld + kOut}}},
        {"N1 convert -o /dev/fd/1 >> log", {"convert", "-o", "/dev/fd/1", "in.csv"}, old, "log.csv", nullptr, false,
         false, 0, "", {{"log.csv", kOld + kOut}}},
        {"N1 convert -o /dev/stderr 2>> log", {"convert", "-o", "/dev/stderr", "in.csv"}, old, nullptr, "log.csv",
         false, false, 0, "", {{"log.csv", kOld + kOut}}},
        {"N1 convert -o log.csv >> log.csv (the same file by its name)", {"convert", "-o", "log.csv", "in.csv"}, old,
         "log.csv", nullptr, false, false, 0, "", {{"log.csv", kOld + kOut}}},
        {"N1 cover", {"cover", "--level=1", "--bbox=35.4,139.1,35.6,139.2", "-o", "/dev/stdout"}, old, "log.csv",
         nullptr, false, false, 0, "", {{"log.csv", kOld + "5339\n"}}},
        {"N1 count", {"count", "--level=1", "-o", "/dev/stdout", "in.csv"}, old, "log.csv", nullptr, false, false, 0,
         "", {{"log.csv", kOld + "code,count\n5339,1\n"}}},
        {"N1 parent", {"parent", "53394611", "-o", "/dev/stdout"}, old, "log.csv", nullptr, false, false, 0, "",
         {{"log.csv", kOld + "533946\n"}}},
        {"N1 neighbours", {"neighbours", "533946", "-o", "/dev/stdout"}, old, "log.csv", nullptr, false, false, 0, "",
         {{"log.csv", kOld + "533935\n533936\n533937\n533945\n533947\n533955\n533956\n533957\n"}}},
        {"N2 a dangling link creates its target, and stays",
         {"convert", "-o", "link.csv", "in.csv"},
         [](const Directory& d) { fs::create_symlink("new.csv", d / "link.csv"); }, nullptr, nullptr, false, false,
         0, "", {{"new.csv", kOut}}},
        {"N2 a chain of links, the last dangling",
         {"convert", "-o", "a.csv", "in.csv"},
         [](const Directory& d) {
             fs::create_symlink("b.csv", d / "a.csv");
             fs::create_symlink("new.csv", d / "b.csv");
         },
         nullptr, nullptr, false, false, 0, "", {{"new.csv", kOut}}},
        {"N2 a loop of links", {"convert", "-o", "a.csv", "in.csv"},
         [](const Directory& d) {
             fs::create_symlink("b.csv", d / "a.csv");
             fs::create_symlink("a.csv", d / "b.csv");
         },
         nullptr, nullptr, false, false, 2, "cannot create a.csv: Too many levels of symbolic links", {}},
        {"N2 a link into a missing directory", {"cover", "--level=1", "--bbox=35.4,139.1,35.6,139.2", "-o", "a.csv"},
         [](const Directory& d) { fs::create_symlink("nowhere/x.csv", d / "a.csv"); }, nullptr, nullptr, false,
         false, 2, "cannot create a.csv: No such file or directory", {}},
        {"N2 a link to a closed standard output", {"convert", "-o", "a.csv", "in.csv"},
         [](const Directory& d) { fs::create_symlink("/proc/self/fd/1", d / "a.csv"); }, nullptr, nullptr, true,
         false, 2, "cannot write a.csv: Bad file descriptor", {}},
        {"N4 characters Shift_JIS lacks make bad records, kept aside as they came",
         {"convert", "--encoding=utf-8", "--output-encoding=cp932", "--rejects=bad.csv", "-o", "out.csv", "--lang=en", "sjis.csv"},
         [](const Directory& d) {
             writeAll(d / "sjis.csv", "35.5,139.5,\xE6\x9D\xB1\n35.5,139.5,\xF0\x9F\x98\x80\n35.5,139.5,\xF0\xA0\xAE\xB7\n"
                                      "35.5,139.5,\xFF\n");
         },
         nullptr, nullptr, false, false, 1, "the character U+1F600 has no Shift_JIS (CP932) code",
         {{"out.csv", "35.5,139.5,\x93\x8C,533924,5339241,533924005,53392400,533924001,5339240011\n"
                      "35.5,139.5,?,,,,,,\n35.5,139.5,?,,,,,,\n35.5,139.5,?,,,,,,\n"},
          {"bad.csv", "35.5,139.5,\xF0\x9F\x98\x80\n35.5,139.5,\xF0\xA0\xAE\xB7\n35.5,139.5,\xFF\n"}}},
        {"N4 a header Shift_JIS cannot write is said, the records go on",
         {"convert", "-H", "--levels=1", "--lat=lat", "--lon=lon", "--output-encoding=cp932", "-o", "out.csv",
          "h.csv"},
         [](const Directory& d) { writeAll(d / "h.csv", "lat,lon,\xF0\x9F\x98\x80\n35.5,139.5,3\n"); }, nullptr,
         nullptr, false, false, 1, "h.csv:1: the character U+1F600 has no Shift_JIS (CP932) code",
         {{"out.csv", "lat,lon,?,\x91\xE6" "1" "\x8E\x9F\x92\x6E\x88\xE6\x8B\xE6\x89\xE6\n35.5,139.5,3,5339\n"}}},
        {"N4 count the same for the name of a sum",
         {"count", "--level=1", "-H", "--lat=lat", "--lon=lon", "--sum=\xF0\x9F\x98\x80", "--output-encoding=cp932",
          "-o", "out.csv", "h.csv"},
         [](const Directory& d) { writeAll(d / "h.csv", "lat,lon,\xF0\x9F\x98\x80\n35.5,139.5,3\n"); }, nullptr,
         nullptr, false, false, 1, "the character U+1F600 has no Shift_JIS (CP932) code",
         {{"out.csv", "code,count,?\n5339,1,3\n"}}},
        {"N5 a file the user may not write", {"convert", "-o", "ro.csv", "--lang=en", "in.csv"}, readOnly, nullptr,
         nullptr, false, true, 2, "cannot write ro.csv: Permission denied", {}},
        {"N5 the superuser writes it, as the shell's > does", {"convert", "-o", "ro.csv", "in.csv"}, readOnly,
         nullptr, nullptr, false, false, 0, "", {{"ro.csv", kOut}}, true},
        {"N6 convert to a closed standard output", {"convert", "in.csv"}, {}, nullptr, nullptr, true, false, 2,
         "cannot write standard output: Bad file descriptor", {}},
        {"N6 cover to a closed standard output", {"cover", "--level=1", "--bbox=35.4,139.1,35.6,139.2"}, {}, nullptr,
         nullptr, true, false, 2, "cannot write standard output: Bad file descriptor", {}},
        {"N6 cell to a closed standard output", {"cell", "5339"}, {}, nullptr, nullptr, true, false, 2,
         "cannot write standard output: Bad file descriptor", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && !root())
            continue; // what the superuser may do cannot be shown by another user
        Directory dir;
        writeAll(dir / "in.csv", kIn);
        if (c.layout)
            c.layout(dir);
        const std::map<std::string, std::string> before = dir.contents();
        Launch l;
        std::optional<StreamFile> out, err;
        if (c.stdoutAppends)
            out.emplace(dir / c.stdoutAppends, O_WRONLY | O_APPEND);
        if (c.stderrAppends)
            err.emplace(dir / c.stderrAppends, O_WRONLY | O_APPEND);
        const fs::path messages = dir.path().string() + ".err";
        StreamFile errFile(messages);
        l.out = out ? out->fd() : -1;
        l.err = err ? err->fd() : errFile.fd();
        l.closeOut = c.stdoutClosed;
        l.asNobody = c.asNobody && root(); // any other user is refused as nobody is
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, "--lang=en");
        const int status = finish(start(dir.path(), args, l));
        const std::string said = errFile.text();
        fs::remove(messages);
        EXPECT_EQ(exitCode(status), c.status) << said;
        if (!c.message.empty()) {
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        }
        std::map<std::string, std::string> expected = before;
        for (const auto& [name, bytes] : c.changed)
            expected[name] = bytes;
        EXPECT_EQ(dir.contents(), expected);
    }
}

// N2 with standard output on a deleted file: a link to /proc/self/fd/1 reaches that file through
// the descriptor (the kernel's name for it, "… (deleted)", is no path), and the link stays. The
// system's own /dev/stdout takes the same way; it is not the one tried here, as a fault would
// replace it for every program on the machine.
TEST(ProgramHostile, ALinkToStandardOutputOnADeletedFileWritesThroughTheDescriptor)
{
    Directory dir;
    writeAll(dir / "in.csv", kIn);
    fs::create_symlink("/proc/self/fd/1", dir / "link.csv");
    StreamFile gone(dir / "gone.csv", O_RDWR | O_CREAT | O_TRUNC);
    fs::remove(dir / "gone.csv");
    Launch l;
    l.out = gone.fd();
    EXPECT_EQ(exitCode(finish(start(dir.path(), {"convert", "-o", "link.csv", "in.csv"}, l))), 0);
    EXPECT_EQ(readDescriptor(gone.fd()), kOut);
    EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"in.csv", kIn}, {"link.csv", "-> /proc/self/fd/1"}}));
}

// A run with a bound: killed past `limit` (so that a hang fails the test instead of holding it),
// with its exit status, its time and what it said.
struct Bounded {
    int status = 0;
    Clock::duration took{};
    std::string said;
};

Bounded runBounded(const Directory& dir, const std::vector<std::string>& args, Launch l,
                   std::chrono::seconds limit = std::chrono::seconds(60))
{
    const fs::path messages = dir.path().string() + ".err";
    StreamFile errFile(messages);
    if (l.err < 0)
        l.err = errFile.fd();
    const auto begin = Clock::now();
    const pid_t pid = start(dir.path(), args, l);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - begin > limit) {
            kill(pid, SIGKILL);
            status = finish(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Bounded b{exitCode(status), Clock::now() - begin, errFile.text()};
    fs::remove(messages);
    return b;
}

// H: inputs of a few bytes (or an endless one) that held a run for minutes and took gigabytes:
// each ends within a generous bound, and within an address space far below what it took.
TEST(ProgramHostile, NoInputHangsARunOrTakesAllMemory)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<std::string()> input; // standard input, from a file
        rlim_t addressSpace;               // what the run may take; it took far more
        int status;
        std::string message;
    };
    const auto codes = [] {
        std::string all;
        for (int i = 0; i < 1000000; ++i)
            all += i % 2 ? "53394611\n" : "5339-46\n"; // half of them no code: a message each
        return all;
    };
    const Case cases[] = {
        // 4 million codes took 2.0 GB and 41 s, a million half a gigabyte: every code and its text
        // were held to the end.
        {"H6 cell streams a million codes", {"cell", "--csv", "--lang=en"}, codes, rlim_t{256} << 20, 1, ""},
        // It grew to 3.3 GB reading the endless file.
        {"H7 cover --geojson=/dev/zero", {"cover", "--level=1", "--geojson=/dev/zero", "--lang=en"}, {},
         rlim_t{1} << 30, 2, "/dev/zero: the file is longer than 268435456 bytes; --max-geojson raises the limit"},
        {"H7 the limit is an option", {"cover", "--level=1", "--geojson=/dev/zero", "--max-geojson=1M", "--lang=en"},
         {}, rlim_t{256} << 20, 2, "longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        Launch l;
        std::optional<StreamFile> in;
        if (c.input) {
            writeAll(dir / "input.txt", c.input());
            in.emplace(dir / "input.txt", O_RDONLY);
            l.in = in->fd();
        }
        if (!kSanitized)
            l.addressSpace = c.addressSpace;
        const Bounded r = runBounded(dir, c.args, l);
        EXPECT_EQ(r.status, c.status) << r.said.substr(0, 2000);
        EXPECT_LT(r.took, kBound);
        if (!c.message.empty()) {
            EXPECT_NE(r.said.find(c.message), std::string::npos) << r.said.substr(0, 2000);
        }
    }
}

// The name of the temporary file beside out.csv, once the run has written to it.
bool temporaryWritten(const Directory& dir)
{
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename() != "out.csv" && e.path().filename() != "in.csv" && fs::file_size(e.path()) > 0)
            return true;
    return false;
}

// W: a wrong status or a file left behind. Signals first: whatever ends the run leaves out.csv as
// it was and no temporary file.
TEST(ProgramHostile, WhateverEndsARunLeavesNoTemporaryFile)
{
    struct Case {
        const char* name;
        int signal;
        enum { Sent, ClosedErrorPipe, FileSizeLimit } how;
    };
    const Case cases[] = {
        {"W1 SIGALRM", SIGALRM, Case::Sent},
        {"W1 SIGUSR1", SIGUSR1, Case::Sent},
        {"W1 SIGPIPE: standard error into a closed pipe", SIGPIPE, Case::ClosedErrorPipe},
        {"W1 SIGXFSZ: ulimit -f", SIGXFSZ, Case::FileSizeLimit},
    };
    std::string rows;
    while (rows.size() < (std::size_t{3} << 20))
        rows += kIn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        writeAll(dir / "out.csv", kOld);
        Launch l;
        int status = 0;
        if (c.how == Case::Sent) {
            int p[2];
            ASSERT_EQ(pipe(p), 0);
            l.in = p[0];
            const pid_t pid = start(dir.path(), {"convert", "--threads=2", "-o", "out.csv"}, l);
            close(p[0]);
            for (std::string_view left = rows; !left.empty();) {
                const ssize_t n = write(p[1], left.data(), left.size());
                ASSERT_GT(n, 0);
                left.remove_prefix(static_cast<std::size_t>(n));
            }
            while (!temporaryWritten(dir) && waitpid(pid, nullptr, WNOHANG | WNOWAIT) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kill(pid, c.signal);
            status = finish(pid);
            close(p[1]);
        } else if (c.how == Case::ClosedErrorPipe) {
            // A bad record's message is written to a pipe nobody reads.
            writeAll(dir / "in.csv", kIn + "x,y\n" + kIn);
            int p[2];
            ASSERT_EQ(pipe(p), 0);
            close(p[0]);
            l.err = p[1];
            status = finish(start(dir.path(), {"convert", "-o", "out.csv", "in.csv"}, l));
            close(p[1]);
        } else {
            writeAll(dir / "in.csv", rows);
            l.fileSize = 64 << 10;
            status = finish(start(dir.path(), {"convert", "-o", "out.csv", "in.csv"}, l));
        }
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.signal);
        EXPECT_EQ(readAll(dir / "out.csv"), kOld);
        fs::remove(dir / "in.csv");
        EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"out.csv", kOld}}));
    }
}

// W: the same answer wherever a record lies, any legal name, refusals before the work.
TEST(ProgramHostile, LimitsAndRefusalsAreTheSameWhereverTheyStrike)
{
    const std::string big(100 << 10, '7');
    std::string nearBoundary;
    while (nearBoundary.size() < (std::size_t{1} << 20) - 50000)
        nearBoundary += kIn;
    const std::string longName = std::string(246, 'n') + ".csv"; // 250 bytes, as NAME_MAX allows
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input; // in.csv
        int status;
        std::string message;
        std::map<std::string, std::string> after; // every file after the run, in.csv aside
    };
    const Case cases[] = {
        {"W2 a long record at the start", {"convert", "--max-record=1K", "-o", "out.csv", "in.csv"},
         big + "\n" + kIn, 2, "in.csv:1: a record longer than 1024 bytes", {}},
        {"W2 a long record in the middle of the first read", {"convert", "--max-record=1K", "-o", "out.csv", "in.csv"},
         kIn + kIn + big + "\n" + kIn, 2, "in.csv:3: a record longer than 1024 bytes", {}},
        {"W2 a long record across the first read's end", {"convert", "--max-record=1K", "-o", "out.csv", "in.csv"},
         nearBoundary + big + "\n" + kIn, 2, "a record longer than 1024 bytes", {}},
        {"W2 a long last record without a line end", {"convert", "--max-record=1K", "-o", "out.csv", "in.csv"},
         kIn + big, 2, "in.csv:2: a record longer than 1024 bytes", {}},
        {"W2 a record of just the limit passes", {"convert", "--max-record=1K", "-o", "out.csv", "in.csv"},
         kIn + "35.5,139.5," + std::string(1024 - 11, 'x') + "\r\n", 0, "",
         {{"out.csv", kOut + "35.5,139.5," + std::string(1024 - 11, 'x') +
                          ",533924,5339241,533924005,53392400,533924001,5339240011\r\n"}}},
        {"W2 count the same", {"count", "--level=1", "--max-record=1K", "-o", "out.csv", "in.csv"}, kIn + big + "\n" + kIn, 2,
         "in.csv:2: a record longer than 1024 bytes", {}},
        {"W3 a 250-byte output name", {"convert", "-o", longName, "in.csv"}, kIn, 0, "", {{longName, kOut}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        writeAll(dir / "in.csv", c.input);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, "--lang=en");
        const Bounded r = runBounded(dir, args, {});
        EXPECT_EQ(r.status, c.status) << r.said;
        if (!c.message.empty()) {
            EXPECT_NE(r.said.find(c.message), std::string::npos) << r.said;
        }
        fs::remove(dir / "in.csv");
        EXPECT_EQ(dir.contents(), c.after);
    }
}

// W4: in a directory with the sticky bit, a file of another user cannot be renamed over: the run
// says so before it reads a byte (its input never ends here), and the file stays.
TEST(ProgramHostile, AnOutputThatCannotBeReplacedIsRefusedBeforeTheWork)
{
    if (!root())
        GTEST_SKIP() << "needs a file of another user: run as root, the program runs as nobody";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", "--lang=en", "-o", "out.csv"},
          std::vector<std::string>{"count", "--level=1", "--lang=en", "-o", "out.csv"},
          std::vector<std::string>{"cover", "--level=1", "--geojson=-", "--lang=en", "-o", "out.csv"},
          std::vector<std::string>{"parent", "--lang=en", "-o", "out.csv"}}) {
        SCOPED_TRACE(args[0]);
        Directory dir;
        chmod(dir.path().c_str(), 01777);
        writeAll(dir / "out.csv", kOld);
        chmod((dir / "out.csv").c_str(), 0666); // writable by all, yet not theirs to replace
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        Launch l;
        l.in = p[0];
        l.asNobody = true;
        const Bounded r = runBounded(dir, args, l, std::chrono::seconds(10));
        close(p[0]);
        close(p[1]);
        EXPECT_EQ(r.status, 2) << r.said;
        EXPECT_LT(r.took, kBound);
        EXPECT_NE(r.said.find("cannot replace out.csv: Operation not permitted"), std::string::npos) << r.said;
        EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"out.csv", kOld}}));
    }
}

// R: the bad records and the output in one file lost one of them (count kept only the rejects,
// convert only the output) or mixed a second header into the CSV. Refused as one file under any
// name, before anything is written.
TEST(ProgramHostile, TheRejectsAreNeverTheOutput)
{
    const std::string input = kIn + "x,y\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(const Directory&)> layout; // files beyond in.csv
        const char* stdoutOn = nullptr;               // standard output opened on this file
        int status = 2;
        std::map<std::string, std::string> changed = {}; // files after, beyond those left as they were
    };
    const auto old = [](const Directory& d) { writeAll(d / "out.csv", kOld); };
    const auto link = [](const char* target) {
        return [target](const Directory& d) {
            writeAll(d / "out.csv", kOld);
            fs::create_symlink(target, d / "link.csv");
        };
    };
    const Case cases[] = {
        {"count, one name", {"count", "--level=1", "-o", "out.csv", "--rejects=out.csv", "in.csv"}, old},
        {"count, one name not made yet", {"count", "--level=1", "-o", "new.csv", "--rejects=new.csv", "in.csv"}, {}},
        {"count, ./", {"count", "--level=1", "-o", "./out.csv", "--rejects=out.csv", "in.csv"}, old},
        {"count, a link", {"count", "--level=1", "-o", "out.csv", "--rejects=link.csv", "in.csv"}, link("out.csv")},
        {"count, /dev/stdout sent to the output",
         {"count", "--level=1", "-o", "out.csv", "--rejects=/dev/stdout", "in.csv"}, old, "out.csv"},
        {"count, both on standard output", {"count", "--level=1", "--rejects=-", "in.csv"}, {}},
        {"convert, one name", {"convert", "-o", "out.csv", "--rejects=out.csv", "in.csv"}, old},
        {"convert, ./ not made yet", {"convert", "-o", "./o8.csv", "--rejects=o8.csv", "in.csv"}, {}},
        {"convert, ./", {"convert", "-o", "./out.csv", "--rejects=out.csv", "in.csv"}, old},
        {"convert, the directory's path", {"convert", "-o", "sub/../out.csv", "--rejects=out.csv", "in.csv"},
         [](const Directory& d) {
             writeAll(d / "out.csv", kOld);
             fs::create_directory(d / "sub");
         }},
        {"convert, a link", {"convert", "-o", "out.csv", "--rejects=link.csv", "in.csv"}, link("out.csv")},
        {"convert, a link to a name not made yet", {"convert", "-o", "new.csv", "--rejects=link.csv", "in.csv"},
         link("new.csv")},
        {"convert, /dev/stdout sent to the output", {"convert", "-o", "out.csv", "--rejects=/dev/stdout", "in.csv"},
         old, "out.csv"},
        {"convert, /dev/stdout and standard output", {"convert", "--rejects=/dev/stdout", "in.csv"}, {}},
        {"convert, /dev/fd/1 and -o -", {"convert", "-o", "-", "--rejects=/dev/fd/1", "in.csv"}, {}},
        {"convert, both on standard output", {"convert", "--rejects=-", "in.csv"}, {}},
        // Not one file: each gets its own, whatever the names look like.
        {"two names of one device", {"convert", "-o", "/dev/null", "--rejects=/dev/zero", "in.csv"}, {}, nullptr, 1},
        {"a link to another file", {"convert", "-o", "out.csv", "--rejects=link.csv", "in.csv"}, link("bad.csv"),
         nullptr, 1, {{"out.csv", kOut + "x,y,,,,,,\n"}, {"bad.csv", "x,y\n"}}},
        {"count, the rejects on standard output", {"count", "--level=1", "-o", "out.csv", "--rejects=-", "in.csv"},
         {}, "log.csv", 1, {{"out.csv", "code,count\n5339,1\n"}, {"log.csv", "x,y\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        writeAll(dir / "in.csv", input);
        if (c.layout)
            c.layout(dir);
        std::optional<StreamFile> out;
        if (c.stdoutOn)
            out.emplace(dir / c.stdoutOn, O_WRONLY | O_CREAT);
        const std::map<std::string, std::string> before = dir.contents();
        Launch l;
        l.out = out ? out->fd() : -1;
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, "--lang=en");
        const Bounded r = runBounded(dir, args, l);
        EXPECT_EQ(r.status, c.status) << r.said;
        if (c.status == 2) {
            EXPECT_NE(r.said.find("--rejects and --output are one file: "), std::string::npos) << r.said;
        }
        std::map<std::string, std::string> expected = before;
        for (const auto& [name, bytes] : c.changed)
            expected[name] = bytes;
        EXPECT_EQ(dir.contents(), expected);
    }
}

// S: a standard input the run was started without was read as empty, with status 0, and an -o
// file was replaced with nothing. It fails as a closed standard output does, in every command that
// reads it, and the file stays.
TEST(ProgramHostile, AClosedStandardInputFailsAndLeavesTheOutput)
{
    const std::vector<std::vector<std::string>> commands = {
        {"convert"}, {"count", "--level=1"}, {"cell"}, {"cell", "--csv"}, {"parent"}, {"children", "--level=3"},
        {"neighbours"}, {"compact"}, {"uncompact", "--level=3"}, {"dissolve"},
        {"cover", "--level=1", "--geojson=-"}, {"convert", "-"}, {"count", "--level=1", "in.csv", "-"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command.back() : ""));
        Directory dir;
        writeAll(dir / "in.csv", kIn);
        writeAll(dir / "keep.txt", kOld);
        std::vector<std::string> args = command;
        Launch l;
        l.closeIn = true;
        // cell writes to standard output only: that is keep.txt then, opened without truncating.
        std::optional<StreamFile> out;
        if (command[0] == "cell") {
            out.emplace(dir / "keep.txt", O_WRONLY);
            l.out = out->fd();
            args.insert(args.begin() + 1, "--lang=en");
        } else {
            args.insert(args.begin() + 1, {"--lang=en", "-o", "keep.txt"});
        }
        const Bounded r = runBounded(dir, args, l);
        EXPECT_EQ(r.status, 2) << r.said;
        EXPECT_NE(r.said.find("cannot read standard input: Bad file descriptor"), std::string::npos) << r.said;
        EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"in.csv", kIn}, {"keep.txt", kOld}}));
    }
}

// F: after the rejects or the output failed on a full disk, the closing line still said every
// record was written. The failure is the last word; an -o file stays as it was.
TEST(ProgramHostile, AFailedWriteClaimsNoRecordsWritten)
{
    std::string input;
    for (int i = 0; i < 5000; ++i)
        input += i % 17 == 3 ? "x,y\n" : kIn;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool outputFull; // standard output on /dev/full
        std::string said;
    };
    const Case cases[] = {
        {"convert, the rejects", {"convert", "--rejects=/dev/full", "-o", "out.csv", "in.csv"}, false,
         "cannot write /dev/full: No space left on device"},
        {"convert, the rejects, the output on standard output", {"convert", "--rejects=/dev/full", "in.csv"}, false,
         "cannot write /dev/full: No space left on device"},
        {"convert, the output", {"convert", "--threads=2", "in.csv"}, true,
         "cannot write standard output: No space left on device"},
        {"convert, the output named", {"convert", "-o", "/dev/full", "in.csv"}, false,
         "cannot write /dev/full: No space left on device"},
        {"convert --format=geojson, the rejects", {"convert", "--format=geojson", "--rejects=/dev/full", "in.csv"},
         false, "cannot write /dev/full: No space left on device"},
        {"count, the rejects", {"count", "--level=1", "--rejects=/dev/full", "-o", "out.csv", "in.csv"}, false,
         "cannot write /dev/full: No space left on device"},
        {"count, the output", {"count", "--level=1", "in.csv"}, true,
         "cannot write standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        writeAll(dir / "in.csv", input);
        writeAll(dir / "out.csv", kOld);
        std::optional<StreamFile> full;
        if (c.outputFull)
            full.emplace("/dev/full", O_WRONLY);
        Launch l;
        l.out = full ? full->fd() : -1;
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, "--lang=en");
        const Bounded r = runBounded(dir, args, l);
        EXPECT_EQ(r.status, 2) << r.said;
        EXPECT_NE(r.said.find(c.said), std::string::npos) << r.said;
        EXPECT_EQ(r.said.find("records read"), std::string::npos) << r.said;
        EXPECT_EQ(dir.contents(), (std::map<std::string, std::string>{{"in.csv", input}, {"out.csv", kOld}}));
    }
}

// Q: count -q still told of the values left out of the sums, and wrote LF for a CRLF input. It
// says nothing with -q, and writes the first input's line ends, as convert keeps each record's.
TEST(ProgramHostile, CountIsQuietAndKeepsTheLineEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string output;
        std::string said; // all of standard error
    };
    const std::vector<std::string> sum = {"count", "--level=1", "-H", "--lat=lat", "--lon=lon", "--sum=n"};
    const auto with = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> a = sum;
        a.insert(a.end(), more);
        a.push_back("in.csv");
        return a;
    };
    const Case cases[] = {
        {"CRLF, -q", with({"-q"}), "lat,lon,n\r\n35.5,139.5,\r\n35.5,139.5,3\r\n", "code,count,n\r\n5339,2,3\r\n", ""},
        {"CRLF", with({}), "lat,lon,n\r\n35.5,139.5,\r\n35.5,139.5,3\r\n", "code,count,n\r\n5339,2,3\r\n",
         "meshcode: n: 1 value was blank or no number and was left out of the sums (first at in.csv:2)\n"},
        {"CR", with({"--quiet"}), "lat,lon,n\r35.5,139.5,x\r35.5,139.5,3\r", "code,count,n\r5339,2,3\r", ""},
        {"LF", with({"-q"}), "lat,lon,n\n35.5,139.5,\n", "code,count,n\n5339,1,\n", ""},
        {"CRLF without a header, --format=wkt",
         {"count", "--level=1", "--format=wkt", "in.csv"}, "35.5,139.5\r\n",
         "code,count,wkt\r\n5339,1,\"POLYGON((139 35.333333333333336, 140 35.333333333333336, 140 36, 139 36, 139 "
         "35.333333333333336))\"\r\n",
         ""},
        {"-q with bad records: the status, no words", with({"-q"}), "lat,lon,n\r\nx,y,1\r\n35.5,139.5,\r\n",
         "code,count,n\r\n5339,1,\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        writeAll(dir / "in.csv", c.input);
        StreamFile out(dir.path().string() + ".out");
        Launch l;
        l.out = out.fd();
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, "--lang=en");
        const Bounded r = runBounded(dir, args, l);
        const std::string written = out.text();
        fs::remove(dir.path().string() + ".out");
        EXPECT_EQ(r.status, c.input.find("x,y") == std::string::npos ? 0 : 1) << r.said;
        EXPECT_EQ(written, c.output);
        EXPECT_EQ(r.said, c.said);
    }
}

// U: a message for every failure, in words a user can act on.
TEST(ProgramHostile, EveryFailureIsToldInWords)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input; // standard input
        std::string file;  // in.csv / area.geojson
        bool outputFull;   // standard output on /dev/full
        rlim_t addressSpace;
        int status;
        std::string said; // on standard error
        std::string out;  // the start of standard output
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::string square =
        R"({"type":"Polygon","coordinates":[[[139.1,35.4],[139.2,35.4],[139.2,35.6],[139.1,35.6],[139.1,35.4]]]})";
    const Case cases[] = {
        {"U1 cell", {"cell", "5339"}, "", "", true, 0, 2, "cannot write standard output: No space left on device", ""},
        {"U1 cell --format=geojson", {"cell", "--format=geojson", "5339"}, "", "", true, 0, 2,
         "cannot write standard output: No space left on device", ""},
        {"U1 --help", {"--help"}, "", "", true, 0, 2, "cannot write standard output: No space left on device", ""},
        {"U1 --version", {"--version"}, "", "", true, 0, 2, "cannot write standard output: No space left on device",
         ""},
        {"U3 --lat=0", {"convert", "--lat=0", "in.csv"}, "", kIn, false, 0, 2, "column numbers start at 1: --lat=0",
         ""},
        {"U3 --sum=0", {"count", "--sum=0", "in.csv"}, "", kIn, false, 0, 2, "column numbers start at 1: --sum=0", ""},
        {"U4 a byte order mark on cell's standard input", {"cell", "--csv"}, bom + "5339\r\n533946\n", "", false, 0, 0,
         "", "コード,区画"},
        {"U4 a byte order mark before a GeoJSON file", {"cover", "--level=1", "--geojson=in.csv"}, "", bom + square,
         false, 0, 0, "", "5339\n"},
        {"count --sum=code: a header a reader can tell apart",
         {"count", "--level=1", "--lat=lat", "--lon=lon", "--sum=code", "in.csv"}, "",
         "code,lat,lon\n7,35.5,139.5\n", false, 0, 0, "", "code,count,sum_code\n5339,1,7\n"},
        {"out of memory is a sentence", {"cover", "--level=1", "--geojson=/dev/zero", "--max-geojson=1G"}, "", "",
         false, rlim_t{128} << 20, 2, "meshcode: out of memory; split the input", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.addressSpace && kSanitized)
            continue;
        Directory dir;
        if (!c.file.empty())
            writeAll(dir / "in.csv", c.file);
        writeAll(dir / "stdin.txt", c.input);
        StreamFile in(dir / "stdin.txt", O_RDONLY);
        std::optional<StreamFile> out;
        if (c.outputFull)
            out.emplace("/dev/full", O_WRONLY);
        else
            out.emplace(dir.path().string() + ".out");
        Launch l;
        l.in = in.fd();
        l.out = out->fd();
        l.addressSpace = c.addressSpace;
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + (args[0].starts_with("--") ? 0 : 1), "--lang=en");
        const Bounded r = runBounded(dir, args, l);
        const std::string written = c.outputFull ? std::string() : out->text();
        if (!c.outputFull)
            fs::remove(dir.path().string() + ".out");
        EXPECT_EQ(r.status, c.status) << r.said;
        if (c.said.empty()) {
            EXPECT_EQ(r.said, "");
        } else {
            EXPECT_NE(r.said.find(c.said), std::string::npos) << r.said;
        }
        EXPECT_EQ(written.substr(0, c.out.size()), c.out);
    }
}

} // namespace
