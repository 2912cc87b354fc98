// What the command-line program reads and writes, behind a small interface so that tests run it
// on texts in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mesh::cli {

// A file that cannot be opened, read or written; the message names it and the reason.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into buf; 0 at the end. Throws IoError.
    virtual std::size_t read(char* buf, std::size_t n) = 0;
    // The whole size when it is known in advance (a regular file).
    virtual std::optional<std::uint64_t> size() const { return std::nullopt; }
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of data. Throws IoError.
    virtual void write(std::string_view data) = 0;
    // Makes what was written the content of the output. A named file is written beside its
    // target and takes the target's place only here, whole; a sink dropped without commit()
    // leaves the target as it was. Throws IoError.
    virtual void commit() {}
};

// Bytes kept for a second pass: written in order, then read back from the start. Throws IoError.
class Spool {
public:
    virtual ~Spool() = default;
    virtual void write(std::string_view data) = 0;
    // After the last write: the next bytes from the start, up to n; 0 at the end.
    virtual std::size_t read(char* buf, std::size_t n) = 0;
};

// A spool in memory: what tests and fuzz targets keep.
class MemorySpool final : public Spool {
public:
    void write(std::string_view data) override { data_.append(data); }
    std::size_t read(char* buf, std::size_t n) override
    {
        const std::size_t k = data_.copy(buf, n, at_);
        at_ += k;
        return k;
    }

private:
    std::string data_;
    std::size_t at_ = 0;
};

// A regular file, told apart from every other name for it (a link, a relative path).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class Io {
public:
    virtual ~Io() = default;
    // "-" is standard input. Throws IoError.
    virtual std::unique_ptr<ByteSource> openInput(const std::string& path) = 0;
    // "-" is standard output. Throws IoError.
    virtual std::unique_ptr<ByteSink> openOutput(const std::string& path) = 0;
    // Somewhere to keep bytes for a second pass that memory need not hold (a temporary file that
    // goes with the run); in memory unless the Io has files.
    virtual std::unique_ptr<Spool> spool() { return std::make_unique<MemorySpool>(); }
    // The regular file that a path names ("-": standard input, or standard output when `output`);
    // none for anything else (a terminal, a pipe, a missing file).
    virtual std::optional<FileIdentity> identify(const std::string& path, bool output) const = 0;
    // Whether two output names lead to one place: the same name ("-" is standard output), the
    // same regular file, and on the system also one open descriptor (/dev/stdout and "-") or one
    // name yet to be made (./new.csv and new.csv, a link to it).
    virtual bool sameOutput(const std::string& a, const std::string& b) const
    {
        if (a == b)
            return true;
        const std::optional<FileIdentity> first = identify(a, true);
        return first && first == identify(b, true);
    }
    virtual ByteSink& standardOutput() = 0;
    virtual ByteSink& standardError() = 0;
    virtual bool standardErrorIsTerminal() const = 0;
    virtual unsigned processors() const = 0;
    // An environment variable, empty when unset.
    virtual std::string environment(const char* name) const = 0;
};

// The real files, standard streams and environment of the process.
Io& systemIo();

// Opens /dev/null on any of descriptors 0, 1 and 2 that the process was started without, so
// that no file opened later takes their place and receives what is meant for the streams.
void holdStandardDescriptors();

} // namespace mesh::cli
