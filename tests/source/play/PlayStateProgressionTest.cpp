// The end of a story week: the week marked done and saved, the two weeks with
// end states of their own (their flags on disk at once), any other week back
// to the story menu; the song whose end turns the lights off; free play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menus/FreeplayState.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "cutscenes/QuorvelEndState.hpp"
#include "menus/StoryMenuState.hpp"
#include "cutscenes/VeskEndStateNew.hpp"
#include "source/cutscenes/VlcApiFake.hpp"
#include "chart/WeekData.hpp"
#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/Json.hpp"
#include "display/FlxCamera.hpp"
#include "save/FlxSave.hpp"

using namespace playtest;
using flx::Dynamic;

namespace {

// Runs each story test in a folder of its own with two made-up weeks. Story progress sits in
// static fields that outlive a game, so the set-up fills them and the teardown puts them back.
class PlayStateProgressionTest : public PlayStateTest {
protected:
    std::unique_ptr<ScopedVlcFake> vlc;
    std::vector<std::string> savedWeeks;
    std::string oldCwd;
    std::filesystem::path root;
    void SetUp() override {
        PlayStateTest::SetUp();
        // A folder of our own holding just what the story menu needs.
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-progression-test";
        // Removes what an earlier run left behind, so only the files written below can be found.
        std::filesystem::remove_all(root);
        write(
            "assets/images/menucharacters/bf.json",
            R"({"image": "menu_bf", "scale": 1, "position": [0, 0], "idle_anim": "i", "confirm_anim": "c"})");
        write("mods/images/menucharacters/menu_bf.xml", R"(<TextureAtlas imagePath="menu_bf.png">
            <SubTexture name="i0000" x="0" y="0" width="8" height="8"/>
            <SubTexture name="c0000" x="8" y="0" width="8" height="8"/></TextureAtlas>)");
        // A 16 by 8 picture holds the two 8 by 8 frames of the atlas side by side. Their names
        // begin with "i" and "c", the prefixes the character file gives for its idle and confirm
        // animations.
        flx::BitmapData::create(16, 8, 0xFFFFFFFF)
            ->savePng((root / "mods/images/menucharacters/menu_bf.png").string());
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        // Images registered for another folder must not be taken for this one's.
        Paths::customImagesLoaded.clear();
        vlc = std::make_unique<ScopedVlcFake>();
        savedWeeks = WeekData::weeksList;
        WeekData::weeksList = {"weekA", "weekB"};
        StoryMenuState::weekCompleted.clear();
        PlayState::isStoryMode = true;
        PlayState::seenCutscene = true;
        // An index into the list above, so the week being played is "weekB".
        PlayState::storyWeek = 1;
        PlayState::campaignScore = 0;
        PlayState::campaignMisses = 0;
    }
    void TearDown() override {
        // The game goes first, while the fake VLC, the week list and the folder it was using are
        // still in place.
        game.reset();
        WeekData::weeksList = savedWeeks;
        StoryMenuState::weekCompleted.clear();
        PlayState::isStoryMode = false;
        PlayState::storyPlaylist.clear();
        PlayState::storyWeek = 0;
        PlayStateTest::TearDown();
        vlc.reset();
        Paths::customImagesLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        flx::Assets::reset();
    }
    void write(const std::string& rel, const std::string& text) const {
        // An output stream does not create missing folders, and a failed open would go unnoticed.
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // The main slot as written on disk.
    static std::string savedFile() {
        // If the file is missing the stream reads nothing and the result is empty, so a search for
        // a flag in it fails the test instead of throwing.
        const auto file = std::filesystem::path(flx::FlxSave::dataHome()) / "harlowpine77" / "jamble.json";
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Frames until the state changes (at most `frames`).
    flx::FlxState* runUntilSwitched(int frames) {
        const flx::FlxState* old = flx::FlxG::state();
        // Stops on the first frame with a different state. If none comes, the old state is
        // returned, and the casts to the expected type then give null.
        for (int i = 0; i < frames && flx::FlxG::state() == old; ++i) step(1.0 / 60);
        return flx::FlxG::state();
    }
};

TEST_F(PlayStateProgressionTest, LastSongOfAWeekLeadsToItsEndState) {
    struct Case {
        const char* song;
        const char* flag;  // written to disk at the end; null for none
        // The lambdas return the result of a dynamic_cast, which converts to false when the next
        // state is of another type.
        std::function<bool(flx::FlxState*)> isNext;
    };
    const std::vector<Case> cases = {
        {"Zell-Ka-Prond", "quorvelWeekDone",
         [](flx::FlxState* s) { return dynamic_cast<QuorvelEndState*>(s); }},
        {"Pell-Hadrow", "veskWeekDone", [](flx::FlxState* s) { return dynamic_cast<VeskEndStateNew*>(s); }},
        // Any other week: the story menu rather than a finished song left on screen.
        {"Some Other Song", nullptr, [](flx::FlxState* s) { return dynamic_cast<StoryMenuState*>(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        StoryMenuState::weekCompleted.clear();
        // Clears the save between cases, so a week flag seen later has to come from the song just
        // ended.
        if (flx::FlxG::save) flx::FlxG::save->data = Dynamic::record({});
        // A playlist of one song makes this the last of the week, which is what sends endSong to
        // the week's end.
        PlayState::storyPlaylist = {c.song};
        PlayState::campaignScore = 0;
        // Both are switched on beforehand, so the checks below show that ending the week clears
        // them.
        PlayState::usedPractice = true;
        PlayState::cpuControlled = true;
        start(chart({section(true, {})}, 100, 1, c.song));
        runCountdown();
        ps->songScore = 300;
        ps->endSong();
        EXPECT_TRUE(StoryMenuState::weekCompleted["weekB"]);
        EXPECT_FALSE(PlayState::usedPractice);
        EXPECT_FALSE(PlayState::cpuControlled);
        EXPECT_NE(savedFile().find("weekCompleted"), std::string::npos);
        // The campaign score starts at 0 and the song adds its 300, so the week is recorded with
        // exactly 300.
        EXPECT_EQ(Highscore::getWeekScore("weekB", PlayState::storyDifficulty), 300);
        flx::FlxState* next = runUntilSwitched(120);
        EXPECT_TRUE(c.isNext(next));
        if (c.flag) {
            EXPECT_TRUE(flx::FlxG::save->data.get(c.flag).asBool());
            EXPECT_NE(savedFile().find(c.flag), std::string::npos);  // flushed, not only in memory
        }
        // Drops this game before the next case starts its own.
        game.reset();
    }
}

TEST_F(PlayStateProgressionTest, PellHadrowHoldsTheEndAndIgnoresAnotherFinish) {
    PlayState::storyPlaylist = {"Pell-Hadrow"};
    start(chart({section(true, {})}, 100, 1, "Pell-Hadrow"));
    runCountdown();
    ps->endSong();
    EXPECT_TRUE(ps->killthatStupidAssTimer);
    // The week's flag is not set by endSong itself; it waits for the delayed change to the end
    // state.
    EXPECT_FALSE(flx::FlxG::save->data.get("veskWeekDone").asBool());
    const int before = PlayState::campaignScore;
    // While the end is held, a second finish must not add the song's score to the campaign again.
    ps->finishSong();  // only traces now
    EXPECT_EQ(PlayState::campaignScore, before);
    // Six frames are 0.1 seconds, still inside the delay. The ten after them make about 0.27
    // seconds, by which time the flag is set.
    for (int i = 0; i < 6; ++i) step(1.0 / 60);
    EXPECT_FALSE(flx::FlxG::save->data.get("veskWeekDone").asBool());
    for (int i = 0; i < 10; ++i) step(1.0 / 60);
    EXPECT_TRUE(flx::FlxG::save->data.get("veskWeekDone").asBool());
}

TEST_F(PlayStateProgressionTest, OutOfRangeWeekStillEndsSafely) {
    // The list has two weeks, so index 7 names none. No week is marked complete, and the game
    // still goes on to the story menu.
    PlayState::storyWeek = 7;
    PlayState::storyPlaylist = {"Lonely"};
    start(chart({section(true, {})}, 100, 1, "Lonely"));
    runCountdown();
    EXPECT_NO_THROW(ps->endSong());
    EXPECT_TRUE(StoryMenuState::weekCompleted.empty());
    EXPECT_NE(dynamic_cast<StoryMenuState*>(runUntilSwitched(120)), nullptr);
}

// Writes a real chart for a second song under mods/data, because the change to the next song loads
// it from disk.
class PlayStateLightsOutTest : public PlayStateTest {
protected:
    const std::string nextId = "playstate-after-tashpol";
    std::filesystem::path dir;
    void SetUp() override {
        PlayStateTest::SetUp();
        dir = std::filesystem::path("mods/data") / nextId;
        std::filesystem::create_directories(dir);
        // The chart is wrapped in a "song" field, the form of a chart file. The temporary stream
        // closes at the end of this statement, so the file is complete before any test reads it.
        std::ofstream(dir / (nextId + ".json"))
            << flx::Json::stringify(Dynamic::record({{"song", chart({section(true, {})}, 100, 1, nextId)}}));
        PlayState::isStoryMode = true;
        PlayState::seenCutscene = true;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        std::error_code ignored;
        // Deletes the parent folders only if they are empty, inner one first; the error code keeps
        // a folder still in use from raising an exception.
        for (const char* folder : {"mods/data", "mods"}) std::filesystem::remove(folder, ignored);
        PlayState::isStoryMode = false;
        PlayState::storyPlaylist.clear();
        PlayStateTest::TearDown();
    }
};

TEST_F(PlayStateLightsOutTest, TashpolTurnsTheLightsOffBeforeTheNextSong) {
    // Two songs, so this ending leads to the next song and not to the end of the week.
    PlayState::storyPlaylist = {"Tashpol", nextId};
    start(chart({section(true, {})}, 100, 1, "Tashpol"));
    runCountdown();
    const std::size_t members = ps->members.size();
    ps->endSong();
    EXPECT_FALSE(ps->camHUD->visible);
    // The one new member is the black screen laid over the stage.
    ASSERT_EQ(ps->members.size(), members + 1);
    EXPECT_TRUE(flx::FlxTransitionableState::skipNextTransOut);
    const PlayState* old = ps;
    // 80 frames are 1.33 seconds, short of the 1.5. The 20 after them make 1.67 seconds, past the
    // hold, so the next song must have taken over.
    for (int i = 0; i < 80; ++i) step(1.0 / 60);
    EXPECT_EQ(flx::FlxG::state(), old);  // the black screen holds for 1.5 s
    for (int i = 0; i < 20; ++i) step(1.0 / 60);
    auto* next = dynamic_cast<PlayState*>(flx::FlxG::state());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old);
    // The name comes from the chart written in the set-up, which shows that the file was really
    // loaded.
    EXPECT_EQ(PlayState::SONG.get("song").asString(), nextId);
}

}  // namespace
