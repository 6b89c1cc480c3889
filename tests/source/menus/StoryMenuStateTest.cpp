/*
 * Drives the story menu through a running game and checks week locks, wrap-around, the display,
 * starting a week, failed starts and the score counter. Most tests write week files first, open
 * the menu, then send keys and frame steps and read the state's fields. The chosen week and
 * difficulty are static, so tests assign them directly, in some cases before the menu exists. A
 * start hands its results to static members of PlayState, which are checked there. The lock rule
 * alone runs without a game, on parsed JSON.
 */
#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "input/FlxKey.hpp"
#include "menus/HellmodeSubstate.hpp"
#include "menus/ResetScoreSubState.hpp"
#include "menus/StoryMenuState.hpp"
#include "save/FlxSave.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class StoryMenuStateTest : public MenuStatesFixture {
protected:
    // Also called by hand between cases, after TearDown, so whatever a case relies on has to be
    // prepared here.
    void SetUp() override {
        MenuStatesFixture::SetUp();
        writeDefaultMenuCharacter();
    }
    // Three weeks: alpha (open), beta (after alpha), gamma (after beta).
    void threeWeeks(const std::string& betaExtra = "") {
        // Alpha has an empty weekBefore, so nothing can lock it. Its first song, "Dusk Run", is
        // looked up as the chart "dusk-run".
        writeWeek("alpha", R"({"songs": [["Dusk Run", "bf", [1, 2, 3]], ["Second Song", "dad", [0, 0, 0]]],
            "weekCharacters": ["dad", "bf", "gf"], "weekBackground": "stage", "weekBefore": "",
            "storyName": "First Steps", "weekName": "Week One", "startUnlocked": true})");
        // betaExtra lands just before the closing brace, so it must be empty or begin with a
        // comma.
        writeWeek("beta", R"({"songs": [["Beta Song", "bf", [1, 2, 3]]], "weekCharacters": ["dad", "bf"],
            "weekBackground": "", "weekBefore": "alpha", "storyName": "beta story", "weekName": "Week Two",
            "startUnlocked": false)" +
                              betaExtra + "}");
        writeWeek("gamma",
                  R"({"songs": [["Gamma Song", "bf", [1, 2, 3]]], "weekCharacters": ["dad", "bf", "gf"],
            "weekBackground": "stage", "weekBefore": "beta", "storyName": "Gamma", "weekName": "Week Three",
            "startUnlocked": false})");
    }
    // Statics the menu reads while it is being built, such as curWeek, have to be set before this
    // call.
    StoryMenuState* open() {
        startGame<StoryMenuState>();
        return state<StoryMenuState>();
    }
};

// A week is locked when three things hold: startUnlocked is not the boolean true, weekBefore names
// a week, and that week is not marked true in the map. An entry of false counts like no entry, a
// missing startUnlocked counts as false, and the string "true" does not unlock.
TEST(StoryMenuLockRule, LockedOnlyBehindAnUnfinishedEarlierWeek) {
    struct Case {
        const char* week;
        std::map<std::string, bool> completed;
        bool locked;
    } cases[] = {
        {R"({"weekBefore": "alpha", "startUnlocked": false})", {}, true},
        {R"({"weekBefore": "alpha", "startUnlocked": false})", {{"alpha", true}}, false},
        {R"({"weekBefore": "alpha", "startUnlocked": false})", {{"alpha", false}}, true},
        {R"({"weekBefore": "alpha"})", {{"other", true}}, true},
        {R"({"weekBefore": "alpha", "startUnlocked": true})", {}, false},
        {R"({"weekBefore": "", "startUnlocked": false})", {}, false},
        {R"({"startUnlocked": false})", {}, false},
        {R"({"weekBefore": null})", {}, false},
        {R"({"weekBefore": "alpha", "startUnlocked": "true"})", {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoryMenuState::weekIsLocked(flx::Json::parse(c.week), c.completed), c.locked) << c.week;
}

TEST_F(StoryMenuStateTest, WeeksAndDifficultiesWrapAndAStaleWeekIndexIsClamped) {
    threeWeeks();
    // 7 lies past the last index, 2. Opening the menu falls back to 0, not to the nearest valid
    // week.
    StoryMenuState::curWeek = 7;
    auto* s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(StoryMenuState::curWeek, 0);
    // With three weeks, one up from 0 wraps to 2, and one down from 2 wraps to 0.
    press(UP);
    EXPECT_EQ(StoryMenuState::curWeek, 2);
    press(DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, 0);
    EXPECT_EQ(s->txtWeekTitle->text(), "FIRST STEPS");

    StoryMenuState::curDifficulty = 0;
    // There are four difficulties, 0 to 3, so one step back from 0 gives 3 and one step on from 3
    // gives 0.
    s->changeDifficulty(-1);
    EXPECT_EQ(StoryMenuState::curDifficulty, 3);
    press(RIGHT);
    EXPECT_EQ(StoryMenuState::curDifficulty, 0);
    // The count is needed as well as the ID check: with no visible sprite the check inside the
    // loop would never run and the test would pass.
    int shown = 0;
    s->sprDifficultyGroup->forEach([&](const flx::Ref<flx::FlxSprite>& spr) {
        if (spr->visible) {
            ++shown;
            EXPECT_EQ(spr->ID, 0);
        }
    });
    EXPECT_EQ(shown, 1);
}

TEST_F(StoryMenuStateTest, ShowsTheSelectedWeeksTracksCharactersAndLocks) {
    threeWeeks();
    auto* s = open();
    // Song names are shown in upper case, each followed by a line feed, the last one included.
    EXPECT_EQ(s->txtTracklist->text(), "DUSK RUN\nSECOND SONG\n");
    EXPECT_EQ(s->grpLocks->length(), 2) << "beta and gamma";
    s->changeWeek(1);
    // Beta lists two characters, so the third slot, index 2, has no name to use.
    EXPECT_EQ(s->grpWeekCharacters->members[2]->character, std::optional<std::string>("bf"))
        << "a missing character name gives the default";
    EXPECT_FALSE(s->bgSprite->visible) << "no background: only the colour band";
    // Selector visibility and text alpha are read only after a frame has run.
    step();
    EXPECT_FALSE(s->difficultySelectors->visible) << "beta is locked";
    // Beta is selected here, yet stays at 0.6: full alpha needs a week that is both selected and
    // open.
    EXPECT_EQ(s->grpWeekText->members[1]->alpha, 0.6);
    s->changeWeek(-1);
    step();
    EXPECT_TRUE(s->difficultySelectors->visible);
    EXPECT_EQ(s->grpWeekText->members[0]->alpha, 1);
}

// Two gates stand before the week at index 1. A missing save flag refuses with a camera shake; a
// lock, asked second, refuses without one.
TEST_F(StoryMenuStateTest, TheSecondWeekNeedsTheSaveFlagBeforeItsLockCounts) {
    struct Case {
        bool flag;
        const char* betaExtra;  // beta's lock
        bool starts, shakes;
    } cases[] = {
        {false, R"(, "startUnlocked": true)", false, true},
        {false, "", false, true},  // also locked: the flag is asked first
        {true, "", false, false},  // flag but locked: refused quietly
        {true, R"(, "startUnlocked": true)", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.betaExtra) + (c.flag ? " with flag" : " without flag"));
        // The framework has already run SetUp once, so each case tears that down first. Otherwise
        // a saved flag or a started week could carry over into the next case.
        TearDown();
        SetUp();
        std::string beta = c.betaExtra;
        // A later "startUnlocked" key wins over the earlier one.
        threeWeeks(beta);
        // The chart exists in every case, so a refusal can only come from the flag or the lock.
        writeChart("beta-song", "beta-song");
        if (c.flag) flx::FlxG::save->data.set("quorvelWeekDone", true);
        StoryMenuState::curWeek = 1;
        auto* s = open();
        press(ENTER);
        EXPECT_EQ(s->selectedWeek, c.starts);
        EXPECT_EQ(flx::FlxG::cameras->main()->shaking(), c.shakes);
    }
}

TEST_F(StoryMenuStateTest, StartingAWeekLoadsItsFirstChartAndLeavesAfterASecond) {
    threeWeeks();
    // Only the "-hard" file is written, so the load succeeds only if difficulty 2 is turned into
    // that suffix.
    writeChart("dusk-run", "dusk-run-hard");
    StoryMenuState::curDifficulty = 2;
    // A leftover score that starting a week has to bring back to 0.
    PlayState::campaignScore = 55;
    auto* s = open();
    press(ENTER);
    EXPECT_TRUE(s->selectedWeek);
    EXPECT_TRUE(s->grpWeekText->members[0]->isFlashing);
    EXPECT_EQ(s->grpWeekCharacters->members[1]->animation.name(), "confirm");
    // The first song stays in the playlist although its chart is already loaded.
    EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Dusk Run", "Second Song"}));
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_EQ(PlayState::SONG.get("song").asString(), "dusk-run");
    EXPECT_EQ(PlayState::campaignScore, 0);
    press(UP);
    EXPECT_EQ(StoryMenuState::curWeek, 0) << "input stops once a week is chosen";
    // About 60 frames make a second here: 50 are too few for the switch, 12 more pass the mark.
    step(50);
    EXPECT_FALSE(leaving());
    step(12);
    EXPECT_TRUE(leaving()) << "the switch into song play starts after 1 s";
    EXPECT_EQ(Paths::currentLevel, std::optional<std::string>("shared"));
}

TEST_F(StoryMenuStateTest, TheFourthDifficultyGoesToTheNoticeAtOnceWithoutAChart) {
    threeWeeks();
    StoryMenuState::curDifficulty = 3;
    open();
    press(ENTER);
    EXPECT_EQ(PlayState::storyDifficulty, 3);
    // No chart was written, and this path does not report one as missing: SONG stays null and the
    // menu leaves during the key press, without the 1 s wait.
    EXPECT_TRUE(PlayState::SONG.isNull());
    EXPECT_TRUE(leaving());
    EXPECT_TRUE(stepUntil<HellmodeSubstate>());
}

TEST_F(StoryMenuStateTest, AMissingChartIsReportedAndTheMenuStaysUsable) {
    threeWeeks();
    auto* s = open();
    // No chart exists for alpha. The failed load must leave selectedWeek false, because a chosen
    // week blocks all further input, including the DOWN below.
    press(ENTER);
    EXPECT_FALSE(s->selectedWeek);
    EXPECT_TRUE(s->errorText->visible);
    EXPECT_NE(s->errorText->text().find("dusk-run"), std::string::npos) << s->errorText->text();
    EXPECT_FALSE(s->grpWeekText->members[0]->isFlashing);
    press(DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, 1);
    // 90 frames are well past the 1 s delay, so a switch scheduled in spite of the failure would
    // show up here.
    step(90);
    EXPECT_FALSE(leaving());
}

TEST_F(StoryMenuStateTest, NoWeeksOrAWeekWithoutSongsLeavesAUsableMenu) {
    // No week at all.
    auto* s = open();
    ASSERT_TRUE(s);
    // With an empty week list, none of these keys may index into it or choose a week.
    for (int key : {ENTER, UP, DOWN, LEFT, RIGHT}) press(key);
    EXPECT_FALSE(s->selectedWeek);
    TearDown();
    SetUp();
    writeWeek("empty",
              R"({"songs": [], "weekCharacters": [], "storyName": "Nothing", "startUnlocked": true})");
    // The earlier pointer belonged to the game that was torn down, so it is replaced before
    // further use.
    s = open();
    press(ENTER);
    EXPECT_FALSE(s->selectedWeek);
    EXPECT_EQ(s->txtTracklist->text(), "");
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MainMenuState>());
}

TEST_F(StoryMenuStateTest, ResetOpensTheWeekFormAndClosingItRefreshes) {
    threeWeeks();
    // Without a stored score, the 0 expected at the end would prove nothing.
    Highscore::saveWeekScore("alpha", 800, 1);
    auto* s = open();
    settle();
    press(R);
    auto* reset = dynamic_cast<ResetScoreSubState*>(s->subState());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->week, 0);
    // persistentUpdate decides whether the menu keeps updating beneath a substate. It is off while
    // the form is open, so the form's keys do not move the menu too.
    EXPECT_FALSE(s->persistentUpdate);
    // LEFT moves to the choice that clears the score and ENTER confirms it.
    press(LEFT);
    press(ENTER);
    step();
    EXPECT_FALSE(s->subState());
    EXPECT_TRUE(s->persistentUpdate);
    EXPECT_EQ(s->intendedScore, 0);
}

TEST_F(StoryMenuStateTest, TheScoreCountsHalfTheWayEachFrameAndSnapsNearTheEnd) {
    threeWeeks();
    auto* s = open();
    s->intendedScore = 1000;
    s->lerpScore = 0;
    // Each frame halves the gap and drops the fraction: 875 + 125 / 2 gives 937, then 937 + 63 / 2
    // gives 968. From 984 the next half step would be 992, only 8 short, so the counter jumps to
    // 1000.
    const int expected[] = {500, 750, 875, 937, 968, 984, 1000};
    for (int v : expected) {
        step();
        EXPECT_EQ(s->lerpScore, v);
    }
    EXPECT_EQ(s->scoreText->text(), "WEEK SCORE:1000");
}

}  // namespace
