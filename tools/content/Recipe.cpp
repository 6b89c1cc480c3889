/*
 * Reads a recipe text into a map from each line's first word to the words after it, and converts
 * those words only when a getter asks for them. The source name is kept so that num() and colour()
 * can say which recipe holds a bad value.
 */
#include "Recipe.hpp"

#include <sstream>
#include <stdexcept>

namespace content {

Recipe Recipe::parse(const std::string& text, const std::string& source) {
    Recipe r;
    r.source_ = source;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        // '#' inside a colour value ("#aabbcc") follows a blank; a comment starts a line or follows "  #".
        if (hash != std::string::npos && (hash == 0 || line.compare(hash, 2, "# ") == 0))
            line = line.substr(0, hash);
        std::istringstream ls(line);
        std::string key, v;
        if (!(ls >> key)) continue;
        std::vector<std::string> vals;
        while (ls >> v) vals.push_back(v);
        // A repeated key replaces the earlier line. A key without values is stored with an empty
        // list, so has() is true while str() and num() still return their fallback.
        r.values_[key] = vals;
    }
    return r;
}

std::string Recipe::str(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return fallback;
    return it->second[0];
}

double Recipe::num(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return fallback;
    try {
        return std::stod(it->second[0]);
    } catch (const std::exception&) {
        throw std::runtime_error(source_ + ": \"" + key + "\" is not a number");
    }
}

Rgba Recipe::colour(const std::string& key, const std::string& fallback) const {
    try {
        // The fallback is parsed like a recipe value, so it must be a valid colour text too.
        return parseColor(str(key, fallback));
    } catch (const std::exception& e) {
        throw std::runtime_error(source_ + ": " + key + ": " + e.what());
    }
}

std::vector<std::string> Recipe::list(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<double> Recipe::nums(const std::string& key, std::vector<double> fallback) const {
    auto it = values_.find(key);
    // Only a missing key gives the fallback; a key without values gives an empty vector.
    if (it == values_.end()) return fallback;
    std::vector<double> out;
    for (const auto& s : it->second) out.push_back(std::stod(s));
    return out;
}

}  // namespace content
