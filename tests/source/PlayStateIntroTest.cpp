// Song intros: a missing cut-scene falls through to the fade-in, the fade-in
// holds the countdown for two seconds and a one-second fade, a dialogue file
// without lines starts the countdown at once, and the pixel-stage intro
// without a box fades its black screen away before the countdown.
#include <gtest/gtest.h>

#include "DialogueBoxTrelk.hpp"
#include "PlayStateTestFixture.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "display/FlxCamera.hpp"

#include <filesystem>

using namespace playtest;
using flx::Dynamic;

namespace {

class PlayStateIntroTest : public PlayStateTest {
protected:
    flx::Ref<RecordingLua> lua;
    void SetUp() override {
        PlayStateTest::SetUp();
        start(chart({section(true, {})}));
        lua = flx::make<RecordingLua>(ps);
        ps->luaArray.push_back(lua);
        ps->inCutscene = false;
    }
    void TearDown() override {
        lua = nullptr;
        PlayStateTest::TearDown();
    }
    // The countdown was asked for (the state's own countdown already ran, so
    // a later request only reaches the scripts).
    int countdownRequests() const { return lua->count("onStartCountdown"); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) step(1.0 / 60);
    }
    flx::FlxSprite* lastMember() const {
        return ps->members.empty() ? nullptr : dynamic_cast<flx::FlxSprite*>(ps->members.back().get());
    }
};

TEST_F(PlayStateIntroTest, MissingVideoFadesInThenCountsDown) {
    ps->videoIntro("no/such/cutscene");
    EXPECT_FALSE(ps->isVideoCurrentlyPlaying);
    EXPECT_FALSE(ps->videoCurrentlyPlaying);
    EXPECT_TRUE(ps->inCutscene);
    flx::FlxSprite* black = lastMember();
    ASSERT_NE(black, nullptr);
    // The fade-in covers the HUD too.
    ASSERT_EQ(black->cameras.size(), 1u);
    EXPECT_EQ(black->cameras[0].get(), ps->camHUD.get());
    run(1.9);
    EXPECT_DOUBLE_EQ(black->alpha, 1);
    EXPECT_EQ(countdownRequests(), 0);
    run(1.3);
    EXPECT_EQ(countdownRequests(), 1);
    EXPECT_DOUBLE_EQ(black->alpha, 0);
    EXPECT_EQ(lastMember(), black);  // stays in the state, invisible
}

TEST_F(PlayStateIntroTest, DialogueWithoutLinesStartsTheCountdownAtOnce) {
    const std::size_t before = ps->members.size();
    for (const Dynamic& file : {Dynamic::record({{"dialogue", Dynamic::array()}}), Dynamic::record({}), Dynamic()}) {
        ps->startDialogue(file);
    }
    EXPECT_EQ(countdownRequests(), 3);
    EXPECT_FALSE(ps->inCutscene);
    EXPECT_EQ(ps->members.size(), before);
}

TEST_F(PlayStateIntroTest, EachNewDialogueLineCountsAndTellsTheScripts) {
    ps->startNextDialogue();
    ps->startNextDialogue();
    EXPECT_EQ(ps->dialogueCount, 2);
    std::vector<int> counts;
    for (std::size_t i = 0; i < lua->events.size(); ++i)
        if (lua->events[i] == "onNextDialogue") counts.push_back(lua->args[i].at(0).asInt());
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST_F(PlayStateIntroTest, PixelIntroWithoutABoxFadesItsBlackThenCountsDown) {
    ps->lannetIntro(Dynamic());
    EXPECT_TRUE(ps->inCutscene);
    flx::FlxSprite* black = lastMember();
    ASSERT_NE(black, nullptr);
    const flx::Ref<flx::FlxBasic> held(black);
    run(1.9);
    EXPECT_EQ(countdownRequests(), 0);
    EXPECT_LT(black->alpha, 1);
    run(0.4);
    EXPECT_EQ(countdownRequests(), 1);
    EXPECT_NE(lastMember(), black);  // removed once faded
}

}  // namespace

namespace {

TEST_F(PlayStateIntroTest, DialogueWhoseBoxCannotBeBuiltStillStartsTheSong) {
    // A folder with no portraits at all: the box cannot be made.
    const auto empty = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-intro-empty";
    std::filesystem::create_directories(empty);
    const std::string oldCwd = flx::FileSystem::workingDirectory();
    flx::FileSystem::setWorkingDirectory(empty.string());
    flx::Assets::reset();
    const std::size_t before = ps->members.size();
    const Dynamic file = Dynamic::record(
        {{"dialogue", Dynamic::array({Dynamic::record({{"portrait", "nobody"},
                                                       {"expression", "talk"},
                                                       {"text", "Hello there"},
                                                       {"boxState", "normal"},
                                                       {"speed", 0.05}})})}});
    EXPECT_NO_THROW(ps->startDialogue(file));
    flx::FileSystem::setWorkingDirectory(oldCwd);
    flx::Assets::reset();
    EXPECT_EQ(countdownRequests(), 1);
    EXPECT_EQ(ps->members.size(), before);
}

}  // namespace
