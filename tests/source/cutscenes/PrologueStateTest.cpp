/*
 * Runs PrologueState in a headless game on the fake libvlc and checks which file it opens, what
 * ends the video and that the title follows. The fixture swaps the static title factory for one
 * that makes VideoStateArrived, so reaching the title shows as arrived() and the real title is not
 * built. Tests that loop over cases rebuild the base environment for each one, which gives every
 * round a new game, a new call log and an emptied folder.
 */
#include "cutscenes/PrologueState.hpp"

#include "input/FlxKey.hpp"
#include "menus/TitleState.hpp"
#include "source/cutscenes/VideoStateTestEnv.hpp"

namespace {

class PrologueStateTest : public VideoStateTestEnv {
protected:
    std::function<flx::Ref<flx::FlxState>()> savedTitle;
    void SetUp() override {
        VideoStateTestEnv::SetUp();
        savedTitle = PrologueState::makeTitleState;
        PrologueState::makeTitleState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
    }
    void TearDown() override {
        // The base destroys the game while the replaced factory is still in place; the real one
        // comes back only after that.
        VideoStateTestEnv::TearDown();
        PrologueState::makeTitleState = savedTitle;
        // A static flag that the state clears, so it is set again for whatever test runs next.
        TitleState::lol = true;
    }
    static constexpr const char* PACKAGED = "assets/videos/Week 1 Prologue GAME.mp4";
    static constexpr const char* MODDED = "mods/videos/Week 1 Prologue GAME.mp4";
};

TEST_F(PrologueStateTest, PlaysThePackagedFileOrTheModsCopy) {
    for (bool withMod : {false, true}) {
        // Only the base versions are called, by qualified name, so savedTitle keeps the real
        // factory for the final TearDown.
        VideoStateTestEnv::TearDown();
        VideoStateTestEnv::SetUp();
        PrologueState::makeTitleState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
        videoFile(PACKAGED);
        // The packaged file stays in place beside the mod's, so the second round tests which of
        // the two wins.
        if (withMod) videoFile(MODDED);
        startGame<PrologueState>();
        // The whole list is compared, so opening a second file would fail too.
        EXPECT_EQ(locationsPlayed(), std::vector<std::string>{location(withMod ? MODDED : PACKAGED)});
        auto* s = state<PrologueState>();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isVideoCurrentlyPlaying);
        EXPECT_TRUE(VideoStage::current().contains(FlxVideo::vlcBitmap.get()));
    }
}

TEST_F(PrologueStateTest, WithoutAFileTheTitleFollowsAtOnce) {
    // Set to true first, so that reading false below proves the state cleared it.
    TitleState::lol = true;
    startGame<PrologueState>();
    EXPECT_FALSE(TitleState::lol);
    EXPECT_TRUE(locationsPlayed().empty());
    ASSERT_TRUE(state<PrologueState>());
    EXPECT_FALSE(state<PrologueState>()->isVideoCurrentlyPlaying);
    // One frame has run and the prologue is still the current state; the frames stepped here
    // complete the switch.
    EXPECT_TRUE(stepUntilArrived());
}

TEST_F(PrologueStateTest, SkipKeysEndTheVideoOtherKeysDoNot) {
    for (int key : {flx::FlxKey::ENTER, flx::FlxKey::SPACE, flx::FlxKey::ESCAPE}) {
        VideoStateTestEnv::TearDown();
        VideoStateTestEnv::SetUp();
        PrologueState::makeTitleState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
        videoFile(PACKAGED);
        startGame<PrologueState>();
        // 70 frames of 1/60 s make about 1.17 s.
        step(70);  // past the fade-in, which holds the state's update
        press(flx::FlxKey::A);
        press(flx::FlxKey::UP);
        auto* s = state<PrologueState>();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->isVideoCurrentlyPlaying);
        // Taken before the skip, to ask about this same bitmap once the video has ended.
        VlcBitmap* b = FlxVideo::vlcBitmap.get();
        TitleState::lol = true;
        press(key);
        EXPECT_FALSE(TitleState::lol);
        EXPECT_FALSE(s->isVideoCurrentlyPlaying) << key;
        EXPECT_TRUE(b->isDisposed) << key;
        EXPECT_FALSE(VideoStage::current().contains(b)) << key;
        press(key);  // once the switch has begun a skip key changes nothing
        EXPECT_TRUE(stepUntilArrived()) << key;
    }
}

TEST_F(PrologueStateTest, EndOfTheVideoOrAnErrorLeadsToTheTitle) {
    for (int event : {libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError}) {
        VideoStateTestEnv::TearDown();
        VideoStateTestEnv::SetUp();
        PrologueState::makeTitleState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
        videoFile(PACKAGED);
        startGame<PrologueState>();
        fake().fire(libvlc_MediaPlayerPlaying);
        // Playing alone must not lead away from the state.
        step(3);
        EXPECT_FALSE(arrived());
        fake().fire(event);
        step();
        ASSERT_TRUE(state<PrologueState>());
        EXPECT_FALSE(state<PrologueState>()->isVideoCurrentlyPlaying);
        EXPECT_TRUE(stepUntilArrived()) << event;
        // The fake is new in each round, so exactly one release is expected per video.
        EXPECT_EQ(fake().count("releaseInstance"), 1);
    }
}

TEST_F(PrologueStateTest, FocusLossPausesTheVideo) {
    videoFile(PACKAGED);
    startGame<PrologueState>();
    fake().fire(libvlc_MediaPlayerPlaying);
    step();
    fake().clearCalls();
    game->onFocus();  // the window's first focus report
    EXPECT_EQ(fake().count("pause"), 0);
    game->onFocusLost();
    EXPECT_EQ(fake().count("pause"), 1);
    EXPECT_FALSE(FlxVideo::vlcBitmap->isPlaying);
    game->onFocus();
    // Pausing and resuming are the same libvlc call, a toggle: the count goes 0, 1, 2, and
    // isPlaying tells the two directions apart.
    EXPECT_EQ(fake().count("pause"), 2);
    EXPECT_TRUE(FlxVideo::vlcBitmap->isPlaying);
}

}  // namespace
