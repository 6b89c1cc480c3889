#pragma once
// ASCII case mapping for names, keys and file names (content is UTF-8; only
// ASCII letters change, as every name the game compares is ASCII), and the
// trim and split that text fields and lists share.
#include <string>
#include <string_view>
#include <vector>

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

// Blank as a text field's trim sees it: space, tab, line feeds, form feed.
inline bool isBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

inline std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Every piece between separators, empty ones too: "a,,b" is three.
inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
        out.push_back(s.substr(start, at - start));
    out.push_back(s.substr(start));
    return out;
}

}  // namespace flx
