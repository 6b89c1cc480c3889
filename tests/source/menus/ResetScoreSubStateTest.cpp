/*
 * Runs the score-reset overlay on its own, with keys fed frame by frame through press(), and
 * checks what Yes, No and BACK do to the scores in Highscore and to the save slot. The constructor
 * arguments choose between two modes: a song name, or an empty name with an index into
 * WeekData::weeksList. Scores and weeks are statics shared between tests, so SetUp clears the
 * score tables and fills in two weeks, which TearDown removes again.
 */
#include <gtest/gtest.h>

#include "chart/WeekData.hpp"
#include "core/Highscore.hpp"
#include "input/FlxKey.hpp"
#include "menus/ResetScoreSubState.hpp"
#include "save/FlxSave.hpp"
#include "source/GameTestEnv.hpp"

namespace {

using flx::FlxKey::ENTER;
using flx::FlxKey::ESCAPE;
using flx::FlxKey::LEFT;
using flx::FlxKey::RIGHT;

class ResetScoreSubStateTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        Highscore::weekScores.clear();
        Highscore::songScores.clear();
        Highscore::songRating.clear();
        WeekData::weeksList = {"alpha", "beta"};
        WeekData::weeksLoaded.clear();
        // Scores are stored under the key, such as "beta", while the overlay shows weekName.
        WeekData::weeksLoaded["alpha"] = flx::Dynamic::record({{"weekName", "First Steps"}});
        WeekData::weeksLoaded["beta"] = flx::Dynamic::record({{"weekName", "The Second Week"}});
    }
    void TearDown() override {
        WeekData::weeksList.clear();
        WeekData::weeksLoaded.clear();
        GameTestEnv::TearDown();
    }
    // One frame with the key down, one with it up, the overlay updated in each.
    static void press(ResetScoreSubState& s, int key) {
        frame({key});
        s.update(1.0 / 60);
        frame({}, {key});
        s.update(1.0 / 60);
    }
    // Reads the slot's data and not Highscore's table, so it tells whether the reset was saved
    // too.
    static int savedSongScore(const std::string& key) {
        return flx::FlxG::save->data.get("songScores").get(key).asInt();
    }
};

TEST_F(ResetScoreSubStateTest, YesInSongModeClearsTheScoreThatHardAndHellShare) {
    // Difficulties 2 and 3 share one entry, so this score, saved under 2, has to vanish when the
    // overlay resets 3. Difficulty 1 has its own.
    Highscore::saveScore("Dusk Run", 5000, 2, 0.9);
    Highscore::saveScore("Dusk Run", 700, 1, 0.5);
    auto s = flx::make<ResetScoreSubState>("Dusk Run", 3, "bf");
    // The overlay starts on No, so ENTER alone erases nothing.
    EXPECT_FALSE(s->onYes);
    press(*s, RIGHT);
    EXPECT_TRUE(s->onYes);
    press(*s, ENTER);
    EXPECT_EQ(Highscore::getScore("Dusk Run", 2), 0);
    EXPECT_EQ(Highscore::getScore("Dusk Run", 3), 0);
    EXPECT_EQ(Highscore::getRating("Dusk Run", 2), 0);
    EXPECT_EQ(savedSongScore("dusk-run-hard"), 0) << "written to the save slot";
    EXPECT_EQ(Highscore::getScore("Dusk Run", 1), 700) << "other difficulties stay";
}

TEST_F(ResetScoreSubStateTest, NoOrBackChangesNothing) {
    for (int key : {ENTER, ESCAPE}) {
        Highscore::saveScore("Dusk Run", 5000, 2);
        auto s = flx::make<ResetScoreSubState>("Dusk Run", 2, "bf");
        press(*s, LEFT);
        press(*s, RIGHT);  // both toggle: back to No
        EXPECT_FALSE(s->onYes);
        press(*s, key);
        EXPECT_EQ(Highscore::getScore("Dusk Run", 2), 5000) << key;
    }
}

TEST_F(ResetScoreSubStateTest, WeekModeNamesTheWeekFileAndResetsItsScore) {
    Highscore::saveWeekScore("beta", 1234, 2);
    Highscore::saveWeekScore("alpha", 99, 2);
    // Index 1 picks "beta". Weeks share the entry of difficulties 2 and 3 as songs do.
    auto s = flx::make<ResetScoreSubState>("", 3, "", 1);
    ASSERT_EQ(s->alphabetArray.size(), 2u);
    EXPECT_EQ(s->alphabetArray[1]->text, "The Second Week (Hell)?");
    EXPECT_FALSE(s->icon) << "no icon for a week";
    press(*s, LEFT);
    press(*s, ENTER);
    EXPECT_EQ(Highscore::getWeekScore("beta", 2), 0);
    EXPECT_EQ(Highscore::getWeekScore("alpha", 2), 99);
}

TEST_F(ResetScoreSubStateTest, LongNamesShrinkTheSecondLineOnly) {
    // The limit of 18 counts the whole second line. " (Normal)?" takes 10 characters, so a name of
    // 8 just fits and one of 9 shrinks the line to 0.8.
    struct Case {
        const char* song;
        int difficulty;
        double factor;
    } cases[] = {
        {"12345678", 1, 1},     // "12345678 (Normal)?" is 18 characters
        {"123456789", 1, 0.8},  // 19
        {"Dusk", 2, 1},
    };
    for (const auto& c : cases) {
        auto s = flx::make<ResetScoreSubState>(c.song, c.difficulty, "bf");
        EXPECT_EQ(s->alphabetArray[1]->textSize, c.factor) << c.song;
        EXPECT_EQ(s->alphabetArray[0]->textSize, 1) << c.song;
        ASSERT_TRUE(s->icon);
    }
}

TEST_F(ResetScoreSubStateTest, FadesInWithinFourTenthsOfASecond) {
    auto s = flx::make<ResetScoreSubState>("Dusk", 1, "bf");
    EXPECT_EQ(s->bg->alpha, 0);
    // 24 frames of 1/60 s make 0.4 s. The background stops at 0.6, while the first line and the
    // icon reach 1.
    for (int i = 0; i < 24; ++i) s->update(1.0 / 60);
    EXPECT_NEAR(s->bg->alpha, 0.6, 1e-9);
    EXPECT_NEAR(s->alphabetArray[0]->alpha, 1, 1e-9);
    EXPECT_NEAR(s->icon->alpha, 1, 1e-9);
    // The chosen answer is opaque at full size, the other dimmed and smaller.
    EXPECT_NEAR(s->noText->alpha, 1, 1e-9);
    EXPECT_NEAR(s->yesText->alpha, 0.6, 1e-9);
    EXPECT_EQ(s->yesText->scale.x, 0.75);
}

}  // namespace
