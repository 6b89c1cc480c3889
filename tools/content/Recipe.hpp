/*
 * Holds the parsed lines of one recipe as plain strings, which typed getters convert on demand;
 * parse() fills the object, and the other methods only read it.
 */
#pragma once
// Recipes: "key value value ..." lines, '#' starts a comment.
#include <map>
#include <string>
#include <vector>

#include "Canvas.hpp"

namespace content {

class Recipe {
public:
    static Recipe parse(const std::string& text, const std::string& source);
    bool has(const std::string& key) const { return values_.count(key) > 0; }
    std::string str(const std::string& key, const std::string& fallback = "") const;
    double num(const std::string& key, double fallback = 0) const;
    Rgba colour(const std::string& key, const std::string& fallback = "#ff00ff") const;
    std::vector<std::string> list(const std::string& key) const;  // every value of the line
    std::vector<double> nums(const std::string& key, std::vector<double> fallback = {}) const;
    const std::string& source() const { return source_; }

private:
    // Key to the words after it, in line order; str(), num() and colour() use just the first.
    std::map<std::string, std::vector<std::string>> values_;
    std::string source_;
};

}  // namespace content
