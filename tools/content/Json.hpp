#pragma once
// A small JSON writer: tab-indented objects like the game's own editors write.
#include <string>
#include <utility>
#include <vector>

namespace content {

std::string jsonStr(const std::string& s);
std::string jsonNum(double v);  // integral values without a fraction, else up to 3 decimals

// Builds an object member by member; values are already-encoded JSON.
class JsonObject {
public:
    JsonObject& set(const std::string& key, const std::string& rawJson) {
        members_.emplace_back(key, rawJson);
        return *this;
    }
    JsonObject& str(const std::string& key, const std::string& v) { return set(key, jsonStr(v)); }
    JsonObject& num(const std::string& key, double v) { return set(key, jsonNum(v)); }
    JsonObject& boolean(const std::string& key, bool v) { return set(key, v ? "true" : "false"); }
    std::string dump(int indent = 0) const;

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

// An array whose items are already-encoded JSON; one line each when multiline.
std::string jsonArray(const std::vector<std::string>& items, int indent = 0, bool multiline = false);

}  // namespace content
