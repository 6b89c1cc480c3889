/*
 * Drives the substate with key presses in a headless game and checks what reaches PlayState's
 * statics and which state follows. SetUp seeds a two-song playlist and open() steps past the
 * fade-in before a test presses accept or back. Whether the dusk-run-hard chart was written first
 * decides between a start and a notice.
 */
#include <gtest/gtest.h>

#include "input/FlxKey.hpp"
#include "menus/HellmodeSubstate.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class HellmodeSubstateTest : public MenuStatesFixture {
protected:
    void SetUp() override {
        MenuStatesFixture::SetUp();
        writeDefaultMenuCharacter();
        PlayState::storyPlaylist = {"Dusk Run", "Second"};
        PlayState::isStoryMode = true;
        PlayState::storyDifficulty = 3;
        StoryMenuState::curWeek = 2;
        PlayState::campaignScore = 10;
        PlayState::campaignMisses = 3;
    }
    HellmodeSubstate* open() {
        startGame<HellmodeSubstate>();
        settle();
        return state<HellmodeSubstate>();
    }
};

TEST_F(HellmodeSubstateTest, AcceptStartsTheFirstSongOnItsHardChartEvenWithBackPressedToo) {
    writeChart("dusk-run", "dusk-run-hard");
    open();
    // Both keys go down in the same frame, so this passes only if accept wins over back.
    press({ENTER, ESCAPE});
    EXPECT_EQ(PlayState::SONG.get("song").asString(), "dusk-run");
    // The week is taken from StoryMenuState::curWeek, which SetUp made 2, while the seeded score
    // of 10 and misses of 3 must drop to 0.
    EXPECT_EQ(PlayState::storyWeek, 2);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    EXPECT_EQ(PlayState::storyDifficulty, 3);
    EXPECT_TRUE(leaving());
    EXPECT_EQ(Paths::currentLevel, std::optional<std::string>("shared"));
    // Half a second more would expose a late switch back to the story menu.
    step(30);
    EXPECT_FALSE(state<StoryMenuState>());
}

TEST_F(HellmodeSubstateTest, BackReturnsToTheStoryMenu) {
    open();
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<StoryMenuState>());
    EXPECT_EQ(PlayState::storyDifficulty, 3) << "the statics stay as the story menu set them";
}

TEST_F(HellmodeSubstateTest, AMissingChartIsReportedAndTheNoticeStays) {
    auto* s = open();
    press(ENTER);
    EXPECT_FALSE(leaving());
    EXPECT_TRUE(s->errorText->visible);
    EXPECT_NE(s->errorText->text().find("dusk-run-hard"), std::string::npos) << s->errorText->text();
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<StoryMenuState>());
}

}  // namespace
