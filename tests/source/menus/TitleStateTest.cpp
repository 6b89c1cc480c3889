/*
 * Checks the title screen from the splitting of its intro text to the state it leaves for. Static
 * flags of TitleState outlive a single screen and decide what the next one does: hand over to the
 * prologue, play the intro, skip it or go to the warning. Most tests therefore open the title
 * through a helper that clears the first-entry flag, then drive it with keys, frames or beats set
 * by hand. Intro lines are read back from the text group on screen.
 */
#include <gtest/gtest.h>

#include "cutscenes/PrologueState.hpp"
#include "input/FlxKey.hpp"
#include "menus/FlashingState.hpp"
#include "menus/TitleState.hpp"
#include "objects/Alphabet.hpp"
#include "save/FlxSave.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

using Lines = std::vector<std::vector<std::string>>;

TEST(TitleIntroText, LinesSplitAtLineFeedsAndEveryDoubleDash) {
    // A line feed ends an entry and a double dash splits it into parts. Empty pieces are kept:
    // "a--b\n" gives a second entry with one empty part, "--x" starts with an empty part, and
    // empty text is one entry with one empty part.
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a--b\nc--d", {{"a", "b"}, {"c", "d"}}}, {"solo", {{"solo"}}},           {"", {{""}}},
        {"a--b--c", {{"a", "b", "c"}}},           {"a--b\n", {{"a", "b"}, {""}}}, {"--x", {{"", "x"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleState::splitIntroText(c.text), c.lines) << c.text;
}

class TitleStateTest : public MenuStatesFixture {
protected:
    // Clearing lol makes the title build itself at once. Left as the fixture has it, the first
    // entry would go to the prologue.
    TitleState* openTitle() {
        TitleState::lol = false;
        startGame<TitleState>();
        return state<TitleState>();
    }
    // The intro lines on screen now, top to bottom, with their y.
    static std::vector<std::pair<std::string, double>> introLines(const TitleState& s) {
        std::vector<std::pair<std::string, double>> out;
        // Members that are not Alphabet objects, and empty slots, give a null cast and are left
        // out.
        for (const auto& m : s.textGroup->members)
            if (auto* a = dynamic_cast<Alphabet*>(m.get())) out.emplace_back(a->text, a->y);
        return out;
    }
    // Close to 1 just after a flash starts and falling as it fades, so a test can tell which flash
    // is running and how far it is.
    double flashAlpha() const { return flx::FlxG::cameras->main()->flashAlpha(); }
};

TEST_F(TitleStateTest, IntroTextComesFromThePackageNeverFromMods) {
    writeFile("assets/data/introText.txt", "packaged--pair");
    // Same relative name but other words, so the result shows which of the two files was read.
    writeFile("mods/data/introText.txt", "mod--pair");
    writeFile("manifest/default.json", R"({"assets": [{"path": "assets/data/introText.txt"}]})");
    // Has to be registered before the title opens, since curWacky is filled from this text. With
    // one entry in the file, the pick can have only one result.
    flx::Assets::registerLibraryFromManifest("default", (root / "manifest/default.json").string());
    auto* s = openTitle();
    EXPECT_EQ(s->getIntroTextShit(), (Lines{{"packaged", "pair"}}));
    EXPECT_EQ(s->curWacky, (std::vector<std::string>{"packaged", "pair"}));
}

TEST_F(TitleStateTest, TheFirstEntryOfARunLoadsThenHandsOverToThePrologue) {
    flx::FlxG::save->data.set("weekCompleted", flx::Dynamic::record({{"alpha", true}}));
    // Starts the state directly, not through openTitle, so lol is not cleared and this counts as
    // the first entry.
    startGame<TitleState>();
    EXPECT_TRUE(StoryMenuState::weekCompleted["alpha"]);
    EXPECT_FALSE(state<TitleState>()->credGroup) << "nothing of the title is built";
    EXPECT_FALSE(flx::FlxG::sound->music);
    // Without a prologue video the prologue comes straight back.
    ASSERT_TRUE(stepUntil<PrologueState>());
    // This is a second title object. It finds lol cleared, so it builds the screen and plays the
    // intro.
    auto* title = stepUntil<TitleState>();
    ASSERT_TRUE(title);
    EXPECT_FALSE(TitleState::lol);
    EXPECT_TRUE(TitleState::initialized);
    EXPECT_FALSE(title->skippedIntro);
    ASSERT_TRUE(flx::FlxG::sound->music) << "one of the menu variations, from silence";
}

TEST_F(TitleStateTest, TheBeatScriptBuildsAndClearsTheIntroLines) {
    auto* s = openTitle();
    // Replaces the picked line with fixed parts, so beats 9 and 11 have known text.
    s->curWacky = {"first part", "second part"};
    using L = std::vector<std::pair<std::string, double>>;
    // Rows run in order because lines pile up until a beat clears them. Within a group each line
    // stands 60 below the last, as in 245, 305, 365. Beat 2 adds nothing, and the logo shows at
    // beat 7 only.
    struct Step {
        int beat;
        L lines;
        bool logo;
    } script[] = {
        {1, {{"Trelk Engine by", 245}}, false},
        {2, {{"Trelk Engine by", 245}}, false},
        {3, {{"Trelk Engine by", 245}, {"Corwin Vale", 305}, {"Tamberlyn", 365}}, false},
        {4, {}, false},
        {5, {{"This is a mod to", 140}}, false},
        {7, {{"This is a mod to", 140}, {"This game right below lol", 200}}, true},
        {8, {}, false},
        {9, {{"first part", 200}}, false},
        {11, {{"first part", 200}, {"second part", 260}}, false},
        {12, {}, false},
        {13, {{"ZRK", 200}}, false},
        {14, {{"ZRK", 200}, {"Velvet", 260}}, false},
        {15, {{"ZRK", 200}, {"Velvet", 260}, {"Quarry", 320}}, false},
    };
    for (const auto& st : script) {
        // The beat is set by hand, so the script runs without depending on the music's position.
        s->curBeat = st.beat;
        s->beatHit();
        EXPECT_EQ(introLines(*s), st.lines) << "beat " << st.beat;
        EXPECT_EQ(s->logoSpr->visible, st.logo) << "beat " << st.beat;
        EXPECT_FALSE(s->skippedIntro);
    }
    s->curBeat = 16;
    s->beatHit();
    EXPECT_TRUE(s->skippedIntro);
    EXPECT_FALSE(s->members.end() != std::find(s->members.begin(), s->members.end(), s->credGroup))
        << "the black layer and its lines are gone";
    // Once the screen is being left the script stays silent.
    TitleState::closedState = true;
    // Empties the text group first, so a line at beat 1, which did add one earlier, could only
    // come from the call below.
    s->deleteCoolText();
    s->curBeat = 1;
    s->beatHit();
    EXPECT_TRUE(introLines(*s).empty());
}

TEST_F(TitleStateTest, EnterFirstSkipsTheIntroThenAcceptsOnALaterPress) {
    // The warning comes up only if no flashing choice is saved and it was not shown in this run. A
    // saved false is a choice too, so it leads to the main menu just like true.
    struct Case {
        flx::Dynamic savedFlashing;
        bool shownThisRun;
        bool toWarning;
    } cases[] = {
        {flx::Dynamic(), false, true},
        {flx::Dynamic(false), false, false},
        {flx::Dynamic(true), false, false},
        {flx::Dynamic(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedFlashing.asString() + (c.shownThisRun ? " shown" : ""));
        TearDown();
        SetUp();
        // The null case leaves the key out of the save altogether.
        if (!c.savedFlashing.isNull()) flx::FlxG::save->data.set("flashing", c.savedFlashing);
        TitleState::flashywashyshitalreadyshowed = c.shownThisRun;
        auto* s = openTitle();
        press(ENTER);
        EXPECT_TRUE(s->skippedIntro);
        EXPECT_FALSE(s->transitioning) << "the same press does not accept";
        EXPECT_GT(flashAlpha(), 0.9);
        press(ENTER);
        EXPECT_TRUE(s->transitioning);
        EXPECT_EQ(s->titleText->animation.name(), "");  // no atlas here: nothing to play
        // 55 frames fall short of the 1 s wait, and 10 more pass it.
        step(55);
        EXPECT_FALSE(leaving()) << "the switch waits 1 s";
        step(10);
        EXPECT_TRUE(leaving());
        EXPECT_TRUE(TitleState::closedState);
        if (c.toWarning)
            EXPECT_TRUE(stepUntil<FlashingState>());
        else
            EXPECT_TRUE(stepUntil<MainMenuState>());
    }
}

TEST_F(TitleStateTest, AcceptingDuringTheSkipFlashLetsThatFlashFinish) {
    openTitle();
    press(ENTER);
    step(28);
    press(ENTER);
    // A third of the 4 s flash has passed by now, leaving alpha near 0.67. A 1 s flash begun at
    // the second ENTER would be down to about 0.2, so 0.5 tells them apart.
    step(48);  // 80 frames after the 4 s flash began; a new 1 s flash would be nearly gone
    EXPECT_GT(flashAlpha(), 0.5);
}

TEST_F(TitleStateTest, TheKeySequenceAfterTheIntroTogglesTheEggFlagAndRestarts) {
    auto* s = openTitle();
    press(X);  // during the intro: not counted
    press(ENTER);
    press(X);
    EXPECT_FALSE(s->transitioning);
    // A breaks the run begun by the X before it. The sequence is two X presses in a row, so the
    // next X starts over and the one after it completes the pair.
    press(A);
    press(X);
    EXPECT_FALSE(s->transitioning) << "A, X is not the sequence";
    press(X);
    EXPECT_TRUE(s->transitioning);
    EXPECT_NE(lastOutput.find("Easter egg triggered!"), std::string::npos);
    EXPECT_TRUE(flx::FlxG::save->data.get("tomviEasterEgg").asBool());
    // The key buffer is emptied when the sequence fires, so the next toggle needs two new presses.
    EXPECT_TRUE(s->lastKeysPressed.empty());
    // ENTER during the restart must not turn it into an accept: the next state is still a title
    // screen.
    press(ENTER);
    step(58);
    auto* again = stepUntil<TitleState>();
    // The old screen is a TitleState too, so stepUntil may return it at once. Comparing addresses
    // and stepping up to 10 more frames finds the new one.
    for (int i = 0; i < 10 && again == s; ++i) {
        step();
        again = state<TitleState>();
    }
    ASSERT_TRUE(again);
    EXPECT_NE(again, s) << "a new title screen";
    EXPECT_FALSE(leaving());
    // The restarted screen opens with the intro already skipped, so the X presses below count
    // without an ENTER first.
    EXPECT_TRUE(again->skippedIntro);
    // Firing again flips the flag back.
    press(X);
    press(X);
    EXPECT_FALSE(flx::FlxG::save->data.get("tomviEasterEgg").asBool());
}

}  // namespace
