/*
 * Turns command-line text into changes to a WindowAttributes object, one argument at a time. Each
 * argument is checked for the prefix, split at its equals sign and stripped of outer quotes, then
 * its name is looked up in a table whose small functions each write one field. Fields keep their
 * earlier value unless an argument changes them, so when two arguments set the same field, the
 * later valid one wins.
 */
#include "platform/WindowAttributes.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace flx {

namespace {

// Whole number with an optional sign, decimal or 0x hexadecimal; leading
// digits count and the rest is ignored ("12px" is 12), as integer parsing of
// command lines usually goes. Nothing numeric at the start gives none.
std::optional<int> parseInteger(const std::string& s) {
    if (s.empty()) return std::nullopt;
    const char* begin = s.c_str();
    const char* digits = begin + ((s[0] == '-' || s[0] == '+') ? 1 : 0);
    // The base is chosen here, not left to strtol's base 0, which would read a leading zero as
    // octal: "010" gives 10, while "-0x10" gives -16.
    const int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long v = std::strtol(begin, &end, base);
    // Where long is wider than int, the INT_MIN and INT_MAX tests catch what ERANGE does not:
    // 0xFFFFFFFF is refused, not wrapped to -1.
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Removes one matching outer pair only. The size test keeps a lone quote character from counting
// as both ends.
std::string unquote(const std::string& v) {
    if (v.size() >= 2) {
        char f = v.front(), b = v.back();
        if ((f == '"' && b == '"') || (f == '\'' && b == '\'')) return v.substr(1, v.size() - 2);
    }
    return v;
}

void setInt(int& field, const std::string& value) {
    if (auto n = parseInteger(value)) field = *n;
}

// A bad number leaves the optional untouched; it does not empty it.
void setOptionalInt(std::optional<int>& field, const std::string& value) {
    if (auto n = parseInteger(value)) field = *n;
}

}  // namespace

// True means the name was known, even if its value was then rejected as a number.
bool WindowAttributes::applyArgument(const std::string& arg) {
    static const std::string prefix = "--window-";
    if (arg.compare(0, prefix.size(), prefix) != 0) return false;
    // The first equals sign ends the name, so the value may contain more of them.
    const auto eq = arg.find('=', prefix.size());
    if (eq == std::string::npos) return false;
    const std::string name = arg.substr(prefix.size(), eq - prefix.size());
    const std::string value = unquote(arg.substr(eq + 1));
    using Set = void (*)(WindowAttributes&, const std::string&);
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    static const std::pair<const char*, Set> overrides[] = {
        {"allow-high-dpi", [](WindowAttributes& a, const std::string& v) { a.allowHighDPI = v == "true"; }},
        {"always-on-top", [](WindowAttributes& a, const std::string& v) { a.alwaysOnTop = v == "true"; }},
        {"antialiasing",
         [](WindowAttributes& a, const std::string& v) { setInt(a.context.antialiasing, v); }},
        {"background",
         [](WindowAttributes& a, const std::string& v) {
             // Only this exact word empties the background; 0xFF8800 stores 16746496.
             if (v == "null")
                 a.context.background.reset();
             else
                 setOptionalInt(a.context.background, v);
         }},
        {"borderless", [](WindowAttributes& a, const std::string& v) { a.borderless = v == "true"; }},
        {"colorDepth", [](WindowAttributes& a, const std::string& v) { setInt(a.context.colorDepth, v); }},
        {"depth", [](WindowAttributes& a, const std::string& v) { a.context.depth = v == "true"; }},
        {"depth-buffer", [](WindowAttributes& a, const std::string& v) { a.context.depth = v == "true"; }},
        {"fullscreen", [](WindowAttributes& a, const std::string& v) { a.fullscreen = v == "true"; }},
        {"hardware", [](WindowAttributes& a, const std::string& v) { a.context.hardware = v == "true"; }},
        {"height", [](WindowAttributes& a, const std::string& v) { setInt(a.height, v); }},
        {"hidden", [](WindowAttributes& a, const std::string& v) { a.hidden = v == "true"; }},
        {"maximized", [](WindowAttributes& a, const std::string& v) { a.maximized = v == "true"; }},
        {"minimized", [](WindowAttributes& a, const std::string& v) { a.minimized = v == "true"; }},
        {"render-type", [](WindowAttributes& a, const std::string& v) { a.context.type = v; }},
        {"renderer", [](WindowAttributes& a, const std::string& v) { a.context.type = v; }},
        {"render-version", [](WindowAttributes& a, const std::string& v) { a.context.version = v; }},
        {"renderer-version", [](WindowAttributes& a, const std::string& v) { a.context.version = v; }},
        {"resizable", [](WindowAttributes& a, const std::string& v) { a.resizable = v == "true"; }},
        {"stencil", [](WindowAttributes& a, const std::string& v) { a.context.stencil = v == "true"; }},
        {"stencil-buffer",
         [](WindowAttributes& a, const std::string& v) { a.context.stencil = v == "true"; }},
        {"vsync", [](WindowAttributes& a, const std::string& v) { a.context.vsync = v == "true"; }},
        {"width", [](WindowAttributes& a, const std::string& v) { setInt(a.width, v); }},
        {"x", [](WindowAttributes& a, const std::string& v) { setOptionalInt(a.x, v); }},
        {"y", [](WindowAttributes& a, const std::string& v) { setOptionalInt(a.y, v); }},
    };
    for (const auto& [key, set] : overrides) {
        // Names match exactly, including case: "colorDepth" is found, "colordepth" is not.
        if (name == key) {
            set(*this, value);
            return true;
        }
    }
    return false;
}

void WindowAttributes::applyCommandLine(int argc, const char* const* argv) {
    // Null entries are skipped because a std::string cannot be built from a null pointer.
    for (int i = 1; i < argc; ++i)
        if (argv[i]) applyArgument(argv[i]);
}

}  // namespace flx
