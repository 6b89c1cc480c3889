/*
 * Builds week files, song lists and charts on disk, opens the free play menu on them and checks
 * its rows, selection, scores, previews and song starts. The selected row and the difficulty are
 * static, so a test sets them before open() to choose where the menu starts, or between key
 * presses to jump to a row. Starting and previewing both look for the chart of the chosen
 * difficulty first and then for the normal one. If neither can be loaded, the menu shows an error
 * and stays open.
 */
#include <gtest/gtest.h>

#include "input/FlxKey.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/ResetScoreSubState.hpp"
#include "save/FlxSave.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class FreeplayStateTest : public MenuStatesFixture {
protected:
    void twoWeeksAndAList() {
        // The three weeks cover a song with a colour and one without, a week hidden from free
        // play, and colour parts outside 0 to 255.
        writeWeek("alpha", R"({"songs": [["Dusk Run", "bf", [10, 20, 30]], ["No Colour", "dad"]],
                               "weekCharacters": ["dad", "bf", "gf"], "startUnlocked": true})");
        writeWeek("beta", R"({"songs": [["Hidden Song", "bf", [1, 2, 3]]], "hideFreeplay": true})");
        writeWeek("gamma", R"({"songs": [["Gamma Song", "gf", [300, -5, 0]]], "weekBefore": "alpha"})");
        // The list mixes hex and decimal colours, stray spaces, a blank line, a name alone and a
        // colour that is not a number.
        writeFile("assets/data/freeplaySonglist.txt",
                  "Extra One:bf:0xFF112233\n  Extra Two:dad:12345  \n\nBare\nBad:bf:zz\n");
    }
    void manySongs(int n) {
        std::string list;
        for (int i = 0; i < n; ++i) list += "Song " + std::to_string(i) + ":bf:0xFF000000\n";
        writeFile("assets/data/freeplaySonglist.txt", list);
    }
    FreeplayState* open() {
        startGame<FreeplayState>();
        settle();
        return state<FreeplayState>();
    }
    static bool hasTrace(const std::string& out, const std::string& line) {
        return out.find(line) != std::string::npos;
    }
};

TEST(FreeplayColor, TextListColoursAreDecimalOrHexARGB) {
    struct Case {
        const char* text;
        flx::FlxColor color;
    } cases[] = {{"0xFF112233", 0xFF112233},
                 {"0X80ff0000", 0x80FF0000},
                 {"12345", 12345u},
                 {" 42", 42u},
                 {"zz", 0u},
                 {"", 0u},
                 {"-5", 0u},
                 {"0x", 0u}};
    for (const auto& c : cases) EXPECT_EQ(FreeplayState::parseColor(c.text), c.color) << c.text;
}

TEST_F(FreeplayStateTest, ListsTheFreePlayWeeksThenTheTextList) {
    twoWeeksAndAList();
    auto* s = open();
    ASSERT_TRUE(s);
    // The hidden week takes no number, so Gamma Song is in week 1, not 2. Its colour [300, -5, 0]
    // is limited to 255, 0, 0, and a song without a colour gets 0xFF9271FD. Rows from the text
    // list belong to week 0, and the blank line makes no row.
    struct Row {
        std::string name;
        int week;
        std::string icon;
        flx::FlxColor color;
    } expected[] = {
        {"Dusk Run", 0, "bf", 0xFF0A141E},
        {"No Colour", 0, "dad", 0xFF9271FD},
        {"Gamma Song", 1, "gf", 0xFFFF0000},
        {"Extra One", 0, "bf", 0xFF112233},
        {"Extra Two", 0, "dad", 12345u},
        {"Bare", 0, "", 0u},
        {"Bad", 0, "bf", 0u},
    };
    ASSERT_EQ(s->songs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(s->songs[i].songName, expected[i].name) << i;
        EXPECT_EQ(s->songs[i].week, expected[i].week) << i;
        EXPECT_EQ(s->songs[i].songCharacter, expected[i].icon) << i;
        EXPECT_EQ(s->songs[i].color, expected[i].color) << i;
    }
    EXPECT_EQ(s->grpSongs->length(), 7);
    EXPECT_EQ(s->iconArray.size(), 7u);
    EXPECT_EQ(s->bg->color, 0xFF0A141Eu);
    // Browsing alone stores empty scores for what it shows.
    EXPECT_TRUE(flx::FlxG::save->data.get("songScores").has("dusk-run"));
}

TEST_F(FreeplayStateTest, SelectionWrapsWithoutModuloAndAStaleRowOpensOnTheFirst) {
    manySongs(10);
    // Row 40 does not exist among ten songs, as can happen when the static comes from a longer
    // list.
    FreeplayState::curSelected = 40;
    auto* s = open();
    EXPECT_EQ(FreeplayState::curSelected, 0);
    struct Case {
        // SHIFT moves by three rows. Going past an end lands on the opposite end and drops the
        // rest of the step: 1 - 3 = -2 gives 9, not 8, and 8 + 3 = 11 gives 0, not 1.
        int from;
        int key;
        bool shift;
        int to;
    } cases[] = {
        {1, UP, true, 9}, {8, DOWN, true, 0}, {0, UP, false, 9}, {9, DOWN, false, 0}, {4, DOWN, true, 7}};
    for (const auto& c : cases) {
        FreeplayState::curSelected = c.from;
        if (c.shift) flx::FlxG::keys->onKeyDown(SHIFT);
        press(c.key);
        if (c.shift) flx::FlxG::keys->onKeyUp(SHIFT);
        step();
        EXPECT_EQ(FreeplayState::curSelected, c.to) << c.from << " " << c.key << " " << c.shift;
    }
    // The rows are placed relative to the selected one, which therefore has targetY 0.
    EXPECT_EQ(s->grpSongs->members[static_cast<std::size_t>(FreeplayState::curSelected)]->targetY, 0);
}

TEST_F(FreeplayStateTest, DifficultyWrapsAndTheFourthIsRed) {
    twoWeeksAndAList();
    FreeplayState::curDifficulty = 0;
    auto* s = open();
    press(LEFT);
    // Difficulties run from 0 to 3, so one step left of 0 is 3. PlayState::storyDifficulty has to
    // follow, since it is set along with the menu's own value.
    EXPECT_EQ(FreeplayState::curDifficulty, 3);
    EXPECT_EQ(PlayState::storyDifficulty, 3);
    EXPECT_EQ(s->diffText->text(), "< HELL >");
    EXPECT_EQ(s->diffText->color, 0xFFFF0000u);
    press(RIGHT);
    EXPECT_EQ(s->diffText->text(), "< EASY >");
    EXPECT_EQ(s->diffText->color, 0xFFFFFFFFu);
}

TEST_F(FreeplayStateTest, HardAndHellShowTheSameStoredScore) {
    twoWeeksAndAList();
    // Stored for difficulty 2 only. Difficulty 3 reads the same entry, and one more step wraps to
    // 0, where nothing has been stored.
    Highscore::saveScore("Dusk Run", 4321, 2, 0.75);
    FreeplayState::curDifficulty = 2;
    auto* s = open();
    EXPECT_EQ(s->intendedScore, 4321);
    s->changeDiff(1);
    EXPECT_EQ(s->intendedScore, 4321);
    EXPECT_EQ(s->intendedRating, 0.75);
    s->changeDiff(1);
    EXPECT_EQ(s->intendedScore, 0);
}

TEST_F(FreeplayStateTest, ScoreAndRatingEaseAndLandExactly) {
    twoWeeksAndAList();
    auto* s = open();
    s->intendedScore = 1000;
    s->intendedRating = 0.9999;
    s->lerpScore = 0;
    s->lerpRating = 0;
    step();
    // One step closes 0.4 of the gap in the score, 1000 * 0.4 = 400, but only 0.2 of the gap in
    // the rating.
    EXPECT_EQ(s->lerpScore, 400);
    EXPECT_NEAR(s->lerpRating, 0.2 * 0.9999, 1e-12);
    step(60);
    EXPECT_EQ(s->lerpScore, 1000);
    // Easing alone would still leave the rating about a millionth short after 61 steps, so exact
    // equality needs the last small gap to be closed in one go.
    EXPECT_EQ(s->lerpRating, 0.9999);
    // The percentage is cut, not rounded: 99.99 shows as 99.
    EXPECT_EQ(s->scoreText->text(), "PERSONAL BEST: 1000 (99%)");
}

TEST_F(FreeplayStateTest, StartFallsBackToTheNormalChartWhenTheDifficultyHasNone) {
    twoWeeksAndAList();
    // Only the normal chart, whose name has no suffix, is written. Difficulty 2 finds none of its
    // own, so the start falls back to it and sets the difficulty to 1 in both places.
    writeChart("gamma-song", "gamma-song");
    FreeplayState::curSelected = 2;
    FreeplayState::curDifficulty = 2;
    open();
    press(ENTER);
    EXPECT_TRUE(hasTrace(lastOutput, "Couldnt find file")) << lastOutput;
    EXPECT_EQ(FreeplayState::curDifficulty, 1);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(PlayState::SONG.get("song").asString(), "gamma-song");
    EXPECT_FALSE(PlayState::isStoryMode);
    // Taken from the selected row: Gamma Song belongs to week 1.
    EXPECT_EQ(PlayState::storyWeek, 1);
    EXPECT_TRUE(leaving());
}

TEST_F(FreeplayStateTest, AChartThatExistsOnlyUnderModsIsPlayedAsIs) {
    twoWeeksAndAList();
    // Written under mods only. The search has to look there before it decides that a chart is
    // absent, or it would report a missing file and change the difficulty.
    writeChart("dusk-run", "dusk-run-hard", true);
    FreeplayState::curDifficulty = 3;
    EXPECT_EQ(FreeplayState::chartFor("dusk-run", 3), "dusk-run-hard") << "Hell plays the Hard chart";
    open();
    press(ENTER);
    EXPECT_FALSE(hasTrace(lastOutput, "Couldnt find file"));
    EXPECT_EQ(FreeplayState::curDifficulty, 3);
    EXPECT_TRUE(leaving());
}

TEST_F(FreeplayStateTest, NoChartAtAllIsReportedAndTheMenuStaysUsable) {
    twoWeeksAndAList();
    // The object is closed while its array is still open, so row 0 has a chart that cannot be
    // parsed. Row 1 has no chart at all, and both must end in the same visible error.
    writeFile("assets/data/dusk-run/dusk-run.json", "{\n \"song\": [\n}");
    auto* s = open();
    for (int row : {0, 1}) {
        FreeplayState::curSelected = row;
        press(ENTER);
        EXPECT_FALSE(leaving()) << row;
        EXPECT_TRUE(s->errorText->visible) << row;
    }
    EXPECT_NE(s->errorText->text().find("no-colour"), std::string::npos) << s->errorText->text();
    press(SPACE);  // the preview reports it too
    // -1 means that no row is being previewed. A failed preview must not claim the row, or a
    // second SPACE there would be ignored.
    EXPECT_EQ(s->instPlaying, -1);
    press(DOWN);
    EXPECT_EQ(FreeplayState::curSelected, 2);
}

TEST_F(FreeplayStateTest, PreviewPlaysTheNormalChartWhenTheDifficultyHasNoneAndOnlyOncePerRow) {
    twoWeeksAndAList();
    writeChart("dusk-run", "dusk-run");
    writeChart("gamma-song", "gamma-song-easy");
    FreeplayState::curDifficulty = 0;
    auto* s = open();
    press(SPACE);
    // instPlaying holds the row being previewed, and SPACE compares it with the selected row. Here
    // the easy chart is missing and the normal one is played.
    EXPECT_EQ(s->instPlaying, 0);
    EXPECT_EQ(PlayState::SONG.get("song").asString(), "dusk-run");
    ASSERT_TRUE(FreeplayState::vocals);
    // Flixel destroys sounds that do not persist when the state changes, so the vocals need this
    // flag to play on.
    EXPECT_TRUE(FreeplayState::vocals->persist);
    const flx::FlxSound* first = FreeplayState::vocals.get();
    press(SPACE);
    EXPECT_EQ(FreeplayState::vocals.get(), first) << "SPACE on the same row does nothing";
    FreeplayState::curSelected = 2;
    press(SPACE);
    EXPECT_EQ(s->instPlaying, 2);
    EXPECT_NE(FreeplayState::vocals.get(), first);
    FreeplayState::destroyFreeplayVocals();
    EXPECT_FALSE(FreeplayState::vocals);
    // The vocals are already gone, so a second call has nothing to destroy and must not throw.
    EXPECT_NO_THROW(FreeplayState::destroyFreeplayVocals());
}

TEST_F(FreeplayStateTest, ResetOpensTheSongFormForTheSelectedRow) {
    twoWeeksAndAList();
    FreeplayState::curSelected = 1;
    FreeplayState::curDifficulty = 2;
    auto* s = open();
    press(R);
    auto* reset = dynamic_cast<ResetScoreSubState*>(s->subState());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->song, "No Colour");
    EXPECT_EQ(reset->difficulty, 2);
    // -1 tells the form that it is about one song and not about a whole week.
    EXPECT_EQ(reset->week, -1);
    ASSERT_TRUE(reset->icon);
    EXPECT_EQ(reset->icon->getCharacter(), "dad");
}

TEST_F(FreeplayStateTest, AnEmptyListStaysUsable) {
    // No week or list has been written, so there is no row to select. Each of these keys has to
    // cope with that, and only ESCAPE leaves the menu.
    auto* s = open();
    ASSERT_TRUE(s);
    for (int key : {UP, DOWN, LEFT, SPACE, ENTER, R}) press(key);
    EXPECT_FALSE(s->subState());
    EXPECT_FALSE(leaving());
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MainMenuState>());
}

TEST_F(FreeplayStateTest, SameColourStartsNoTweenAndANewColourReplacesTheRunningOne) {
    writeFile("assets/data/freeplaySonglist.txt", "A:bf:0xFF0000FF\nB:bf:0xFF0000FF\nC:bf:0xFFFF0000\n");
    auto* s = open();
    // A and B share a colour, so there is nothing to fade. Moving on to C changes the target
    // colour and starts a tween.
    s->changeSelection(1);
    EXPECT_FALSE(s->colorTween);
    s->changeSelection(1);
    ASSERT_TRUE(s->colorTween);
    EXPECT_EQ(s->intendedColor, 0xFFFF0000u);
    // Enough steps for the tween to end. It then clears its own pointer and leaves the background
    // on exactly the target colour.
    step(62);
    EXPECT_FALSE(s->colorTween);
    EXPECT_EQ(s->bg->color, 0xFFFF0000u);
}

}  // namespace
