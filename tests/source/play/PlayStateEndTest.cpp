// The short road out of a song: the charge for notes never reached, the
// score saved, the next song of a week, and a week whose next chart is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Highscore.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "core/Json.hpp"

using namespace playtest;
using flx::Dynamic;

namespace {

// Ends songs by calling endSong() directly instead of playing them through, then checks health,
// the saved score, the week's state and the switch that follows. Each test builds a chart, starts
// it, runs the countdown and sets the fields the ending reads. The week tests put a real chart and
// stage file on disk, because the next song is loaded from there. A state switch is requested
// first and carried out by a later step(), so checks on the new state come after stepping.
class PlayStateEndTest : public PlayStateTest {};

TEST_F(PlayStateEndTest, EveryNoteNotReachedIsCharged) {
    // At 100 BPM the hit window is 166.67 ms: notes before 9833 ms are charged.
    start(chart({section(
        true, {entry({3000, 0, 0}), entry({6000, 1, 0}), entry({9800, 2, 0}), entry({9900, 3, 0})})}));
    runCountdown();
    // The cut-off is the song length less the hit window: 10000 - 166.67 = 9833.33 ms. The notes
    // at 3000, 6000 and 9800 fall before it and cost 0.0475 each, so health goes from 1 to 0.8575;
    // the note at 9900 is free.
    ps->songLength = 10000;
    ps->health = 1;
    ps->endSong();
    EXPECT_NEAR(ps->health, 1 - 3 * 0.0475, 1e-12);
    EXPECT_TRUE(ps->endingSong);
    EXPECT_FALSE(ps->canPause);
}

TEST_F(PlayStateEndTest, ChargeCanKill) {
    std::vector<Dynamic> entries;
    // Thirty notes from 1000 to 3900 ms at 0.0475 each cost 1.425, more than the starting health
    // of 1, so the charge alone is fatal.
    for (int i = 0; i < 30; ++i) entries.push_back(entry({1000.0 + i * 100, i % 4, 0}));
    start(chart({section(true, entries)}));
    runCountdown();
    ps->songLength = 60000;
    ps->health = 1;
    ps->endSong();
    EXPECT_TRUE(ps->isDead);
    EXPECT_FALSE(ps->endingSong);  // the game-over screen took over
}

TEST_F(PlayStateEndTest, LeavingTheSongLetsGoOfTheMusicsEnd) {
    start(chart({section(true, {})}));
    runCountdown();
    ASSERT_TRUE(flx::FlxG::sound->music);
    // The callback must be set at this point, or the check after the switch would pass without
    // proving anything.
    ASSERT_TRUE(flx::FlxG::sound->music->onComplete);
    // Out by a plain switch that leaves the instrumental loaded.
    game->requestSwitch(flx::make<flx::FlxState>());
    step();
    ASSERT_NE(flx::FlxG::state(), ps);
    EXPECT_FALSE(flx::FlxG::sound->music->onComplete);
}

TEST_F(PlayStateEndTest, ScoreSavedWithTheRating) {
    start(chart({section(true, {})}, 100, 1, "Saved Song"));
    runCountdown();
    // Two hits are worth at most 2 * 350 = 700 points, hence the rating of exactly 1 below.
    ps->songScore = 700;
    ps->songHits = 2;
    ps->RecalculateRating();
    ps->endSong();
    EXPECT_EQ(Highscore::getScore("Saved Song", PlayState::storyDifficulty), 700);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Saved Song", PlayState::storyDifficulty), 1);
    const PlayState* before = ps;
    for (int i = 0; i < 70 && flx::FlxG::state() == before; ++i) step(1.0 / 60);
    EXPECT_NE(flx::FlxG::state(), before);  // off to the menu after the fade
}

// Relies on files under mods/, relative to the working directory, and on static story-mode fields
// that outlive the play state. TearDown has to undo both, or later tests would inherit them.
class PlayStateWeekTest : public PlayStateTest {
protected:
    const std::string songId = "playstate-next-fixture";
    const std::string stageId = "playstate-fixture-stage";
    std::filesystem::path dir;
    void SetUp() override {
        PlayStateTest::SetUp();
        dir = std::filesystem::path("mods/data") / songId;
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories("mods/stages");
        std::ofstream(std::filesystem::path("mods/stages") / (stageId + ".json"))
            << R"({"defaultZoom": 0.9, "isPixelStage": false, "boyfriend": [700, 50], "girlfriend": [300, 60],
                  "opponent": [50, 40]})";
        Dynamic next = chart({section(false, {entry({500, 0, 0})})}, 150, 1, songId, stageId);
        std::ofstream(dir / (songId + "-hard.json"))
            << flx::Json::stringify(Dynamic::record({{"song", next}}));
        PlayState::isStoryMode = true;
        PlayState::seenCutscene = true;
        PlayState::campaignScore = 0;
        PlayState::campaignMisses = 0;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        std::filesystem::remove(std::filesystem::path("mods/stages") / (stageId + ".json"));
        // Leave no mods/ folder behind for other suites (only empty folders go).
        std::error_code ignored;
        // Innermost folder first, since a folder can go only once it is empty. The error_code
        // overload reports a folder that still holds something instead of throwing.
        for (const char* folder : {"mods/stages", "mods/data", "mods"}) std::filesystem::remove(folder, ignored);
        PlayState::isStoryMode = false;
        PlayState::storyPlaylist.clear();
        PlayState::storyDifficulty = 1;
        PlayStateTest::TearDown();
    }
};

TEST_F(PlayStateWeekTest, HellPlaysTheNextSongsHardChart) {
    PlayState::storyDifficulty = 3;
    PlayState::storyPlaylist = {"First", songId};
    start(chart({section(true, {})}, 100, 1, "First"));
    runCountdown();
    ps->songScore = 120;
    ps->songMisses = 2;
    ps->camFollow.set(11, 22);
    ps->endSong();
    EXPECT_EQ(PlayState::campaignScore, 120);
    EXPECT_EQ(PlayState::campaignMisses, 2);
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{songId}));
    EXPECT_EQ(PlayState::SONG.get("song").asString(), songId);
    ASSERT_TRUE(PlayState::prevCamFollow.has_value());
    EXPECT_DOUBLE_EQ(PlayState::prevCamFollow->x, 11);
    ASSERT_TRUE(game->switchPending());
    // The pending switch is carried out inside this step. No time passes in it, so the camera
    // target can be compared exactly with the value handed over.
    step(0);
    auto* next = dynamic_cast<PlayState*>(flx::FlxG::state());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, ps);
    EXPECT_DOUBLE_EQ(next->camFollow.x, 11);  // the camera carries over
    EXPECT_FALSE(PlayState::prevCamFollow.has_value());
    EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
    EXPECT_DOUBLE_EQ(next->defaultCamZoom, 0.9);  // read from the stage file
    EXPECT_DOUBLE_EQ(next->BF_X, 700);
    EXPECT_DOUBLE_EQ(next->DAD_Y, 40);
}

TEST_F(PlayStateWeekTest, MissingNextChartEndsTheWeekInsteadOfCrashing) {
    PlayState::storyPlaylist = {"First", "no-such-song-anywhere"};
    start(chart({section(true, {})}, 100, 1, "First"));
    runCountdown();
    // Keeps a handle to the current chart, so that sameRef can show the failed load left the very
    // same object in place and not just an equal one.
    const Dynamic before = PlayState::SONG;
    EXPECT_NO_THROW(ps->endSong());
    EXPECT_TRUE(PlayState::storyPlaylist.empty());
    EXPECT_TRUE(PlayState::SONG.sameRef(before));
    const PlayState* old = ps;
    for (int i = 0; i < 70 && flx::FlxG::state() == old; ++i) step(1.0 / 60);
    EXPECT_NE(flx::FlxG::state(), old);
}

}  // namespace
