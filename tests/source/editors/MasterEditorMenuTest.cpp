/*
 * Drives the editors' menu in a headless game with simulated keys and checks what it selects,
 * opens and returns to. The fixture starts a fresh game on the menu, and the tests then press keys
 * and step frames until the expected state is current. State pointers belong to the running game,
 * so a test that starts another game has to fetch its pointer again.
 */
#include "editors/MasterEditorMenu.hpp"

#include <gtest/gtest.h>

#include "editors/CharacterEditorState.hpp"
#include "editors/ChartingState.hpp"
#include "editors/DialogueCharacterEditorState.hpp"
#include "editors/DialogueEditorState.hpp"
#include "editors/MenuCharacterEditorState.hpp"
#include "editors/WeekEditorState.hpp"
#include "input/FlxKey.hpp"
#include "objects/Character.hpp"
#include "sound/FlxSound.hpp"
#include "source/menus/MenuStatesFixture.hpp"

namespace {

using namespace flx::FlxKey;

class MasterEditorMenuTest : public MenuStatesFixture {
protected:
    // Null when the current state is not the menu, which is why the tests assert on the result
    // before using it.
    MasterEditorMenu* open() {
        startGame<MasterEditorMenu>();
        settle();
        return state<MasterEditorMenu>();
    }
    std::string selected(const MasterEditorMenu& m) const { return m.options[std::size_t(m.curSelected)]; }
};

TEST_F(MasterEditorMenuTest, FiveItemsInOrderAndTheSelectionWraps) {
    auto* m = open();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->options, (std::vector<std::string>{"Week Editor", "Menu Character Editor", "Dialogue Editor",
                                                    "Dialogue Portrait Editor", "Character Editor"}));
    ASSERT_EQ(m->grpTexts->members.size(), 5u);
    EXPECT_EQ(selected(*m), "Week Editor");
    press(UP);
    EXPECT_EQ(selected(*m), "Character Editor");
    // The chosen item is opaque and the others are dimmed. An item's targetY is its index minus
    // the selected index, so item 0 with item 4 selected gives 0 - 4 = -4.
    EXPECT_EQ(m->grpTexts->members[4]->alpha, 1);
    EXPECT_EQ(m->grpTexts->members[0]->alpha, 0.6);
    EXPECT_EQ(m->grpTexts->members[0]->targetY, -4);
    press(DOWN);
    EXPECT_EQ(selected(*m), "Week Editor");
    press({UP, DOWN});
    EXPECT_EQ(selected(*m), "Week Editor") << "up and down together cancel out";
}

// Being a plain function template, each instantiation has an address of the same type, so the case
// table below can hold one check per editor.
template <class S>
bool isState() {
    return dynamic_cast<S*>(flx::FlxG::state()) != nullptr;
}

TEST_F(MasterEditorMenuTest, EachItemOpensItsEditorAndEscapeComesBack) {
    struct Case {
        // Number of DOWN presses from the first item, which equals the item's index in the menu's
        // list.
        int downs;
        bool (*opened)();
        const char* name;
    };
    const Case cases[] = {
        {0, isState<WeekEditorState>, "WeekEditorState"},
        {1, isState<MenuCharacterEditorState>, "MenuCharacterEditorState"},
        {2, isState<DialogueEditorState>, "DialogueEditorState"},
        {3, isState<DialogueCharacterEditorState>, "DialogueCharacterEditorState"},
        {4, isState<CharacterEditorState>, "CharacterEditorState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* m = open();
        ASSERT_TRUE(m);
        for (int i = 0; i < c.downs; ++i) press(DOWN);
        press(ENTER);
        // The switch takes a number of frames, so the loop steps until the editor is current and
        // gives up after 240 frames rather than hanging.
        for (int i = 0; i < 240 && !c.opened(); ++i) step();
        ASSERT_TRUE(c.opened());
        // Applies to the last case alone: for the other editors the cast yields null and the block
        // is skipped.
        if (auto* ce = state<CharacterEditorState>()) {
            EXPECT_EQ(ce->daAnim, Character::DEFAULT_CHARACTER);
            EXPECT_FALSE(ce->goToPlayState);
        }
        settle();
        press(ESCAPE);
        EXPECT_TRUE(stepUntil<MasterEditorMenu>());
    }
}

TEST_F(MasterEditorMenuTest, OpeningAnEditorTurnsTheMusicDownOnlyWhenThereIsMusic) {
    auto* m = open();
    ASSERT_TRUE(m);
    // The first half depends on silence, so a fixture that started music by itself would be caught
    // here.
    ASSERT_FALSE(flx::FlxG::sound->music);
    press(ENTER);
    EXPECT_TRUE(stepUntil<WeekEditorState>()) << "no music: nothing to turn down, no crash";

    game.reset();
    m = open();
    flx::FlxG::sound->music = flx::make<flx::FlxSound>();
    flx::FlxG::sound->music->setVolume(0.7);
    press(ENTER);
    // Checked straight after the key press, without waiting for the editor: the volume has dropped
    // from 0.7 to 0 while the menu is on its way out.
    EXPECT_EQ(flx::FlxG::sound->music->volume(), 0);
}

TEST_F(MasterEditorMenuTest, BackLeadsToTheMainMenu) {
    writeDefaultMenuCharacter();
    open();
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MainMenuState>());
}

TEST_F(MasterEditorMenuTest, EditorsAreReachedByName) {
    for (const char* name :
         {"MasterEditorMenu", "ChartingState", "CharacterEditorState", "WeekEditorState",
          "MenuCharacterEditorState", "DialogueEditorState", "DialogueCharacterEditorState"}) {
        SCOPED_TRACE(name);
        // Creates each state from its name without switching to it, so a name that the factory
        // does not know yields null and fails under its own trace.
        EXPECT_TRUE(MusicBeatState::makeState(name));
    }
    EXPECT_EQ(ChartingState::GRID_SIZE, 40);
    EXPECT_EQ(ChartingState::noteTypeList.size(), 10u);
}

}  // namespace
