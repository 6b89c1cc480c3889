/*
 * Calls LoadingState::getNextState with different forced folders and checks that each call sets
 * the level in Paths, writes one trace line and clears StageData::forceNextDirectory. The trace
 * comes in through a sink that appends to a file-level list, which has to be emptied before each
 * call for the line count to hold.
 */
#include <gtest/gtest.h>

#include "chart/StageData.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "play/LoadingState.hpp"

namespace {

std::vector<std::string> g_lines;
void capture(const std::string& line) {
    g_lines.push_back(line);
}

TEST(LoadingState, ForcedDirectoryIsUsedOnce) {
    flx::setTraceSink(capture);
    struct Case {
        std::optional<std::string> forced;
        const char* level;
        const char* trace;
    } cases[] = {
        {std::nullopt, "shared", "Setting asset folder to shared"},
        {std::string(""), "shared", "Setting asset folder to shared"},
        {std::string("Week2"), "week2", "Setting asset folder to Week2"},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        StageData::forceNextDirectory = c.forced;
        auto target = flx::make<MusicBeatState>();
        EXPECT_EQ(LoadingState::getNextState(target).get(), target.get());
        EXPECT_EQ(Paths::currentLevel, std::optional<std::string>(c.level));
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_NE(g_lines[0].find(c.trace), std::string::npos) << g_lines[0];
        EXPECT_FALSE(StageData::forceNextDirectory);
    }
    // The forced folder was consumed by the last call.
    LoadingState::getNextState(flx::make<MusicBeatState>());
    EXPECT_EQ(Paths::currentLevel, std::optional<std::string>("shared"));
    // The sink and the level are global, so both are reset for whichever test runs next.
    flx::setTraceSink(nullptr);
    Paths::currentLevel.reset();
}

}  // namespace
