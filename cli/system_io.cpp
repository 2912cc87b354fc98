// The process's files and standard streams, through POSIX calls.
#include "cli/io.h"

#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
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

// Standard descriptors the process was started without: /dev/null holds their place (see
// holdStandardDescriptors), and what is read from or written to them must fail, not vanish.
bool g_startedClosed[3] = {false, false, false};

bool startedClosed(int fd) { return fd >= 0 && fd <= 2 && g_startedClosed[fd]; }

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
        // A standard input the process was started without fails, as a closed standard output
        // does: read as empty, it would replace an output with nothing.
        if (!owned_ && startedClosed(fd_))
            throw IoError(failure("cannot read", name_, EBADF));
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
        refuseIfClosed();
        writeAll(fd_, data, name_);
    }
    // An output that was never there fails even when nothing was written to it.
    void commit() override { refuseIfClosed(); }

private:
    // Standard error is left out: a closed one takes the messages and nothing else, as before.
    void refuseIfClosed() const
    {
        if (!owned_ && fd_ != STDERR_FILENO && startedClosed(fd_))
            throw IoError(failure("cannot write", name_, EBADF));
    }

    int fd_;
    std::string name_;
    bool owned_;
};

// The temporary files of the outputs being written (the output and the rejects file), removed
// when a signal ends the process. The handler reads only these, with async-signal-safe calls.
constexpr int kTemporaries = 4;
char g_temporary[kTemporaries][PATH_MAX + 32];
volatile std::sig_atomic_t g_haveTemporary[kTemporaries] = {};
// Every signal whose default action ends the process and that a user or the system sends to a
// run: the terminal's, kill's, a closed pipe's, a file size or CPU limit's, and timers'.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGXFSZ,
                                  SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

extern "C" void removeTemporaryAndEnd(int sig)
{
    for (int k = 0; k < kTemporaries; ++k) {
        if (g_haveTemporary[k])
            unlink(g_temporary[k]);
        g_haveTemporary[k] = 0;
    }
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

// The longest name of a directory entry: the temporary name is cut to fit it.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr std::string_view kTemporarySuffix = ".meshcode-XXXXXX";

// ".NAME.meshcode-XXXXXX", with NAME cut (at a UTF-8 character) so that the whole stays a legal
// name however long NAME is.
std::string temporaryName(std::string_view base)
{
    const std::size_t room = kNameMax - 1 - kTemporarySuffix.size();
    if (base.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base = base.substr(0, cut);
    }
    return "." + std::string(base) + std::string(kTemporarySuffix);
}

// A regular file written whole or not at all: the bytes go to a temporary file in the target's
// directory (so that the rename stays on one file system), which replaces the target on commit.
class ReplacingSink final : public ByteSink {
public:
    // target names a regular file or nothing yet; existing is its status when it exists. `shown`
    // is the name the user gave, for messages.
    ReplacingSink(const std::string& target, const struct stat* existing, const std::string& shown)
        : target_(target), shown_(shown)
    {
        const std::size_t slash = target.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string pattern = dir + temporaryName(base);
        if (pattern.size() >= sizeof g_temporary[0])
            throw IoError(failure("cannot create", shown_, ENAMETOOLONG));
        installSignalHandlers();
        SignalsHeld held;
        while (slot_ < kTemporaries && g_haveTemporary[slot_])
            ++slot_;
        if (slot_ == kTemporaries)
            throw IoError(failure("cannot create", shown_, EMFILE));
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throw IoError(failure("cannot create", shown_, errno));
        std::memcpy(g_temporary[slot_], pattern.c_str(), pattern.size() + 1);
        g_haveTemporary[slot_] = 1;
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
            g_haveTemporary[slot_] = 0;
        }
    }
    ReplacingSink(const ReplacingSink&) = delete;
    ReplacingSink& operator=(const ReplacingSink&) = delete;

    void write(std::string_view data) override
    {
        writeAll(fd_, data, shown_);
    }
    void commit() override
    {
        // On the disk before the name: a crash never leaves the target empty or cut short.
        if (fsync(fd_) != 0)
            throw IoError(failure("cannot write", shown_, errno));
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            throw IoError(failure("cannot write", shown_, errno));
        SignalsHeld held;
        if (rename(temporary_.c_str(), target_.c_str()) != 0)
            throw IoError(failure("cannot replace", shown_, errno));
        temporary_.clear();
        g_haveTemporary[slot_] = 0;
    }

private:
    std::string target_;
    std::string shown_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = 0;
};

// Where an output name leads once its symbolic links are followed.
struct OutputPlace {
    enum class Kind { Missing, Regular, Other, Descriptor } kind = Kind::Missing;
    std::string path; // the name at the end of the links
    struct stat status {};
    int descriptor = -1;
};

// The descriptor that a name in the process's own descriptor directory (/proc/self/fd/N, which
// /dev/fd/N and /dev/stdout lead to) stands for; none for any other name.
std::optional<int> descriptorNamed(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::optional<std::uint64_t> fd =
        slash == std::string::npos ? std::nullopt : readWhole(std::string_view(path).substr(slash + 1), 9);
    if (!fd)
        return std::nullopt;
    char* dir = realpath(path.substr(0, slash == 0 ? 1 : slash).c_str(), nullptr);
    if (!dir)
        return std::nullopt;
    const std::string real = dir;
    std::free(dir);
    char* self = realpath("/proc/self", nullptr); // "/proc/PID"
    if (!self)
        return std::nullopt;
    const std::string own = self;
    std::free(self);
    const bool ownFd = real == own + "/fd" ||
                       (real.starts_with(own + "/task/") && real.ends_with("/fd"));
    return ownFd ? std::optional<int>(static_cast<int>(*fd)) : std::nullopt;
}

// Follows the symbolic links of an output name one by one, so that a link whose target does not
// exist yet leads to that target (which is then created, and the link stays), a loop is an
// error, and a link into the process's descriptors leads to the descriptor, not to the name the
// kernel shows for its file (which may be deleted). Throws IoError naming `path`.
OutputPlace placeOf(const std::string& path)
{
    OutputPlace place;
    std::string p = path;
    for (int links = 0;; ++links) {
        if (const auto fd = descriptorNamed(p)) {
            place.kind = OutputPlace::Kind::Descriptor;
            place.descriptor = *fd;
            return place;
        }
        if (lstat(p.c_str(), &place.status) != 0) {
            if (errno != ENOENT)
                throw IoError(failure("cannot create", path, errno));
            place.kind = OutputPlace::Kind::Missing;
            place.path = p;
            return place;
        }
        if (!S_ISLNK(place.status.st_mode)) {
            place.kind = S_ISREG(place.status.st_mode) ? OutputPlace::Kind::Regular : OutputPlace::Kind::Other;
            place.path = p;
            return place;
        }
        if (links == 40) // as many as the kernel follows
            throw IoError(failure("cannot create", path, ELOOP));
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(p.c_str(), target.data(), target.size());
        if (n < 0)
            throw IoError(failure("cannot create", path, errno));
        target.resize(static_cast<std::size_t>(n));
        const std::size_t slash = p.rfind('/');
        p = target.starts_with('/') || slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
    }
}

// An open descriptor of the process, writable, that holds the same file (device and inode) as
// `st`: the output already open as standard output, standard error or another descriptor the
// caller gave. The placeholders of closed standard descriptors do not count.
std::optional<int> openDescriptorOf(const struct stat& st)
{
    std::vector<int> fds;
    if (DIR* d = opendir("/proc/self/fd")) {
        const int own = dirfd(d);
        while (const dirent* e = readdir(d)) {
            const std::optional<std::uint64_t> fd = readWhole(e->d_name, 10);
            if (fd && *fd != static_cast<std::uint64_t>(own) && *fd <= INT_MAX)
                fds.push_back(static_cast<int>(*fd));
        }
        closedir(d);
    } else {
        fds = {0, 1, 2};
    }
    std::sort(fds.begin(), fds.end());
    for (const int fd : fds) {
        if (startedClosed(fd))
            continue;
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            continue;
        struct stat open {};
        if (fstat(fd, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino)
            return fd;
    }
    return std::nullopt;
}

// Writes through a copy of an open descriptor: its offset and its append mode are the ones it
// was opened with (">>" appends, ">" goes on where the shell left it).
std::unique_ptr<ByteSink> throughDescriptor(int fd, const std::string& path)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || startedClosed(fd) || (flags & O_ACCMODE) == O_RDONLY)
        throw IoError(failure("cannot write", path, EBADF));
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        throw IoError(failure("cannot write", path, errno));
    return std::make_unique<FdSink>(copy, path, true);
}

// Whether a regular file may be replaced, told before any work: write permission on the file,
// as the shell's ">" asks, and in a directory with the sticky bit, owning the file or the
// directory, as rename asks. The superuser may do both, as in the shell.
void checkReplaceable(const OutputPlace& place, const std::string& path)
{
    if (faccessat(AT_FDCWD, place.path.c_str(), W_OK, AT_EACCESS) != 0)
        throw IoError(failure("cannot write", path, errno));
    const std::size_t slash = place.path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : place.path.substr(0, slash);
    struct stat d {};
    const uid_t me = geteuid();
    if (stat(dir.c_str(), &d) == 0 && (d.st_mode & S_ISVTX) && me != 0 && place.status.st_uid != me &&
        d.st_uid != me)
        throw IoError(failure("cannot replace", path, EPERM));
}

std::optional<FileIdentity> identityOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Where an output name leads, to tell two names apart: an open descriptor of the process (its
// file when that is a regular one), a regular file, or a name not made yet in a directory. None
// for a name that cannot be opened (that is told when it is opened).
struct OutputKey {
    int descriptor = -1;
    std::optional<FileIdentity> file;
    std::optional<FileIdentity> directory; // of a name not made yet
    std::string name;
};

std::optional<OutputKey> outputKey(const std::string& path)
{
    OutputKey key;
    OutputPlace place;
    if (path == "-") {
        place.kind = OutputPlace::Kind::Descriptor;
        place.descriptor = STDOUT_FILENO;
    } else {
        try {
            place = placeOf(path);
        } catch (const IoError&) {
            return std::nullopt;
        }
    }
    struct stat st {};
    switch (place.kind) {
    case OutputPlace::Kind::Descriptor:
        key.descriptor = place.descriptor;
        if (fstat(place.descriptor, &st) == 0)
            key.file = identityOf(st);
        break;
    case OutputPlace::Kind::Missing: {
        const std::size_t slash = place.path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : place.path.substr(0, slash);
        if (stat(dir.c_str(), &st) != 0)
            return std::nullopt;
        key.directory = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        key.name = slash == std::string::npos ? place.path : place.path.substr(slash + 1);
        break;
    }
    case OutputPlace::Kind::Regular:
    case OutputPlace::Kind::Other:
        key.file = identityOf(place.status);
        break;
    }
    return key;
}

// An unnamed file in the temporary folder (TMPDIR, else /tmp): gone when it is closed, whatever
// ends the run.
class FileSpool final : public Spool {
public:
    FileSpool()
    {
        const char* dir = std::getenv("TMPDIR");
        folder_ = dir && *dir ? dir : "/tmp";
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            // A file system without unnamed files: a named one, unlinked at once.
            std::string path = folder_ + "/meshcode-XXXXXX";
            fd_ = ::mkostemp(path.data(), O_CLOEXEC);
            if (fd_ < 0)
                throw IoError(failure("cannot create a temporary file in", folder_, errno));
            ::unlink(path.c_str());
        }
    }
    ~FileSpool() override { ::close(fd_); }
    FileSpool(const FileSpool&) = delete;
    FileSpool& operator=(const FileSpool&) = delete;

    void write(std::string_view data) override { writeAll(fd_, data, "a temporary file in " + folder_); }
    std::size_t read(char* buf, std::size_t n) override
    {
        if (!rewound_) {
            if (::lseek(fd_, 0, SEEK_SET) != 0)
                throw IoError(failure("cannot read a temporary file in", folder_, errno));
            rewound_ = true;
        }
        for (;;) {
            const ssize_t r = ::read(fd_, buf, n);
            if (r >= 0)
                return static_cast<std::size_t>(r);
            if (errno != EINTR)
                throw IoError(failure("cannot read a temporary file in", folder_, errno));
        }
    }

private:
    std::string folder_;
    int fd_ = -1;
    bool rewound_ = false;
};

class SystemIo final : public Io {
public:
    std::unique_ptr<Spool> spool() override { return std::make_unique<FileSpool>(); }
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
        // A name for a file that is open already (/dev/stdout, /proc/self/fd/N, or the file that
        // standard output was sent to) is written in place through its descriptor: replacing it
        // would throw away what it held and what the shell appends to it. A regular file (or
        // none yet) is replaced whole at the end; the file behind a symbolic link is the one
        // replaced, so the link stays. Anything else (a device, a named pipe) is written to as
        // it is.
        const OutputPlace place = placeOf(path);
        if (place.kind == OutputPlace::Kind::Descriptor)
            return throughDescriptor(place.descriptor, path);
        if (place.kind == OutputPlace::Kind::Missing)
            return std::make_unique<ReplacingSink>(place.path, nullptr, path);
        if (const auto fd = openDescriptorOf(place.status))
            return throughDescriptor(*fd, path);
        if (place.kind == OutputPlace::Kind::Regular) {
            checkReplaceable(place, path);
            return std::make_unique<ReplacingSink>(place.path, &place.status, path);
        }
        const int fd = open(place.path.c_str(), O_WRONLY | O_CLOEXEC);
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
    // Two names of one device (/dev/null and /dev/zero's kin) are no one place, unless they are one
    // descriptor: what a device takes mixes nothing in a file.
    bool sameOutput(const std::string& a, const std::string& b) const override
    {
        if (a == b)
            return true;
        const std::optional<OutputKey> first = outputKey(a);
        const std::optional<OutputKey> second = outputKey(b);
        if (!first || !second)
            return false;
        if (first->descriptor >= 0 && first->descriptor == second->descriptor)
            return true;
        if (first->file && first->file == second->file)
            return true;
        return first->directory && first->directory == second->directory && first->name == second->name;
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
        g_startedClosed[fd] = true;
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
