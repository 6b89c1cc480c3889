// Song intros: a missing cut-scene falls through to the fade-in, the fade-in
// holds the countdown for two seconds and a one-second fade, a dialogue file
// without lines starts the countdown at once, and the pixel-stage intro
// without a box fades its black screen away before the countdown.
#include <gtest/gtest.h>

#include "cutscenes/DialogueBoxTrelk.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "source/cutscenes/VlcApiFake.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "display/FlxCamera.hpp"

#include <filesystem>
#include <fstream>
#include <memory>

using namespace playtest;
using flx::Dynamic;

namespace {

// Starts a song with one empty section, then lets each test call an intro method on the running
// state. What an intro leads to is read from two places: the script calls kept by the recorder,
// and the state's member list, where the intro's sprite or dialogue box is added last.
class PlayStateIntroTest : public PlayStateTest {
protected:
    flx::Ref<RecordingLua> lua;
    void SetUp() override {
        PlayStateTest::SetUp();
        start(chart({section(true, {})}));
        // Attached only after the song has started, so calls made to scripts during the start are
        // not in its counts.
        lua = flx::make<RecordingLua>(ps);
        ps->luaArray.push_back(lua);
        // Cleared here so that a true value seen later can only have been set by the intro under
        // test.
        ps->inCutscene = false;
    }
    void TearDown() override {
        // The recorder was built on the state, so this reference goes before the base class tears
        // the game down.
        lua = nullptr;
        PlayStateTest::TearDown();
    }
    // The countdown was asked for (the state's own countdown already ran, so
    // a later request only reaches the scripts).
    int countdownRequests() const { return lua->count("onStartCountdown"); }
    // Steps whole frames at 60 per second. Adding 0.5 before the cast rounds to the nearest frame:
    // 1.9 seconds is 114 frames even if the product comes out slightly below 114, where a plain
    // cast would lose one.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) step(1.0 / 60);
    }
    // Compares addresses only and never reads through the pointer. Returns -1 when the object is
    // not in the list.
    int indexOfMember(const flx::FlxBasic* b) const {
        for (std::size_t i = 0; i < ps->members.size(); ++i)
            if (ps->members[i].get() == b) return static_cast<int>(i);
        return -1;
    }
    // Finds the sprite an intro has just added. The result is null for an empty list and also when
    // the last member is not a sprite, so callers check it before use.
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
    // 114 frames stay inside the two-second hold, so the black is still fully opaque and no
    // countdown has been requested.
    run(1.9);
    EXPECT_DOUBLE_EQ(black->alpha, 1);
    EXPECT_EQ(countdownRequests(), 0);
    // Brings the total to 3.2 seconds (192 frames), 0.2 past the end of the two-second hold and
    // the one-second fade.
    run(1.3);
    EXPECT_EQ(countdownRequests(), 1);
    EXPECT_DOUBLE_EQ(black->alpha, 0);
    EXPECT_EQ(lastMember(), black);  // stays in the state, invisible
}

TEST_F(PlayStateIntroTest, DialogueWithoutLinesStartsTheCountdownAtOnce) {
    const std::size_t before = ps->members.size();
    // Three ways to have no lines: an empty list, a record without the dialogue field, and a
    // default value that is no record at all.
    for (const Dynamic& file :
         {Dynamic::record({{"dialogue", Dynamic::array()}}), Dynamic::record({}), Dynamic()}) {
        ps->startDialogue(file);
    }
    // The recorder is not cleared between files, so one request per file adds up to three.
    EXPECT_EQ(countdownRequests(), 3);
    EXPECT_FALSE(ps->inCutscene);
    // An unchanged member count shows that no dialogue box was added for any of the three.
    EXPECT_EQ(ps->members.size(), before);
}

TEST_F(PlayStateIntroTest, EachNewDialogueLineCountsAndTellsTheScripts) {
    ps->startNextDialogue();
    ps->startNextDialogue();
    EXPECT_EQ(ps->dialogueCount, 2);
    std::vector<int> counts;
    // The recorder keeps events and arguments as parallel lists, so args[i] belongs to events[i].
    // The first argument is the line count, which starts at 1 for the first new line, not at 0.
    for (std::size_t i = 0; i < lua->events.size(); ++i)
        if (lua->events[i] == "onNextDialogue") counts.push_back(lua->args[i].at(0).asInt());
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST_F(PlayStateIntroTest, PixelIntroWithoutABoxFadesItsBlackThenCountsDown) {
    ps->lannetIntro(Dynamic());
    EXPECT_TRUE(ps->inCutscene);
    flx::FlxSprite* black = lastMember();
    ASSERT_NE(black, nullptr);
    // The state drops the sprite once it has faded. This reference keeps it alive, so the alpha
    // can be read and no later object can take its address and upset the comparison at the end.
    const flx::Ref<flx::FlxBasic> held(black);
    // At 1.9 seconds the fade is under way but not over: the alpha has left 1 and the countdown
    // still waits. The video fade-in is still fully opaque at this same moment.
    run(1.9);
    EXPECT_EQ(countdownRequests(), 0);
    EXPECT_LT(black->alpha, 1);
    // 24 more frames, 2.3 seconds in all, are enough for the fade to end, the sprite to go and the
    // countdown to be requested once.
    run(0.4);
    EXPECT_EQ(countdownRequests(), 1);
    EXPECT_NE(lastMember(), black);  // removed once faded
}

}  // namespace

namespace {

TEST_F(PlayStateIntroTest, DialogueWithoutAnyPortraitOrBubbleStillLeadsToTheSong) {
    // A folder with no portraits and no bubble pictures at all: the box opens
    // with portraits that show nothing, and its end starts the countdown.
    const auto empty = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-intro-empty";
    std::filesystem::create_directories(empty);
    const std::string oldCwd = flx::FileSystem::workingDirectory();
    // The folder has to change before the box is built, because the portraits are looked up then.
    // The reset that follows each change keeps asset lookups for one folder from carrying over to
    // the other.
    flx::FileSystem::setWorkingDirectory(empty.string());
    flx::Assets::reset();
    const std::size_t before = ps->members.size();
    const Dynamic file =
        Dynamic::record({{"dialogue", Dynamic::array({Dynamic::record({{"portrait", "nobody"},
                                                                       {"expression", "talk"},
                                                                       {"text", "Hello there"},
                                                                       {"boxState", "normal"},
                                                                       {"speed", 0.05}})})}});
    EXPECT_NO_THROW(ps->startDialogue(file));
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and later
    // tests would then run in the empty folder. EXPECT_NO_THROW catches an exception from the call
    // above, so this line is reached in that case too.
    flx::FileSystem::setWorkingDirectory(oldCwd);
    flx::Assets::reset();
    ASSERT_EQ(ps->members.size(), before + 1);
    auto* box = dynamic_cast<DialogueBoxTrelk*>(ps->members.back().get());
    ASSERT_NE(box, nullptr);
    // Opening the box must not request the countdown; only its end does.
    EXPECT_EQ(countdownRequests(), 0);
    ASSERT_TRUE(box->finishThing);
    // Calls the box's end callback directly instead of playing through the line, so no frames are
    // needed.
    box->finishThing();
    EXPECT_EQ(countdownRequests(), 1);
}

}  // namespace

namespace {

// Adds a fake VLC and a file on disk to the intro fixture, so that videoIntro finds its cut-scene
// and takes the playing path.
class PlayStateVideoIntroTest : public PlayStateIntroTest {
protected:
    std::unique_ptr<ScopedVlcFake> vlc;
    // Relative to the working directory. The tests pass only the bare name, without folder or
    // extension.
    const std::filesystem::path file = "mods/videos/playstate-intro-clip.mp4";
    void SetUp() override {
        // Created before the base set-up and released after the base teardown, so the fake
        // outlives the state and any video that state still holds.
        vlc = std::make_unique<ScopedVlcFake>();
        PlayStateIntroTest::SetUp();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "not really a video";
    }
    void TearDown() override {
        PlayStateIntroTest::TearDown();
        std::filesystem::remove(file);
        std::error_code ignored;
        // The inner folder goes first, because remove deletes a directory only when it is empty.
        // With the error code, a folder that still holds other files is left in place without an
        // exception.
        for (const char* folder : {"mods/videos", "mods"}) std::filesystem::remove(folder, ignored);
        vlc.reset();
    }
};

TEST_F(PlayStateVideoIntroTest, VideoThenFadeInThenCountdown) {
    ps->videoIntro("playstate-intro-clip");
    ASSERT_TRUE(ps->videoCurrentlyPlaying);
    EXPECT_TRUE(ps->isVideoCurrentlyPlaying);
    EXPECT_TRUE(ps->inCutscene);
    flx::FlxSprite* backdrop = lastMember();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_DOUBLE_EQ(backdrop->scrollFactor.x, 0);
    // Skipping takes the backdrop out of the state. Holding it here keeps its address from being
    // reused before the lookup below.
    const flx::Ref<flx::FlxBasic> held(backdrop);
    // The end of the video is handled inside this call: the flag is down and the backdrop is gone
    // before any frame is stepped.
    ps->videoCurrentlyPlaying->skipVideo();
    EXPECT_FALSE(ps->isVideoCurrentlyPlaying);
    EXPECT_EQ(indexOfMember(backdrop), -1);
    // The same 3.2 seconds as for a missing video, since both ways go through the same fade-in.
    run(3.2);
    EXPECT_EQ(countdownRequests(), 1);
}

TEST_F(PlayStateVideoIntroTest, LeavingTheSongStopsTheVideoWithoutItsCallback) {
    ps->videoIntro("playstate-intro-clip");
    // A reference of the test's own, so the video still exists after the state is destroyed and
    // can be skipped then.
    flx::Ref<FlxVideo> video = ps->videoCurrentlyPlaying;
    ASSERT_TRUE(video);
    ps->destroy();
    EXPECT_NO_THROW(video->skipVideo());  // no call back into the gone state
    EXPECT_EQ(countdownRequests(), 0);
}

}  // namespace

namespace {

// Derives from the plain fixture, not the intro one, because the files must be on disk before the
// song starts.
class PlayStateBrokenFilesTest : public PlayStateTest {};

TEST_F(PlayStateBrokenFilesTest, BrokenDialogueOrEventsFilesCostOnlyThemselves) {
    const auto root = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-broken-files";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets/data/broken-files-song");
    // Both files stop in the middle of a value, so neither parses as JSON.
    std::ofstream(root / "assets/data/broken-files-song/dialogue.json") << "{\"dialogue\": [ oops";
    std::ofstream(root / "assets/data/broken-files-song/events.json") << "{\"song\": ";
    const std::string oldCwd = flx::FileSystem::workingDirectory();
    std::filesystem::create_directories(root / "manifest");
    // Only the dialogue file is listed in the manifest; the events file exists on disk alone.
    std::ofstream(root / "manifest/default.json")
        << R"({"assets": [{"path": "assets/data/broken-files-song/dialogue.json"}]})";
    flx::FileSystem::setWorkingDirectory(root.string());
    flx::Assets::reset();
    flx::Assets::registerLibraryFromManifest("default", "manifest/default.json");
    start(chart({section(true, {entry({500, 0, 0})})}, 100, 1, "Broken Files Song"));
    flx::FileSystem::setWorkingDirectory(oldCwd);
    flx::Assets::reset();
    EXPECT_TRUE(ps->dialogueJson.isNull());
    EXPECT_EQ(ps->eventNotes.size(), 0);
    // The chart's single note at 500 ms has no length, so it yields one pending note and no hold
    // pieces.
    EXPECT_EQ(ps->pendingNoteCount(), 1u);  // the song itself still plays
}

}  // namespace
