#pragma once
// The one place where a path is built from a name that content gave us (a
// chart, stage, character, week, script or sound name, a save slot's path).
//
// A name is a relative path of '/'-separated components. It is refused, by
// throwing UnsafePathError, when it
//   - is empty or has an empty component ("a//b", "/a", "a/"),
//   - has a ".." component,
//   - is absolute (starts with '/'),
//   - contains a backslash or a NUL byte.
// So a file built by join("mods/data", name) can never lie outside
// "mods/data". The base is the program's own (a constant such as "mods" or
// "assets/shared") and is not checked.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace flx {

class UnsafePathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace AssetPath {

// Why the name is refused, or nullopt when it is safe.
std::optional<std::string> problem(std::string_view name);
inline bool isSafe(std::string_view name) {
    return !problem(name);
}
// Throws UnsafePathError ("Unsafe path \"<name>\": <reason>") unless safe.
void check(std::string_view name);
// base + "/" + name (no doubled '/'), after check(name). Also refused when a
// symbolic link on the way leads the file out of base's real folder.
std::string join(std::string_view base, std::string_view name);
// The real path of `path` (links resolved, missing tail parts taken as
// written) lies inside the real path of `root`.
bool staysInside(std::string_view root, std::string_view path);

}  // namespace AssetPath

}  // namespace flx
