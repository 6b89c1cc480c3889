#pragma once
// Plain file-system helpers. Paths are strings as the game writes them
// ("mods/x/data.json", "assets/images/y.png"), relative to the working
// directory unless absolute. None of these throw; failures come back as
// false / nullopt / an empty list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flx {

namespace FileSystem {

bool exists(const std::string& path);       // file or directory
bool isDirectory(const std::string& path);  // false when missing
bool isFile(const std::string& path);       // a regular file (symlinks followed)

// Names (not paths) of the entries of a directory, sorted by name (byte
// order) so that every run sees the same order whatever the file system
// returns. Empty when the directory is missing.
std::vector<std::string> readDirectory(const std::string& path);

std::optional<std::string> getContent(const std::string& path);
std::optional<std::vector<std::uint8_t>> getBytes(const std::string& path);

// A regular file read a piece at a time, for a large one whose text need not
// be held whole (a chart's values are made as its text goes by). Not open
// when the path names no regular file or it cannot be read.
class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Up to n bytes into `to`: how many, 0 at the end, -1 on an error.
    std::ptrdiff_t read(char* to, std::size_t n);

private:
    int fd_ = -1;
};

// Writes atomically: a temporary file beside the target is written, flushed to
// disk and renamed over it, then the folder is synced. A crash at any moment
// leaves either the old file or the new one, never a truncated mix. The parent
// folder must exist.
bool saveContent(const std::string& path, const std::string& content);
bool saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Creates the directory and its missing parents; true when it exists afterwards.
bool createDirectory(const std::string& path);
bool deleteFile(const std::string& path);
bool rename(const std::string& from, const std::string& to);

std::string absolutePath(const std::string& path);
std::string workingDirectory();
bool setWorkingDirectory(const std::string& path);

}  // namespace FileSystem

}  // namespace flx
