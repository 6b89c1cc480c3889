/*
 * Stores generated files below the output root and keeps a record of each one in
 * JobContext::outputs. The writers for libraries go through write(), which maps the library name
 * to a folder, stores the bytes and then adds the record; writeLoose() takes the path as given.
 * Both end in writeFileIfChanged(), so a rerun with equal bytes still fills outputs but leaves the
 * files alone.
 */
#include "Pack.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace content {

std::string libraryRoot(const std::string& library) {
    if (library == "default") return "assets/";
    return "assets/" + library + "/";
}

// Outside the default library the id carries a prefix: library "songs" with path
// "assets/songs/a/Inst.ogg" gives "songs:assets/songs/a/Inst.ogg".
std::string assetId(const Output& o) {
    if (o.library == "default") return o.path;
    return o.library + ":" + o.path;
}

// Passing an earlier result as h continues that hash, so several buffers can be hashed as if they
// were one.
std::uint64_t fnv1a(const void* data, size_t n, std::uint64_t h) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Leaving an identical file untouched keeps its time stamp, so nothing downstream rebuilds.
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this line from being parsed as a function declaration.
        std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return;
    }
    fs::create_directories(fs::path(path).parent_path());
    // The bytes go to a side file in the same folder; path itself is replaced only by the rename,
    // after the inner scope has closed the stream.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::rename(tmp, path);
}

std::vector<std::string> listFiles(const std::string& dir, const std::string& ext) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec given, a missing folder yields an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::string n = e.path().filename().string();
        if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
            names.push_back(n);
    }
    // Directory iteration has no specified order; sorting gives callers the same order on every
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

void JobContext::put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeFileIfChanged(out_ + "/" + path, bytes);
}

void JobContext::write(const std::string& library, const std::string& file,
                       const std::vector<std::uint8_t>& bytes, const std::string& type) {
    Output o{library, libraryRoot(library) + file, type};
    put(o.path, bytes);
    // Recorded after put(), so a file whose write threw is not listed.
    outputs.push_back(o);
}

void JobContext::writeText(const std::string& library, const std::string& file, const std::string& text,
                           const std::string& type) {
    write(library, file, std::vector<std::uint8_t>(text.begin(), text.end()), type);
}

void JobContext::writePng(const std::string& library, const std::string& file, const Canvas& c) {
    write(library, file, encodePng(c), "IMAGE");
}

void JobContext::writeLoose(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            const std::string& type) {
    put(path, bytes);
    outputs.push_back({"default", path, type});
}

std::string JobContext::readSource(const std::string& rel) const {
    auto b = readFileBytes(src_ + "/" + rel);
    return std::string(b.begin(), b.end());
}

std::vector<std::uint8_t> encodePng(const Canvas& c) {
    std::vector<std::uint8_t> out;
    // Without captures the lambda converts to the plain function pointer stb takes; the target
    // vector arrives through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (c.width() <= 0 || c.height() <= 0) throw std::runtime_error("empty image");
    if (!stbi_write_png_to_func(sink, &out, c.width(), c.height(), 4, c.pixels().data(), c.width() * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

}  // namespace content
