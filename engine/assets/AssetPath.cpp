/*
 * Checks names in two stages: problem() looks only at the text, then staysInside() compares real
 * paths on disk to catch symbolic links.
 */
#include "assets/AssetPath.hpp"

#include <filesystem>

namespace flx {

namespace AssetPath {

std::optional<std::string> problem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "contains a NUL byte";
    if (name.find('\\') != std::string_view::npos) return "contains a backslash";
    if (name.front() == '/') return "absolute path";
    std::size_t start = 0;
    // A trailing slash leaves one last empty part: for "a/" the second pass starts at 2, the end
    // of the name, and is refused.
    while (true) {
        std::size_t end = name.find('/', start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        if (part.empty()) return "empty path component";
        if (part == "..") return "contains '..'";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

void check(std::string_view name) {
    if (auto why = problem(name)) {
        std::string shown;
        // A raw NUL would cut the message short for anyone reading what() as a C string.
        for (char c : name) shown += (c == '\0') ? std::string("\\0") : std::string(1, c);
        throw UnsafePathError("Unsafe path \"" + shown + "\": " + *why);
    }
}

std::string join(std::string_view base, std::string_view name) {
    check(name);
    std::string out(base);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    if (!staysInside(base, out)) {
        throw UnsafePathError("Unsafe path \"" + std::string(name) + "\": a link leads outside " +
                              std::string(base));
    }
    return out;
}

bool staysInside(std::string_view root, std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path realRoot =
        fs::weakly_canonical(fs::absolute(fs::path(root.empty() ? "." : std::string(root))), ec);
    if (ec) return false;
    const fs::path realPath = fs::weakly_canonical(fs::absolute(fs::path(std::string(path))), ec);
    if (ec) return false;
    // For root /game/mods, the path /game/mods/a.png gives "a.png" and passes, while
    // /game/mods2/a.png gives "../mods2/a.png" and fails, which a plain prefix comparison would
    // miss. An empty result means no relative path exists.
    const fs::path rel = realPath.lexically_relative(realRoot);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace AssetPath

}  // namespace flx
