// The editors' files against golden copies in tests/engine/core/golden/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Json.hpp"

namespace flx {
namespace {

// Reads a golden file whole. A missing file is a failed expectation, not a stop: the function then
// returns an empty text and the caller goes on with it.
std::string golden(const std::string& name) {
    // Binary mode keeps line ends as stored, which the byte-for-byte comparisons rely on.
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/engine/core/golden/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Same values (an int and a float of equal value count as equal), same keys in
// the same order.
::testing::AssertionResult sameValues(const Dynamic& a, const Dynamic& b, const std::string& at = "$") {
    // Numbers are settled before the kinds are compared: a float 1.0 is saved as 1 and reads back
    // as an int, which the kind check would refuse.
    if (a.isNumber() && b.isNumber()) {
        if (a.asFloat() == b.asFloat()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at << ": " << a.asFloat() << " vs " << b.asFloat();
    }
    if (a.type() != b.type()) return ::testing::AssertionFailure() << at << ": kinds differ";
    if (a.isArray()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (int i = 0; i < a.size(); ++i)
            if (auto r = sameValues(a.at(i), b.at(i), at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.isRecord()) {
        // keys() is an ordered list, so the same keys in another order fail. Once it matches,
        // b.get(k) below finds each key of a.
        if (a.keys() != b.keys())
            return ::testing::AssertionFailure() << at << ": keys or their order differ";
        for (const auto& [k, v] : a.entries())
            if (auto r = sameValues(v, b.get(k), at + "." + k); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (!(a == b))
        return ::testing::AssertionFailure() << at << ": " << a.asString() << " vs " << b.asString();
    return ::testing::AssertionSuccess();
}

TEST(JsonLayout, EditorFilesReadAndWriteBackByteForByte) {
    for (const char* name : {"week.json", "events.json", "portrait-out.json"}) {
        SCOPED_TRACE(name);
        const std::string text = golden(name);
        // Only a file already in the writer's own layout can pass. portrait-in.json is saved as
        // portrait-out.json, so the latter stands in this list.
        EXPECT_EQ(Json::stringifyPretty(Json::parse(text, name)), text);
    }
}

TEST(JsonLayout, LoadSaveLoadKeepsUnknownKeysOrderExactDoublesAndUtf8) {
    const Dynamic first = Json::parse(golden("portrait-in.json"), "portrait-in.json");
    const std::string saved = Json::stringifyPretty(first);
    EXPECT_EQ(saved, golden("portrait-out.json"));
    const Dynamic second = Json::parse(saved);
    EXPECT_TRUE(sameValues(first, second));
    // 5e-324 is the smallest double above zero and 1.0 / 3 needs 16 digits, so both are compared
    // exactly, without a tolerance.
    EXPECT_EQ(second.get("tiny").asFloat(), 5e-324);
    EXPECT_EQ(second.get("third").asFloat(), 1.0 / 3);
    EXPECT_EQ(second.get("scale"), Dynamic(1)) << "a whole float reads back as the same number";
    EXPECT_EQ(second.get("text").str(),
              "l\xC3\xAD"
              "nea\nsegunda\t\xE2\x9C\x93");
    EXPECT_EQ(Json::stringifyPretty(second), saved) << "stable from the first save on";
}

}  // namespace
}  // namespace flx
