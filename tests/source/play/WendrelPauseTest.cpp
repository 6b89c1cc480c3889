/*
 * Runs WendrelPause as the current state of a game and checks its choice between replaying the
 * song and leaving for the main menu. SetUp must first write the images and set the chart; enter
 * then builds the game and steps past the fade, and after that the tests tap keys. Left or right
 * flips replaySelect, which decides both which button shows its yellow frame and where the enter
 * key leads. The outcome is read from the state the game switches to and from PlayState's statics,
 * which replaying keeps and cancelling resets.
 */
#include "play/WendrelPause.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/FlxAnimation.hpp"
#include "menus/MainMenuState.hpp"
#include "source/play/PauseSubStateFixture.hpp"

namespace {

using flx::FlxG;
using flx::FlxKey::ENTER;
using flx::FlxKey::LEFT;
using flx::FlxKey::RIGHT;
using playtest::chart;
using playtest::section;

class WendrelPauseTest : public screentest::ScreenFixture {
protected:
    // Null until enter has run, and not owning: the game holds the state, so this must not be
    // dereferenced once the game has switched away.
    WendrelPause* screen = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        sheet("pauseAlt/pauseUI",
              {{"bluereplay", 1}, {"yellowreplay", 1}, {"bluecancel", 1}, {"cancelyellow", 1}});
        sheet("pauseAlt/bfLol", {{"funnyThing", 4}});
        flx::BitmapData::create(64, 36, 0xFF203040)
            ->savePng((root / "mods/images/pauseAlt/pauseBG.png").string());
        PlayState::SONG = chart({section(true, {})});
    }
    // The screen as the game's state, past its fade-in.
    void enter() {
        flx::FlxTransitionableState::skipNextTransOut = true;
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<WendrelPause>()); });
        game->step(0);
        screen = dynamic_cast<WendrelPause*>(FlxG::state());
        ASSERT_NE(screen, nullptr);
        steps(1.2);
    }
    // The name of the frame on display tells which picture a button shows: the name from the sheet
    // followed by a four-digit index, as in yellowreplay0000.
    static std::string shown(const flx::FlxSprite& button) { return button.animation.frameName(); }
};

TEST_F(WendrelPauseTest, OnEntryReplayIsHighlightedAndTheMusicStops) {
    auto song = sound("inst", "music");
    FlxG::sound->playMusic(flx::Dynamic(song), 1, true);
    // Confirms that music was really playing, so that the silence checked after enter is the
    // screen's doing.
    ASSERT_TRUE(FlxG::sound->music->playing());
    enter();
    EXPECT_FALSE(FlxG::sound->music->playing());
    EXPECT_TRUE(screen->replaySelect);
    EXPECT_EQ(shown(*screen->replayButton), "yellowreplay0000");
    EXPECT_EQ(shown(*screen->cancelButton), "bluecancel0000");
    EXPECT_DOUBLE_EQ(screen->replayButton->x, 1280 * 0.28);
    EXPECT_DOUBLE_EQ(screen->replayButton->y, 720 * 0.7);
    EXPECT_DOUBLE_EQ(screen->cancelButton->x, 1280 * 0.58);
    EXPECT_DOUBLE_EQ(screen->cancelButton->y, screen->replayButton->y);

    // The character loops its animation, centred across the screen.
    flx::FlxSprite* character = nullptr;
    // The character is found by its animation name among the screen's members; members that are
    // not sprites fail the cast and are passed over.
    for (const auto& m : screen->members)
        if (auto* s = dynamic_cast<flx::FlxSprite*>(m.get()); s && s->animation.name() == "lol")
            character = s;
    ASSERT_NE(character, nullptr);
    EXPECT_DOUBLE_EQ(character->x, (1280 - character->width) / 2);
    EXPECT_DOUBLE_EQ(character->y, 30);
    EXPECT_DOUBLE_EQ(character->animation.curAnim->frameRate, 13);
    EXPECT_TRUE(character->animation.curAnim->looped);
    // Four frames at 13 a second last about 0.31 seconds, and enter has already stepped 1.2, so an
    // animation that did not loop would have finished by now.
    EXPECT_FALSE(character->animation.finished());
}

TEST_F(WendrelPauseTest, LeftAndRightSwapTheSelectionOncePerFrame) {
    enter();
    struct Case {
        // The outer list is successive frames, the inner one the keys tapped together in that
        // frame. With two buttons either direction is a flip, so left then right ends back on
        // replay.
        std::vector<std::vector<int>> frames;
        bool replay;
    };
    const Case cases[] = {
        {{{LEFT}}, false},
        {{{RIGHT}}, false},
        {{{LEFT, RIGHT}}, false},  // one frame, one swap
        {{{LEFT}, {RIGHT}}, true},
    };
    for (const Case& c : cases) {
        // The cases share one screen, so the selection is first brought back to replay.
        if (!screen->replaySelect) screen->changeThing();
        for (const auto& keys : c.frames) tap(keys);
        EXPECT_EQ(screen->replaySelect, c.replay);
        EXPECT_EQ(shown(*screen->replayButton), c.replay ? "yellowreplay0000" : "bluereplay0000");
        EXPECT_EQ(shown(*screen->cancelButton), c.replay ? "bluecancel0000" : "cancelyellow0000");
    }
}

TEST_F(WendrelPauseTest, ReplayPlaysTheSameChartFromTheStart) {
    PlayState::deathCounter = 2;
    PlayState::cpuControlled = true;
    const flx::Dynamic song = PlayState::SONG;
    enter();
    tap({ENTER});
    auto* next = dynamic_cast<PlayState*>(stepUntilSwitched(screen, 3));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(PlayState::SONG, song);
    // Both values were set to non-defaults before entering, so finding them unchanged shows that a
    // replay does not clear them as cancelling does.
    EXPECT_EQ(PlayState::deathCounter, 2);
    EXPECT_TRUE(PlayState::cpuControlled);
}

TEST_F(WendrelPauseTest, CancelGoesToTheMainMenuAndClearsTheSongFlags) {
    auto menuMusic = sound("menu_variation_0", "music");
    PlayState::deathCounter = 2;
    PlayState::cpuControlled = true;
    PlayState::usedPractice = true;
    PlayState::changedDifficulty = true;
    PlayState::seenCutscene = true;
    enter();
    tap({RIGHT});
    // Tapped after RIGHT in a separate call, so the selection has moved to cancel before it is
    // confirmed.
    tap({ENTER});
    // Checked before stepping on to the next state: the flags are already cleared once the key has
    // been handled, without waiting for the menu to appear.
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::cpuControlled);
    EXPECT_FALSE(PlayState::usedPractice);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_EQ(musicData(), menuMusic.get());
    EXPECT_TRUE(FlxG::sound->music->looped());
    EXPECT_NE(dynamic_cast<MainMenuState*>(stepUntilSwitched(screen, 3)), nullptr);
}

}  // namespace
