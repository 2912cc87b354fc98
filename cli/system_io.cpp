// The process's files and standard streams, through POSIX calls.
#include "io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mesh::cli {

namespace {

std::string failure(const std::string& what, const std::string& path, int err)
{
    return what + " " + path + ": " + std::strerror(err);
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
        while (!data.empty()) {
            const ssize_t r = ::write(fd_, data.data(), data.size());
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                throw IoError(failure("cannot write", name_, errno));
            }
            data.remove_prefix(static_cast<std::size_t>(r));
        }
    }

private:
    int fd_;
    std::string name_;
    bool owned_;
};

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
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            throw IoError(failure("cannot create", path, errno));
        return std::make_unique<FdSink>(fd, path, true);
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

Io& systemIo()
{
    static SystemIo io;
    return io;
}

} // namespace mesh::cli
