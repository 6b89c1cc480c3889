/*
 * Checks how best scores and ratings are keyed, compared, saved and loaded. The maps are static,
 * so the fixture empties them before each test. Saving, resetting and even a first read write
 * through to the save slot, which onDisk() reads back to prove it. Loading goes the other way,
 * from the slot's data into the maps.
 */
#include "core/Highscore.hpp"
#include "core/Json.hpp"
#include "source/GameTestEnv.hpp"

namespace {

class HighscoreTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        Highscore::songScores.clear();
        Highscore::weekScores.clear();
        Highscore::songRating.clear();
    }
    // What the slot holds on disk, read back through a fresh bind.
    static flx::Dynamic onDisk() {
        // Without this the bind could hand back data still in memory and prove nothing about the
        // disk. It drops the loaded saves, so call it after the writes under test.
        flx::FlxSave::resetAll();
        flx::Ref<flx::FlxSave> s = flx::make<flx::FlxSave>();
        s->bind("jamble", "harlowpine77");
        return s->data;
    }
};

TEST_F(HighscoreTest, FormatSongKeys) {
    // The name is put in lower case with hyphens for spaces. Difficulty 1 adds no suffix, and 2
    // and 3 share "-hard".
    struct Case {
        int diff;
        const char* key;
    } cases[] = {
        {0, "kresh-vollo-easy"}, {1, "kresh-vollo"}, {2, "kresh-vollo-hard"}, {3, "kresh-vollo-hard"}};
    for (const auto& c : cases) EXPECT_EQ(Highscore::formatSong("Kresh Vollo", c.diff), c.key);
}

TEST_F(HighscoreTest, SaveScoreKeepsTheBestAndItsRating) {
    Highscore::saveScore("Song", 100, 1, 0.5);
    Highscore::saveScore("Song", 100, 1, 0.9);  // equal: nothing changes
    EXPECT_EQ(Highscore::getScore("Song", 1), 100);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Song", 1), 0.5);
    Highscore::saveScore("Song", 200, 1);  // higher, default rating -1 keeps the old one
    EXPECT_EQ(Highscore::getScore("Song", 1), 200);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Song", 1), 0.5);
    // 0 is a real rating and replaces 0.5; only the default of -1 means that none was given.
    Highscore::saveScore("Song", 300, 1, 0);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Song", 1), 0);
    Highscore::saveScore("Fresh", -5, 0);  // a key never seen takes any score
    EXPECT_EQ(Highscore::getScore("Fresh", 0), -5);
}

TEST_F(HighscoreTest, HardAndHellShareOneBest) {
    Highscore::saveScore("Song", 500, 2);
    // Both difficulties use the key "song-hard", so 400 is compared with the stored 500 and loses.
    Highscore::saveScore("Song", 400, 3);
    EXPECT_EQ(Highscore::getScore("Song", 3), 500);
}

TEST_F(HighscoreTest, EveryWriteReachesTheDisk) {
    // Reading an unknown song also stores a 0 for it, which is why "never-played" is found on disk
    // below.
    EXPECT_EQ(Highscore::getScore("Never Played", 1), 0);
    Highscore::resetSong("Other", 2);
    Highscore::saveWeekScore("week1", 1234, 0);
    const flx::Dynamic saved = onDisk();
    EXPECT_EQ(saved.get("songScores").get("never-played"), flx::Dynamic(0));
    EXPECT_EQ(saved.get("songScores").get("other-hard"), flx::Dynamic(0));
    EXPECT_EQ(saved.get("songRating").get("other-hard"), flx::Dynamic(0));
    EXPECT_EQ(saved.get("weekScores").get("week1-easy"), flx::Dynamic(1234));
}

TEST_F(HighscoreTest, LoadTakesOnlyTheMapsThatAreThere) {
    flx::FlxG::save->data.set("songScores", flx::Json::parse(R"({"a":7})"));
    // A text where a map is expected is skipped, and songRating is absent altogether; lookups in
    // both then give 0.
    flx::FlxG::save->data.set("weekScores", flx::Dynamic("not a map"));
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("a", 1), 7);
    EXPECT_EQ(Highscore::getWeekScore("w", 1), 0);
    EXPECT_DOUBLE_EQ(Highscore::getRating("a", 1), 0);
}

}  // namespace
