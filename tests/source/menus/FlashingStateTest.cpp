/*
 * Opens the flashing lights warning and checks what each answer does to ClientPrefs::flashing and
 * to the save. ENTER turns the effects on and stores that, while ESCAPE turns them off without
 * storing it. Either way the state takes only the first answer and then moves on to the main menu.
 */
#include <gtest/gtest.h>

#include "core/ClientPrefs.hpp"
#include "input/FlxKey.hpp"
#include "menus/FlashingState.hpp"
#include "save/FlxSave.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class FlashingStateTest : public MenuStatesFixture {
protected:
    void SetUp() override {
        MenuStatesFixture::SetUp();
        // Both statics outlive the state, so they are put back before and after a test.
        FlashingState::leftState = false;
        ClientPrefs::flashing = true;
    }
    void TearDown() override {
        FlashingState::leftState = false;
        ClientPrefs::flashing = true;
        MenuStatesFixture::TearDown();
    }
    FlashingState* open() {
        startGame<FlashingState>();
        settle();
        return state<FlashingState>();
    }
};

TEST_F(FlashingStateTest, ShowingItMarksTheWarningShownForTheRun) {
    open();
    EXPECT_TRUE(TitleState::flashywashyshitalreadyshowed);
}

TEST_F(FlashingStateTest, AcceptTurnsTheEffectsOnSavesAndLeavesAfterFlickerAndPause) {
    // Starts from false, so that the true seen later must come from ENTER.
    ClientPrefs::flashing = false;
    open();
    press(ENTER);
    EXPECT_TRUE(ClientPrefs::flashing);
    EXPECT_TRUE(flx::FlxG::save->data.get("flashing").asBool());
    step(80);
    EXPECT_TRUE(state<FlashingState>()) << "1 s of flicker, then 0.5 s";
    EXPECT_TRUE(stepUntil<MainMenuState>());
}

TEST_F(FlashingStateTest, BackOrBothDeclineForThisRunOnly) {
    for (auto keys : {std::vector<int>{ESCAPE}, std::vector<int>{ENTER, BACKSPACE}}) {
        // The fixture is taken down and set up by hand, so the second set of keys meets a new game
        // and an empty save.
        TearDown();
        SetUp();
        auto* s = open();
        // The keys go down before a single step, so the state sees ENTER and BACKSPACE in the same
        // frame. Declining wins over accepting.
        for (int k : keys) flx::FlxG::keys->onKeyDown(k);
        step();
        for (int k : keys) flx::FlxG::keys->onKeyUp(k);
        step();
        EXPECT_FALSE(ClientPrefs::flashing);
        EXPECT_TRUE(flx::FlxG::save->data.get("flashing").isNull()) << "not saved";
        press(ENTER);
        EXPECT_FALSE(ClientPrefs::flashing) << "keys after the choice change nothing";
        step(30);
        EXPECT_LT(s->warnText->alpha, 1) << "the warning fades";
        EXPECT_TRUE(stepUntil<MainMenuState>());
    }
}

}  // namespace
