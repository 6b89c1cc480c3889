#pragma once
// Where generated files go, and what each library's manifest lists.
// Libraries: "default" (assets/), "shared" (assets/shared/), "songs"
// (assets/songs/), "videos" (assets/videos/).
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.hpp"

namespace content {

struct Output {
    std::string library;  // default, shared, songs, videos
    std::string path;     // relative to the working directory of the game
    std::string type;     // TEXT, IMAGE, SOUND, MUSIC, FONT, BINARY
};

// The asset id the engine looks files up by.
std::string assetId(const Output& o);
// Folder of a library relative to the pack root, with a trailing slash.
std::string libraryRoot(const std::string& library);

class JobContext {
public:
    JobContext(std::string outRoot, std::string sourceRoot)
        : out_(std::move(outRoot)), src_(std::move(sourceRoot)) {}
    // file is relative to the library root ("images/x.png").
    void write(const std::string& library, const std::string& file, const std::vector<std::uint8_t>& bytes,
               const std::string& type);
    void writeText(const std::string& library, const std::string& file, const std::string& text,
                   const std::string& type = "TEXT");
    void writePng(const std::string& library, const std::string& file, const Canvas& c);
    // A file outside the libraries' folders (e.g. the framework fonts), listed in the default manifest.
    void writeLoose(const std::string& path, const std::vector<std::uint8_t>& bytes, const std::string& type);
    std::string readSource(const std::string& rel) const;  // throws when missing
    const std::string& sourceRoot() const { return src_; }
    const std::string& outRoot() const { return out_; }
    std::vector<Output> outputs;

private:
    void put(const std::string& path, const std::vector<std::uint8_t>& bytes);
    std::string out_, src_;
};

std::vector<std::uint8_t> encodePng(const Canvas& c);
std::vector<std::uint8_t> readFileBytes(const std::string& path);  // throws when missing
void writeFileIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::string> listFiles(const std::string& dir, const std::string& ext);  // sorted names

std::uint64_t fnv1a(const void* data, size_t n, std::uint64_t h = 1469598103934665603ull);

}  // namespace content
