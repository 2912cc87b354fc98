// Files, standard streams and environment in memory, for whole runs of `meshcode` in tests.
#pragma once

#include "cli/io.h"
#include "cli/meshcode.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace mesh::cli::test {

class MemoryIo final : public Io {
public:
    std::map<std::string, std::string> files; // written files land here too
    std::string standardInput;
    std::string out;
    std::string err;
    bool terminal = false;
    unsigned cores = 1;
    std::map<std::string, std::string> env;
    std::size_t readSize = 1 << 20; // at most this much per read, as a pipe gives it
    std::map<std::string, std::string> links; // another name of a file: name -> file
    std::string standardInputFile;            // the file standard input comes from, if any
    std::string standardOutputFile;           // the file standard output goes to, if any

    std::unique_ptr<ByteSource> openInput(const std::string& path) override
    {
        if (path == "-")
            return std::make_unique<Source>(standardInput, readSize, false);
        const auto f = files.find(path);
        if (f == files.end())
            throw IoError("cannot open " + path + ": No such file or directory");
        return std::make_unique<Source>(f->second, readSize, true);
    }
    std::unique_ptr<ByteSink> openOutput(const std::string& path) override
    {
        if (path == "-")
            return std::make_unique<Sink>(out);
        if (path.find("/missing/") != std::string::npos)
            throw IoError("cannot create " + path + ": No such file or directory");
        // Written whole on commit, as the real files are.
        return std::make_unique<FileSink>(files, path);
    }
    std::optional<FileIdentity> identify(const std::string& path, bool output) const override
    {
        const std::string name = path == "-" ? (output ? standardOutputFile : standardInputFile) : path;
        const auto same = links.find(name);
        const std::string& file = same == links.end() ? name : same->second;
        if (!files.count(file))
            return std::nullopt;
        return FileIdentity{1, std::hash<std::string>{}(file)};
    }
    ByteSink& standardOutput() override { return outSink_; }
    ByteSink& standardError() override { return errSink_; }
    bool standardErrorIsTerminal() const override { return terminal; }
    unsigned processors() const override { return cores; }
    std::string environment(const char* name) const override
    {
        const auto v = env.find(name);
        return v == env.end() ? std::string() : v->second;
    }

    int run(std::vector<std::string> args)
    {
        out.clear();
        err.clear();
        return mesh::cli::run(args, *this);
    }

private:
    class Source final : public ByteSource {
    public:
        Source(std::string data, std::size_t chunk, bool regular) : data_(std::move(data)), chunk_(chunk), regular_(regular) {}
        std::size_t read(char* buf, std::size_t n) override
        {
            const std::size_t k = std::min({n, chunk_, data_.size() - at_});
            std::copy_n(data_.data() + at_, k, buf);
            at_ += k;
            return k;
        }
        std::optional<std::uint64_t> size() const override
        {
            return regular_ ? std::optional<std::uint64_t>(data_.size()) : std::nullopt;
        }

    private:
        std::string data_;
        std::size_t chunk_;
        bool regular_;
        std::size_t at_ = 0;
    };
    class Sink final : public ByteSink {
    public:
        explicit Sink(std::string& to) : to_(to) {}
        void write(std::string_view data) override { to_.append(data); }

    private:
        std::string& to_;
    };

    class FileSink final : public ByteSink {
    public:
        FileSink(std::map<std::string, std::string>& files, std::string path) : files_(files), path_(std::move(path)) {}
        void write(std::string_view data) override { pending_.append(data); }
        void commit() override { files_[path_] = pending_; }

    private:
        std::map<std::string, std::string>& files_;
        std::string path_;
        std::string pending_;
    };

    Sink outSink_{out};
    Sink errSink_{err};
};

// The messages of a run without its closing line of counts (records read, bad, written), for the
// tests of the messages themselves.
inline std::string withoutSummary(const std::string& err)
{
    const std::size_t end = err.size() > 0 ? err.rfind('\n', err.size() - 2) : std::string::npos;
    const std::size_t begin = end == std::string::npos ? 0 : end + 1;
    const std::string_view last = std::string_view(err).substr(begin);
    if (last.find(" records read, ") != std::string_view::npos || last.find(" レコードを読み、") != std::string_view::npos)
        return err.substr(0, begin);
    return err;
}

} // namespace mesh::cli::test
