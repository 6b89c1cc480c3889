#pragma once
// ASCII case mapping for names, keys and file names (content is UTF-8; only
// ASCII letters change, as every name the game compares is ASCII).
#include <string>
#include <string_view>

namespace flx {

inline std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace flx
