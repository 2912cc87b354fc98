// A fresh directory for a test that runs the real program on real files, removed at its end,
// with the few file helpers such tests share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

namespace mesh::cli::test {

inline std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

class ScratchDirectory {
public:
    // mode: the directory's permissions, for tests that run the program as another user.
    explicit ScratchDirectory(mode_t mode = 0700)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "meshcode-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        chmod(path_.c_str(), mode);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& text) const { writeAll(path_ / name, text); }
    // The names of the entries, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every entry: a regular file's bytes, a link's target after "->".
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            const std::string name = e.path().filename().string();
            out[name] = e.is_symlink() ? "-> " + std::filesystem::read_symlink(e.path()).string() : readAll(e.path());
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

} // namespace mesh::cli::test
