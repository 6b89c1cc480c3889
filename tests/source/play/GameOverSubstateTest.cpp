/*
 * Lets a song's player die and follows the screen that opens over it, from the death animation
 * through camera lock-on and loop music to a retry or the way back to a menu. In most tests die()
 * does the setup: it starts a song, adds a recording script, empties the health and steps one
 * frame, after which go points at the screen. The tests then step frames or tap keys and read the
 * camera, the sounds and the script's events.
 */
#include "play/GameOverSubstate.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/Registry.hpp"
#include "display/FlxAnimation.hpp"
#include "display/FlxCamera.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/StoryMenuState.hpp"
#include "source/play/PauseSubStateFixture.hpp"

namespace {

using flx::Dynamic;
using flx::FlxG;
using flx::FlxKey::ENTER;
using flx::FlxKey::ESCAPE;
using playtest::chart;
using playtest::RecordingLua;
using playtest::section;

class GameOverSubstateTest : public screentest::ScreenFixture {
protected:
    // Not owned: the screen is the song's substate, and the pointer is good only as long as that
    // screen exists.
    GameOverSubstate* go = nullptr;
    flx::Ref<RecordingLua> lua;

    // A song whose player runs out of health on the first frame.
    void die(const std::string& player1 = "bf") {
        Dynamic song = chart({section(true, {})});
        song.set("player1", player1);
        start(song);
        lua = flx::make<RecordingLua>(ps);
        // Added before the health runs out, so it is there for the events of the death itself.
        ps->luaArray.push_back(lua);
        ps->health = 0;
        step();
        go = dynamic_cast<GameOverSubstate*>(ps->subState());
        ASSERT_NE(go, nullptr);
    }
    static flx::FlxCamera* camera() { return FlxG::cameras->main(); }
    // With no current animation the -1 keeps the wait for frame 12 going and fails the check after
    // it.
    int frameOfDeath() const { return go->bf->animation.curAnim ? go->bf->animation.curAnim->curFrame : -1; }
};

TEST_F(GameOverSubstateTest, DeathCharacterAndSoundFollowThePlayerTheSettingAndScripts) {
    auto zrk = sound("zrk_loss_sfx");
    auto vesk = sound("vesk_loss_sfx");
    auto drisk = sound("drisk_loss_sfx");
    struct Case {
        const char* player1;
        bool plimsy;
        const char* setByScript;  // characterName written before the death, or null
        const char* character;
        flx::Ref<flx::SoundData> sound;
    };
    // The setting changes the figure but not the sound: veskskate with plimsy on shows plimsy and
    // still plays the vesk sound. A name written by a script stays for bf, but gives way where the
    // player has a death character of its own, as vesk does.
    const Case cases[] = {
        {"bf", false, nullptr, "bf", zrk},
        {"veskskate", false, nullptr, "vesk", vesk},
        {"veskbrainwashed", false, nullptr, "vesk", vesk},
        {"veskskate", true, nullptr, "plimsy", vesk},
        {"quorvelmskellor", false, nullptr, "quorvelvsskarnmic", drisk},
        {"bf", true, nullptr, "plimsy", zrk},
        {"bf", false, "veskexhausted", "veskexhausted", zrk},
        {"vesk", false, "veskexhausted", "vesk", vesk},
    };
    for (const Case& c : cases) {
        // Building a screen writes its choice back to characterName, so without a reset one case
        // would leak into the next.
        GameOverSubstate::resetVariables();
        if (c.setByScript)
            flx::Registry::setStatic("GameOverSubstate", "characterName", Dynamic(c.setByScript));
        ClientPrefs::plimsy = c.plimsy;
        PlayState::SONG = chart({section(true, {})});
        PlayState::SONG.set("player1", c.player1);
        // Clears out the sounds of the case before, so that plays() counts this screen's alone.
        FlxG::sound->destroy(true);

        auto screen = flx::make<GameOverSubstate>(100, 200, 0, 0);
        EXPECT_EQ(screen->bf->curCharacter, c.character) << c.player1 << " " << c.plimsy;
        EXPECT_EQ(GameOverSubstate::characterName, c.character) << c.player1;
        EXPECT_EQ(plays(c.sound), 1) << c.player1 << " " << c.plimsy;
        // The sum over all three catches a second death sound started beside the right one.
        EXPECT_EQ(plays(zrk) + plays(vesk) + plays(drisk), 1) << "one death sound";
        EXPECT_DOUBLE_EQ(screen->bf->x, 100);
        EXPECT_EQ(screen->bf->animation.name(), "firstDeath");
    }
    // The setting is static, so it would carry over into later tests.
    ClientPrefs::plimsy = false;
}

TEST_F(GameOverSubstateTest, OpensOverTheFrozenSongWithTheViewReset) {
    Conductor::songPosition = 1234;
    die();
    EXPECT_EQ(go->lePlayState, ps);
    EXPECT_EQ(lua->globals["inGameOver"], Dynamic(true));
    EXPECT_EQ(PlayState::deathCounter, 1);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 100);
    EXPECT_DOUBLE_EQ(camera()->scroll.x, 0);
    EXPECT_DOUBLE_EQ(camera()->scroll.y, 0);
    EXPECT_FALSE(camera()->target) << "the camera waits for frame 12";
    // With the scroll at 0 the middle of the view is half the camera's size. The follow point
    // waits there, while camFollow already holds the figure's midpoint it will head for.
    EXPECT_DOUBLE_EQ(go->camFollowPos->x, camera()->width / 2.0);
    EXPECT_DOUBLE_EQ(go->camFollowPos->y, camera()->height / 2.0);
    const flx::FlxPoint mid = go->bf->getGraphicMidpoint();
    EXPECT_DOUBLE_EQ(go->camFollow.x, mid.x);
    EXPECT_DOUBLE_EQ(go->camFollow.y, mid.y);
    EXPECT_FALSE(go->updateCamera);
    EXPECT_FALSE(ps->persistentUpdate);
    EXPECT_FALSE(ps->persistentDraw);
}

TEST_F(GameOverSubstateTest, CameraLocksOnAtFrameTwelveThenTheLoopMusicTakesOver) {
    auto loop = sound("gameOver", "music");
    die();
    // 600 frames are 10 s, a limit that lets a stuck animation fail the check below instead of
    // hanging the run.
    for (int i = 0; i < 600 && frameOfDeath() < 12; ++i) {
        EXPECT_FALSE(camera()->target) << "frame " << frameOfDeath();
        step();
    }
    ASSERT_EQ(frameOfDeath(), 12);
    EXPECT_EQ(camera()->target.get(), go->camFollowPos.get());
    EXPECT_TRUE(go->updateCamera);

    // The follow point eases by elapsed x 0.6 of the way each frame.
    const double x0 = go->camFollowPos->x;
    const double y0 = go->camFollowPos->y;
    step();
    // One frame of 1/60 s times 0.6 covers 0.01 of the gap: from 100 pixels away the point moves
    // by 1.
    EXPECT_NEAR(go->camFollowPos->x, x0 + (go->camFollow.x - x0) * 0.01, 1e-9);
    EXPECT_NEAR(go->camFollowPos->y, y0 + (go->camFollow.y - y0) * 0.01, 1e-9);
    EXPECT_NE(musicData(), loop.get()) << "not before the first death is over";

    for (int i = 0; i < 600 && !go->bf->animation.finished(); ++i) step();
    step();
    EXPECT_EQ(musicData(), loop.get());
    EXPECT_TRUE(FlxG::sound->music->looped());
    EXPECT_TRUE(go->bf->startedDeath);
    step();
    EXPECT_EQ(go->bf->animation.name(), "deathLoop");
    steps(0.5);
    EXPECT_GT(Conductor::songPosition, 0) << "the clock follows the loop music";
    // Clock and music may differ by one frame, 1000 / 60 = 16.7 ms, depending on which of them was
    // read first.
    EXPECT_NEAR(Conductor::songPosition, FlxG::sound->music->time(), 1000.0 / 60 + 1e-6);
}

TEST_F(GameOverSubstateTest, RetryConfirmsOnceThenFadesAndRebuildsTheSong) {
    auto loop = sound("gameOver", "music");
    auto end = sound("gameOverEnd", "music");
    die();
    tap({ENTER});
    // The second press must change nothing: still one end sound and one script call.
    tap({ENTER});
    EXPECT_TRUE(go->isEnding);
    EXPECT_EQ(go->bf->animation.name(), "deathConfirm");
    EXPECT_EQ(plays(end), 1);
    ASSERT_EQ(lua->count("onGameOverConfirm"), 1);
    // events and args run in parallel, so index i gives the call's arguments. A retry passes true;
    // leaving for the menu passes false.
    for (std::size_t i = 0; i < lua->events.size(); ++i)
        if (lua->events[i] == "onGameOverConfirm") {
            EXPECT_EQ(lua->args[i], std::vector<Dynamic>{Dynamic(true)});
        }

    // A retry before frame 12: the camera never locks on and no loop music.
    steps(0.75);
    EXPECT_FALSE(camera()->target);
    EXPECT_NE(musicData(), loop.get());
    EXPECT_TRUE(camera()->fading()) << "0.7 s after the retry the fade runs";
    EXPECT_EQ(FlxG::state(), ps) << "the fade takes 2 s";

    flx::FlxState* next = stepUntilSwitched(ps, 5);
    ASSERT_NE(next, ps);
    EXPECT_NE(dynamic_cast<PlayState*>(next), nullptr) << "the song starts over";
    EXPECT_EQ(PlayState::deathCounter, 1) << "the count goes on";
}

TEST_F(GameOverSubstateTest, BackLeavesForTheMenuOfTheMode) {
    auto menuMusic = sound("menu_variation_0", "music");
    for (bool story : {true, false}) {
        game.reset();
        PlayState::isStoryMode = story;
        // Set to true first, so the false found later proves that leaving cleared it.
        PlayState::seenCutscene = true;
        die();
        // Events up to the death are dropped, leaving those that follow the key press.
        lua->events.clear();
        lua->args.clear();
        tap({ESCAPE});
        EXPECT_EQ(PlayState::deathCounter, 0) << story;
        EXPECT_FALSE(PlayState::seenCutscene) << story;
        EXPECT_EQ(musicData(), menuMusic.get()) << story;
        ASSERT_EQ(lua->count("onGameOverConfirm"), 1) << story;
        EXPECT_EQ(lua->args[static_cast<std::size_t>(
                      std::find(lua->events.begin(), lua->events.end(), "onGameOverConfirm") -
                      lua->events.begin())],
                  std::vector<Dynamic>{Dynamic(false)});
        flx::FlxState* next = stepUntilSwitched(ps, 3);
        if (story) {
            EXPECT_NE(dynamic_cast<StoryMenuState*>(next), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<FreeplayState*>(next), nullptr);
        }
    }
}

TEST_F(GameOverSubstateTest, LeavingDuringTheRetryFadeRestartsNothing) {
    die();
    tap({ENTER});
    steps(2.3);  // 0.7 s, then 2 s of fade: 0.4 s of it left
    ASSERT_TRUE(camera()->fading());
    tap({ESCAPE});  // the fade ends while the way to the menu fades out
    flx::FlxState* menu = stepUntilSwitched(ps, 3);
    ASSERT_NE(dynamic_cast<FreeplayState*>(menu), nullptr);
    // Only 0.4 s of the retry fade was left, so in 4 s its end has long passed; a restart it still
    // triggered would show as a changed state.
    steps(4);
    EXPECT_EQ(FlxG::state(), menu) << "the retry belonged to the game-over screen";
}

TEST_F(GameOverSubstateTest, ScriptsGetTheirFrameEventsWhileItIsOpen) {
    die();
    lua->events.clear();
    lua->args.clear();
    for (int i = 0; i < 3; ++i) step();
    std::vector<std::string> frameEvents;
    for (std::size_t i = 0; i < lua->events.size(); ++i) {
        // Other events may come in between; the two frame events must alternate, one pair for each
        // of the three frames.
        if (lua->events[i] != "onUpdate" && lua->events[i] != "onUpdatePost") continue;
        frameEvents.push_back(lua->events[i]);
        ASSERT_EQ(lua->args[i].size(), 1u);
        EXPECT_DOUBLE_EQ(lua->args[i][0].asFloat(), 1.0 / 60);
    }
    EXPECT_EQ(frameEvents, (std::vector<std::string>{"onUpdate", "onUpdatePost", "onUpdate", "onUpdatePost",
                                                     "onUpdate", "onUpdatePost"}));
}

TEST_F(GameOverSubstateTest, ResetVariablesRestoresTheDefaults) {
    // Each name gets a junk value, so a default found afterwards must come from the call.
    GameOverSubstate::characterName = "x";
    GameOverSubstate::deathSoundName = "y";
    GameOverSubstate::loopSoundName = "z";
    GameOverSubstate::endSoundName = "w";
    flx::Registry::getStatic("GameOverSubstate", "resetVariables").call({});
    EXPECT_EQ(GameOverSubstate::characterName, "bf");
    EXPECT_EQ(GameOverSubstate::deathSoundName, "zrk_loss_sfx");
    EXPECT_EQ(GameOverSubstate::loopSoundName, "gameOver");
    EXPECT_EQ(GameOverSubstate::endSoundName, "gameOverEnd");
}

}  // namespace
