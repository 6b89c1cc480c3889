/*
 * Runs the main menu in a headless game and follows its selection, its item list and the states it
 * leads to. The tests steer through the static curSelected, which outlives a menu instance and is
 * reset by the fixture, so it has to be set after SetUp. The credits opener is swapped for a
 * recorder during each test and put back afterwards.
 */
#include <gtest/gtest.h>

#include "core/ClientPrefs.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "save/FlxSave.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class MainMenuStateTest : public MenuStatesFixture {
protected:
    std::vector<std::string> opened;
    std::function<void(const std::string&)> savedOpener;
    void SetUp() override {
        MenuStatesFixture::SetUp();
        writeDefaultMenuCharacter();
        savedOpener = MainMenuState::openCredits;
        // Recording the address keeps the test from really opening a page, and the count shows how
        // often accept got through.
        MainMenuState::openCredits = [this](const std::string& site) { opened.push_back(site); };
        ClientPrefs::flashing = true;
    }
    void TearDown() override {
        MainMenuState::openCredits = savedOpener;
        ClientPrefs::flashing = true;
        MenuStatesFixture::TearDown();
    }
    MainMenuState* open(bool veskWeekDone) {
        // Passing false does not clear the flag, it only leaves the save as it is, so the short
        // list has to be opened before the long one.
        if (veskWeekDone) flx::FlxG::save->data.set("veskWeekDone", true);
        startGame<MainMenuState>();
        return state<MainMenuState>();
    }
    std::string selected(const MainMenuState& s) const {
        return s.optionShit[static_cast<std::size_t>(MainMenuState::curSelected)];
    }
};

TEST_F(MainMenuStateTest, FreePlayIsListedOnlyAfterTheFlagAndTheStoredIndexKeepsItsNumber) {
    auto* s = open(false);
    EXPECT_EQ(s->optionShit, (std::vector<std::string>{"story_mode", "credits", "options"}));
    EXPECT_EQ(s->menuItems->length(), 3);
    // Both checked heights fit 108 + 140 * index: 388 for index 2 and 528 for index 3.
    EXPECT_EQ(s->menuItems->members[2]->y, 388);
    MainMenuState::curSelected = 1;
    // The old game must go first, because startGame builds the new one before its assignment would
    // destroy the old. Index 1 meant credits in the short list and means freeplay in the long one.
    game.reset();
    s = open(true);
    EXPECT_EQ(s->optionShit.size(), 4u);
    EXPECT_EQ(selected(*s), "freeplay");
    EXPECT_EQ(s->menuItems->members[3]->y, 528);
    EXPECT_EQ(s->menuItems->members[3]->scrollFactor.y, 0);
}

TEST_F(MainMenuStateTest, SelectionWrapsBothWays) {
    auto* s = open(true);
    press(UP);
    EXPECT_EQ(selected(*s), "options");
    press(DOWN);
    EXPECT_EQ(selected(*s), "story_mode");
    MainMenuState::curSelected = 9;
    s->changeItem();
    EXPECT_EQ(MainMenuState::curSelected, 0) << "a stored index past the end wraps";
}

TEST_F(MainMenuStateTest, CreditsOpensThePageEachTimeAndNeverLeaves) {
    MainMenuState::curSelected = 1;
    auto* s = open(false);
    ASSERT_EQ(selected(*s), "credits");
    press(ENTER);
    // The second press counts only because the first left selectedSomethin false.
    press(ENTER);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], MainMenuState::creditsAddress);
    EXPECT_FALSE(s->selectedSomethin);
    press(DOWN);
    EXPECT_EQ(selected(*s), "options");
}

TEST_F(MainMenuStateTest, ChoosingAnItemFadesTheOthersAndSwitchesWhenItsFlickerEnds) {
    for (bool flashing : {true, false}) {
        SCOPED_TRACE(flashing ? "flashing lights on" : "off");
        // Gives each pass a fresh game inside one test. The calls stay paired, since the framework
        // ran SetUp before the loop and runs TearDown after it. The flashing preference is set
        // afterwards because SetUp turns it on.
        TearDown();
        SetUp();
        ClientPrefs::flashing = flashing;
        auto* s = open(false);
        settle();
        press(ENTER);
        EXPECT_TRUE(s->selectedSomethin);
        bool magentaShown = false;
        for (int i = 0; i < 30; ++i) {
            step();
            // Accumulated over the frames, since the flicker may have it hidden on the last one.
            magentaShown = magentaShown || s->magenta->visible;
        }
        EXPECT_EQ(magentaShown, flashing);
        EXPECT_FALSE(s->menuItems->members[1]->alive) << "faded out in 0.4 s and killed";
        // About half a second in, the chosen item is still flickering, so no fade-out has begun.
        EXPECT_FALSE(leaving());
        EXPECT_TRUE(stepUntil<StoryMenuState>());
    }
}

TEST_F(MainMenuStateTest, KeySevenOpensTheEditorsMenuAndBackTheTitle) {
    open(false);
    press(SEVEN);
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
    settle();
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MainMenuState>());
    // The fixture's reset leaves these two the other way round; they must be set before the title
    // is created.
    TitleState::lol = false;
    TitleState::initialized = true;
    press(ESCAPE);
    auto* title = stepUntil<TitleState>();
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->skippedIntro) << "a later title skips its intro at once";
}

}  // namespace
