#include "assets/FileSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace flx {

namespace fs = std::filesystem;

namespace FileSystem {

bool exists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> readDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    // The file system's own order differs between machines; sort for reproducible runs.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The file open for reading when it is a regular file, else -1; its length
// in `size` when asked.
int openRegular(const std::string& path, off_t* size = nullptr) {
    if (path.empty()) return -1;
    // Not blocking: a FIFO must not hold the game up before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (size) *size = st.st_size;
    return fd;
}

// One open, one fstat and a read() or two straight into the buffer, sized
// from the file's length (a 3 MB chart is not copied while it grows, nor read
// through a stream's buffer); a file that grows meanwhile, or reports no
// length (procfs), is still read to its end.
template <class Buffer>
std::optional<Buffer> readAll(const std::string& path) {
    off_t length = 0;
    const int fd = openRegular(path, &length);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    Buffer out;
    std::size_t size = 0;
    try {
        // One byte more than the file: the read that meets its end needs no
        // larger buffer.
        out.resize(static_cast<std::size_t>(length) + 1);
        for (;;) {
            if (size == out.size()) out.resize(out.size() * 2);
            const ssize_t n = ::read(fd, out.data() + size, out.size() - size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::nullopt;
            }
            if (n == 0) break;
            size += static_cast<std::size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // larger than memory: as unreadable, not thrown
    } catch (const std::length_error&) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

bool writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void syncDirectoryOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    std::string dir = parent.empty() ? std::string(".") : parent.string();
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool atomicWrite(const std::string& path, const char* data, std::size_t size) {
    if (path.empty()) return false;
    static std::atomic<unsigned> counter{0};
    // Unique per process and call, so two writers never share a temporary.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeFully(fd, data, size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

}  // namespace

std::optional<std::string> getContent(const std::string& path) {
    return readAll<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> getBytes(const std::string& path) {
    return readAll<std::vector<std::uint8_t>>(path);
}

FileReader::FileReader(const std::string& path) : fd_(openRegular(path)) {}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::ptrdiff_t FileReader::read(char* to, std::size_t n) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, to, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool saveContent(const std::string& path, const std::string& content) {
    return atomicWrite(path, content.data(), content.size());
}

bool saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return atomicWrite(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return isDirectory(path);
}

bool deleteFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec)) && fs::remove(path, ec);
}

bool rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

std::string workingDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool setWorkingDirectory(const std::string& path) {
    std::error_code ec;
    fs::current_path(path, ec);
    return !ec;
}

}  // namespace FileSystem

}  // namespace flx
