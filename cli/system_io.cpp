// The process's files and standard streams, through POSIX calls.
#include "cli/io.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mesh::cli {

namespace {

std::string failure(const std::string& what, const std::string& path, int err)
{
    return what + " " + path + ": " + std::strerror(err);
}

// Writes all of data, through short writes and interruptions; path names the file in the error.
void writeAll(int fd, std::string_view data, const std::string& path)
{
    while (!data.empty()) {
        const ssize_t r = ::write(fd, data.data(), data.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(failure("cannot write", path, errno));
        }
        data.remove_prefix(static_cast<std::size_t>(r));
    }
}

class FdSource final : public ByteSource {
public:
    FdSource(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned)
    {
        struct stat st {};
        if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~FdSource() override
    {
        if (owned_)
            close(fd_);
    }
    std::size_t read(char* buf, std::size_t n) override
    {
        for (;;) {
            const ssize_t r = ::read(fd_, buf, n);
            if (r >= 0)
                return static_cast<std::size_t>(r);
            if (errno != EINTR)
                throw IoError(failure("cannot read", name_, errno));
        }
    }
    std::optional<std::uint64_t> size() const override { return size_; }

private:
    int fd_;
    std::string name_;
    bool owned_;
    std::optional<std::uint64_t> size_;
};

class FdSink final : public ByteSink {
public:
    FdSink(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
    ~FdSink() override
    {
        if (owned_)
            close(fd_);
    }
    void write(std::string_view data) override
    {
        writeAll(fd_, data, name_);
    }

private:
    int fd_;
    std::string name_;
    bool owned_;
};

// The temporary file of the output being written, removed when a signal ends the process. The
// handler reads only these two, with async-signal-safe calls.
char g_temporary[PATH_MAX + 32];
volatile std::sig_atomic_t g_haveTemporary = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaryAndEnd(int sig)
{
    if (g_haveTemporary)
        unlink(g_temporary);
    g_haveTemporary = 0;
    // Then end the way the signal would have ended the process (it is blocked while this
    // handler runs, so it arrives on return, with the default action).
    signal(sig, SIG_DFL);
    raise(sig);
}

void installSignalHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int sig : kEndingSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue; // a signal the caller chose to ignore stays ignored
        struct sigaction sa {};
        sa.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// Holds the ending signals off while the temporary file's name changes hands.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : kEndingSignals)
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// A regular file written whole or not at all: the bytes go to a temporary file in the target's
// directory (so that the rename stays on one file system), which replaces the target on commit.
class ReplacingSink final : public ByteSink {
public:
    // target names a regular file or nothing yet; existing is its status when it exists.
    ReplacingSink(const std::string& target, const struct stat* existing) : target_(target)
    {
        const std::size_t slash = target.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string pattern = dir + "." + base + ".meshcode-XXXXXX";
        if (pattern.size() >= sizeof g_temporary)
            throw IoError(failure("cannot create", target, ENAMETOOLONG));
        installSignalHandlers();
        SignalsHeld held;
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throw IoError(failure("cannot create", target, errno));
        std::memcpy(g_temporary, pattern.c_str(), pattern.size() + 1);
        g_haveTemporary = 1;
        fd_ = fd;
        temporary_ = pattern;
        // The mode the target has, or the one a new file gets.
        mode_t mode = 0;
        if (existing) {
            mode = existing->st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd_, mode);
    }
    ~ReplacingSink() override
    {
        if (fd_ >= 0)
            close(fd_);
        if (!temporary_.empty()) {
            SignalsHeld held;
            unlink(temporary_.c_str());
            g_haveTemporary = 0;
        }
    }
    ReplacingSink(const ReplacingSink&) = delete;
    ReplacingSink& operator=(const ReplacingSink&) = delete;

    void write(std::string_view data) override
    {
        writeAll(fd_, data, target_);
    }
    void commit() override
    {
        // On the disk before the name: a crash never leaves the target empty or cut short.
        if (fsync(fd_) != 0)
            throw IoError(failure("cannot write", target_, errno));
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            throw IoError(failure("cannot write", target_, errno));
        SignalsHeld held;
        if (rename(temporary_.c_str(), target_.c_str()) != 0)
            throw IoError(failure("cannot replace", target_, errno));
        temporary_.clear();
        g_haveTemporary = 0;
    }

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

std::optional<FileIdentity> identityOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

class SystemIo final : public Io {
public:
    std::unique_ptr<ByteSource> openInput(const std::string& path) override
    {
        if (path == "-")
            return std::make_unique<FdSource>(STDIN_FILENO, "standard input", false);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw IoError(failure("cannot open", path, errno));
        return std::make_unique<FdSource>(fd, path, true);
    }
    std::unique_ptr<ByteSink> openOutput(const std::string& path) override
    {
        if (path == "-")
            return std::make_unique<FdSink>(STDOUT_FILENO, "standard output", false);
        // A regular file (or none yet) is replaced whole at the end; the file behind a symbolic
        // link is the one replaced, so the link stays. Anything else (a device, a named pipe)
        // is written to as it is.
        std::string target = path;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
        if (stat(target.c_str(), &st) != 0)
            return std::make_unique<ReplacingSink>(target, nullptr);
        if (S_ISREG(st.st_mode))
            return std::make_unique<ReplacingSink>(target, &st);
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            throw IoError(failure("cannot create", path, errno));
        return std::make_unique<FdSink>(fd, path, true);
    }
    std::optional<FileIdentity> identify(const std::string& path, bool output) const override
    {
        struct stat st {};
        if (path == "-") {
            if (fstat(output ? STDOUT_FILENO : STDIN_FILENO, &st) != 0)
                return std::nullopt;
        } else if (stat(path.c_str(), &st) != 0) {
            return std::nullopt;
        }
        return identityOf(st);
    }
    ByteSink& standardOutput() override { return out_; }
    ByteSink& standardError() override { return err_; }
    bool standardErrorIsTerminal() const override { return isatty(STDERR_FILENO) == 1; }
    unsigned processors() const override { return std::max(1u, std::thread::hardware_concurrency()); }
    std::string environment(const char* name) const override
    {
        const char* v = std::getenv(name);
        return v ? v : "";
    }

private:
    FdSink out_{STDOUT_FILENO, "standard output", false};
    FdSink err_{STDERR_FILENO, "standard error", false};
};

} // namespace

void holdStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one, as those below it are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
}

Io& systemIo()
{
    static SystemIo io;
    return io;
}

} // namespace mesh::cli
