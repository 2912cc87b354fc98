// The real meshcode program on real files, links, descriptors and signals: what the in-memory
// runs cannot show. MESHCODE names the program.
#include "tests/cli/scratch_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using mesh::cli::test::readAll;
using mesh::cli::test::writeAll;

namespace fs = std::filesystem;



using Directory = mesh::cli::test::ScratchDirectory;

// The descriptors stay the caller's: start() only duplicates them in the child, and the test
// closes its own copies.
struct Streams {
    int in = -1;          // descriptor for standard input; -1: /dev/null
    int out = -1;         // for standard output; -1: /dev/null
    int err = -1;         // for standard error; -1: /dev/null
    bool closeErr = false; // start without descriptor 2
};

// Runs the program inside dir and returns its process id without waiting; the caller passes that
// to finish().
pid_t start(const Directory& dir, const std::vector<std::string>& args, const Streams& s)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls from here to exec.
    if (chdir(dir.path().c_str()) != 0)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(s.in >= 0 ? s.in : null, 0);
    dup2(s.out >= 0 ? s.out : null, 1);
    dup2(s.err >= 0 ? s.err : null, 2);
    // This comes after the dup2 calls, so it overrides err. Descriptor 2 is then the lowest free
    // number, and the first file the program opens would receive it.
    if (s.closeErr)
        close(2);
    std::vector<char*> argv;
    std::string program = MESHCODE;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers that the
    // child inherited from the test process.
    _exit(127);
}

// Returns the raw wait status, not an exit code, so that a caller can still tell a death by signal
// from an ordinary exit. An interrupted wait is retried.
int finish(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A death by signal becomes 128 plus its number, as in a shell: SIGTERM, 15, gives 143.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

const std::string kRows = "35.5,139.5\n36.25,140.125\n";

TEST(ProgramFiles, AnOutputThatIsAnInputUnderAnyNameIsRefusedAndLeftAlone)
{
    struct Case { const char* name; std::vector<std::string> args; bool stdinFromSelf; };
    const Case cases[] = {
        {"the same relative path", {"-o", "./self.csv", "self.csv"}, false},
        {"an absolute path", {"-o", "ABSOLUTE", "self.csv"}, false},
        {"a symbolic link", {"-o", "symlink.csv", "self.csv"}, false},
        {"a hard link", {"-o", "hardlink.csv", "self.csv"}, false},
        {"standard input", {"-o", "self.csv"}, true},
        {"a later input", {"-o", "b.csv", "a.csv", "./b.csv"}, false},
        {"the output as a link to a later input", {"-o", "symlink.csv", "a.csv", "hardlink.csv"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Directory dir;
        for (const char* name : {"self.csv", "a.csv", "b.csv"})
            writeAll(dir / name, kRows);
        fs::create_symlink("self.csv", dir / "symlink.csv");
        fs::create_hard_link(dir / "self.csv", dir / "hardlink.csv");
        // Taken once the links exist, so that the comparison after the run shows any file left
        // behind or removed.
        const std::vector<std::string> before = dir.names();
        std::vector<std::string> args = {"convert", "--decimal", "--lang=en"};
        // The scratch path is known only at run time, so the table holds a placeholder for it.
        for (const std::string& a : c.args)
            args.push_back(a == "ABSOLUTE" ? (dir / "self.csv").string() : a);
        Streams s;
        if (c.stdinFromSelf)
            s.in = open((dir / "self.csv").c_str(), O_RDONLY);
        // The messages go beside the scratch directory, not into it, as a file there would change
        // the names compared below.
        s.err = open((dir.path().parent_path() / (dir.path().filename().string() + ".err")).c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int status = finish(start(dir, args, s));
        close(s.err);
        if (s.in >= 0)
            close(s.in);
        const fs::path errPath = dir.path().parent_path() / (dir.path().filename().string() + ".err");
        const std::string err = readAll(errPath);
        fs::remove(errPath);
        EXPECT_EQ(exitCode(status), 2);
        EXPECT_NE(err.find("cannot write over an input"), std::string::npos) << err;
        for (const char* name : {"self.csv", "a.csv", "b.csv"})
            EXPECT_EQ(readAll(dir / name), kRows) << name;
        EXPECT_EQ(dir.names(), before);
        // The contents alone would not show a link replaced by a regular file with the same bytes.
        EXPECT_TRUE(fs::is_symlink(dir / "symlink.csv"));
    }
}

TEST(ProgramFiles, AnOutputFileIsReplacedWholeKeepingItsModeAndItsLink)
{
    Directory dir;
    writeAll(dir / "a.csv", kRows);
    writeAll(dir / "target.csv", "before\n");
    // A new file under the common umask of 022 would get 0644, so 0640 afterwards shows that the
    // mode was carried over.
    chmod((dir / "target.csv").c_str(), 0640);
    fs::create_symlink("target.csv", dir / "link.csv");
    EXPECT_EQ(exitCode(finish(start(dir, {"convert", "--decimal", "-o", "link.csv", "a.csv"}, {}))), 0);
    const std::string out = readAll(dir / "target.csv");
    EXPECT_EQ(out.substr(0, 11), "35.5,139.5,");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "target.csv").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.csv", "link.csv", "target.csv"}));
}

// The write end of the pipe stays open until the child has been waited for, so the run never meets
// the end of its input and only the signal can end it.
TEST(ProgramFiles, ASignalDuringARunLeavesTheOutputAsItWas)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        Directory dir;
        writeAll(dir / "out.csv", "before\n");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        Streams s;
        s.in = pipeFds[0];
        const pid_t pid = start(dir, {"convert", "--decimal", "--threads=2", "-o", "out.csv"}, s);
        close(pipeFds[0]);
        // Enough rows that batches have been converted and written when the signal comes; the
        // run then waits for more input.
        std::string rows;
        // kRows is 25 bytes, so 3 MiB takes 125830 copies, or 251660 records.
        while (rows.size() < (std::size_t{3} << 20))
            rows += kRows;
        // A pipe holds far less than this, so write blocks until the child reads and may take only
        // a part each time.
        for (std::string_view left = rows; !left.empty();) {
            const ssize_t n = write(pipeFds[1], left.data(), left.size());
            ASSERT_GT(n, 0);
            left.remove_prefix(static_cast<std::size_t>(n));
        }
        // The temporary output has grown: the run is writing.
        const auto temporarySize = [&] {
            // Besides out.csv the directory holds only what the run itself created; before that
            // the size counts as 0.
            for (const std::string& name : dir.names())
                if (name != "out.csv")
                    return static_cast<std::uintmax_t>(fs::file_size(dir / name));
            return std::uintmax_t{0};
        };
        while (temporarySize() == 0 && waitpid(pid, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(kill(pid, sig), 0);
        const int status = finish(pid);
        close(pipeFds[1]);
        // The raw status is needed here: exitCode() gives 130 both for a death by SIGINT and for a
        // plain exit with 130.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, sig);
        EXPECT_EQ(readAll(dir / "out.csv"), "before\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.csv"});
    }
}

// With descriptor 2 free, an output file opened by the run could land on it and collect the
// messages meant for the user.
TEST(ProgramFiles, MessagesNeverGoIntoTheOutputWhenStandardErrorIsClosed)
{
    Directory dir;
    writeAll(dir / "bad.csv", "35.5,139.5\nx,y\n");
    Streams s;
    s.closeErr = true;
    EXPECT_EQ(exitCode(finish(start(dir, {"convert", "--decimal", "-o", "out.csv", "bad.csv"}, s))), 1);
    const std::string out = readAll(dir / "out.csv");
    EXPECT_EQ(out.find("meshcode"), std::string::npos) << out;
    // The bad record keeps a line of its own in the output, so two records give two lines; a stray
    // message would add another.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

// /dev/zero never ends and never yields a line feed, so the whole input is one growing record and
// only the limit can stop the run.
TEST(ProgramFiles, InputWithoutLineEndsEndsAtTheRecordLimit)
{
    Directory dir;
    const fs::path errPath = dir / "err.txt";
    Streams s;
    s.err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int status = finish(start(dir, {"convert", "--lang=en", "--max-record=1M", "/dev/zero"}, s));
    close(s.err);
    EXPECT_EQ(exitCode(status), 2);
    // The 1M of the option is 1024 × 1024 bytes, and the message gives it in full.
    EXPECT_NE(readAll(errPath).find("a record longer than 1048576 bytes"), std::string::npos) << readAll(errPath);
}

} // namespace
