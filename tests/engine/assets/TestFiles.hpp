#pragma once
// A scratch folder per test under the build tree, removed afterwards, and
// capture of trace lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Trace.hpp"

namespace flx::test {

class TempDir {
public:
    TempDir() {
        std::filesystem::path base = std::filesystem::path(QUORVEL_BINARY_DIR) / "test-tmp";
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "t-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    // Writes a file (parents created) and returns its full path.
    std::string write(const std::string& rel, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects trace lines while alive.
class TraceCapture {
public:
    TraceCapture() {
        lines().clear();
        setTraceSink([](const std::string& l) { lines().push_back(l); });
    }
    ~TraceCapture() { setTraceSink(nullptr); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    bool contains(const std::string& part) const {
        for (auto& l : lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace flx::test

#include <signal.h>
#include <sys/resource.h>

namespace flx::test {

// While alive, files written by this process cannot grow past `bytes`: a
// write beyond fails half-way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

}  // namespace flx::test
