/*
 * Drives a whole game whose state is the options menu, through real frames and key events, and
 * checks the list, the pages it opens, what closing them saves and the way back to the main menu.
 * Every test begins in a running game built by start(); tap() and open() step that game, so the
 * menu and its open page update together as in play. Selections and settings are statics that
 * outlive a game, which is why SetUp resets the former and TearDown puts back the latter. The
 * restart test goes further: it drops the game and reads the save slots from disk again.
 */
#include "menus/OptionsState.hpp"

#include <filesystem>

#include "app/FlxGame.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/ControlsSubstate.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/NotesSubstate.hpp"
#include "menus/PreferencesSubstate.hpp"
#include "source/menus/OptionsStateFixture.hpp"

namespace {

namespace Key = flx::FlxKey;
using flx::FlxTransitionableState;

class OptionsStateTest : public OptionsStateFixture {
protected:
    std::unique_ptr<flx::FlxGame> game;
    // Copied when the fixture object is built, before SetUp runs, so TearDown can put back the
    // values from before the test.
    bool downScroll = ClientPrefs::downScroll;
    std::vector<std::vector<int>> arrowHSV = ClientPrefs::arrowHSV;

    void SetUp() override {
        OptionsStateFixture::SetUp();
        OptionsState::curSelected = 0;
        ControlsSubstate::curSelected = 1;
        ControlsSubstate::curAlt = false;
        NotesSubstate::curSelected = NotesSubstate::typeSelected = 0;
        // Comes last because a new menu highlights whatever row curSelected holds at that moment.
        start();
    }
    void TearDown() override {
        // The game goes first, while the sound front end that the base fixture frees is still
        // there.
        game.reset();
        ClientPrefs::downScroll = downScroll;
        ClientPrefs::arrowHSV = arrowHSV;
        FlxTransitionableState::skipNextTransIn = FlxTransitionableState::skipNextTransOut = false;
        OptionsStateFixture::TearDown();
    }
    // A new game whose first state is the options menu, without the fade.
    void start() {
        // Destroyed explicitly, because the assignment below would build the second game before it
        // released the first.
        game.reset();
        FlxTransitionableState::skipNextTransOut = true;
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<OptionsState>()); });
        game->step(DT);
    }
    // The cast is unchecked, so this may be called only while the options menu is the current
    // state.
    OptionsState& menu() { return *static_cast<OptionsState*>(flx::FlxG::state()); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) game->step(DT);
    }
    // Press and release get a step each, so the key counts as newly pressed once per tap and
    // tapping it again registers again.
    void tap(int key) {
        flx::FlxG::keys->onKeyDown(key);
        frames();
        flx::FlxG::keys->onKeyUp(key);
        frames();
    }
    // Opens an entry's page and lets its first frames pass.
    void open(int entry) {
        OptionsState::curSelected = entry;
        tap(Key::ENTER);
        frames(6);
    }
    // A new run: the save slots read back from disk, the settings at their
    // defaults, player 1's keys as a fresh start makes them.
    void restart() {
        game.reset();
        flx::FlxSave::resetAll();
        flx::FlxSave::initShared();
        flx::FlxG::save->bind("jamble", "harlowpine77");
        // These values differ from the ones the test chose, so only loadPrefs() below can bring
        // the choices back.
        ClientPrefs::downScroll = false;
        ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        ClientPrefs::lastControls = ClientPrefs::defaultKeys;
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::loadPrefs();
    }
    static double alphaOf(OptionsState& m, int i) {
        return m.grpOptions->members[static_cast<std::size_t>(i)]->alpha;
    }
};

TEST_F(OptionsStateTest, EntriesSitAboutTheCentreAndTheSelectionWraps) {
    OptionsState& m = menu();
    ASSERT_EQ(m.grpOptions->length(), 3);
    // Rows lie 100 pixels apart, and the middle one has its centre at 360, half the window's 720.
    const double y0 = m.grpOptions->members[0]->y, y1 = m.grpOptions->members[1]->y;
    EXPECT_NEAR(y1 - y0, 100, 1e-6);
    EXPECT_NEAR(m.grpOptions->members[2]->y - y1, 100, 1e-6);
    EXPECT_NEAR(y1 + m.grpOptions->members[1]->height / 2, 360, 1e-6);

    tap(Key::UP);
    EXPECT_EQ(OptionsState::curSelected, 2);
    EXPECT_DOUBLE_EQ(alphaOf(m, 2), 1.0);
    EXPECT_DOUBLE_EQ(alphaOf(m, 0), 0.6);
    tap(Key::DOWN);
    EXPECT_EQ(OptionsState::curSelected, 0);

    tap(Key::DOWN);
    start();  // a later visit in the same run
    EXPECT_EQ(OptionsState::curSelected, 1);
    EXPECT_DOUBLE_EQ(alphaOf(menu(), 1), 1.0);
    EXPECT_DOUBLE_EQ(alphaOf(menu(), 0), 0.6);
}

TEST_F(OptionsStateTest, EachEntryOpensItsPageAndClosingShowsTheListAgain) {
    struct Case {
        int entry;
        bool (*isPage)(flx::FlxSubState*);
    } cases[] = {
        {0, [](flx::FlxSubState* s) { return dynamic_cast<NotesSubstate*>(s) != nullptr; }},
        {1, [](flx::FlxSubState* s) { return dynamic_cast<ControlsSubstate*>(s) != nullptr; }},
        {2, [](flx::FlxSubState* s) { return dynamic_cast<PreferencesSubstate*>(s) != nullptr; }},
    };
    for (const auto& c : cases) {
        open(c.entry);
        ASSERT_TRUE(c.isPage(menu().subState())) << c.entry;
        // The list stays in place under an open page and is hidden by alpha alone, so closing has
        // to restore 1.0 for the chosen entry and 0.6 for the others.
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(alphaOf(menu(), i), 0.0) << c.entry;

        tap(Key::ESCAPE);
        frames();
        EXPECT_EQ(menu().subState(), nullptr) << c.entry;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(alphaOf(menu(), i), i == c.entry ? 1.0 : 0.6) << c.entry;
    }
}

TEST_F(OptionsStateTest, ClosingAPageWritesTheSaveEvenWithoutChanges) {
    const auto dir = std::filesystem::path(flx::FlxSave::dataHome()) / "harlowpine77";
    // Without these two checks a file left by an earlier run would let the test pass.
    ASSERT_FALSE(std::filesystem::exists(dir / "jamble.json"));
    ASSERT_FALSE(std::filesystem::exists(dir / "controls.json"));
    open(0);
    tap(Key::ESCAPE);
    frames();
    EXPECT_TRUE(std::filesystem::exists(dir / "jamble.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "controls.json"));
}

TEST_F(OptionsStateTest, SettingsChangedOnThePagesHoldAcrossARestart) {
    ClientPrefs::downScroll = false;
    // Preferences: tick "Downscroll".
    open(2);
    PreferencesSubstate::curSelected = 8;
    static_cast<PreferencesSubstate*>(menu().subState())->changeSelection();
    tap(Key::ENTER);
    tap(Key::ESCAPE);
    frames();
    // Note colours: lane 0's hue up by 3.
    open(0);
    tap(Key::ENTER);
    for (int i = 0; i < 3; ++i) tap(Key::RIGHT);
    tap(Key::ESCAPE);  // ends editing
    tap(Key::ESCAPE);  // closes
    frames();
    // Key bindings: "Left" first key to J.
    open(1);
    // SetUp left the controls page on row 1 with curAlt false, which is the first key of "Left".
    // ENTER starts the rebinding and the next key pressed becomes the new one.
    tap(Key::ENTER);
    tap(Key::J);
    tap(Key::ESCAPE);
    frames();
    ASSERT_EQ(menu().subState(), nullptr);
    ASSERT_TRUE(ClientPrefs::downScroll);
    ASSERT_EQ(ClientPrefs::arrowHSV[0][0], 3);

    restart();
    EXPECT_TRUE(ClientPrefs::downScroll);
    EXPECT_EQ(ClientPrefs::arrowHSV[0][0], 3);
    EXPECT_EQ(ClientPrefs::lastControls[0], Key::J);
    // The rebuilt controls have to answer to J as well, not just the stored key list.
    frame({Key::J});
    EXPECT_TRUE(controls().get_NOTE_LEFT_P());
    frame({}, {Key::J});
}

TEST_F(OptionsStateTest, BackReturnsToTheMainMenu) {
    ASSERT_TRUE(OptionsState::menuBG);
    EXPECT_EQ(OptionsState::menuBG->color & 0xFFFFFFu, 0xEA71FDu);
    // With the transition skipped, two frames are enough to reach the main menu.
    FlxTransitionableState::skipNextTransIn = true;
    flx::FlxG::keys->onKeyDown(Key::ESCAPE);
    frames(2);
    flx::FlxG::keys->onKeyUp(Key::ESCAPE);
    EXPECT_NE(dynamic_cast<MainMenuState*>(flx::FlxG::state()), nullptr);
    // The background went with the menu.
    EXPECT_FALSE(OptionsState::menuBG);
}

}  // namespace
