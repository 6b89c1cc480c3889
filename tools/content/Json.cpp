/*
 * Builds JSON text by joining strings, with no document tree in between. Leaves are encoded first,
 * and each finished piece is then passed as raw text into the object or array around it.
 */
#include "Json.hpp"

#include <cmath>
#include <cstdio>

namespace content {

// Only the quote, backslash, newline and tab are escaped; other bytes, UTF-8 included, pass
// through as they are.
std::string jsonStr(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                o += "\\\"";
                break;
            case '\\':
                o += "\\\\";
                break;
            case '\n':
                o += "\\n";
                break;
            case '\t':
                o += "\\t";
                break;
            default:
                o += c;
        }
    }
    return o + "\"";
}

std::string jsonNum(double v) {
    char buf[64];
    // The tolerance hides rounding noise: 2.9999999999 is written as 3.
    if (std::fabs(v - std::round(v)) < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
        return buf;
    }
    // Trailing zeros go first, then a bare point: 0.25 becomes "0.250" and then "0.25", while
    // 0.0001 becomes "0.000" and ends as "0".
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Members keep the order in which they were set, and a key set twice appears twice. The opening
// brace gets no padding because it follows a key or other text, so a nested object lines up only
// if it was dumped with indent one deeper than its parent.
std::string JsonObject::dump(int indent) const {
    std::string pad(indent, '\t'), in(indent + 1, '\t');
    if (members_.empty()) return "{}";
    std::string o = "{\n";
    for (size_t i = 0; i < members_.size(); ++i) {
        o += in + jsonStr(members_[i].first) + ": " + members_[i].second;
        o += i + 1 < members_.size() ? ",\n" : "\n";
    }
    return o + pad + "}";
}

std::string jsonArray(const std::vector<std::string>& items, int indent, bool multiline) {
    if (items.empty()) return "[]";
    if (!multiline) {
        std::string o = "[";
        for (size_t i = 0; i < items.size(); ++i) o += (i ? ", " : "") + items[i];
        return o + "]";
    }
    std::string pad(indent, '\t'), in(indent + 1, '\t');
    std::string o = "[\n";
    for (size_t i = 0; i < items.size(); ++i) o += in + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return o + pad + "]";
}

}  // namespace content
