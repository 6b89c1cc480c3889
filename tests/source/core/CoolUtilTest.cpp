/*
 * Checks small helpers for clamping, number ranges, text lists, web addresses and difficulty
 * names. Most tests run a table of inputs through one function. The text list test writes real
 * files under the build directory and reads them back, and the difficulty test changes a shared
 * static and restores it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/CoolUtil.hpp"
#include "play/PlayState.hpp"

namespace {

TEST(CoolUtil, BoundToTestsTheLowerBoundFirst) {
    struct Case {
        // The last row has its bounds crossed: 4 is below 5, so 5 is returned before the upper
        // bound 3 is looked at.
        double v, lo, hi, expected;
    } cases[] = {{1.5, 0, 1, 1}, {-0.2, 0, 1, 0}, {0.4, 0, 1, 0.4}, {4, 5, 3, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CoolUtil::boundTo(c.v, c.lo, c.hi), c.expected);
}

TEST(CoolUtil, NumberArray) {
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<int>{0, 1, 2}));
    // The end comes first and is left out; the optional start is included.
    EXPECT_EQ(CoolUtil::numberArray(5, 2), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(3, 3).empty());
}

TEST(CoolUtil, CoolTextFileTrimsEveryLine) {
    const auto dir = std::filesystem::path(QUORVEL_BINARY_DIR) / "test-files";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"  x \n\ty\t", {"x", "y"}},
        {"", {""}},
        {" \n \n", {""}},
    };
    // The whole text is trimmed before it is split, so line ends at the tail add no entries, while
    // a blank line in the middle stays as an empty one.
    for (const auto& c : cases) {
        const auto path = (dir / "list.txt").string();
        // Binary mode keeps "\r\n" as written on every platform. The temporary stream closes at
        // the end of this statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << c.text;
        EXPECT_EQ(CoolUtil::coolTextFile(path), c.expected) << c.text;
    }
    // A missing file gives no entries, unlike an empty file, which gives one empty string.
    EXPECT_TRUE(CoolUtil::coolTextFile((dir / "missing.txt").string()).empty());
}

TEST(CoolUtil, BrowserAddressAddsASchemeOnlyWhenMissing) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://example.org", "https://example.org"},
        {"http://example.org/a", "http://example.org/a"},
        {"example.org", "http://example.org"},
        {"HTTPS://example.org", "http://HTTPS://example.org"},
        {"ftp://example.org", "http://ftp://example.org"},
    };
    for (const auto& c : cases) EXPECT_EQ(CoolUtil::browserAddress(c.in), c.out);
}

TEST(CoolUtil, DifficultyStringFollowsTheStoryDifficulty) {
    const int saved = PlayState::storyDifficulty;
    PlayState::storyDifficulty = 3;
    EXPECT_EQ(CoolUtil::difficultyString(), "HELL");
    PlayState::storyDifficulty = 1;
    EXPECT_EQ(CoolUtil::difficultyString(), "NORMAL");
    PlayState::storyDifficulty = saved;
}

}  // namespace
