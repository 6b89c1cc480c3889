/*
 * Checks that QuorvelEndState picks the right cutscene file, and that the menu music starts once
 * the video ends, is skipped or is missing, before the story menu appears. The menu factory is
 * replaced so that the menu shows as VideoStateArrived. The factory and the subtitles preference
 * are statics shared by all tests, so the fixture saves and restores both.
 */
#include "cutscenes/QuorvelEndState.hpp"

#include "core/ClientPrefs.hpp"
#include "input/FlxKey.hpp"
#include "sound/FlxSound.hpp"
#include "source/cutscenes/VideoStateTestEnv.hpp"

namespace {

class QuorvelEndStateTest : public VideoStateTestEnv {
protected:
    std::function<flx::Ref<flx::FlxState>()> savedMenu;
    bool savedSubtitles = false;
    void SetUp() override {
        VideoStateTestEnv::SetUp();
        savedMenu = QuorvelEndState::makeStoryMenuState;
        savedSubtitles = ClientPrefs::subtitles;
        QuorvelEndState::makeStoryMenuState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
    }
    void TearDown() override {
        VideoStateTestEnv::TearDown();
        QuorvelEndState::makeStoryMenuState = savedMenu;
        ClientPrefs::subtitles = savedSubtitles;
    }
    // Rebuilds the base environment between cases without touching the saved values. The base also
    // empties the test's folder: without that, the assets file of the second case would still lie
    // beside the mods file of the third.
    void restart() {
        VideoStateTestEnv::TearDown();
        VideoStateTestEnv::SetUp();
        QuorvelEndState::makeStoryMenuState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
    }
    // Each environment installs a new SoundFrontEnd, so music from an earlier case cannot count
    // here.
    bool menuMusicStarted() const { return flx::FlxG::sound->music != nullptr; }
};

TEST_F(QuorvelEndStateTest, PlaysTheCutsceneOrItsSubtitledFile) {
    struct Case {
        bool subtitles;
        const char* file;
    } cases[] = {{false, "assets/videos/Week 1 Cutscene 4 GAME.mp4"},
                 {true, "assets/videos/subtitles/Week 1 Cutscene 4 GAME.mp4"},
                 {true, "mods/videos/subtitles/Week 1 Cutscene 4 GAME.mp4"}};
    for (const auto& c : cases) {
        restart();
        ClientPrefs::subtitles = c.subtitles;
        videoFile(c.file);
        startGame<QuorvelEndState>();
        EXPECT_EQ(locationsPlayed(), std::vector<std::string>{location(c.file)}) << c.file;
        ASSERT_TRUE(state<QuorvelEndState>());
        EXPECT_TRUE(state<QuorvelEndState>()->isVideoCurrentlyPlaying);
    }
}

TEST_F(QuorvelEndStateTest, MissingVideoGoesStraightToTheMenuWithMusic) {
    ClientPrefs::subtitles = false;
    // With subtitles off, a subtitled file must not step in for the plain one.
    videoFile("assets/videos/subtitles/Week 1 Cutscene 4 GAME.mp4");  // not the one asked for
    startGame<QuorvelEndState>();
    EXPECT_TRUE(locationsPlayed().empty());
    EXPECT_TRUE(menuMusicStarted());
    EXPECT_FALSE(state<QuorvelEndState>()->isVideoCurrentlyPlaying);
    EXPECT_TRUE(stepUntilArrived());
}

TEST_F(QuorvelEndStateTest, EndOrSkipStartsTheMusicThenTheMenu) {
    for (bool skip : {false, true}) {
        restart();
        videoFile("assets/videos/Week 1 Cutscene 4 GAME.mp4");
        startGame<QuorvelEndState>();
        // Lets the fade-in pass before a key is pressed, and shows that the music stays silent
        // while the video runs.
        step(70);
        EXPECT_FALSE(menuMusicStarted());
        if (skip)
            press(flx::FlxKey::SPACE);
        else {
            fake().fire(libvlc_MediaPlayerEndReached);
            // The event is delivered by now; this frame lets the state act on it. press() steps
            // frames of its own.
            step();
        }
        EXPECT_TRUE(menuMusicStarted()) << skip;
        EXPECT_FALSE(arrived());  // the fade-out comes first
        EXPECT_FALSE(state<QuorvelEndState>()->isVideoCurrentlyPlaying);
        EXPECT_TRUE(stepUntilArrived()) << skip;
    }
}

TEST_F(QuorvelEndStateTest, FocusLossPausesItsVideo) {
    videoFile("assets/videos/Week 1 Cutscene 4 GAME.mp4");
    startGame<QuorvelEndState>();
    fake().clearCalls();
    // No Playing event was fired before this, and the pause must be sent all the same.
    game->onFocusLost();
    EXPECT_EQ(fake().count("pause"), 1);
}

}  // namespace
