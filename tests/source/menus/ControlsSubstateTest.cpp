/*
 * Opens the key binding page, drives it with key presses and checks both what it shows and what
 * the controls then answer to. The page edits a list of its own, controlArray, which holds two
 * keys for each action, and passes it to ClientPrefs::lastControls when it is left with ESCAPE or
 * BACKSPACE. The selected row and column are static, so they outlive a page and the tests can set
 * them directly. Rows and keys are numbered apart, because headers and blank rows count as rows
 * but have no keys.
 */
#include "menus/ControlsSubstate.hpp"

#include "core/ClientPrefs.hpp"
#include "core/InputFormatter.hpp"
#include "input/FlxKey.hpp"
#include "source/menus/OptionsStateFixture.hpp"

namespace {

namespace Key = flx::FlxKey;

class ControlsSubstateTest : public OptionsStateFixture {
protected:
    void SetUp() override {
        OptionsStateFixture::SetUp();
        // A page leaves its selection behind in these statics. Without this reset a test would
        // start wherever the one before it stopped; row 1 is the first that can be selected, as
        // row 0 is a header.
        ControlsSubstate::curSelected = 1;
        ControlsSubstate::curAlt = false;
    }

    static std::vector<std::string> keyTexts(ControlsSubstate& page) {
        std::vector<std::string> out;
        for (const auto& t : page.grpInputs) out.push_back(t->text);
        return out;
    }
    // Selects a row and column, then asks to rebind it.
    static void startRebind(ControlsSubstate& page, int row, bool alt) {
        ControlsSubstate::curSelected = row;
        ControlsSubstate::curAlt = alt;
        // Called without a step, so the row stays as set above. The ENTER that follows starts the
        // rebinding of that row and column.
        page.changeSelection();
        hold(page, Key::ENTER);
    }
    // Reads the action between the frame that presses the key and the one that releases it. The
    // release matters because a key left down would spoil the next call, and some tests ask about
    // several keys in a row.
    bool noteLeftAnswersTo(int key) {
        frame({key});
        const bool on = controls().get_NOTE_LEFT_P();
        frame({}, {key});
        return on;
    }
};

TEST_F(ControlsSubstateTest, RowsAndTheirKeyTexts) {
    auto page = flx::make<ControlsSubstate>();
    ASSERT_EQ(page->optionShit.size(), 18u);
    EXPECT_EQ(page->optionShit[0], "NOTES");
    EXPECT_EQ(page->optionShit[7], "Left ");
    EXPECT_EQ(page->optionShit[17], "Reset to Default Keys");
    ASSERT_EQ(page->grpInputs.size(), 24u);
    // Keys lie in pairs: n / 2 is the action and n % 2 the column. For n = 5 that is action 2,
    // second column.
    for (std::size_t n = 0; n < 24; ++n) {
        const auto& text = page->grpInputs[n];
        EXPECT_EQ(text->text, InputFormatter::getKeyName(ClientPrefs::lastControls[n])) << n;
        EXPECT_EQ(text->isAlt, n % 2 == 1) << n;
        // Each pair follows its action's label, in row order.
        ASSERT_TRUE(text->sprTracker);
        EXPECT_EQ(static_cast<Alphabet*>(text->sprTracker.get())->text, ClientPrefs::keyBinds[n / 2].label)
            << n;
    }
    // The selected key is bright, its neighbour in the other column dim.
    EXPECT_DOUBLE_EQ(page->grpInputs[0]->alpha, 1.0);
    EXPECT_DOUBLE_EQ(page->grpInputs[1]->alpha, 0.6);
}

TEST_F(ControlsSubstateTest, SelectionSkipsHeadersAndBlanksAndWraps) {
    struct Case {
        // Rows 0, 5, 6, 11 and 16 cannot be selected. A step that lands on one goes on in the same
        // direction, so 4 by 1 passes 5 and 6 and ends on 7, and 1 by -1 passes the header at 0
        // and wraps to the last row, 17.
        int from, change, to;
    } cases[] = {{1, -1, 17}, {17, 1, 1}, {4, 1, 7}, {7, -1, 4}, {10, 1, 12}, {15, 1, 17}};
    auto page = flx::make<ControlsSubstate>();
    for (const auto& c : cases) {
        ControlsSubstate::curSelected = c.from;
        page->changeSelection(c.change);
        EXPECT_EQ(ControlsSubstate::curSelected, c.to) << c.from << " by " << c.change;
    }
}

TEST_F(ControlsSubstateTest, ReopeningKeepsRowAndColumn) {
    {
        // The inner block lets go of this page before the second one is built, so the selection
        // can only have come through the statics.
        auto page = flx::make<ControlsSubstate>();
        settle(*page);
        hold(*page, Key::DOWN);   // "Down"
        hold(*page, Key::RIGHT);  // second column
    }
    auto again = flx::make<ControlsSubstate>();
    EXPECT_EQ(ControlsSubstate::curSelected, 2);
    EXPECT_TRUE(ControlsSubstate::curAlt);
    // Row 2 is the second action, index 1, and the second column adds one: 1 * 2 + 1 = 3.
    EXPECT_EQ(again->getSelectedKey(), 3);
    EXPECT_DOUBLE_EQ(again->grpInputs[3]->alpha, 1.0);
    EXPECT_DOUBLE_EQ(again->grpInputs[2]->alpha, 0.6);
}

TEST_F(ControlsSubstateTest, RebindingAppliesOnlyWhenLeft) {
    auto page = flx::make<ControlsSubstate>();
    settle(*page);
    startRebind(*page, 1, false);
    ASSERT_EQ(page->rebindingKey, 0);
    // The old key text is hidden while the page waits for a new key, and shown again once the wait
    // ends.
    EXPECT_FALSE(page->grpInputs[0]->visible);

    hold(*page, Key::K);
    EXPECT_EQ(page->rebindingKey, -1);
    EXPECT_EQ(page->controlArray[0], Key::K);
    EXPECT_EQ(page->grpInputs[0]->text, "K");
    EXPECT_TRUE(page->grpInputs[0]->visible);
    // Nothing reaches the actions before BACK.
    EXPECT_EQ(ClientPrefs::lastControls[0], Key::A);
    EXPECT_FALSE(noteLeftAnswersTo(Key::K));

    // Leaving hands the edited list over. K has replaced A at index 0, while LEFT at index 1 was
    // not touched and still answers.
    hold(*page, Key::ESCAPE);
    EXPECT_EQ(ClientPrefs::lastControls[0], Key::K);
    EXPECT_TRUE(noteLeftAnswersTo(Key::K));
    EXPECT_TRUE(noteLeftAnswersTo(Key::LEFT));
    EXPECT_FALSE(noteLeftAnswersTo(Key::A));
}

TEST_F(ControlsSubstateTest, TheOtherKeyOfTheSameActionGivesWayOthersDoNot) {
    auto page = flx::make<ControlsSubstate>();
    settle(*page);
    // "Left" first key to its own second key (LEFT): the second column empties.
    startRebind(*page, 1, false);
    hold(*page, Key::LEFT);
    EXPECT_EQ(page->controlArray[0], Key::LEFT);
    // -1 stands for no key and is shown as "---".
    EXPECT_EQ(page->controlArray[1], -1);
    EXPECT_EQ(page->grpInputs[1]->text, "---");

    // "Left" second key to S, which "Down" uses: both keep it.
    startRebind(*page, 1, true);
    hold(*page, Key::S);
    // Indexes 1 and 2 belong to different actions (1 / 2 = 0, 2 / 2 = 1), so neither is cleared.
    // Only the two keys of one action have to differ.
    EXPECT_EQ(page->controlArray[1], Key::S);
    EXPECT_EQ(page->controlArray[2], Key::S);

    hold(*page, Key::BACKSPACE);
    // One press of S has to reach both actions in the same frame.
    frame({Key::S});
    EXPECT_TRUE(controls().get_NOTE_LEFT_P());
    EXPECT_TRUE(controls().get_NOTE_DOWN_P());
    frame({}, {Key::S});
}

TEST_F(ControlsSubstateTest, WaitingGivesUpAfterFiveSeconds) {
    auto page = flx::make<ControlsSubstate>();
    settle(*page);
    startRebind(*page, 13, true);  // "Accept", ENTER
    ASSERT_EQ(page->rebindingKey, 19);
    // Counted after the rebind has begun, so the sounds of selecting the row and pressing ENTER
    // are left out.
    const int before = soundsPlayed();

    run(*page, 9, 0.5);  // 4.5 s
    EXPECT_EQ(page->rebindingKey, 19);
    EXPECT_FALSE(page->grpInputs[19]->visible);

    // Two more steps bring the wait to 5.5 s, past the limit. Giving up plays one sound and leaves
    // the old key, ENTER, in the list.
    run(*page, 2, 0.5);
    EXPECT_EQ(page->rebindingKey, -1);
    EXPECT_TRUE(page->grpInputs[19]->visible);
    EXPECT_EQ(page->controlArray[19], Key::ENTER);
    EXPECT_EQ(soundsPlayed(), before + 1);
}

TEST_F(ControlsSubstateTest, KeysThatNavigateOrLeaveCanBeBoundWhileWaiting) {
    for (int key : {Key::ESCAPE, Key::ENTER, Key::BACKSPACE, Key::UP}) {
        // A page fills its list from lastControls when it is built, so this line makes each round
        // start from the defaults.
        ClientPrefs::lastControls = ClientPrefs::defaultKeys;
        auto page = flx::make<ControlsSubstate>();
        settle(*page);
        startRebind(*page, 12, true);  // "Reset", no second key
        // A waiting page takes the next key as the binding before it looks at navigation.
        // Otherwise UP would move the row and ESCAPE or BACKSPACE would close the page instead of
        // being stored at index 17.
        hold(*page, key);
        EXPECT_EQ(page->controlArray[17], key) << key;
        EXPECT_EQ(page->rebindingKey, -1) << key;
        EXPECT_EQ(ControlsSubstate::curSelected, 12) << key;
        // BACK was not handled: nothing applied.
        EXPECT_EQ(ClientPrefs::lastControls, ClientPrefs::defaultKeys) << key;
    }
}

TEST_F(ControlsSubstateTest, ResetToDefaultKeysShowsTheDefaultsAndWaitsForBack) {
    // Only the first two actions differ from the defaults. The list has a -1 as well, so the reset
    // must also fill an empty place.
    ClientPrefs::reloadControls(
        {Key::J, Key::K,    Key::L,     -1,         Key::W,         Key::UP,     Key::D,     Key::RIGHT,
         Key::A, Key::LEFT, Key::S,     Key::DOWN,  Key::W,         Key::UP,     Key::D,     Key::RIGHT,
         Key::Q, Key::E,    Key::SPACE, Key::ENTER, Key::BACKSPACE, Key::ESCAPE, Key::ENTER, Key::ESCAPE});
    // Kept as a copy, to show further down that the reset has not touched lastControls.
    const std::vector<int> custom = ClientPrefs::lastControls;
    auto page = flx::make<ControlsSubstate>();
    settle(*page);
    ControlsSubstate::curSelected = 17;
    page->changeSelection();
    const int before = soundsPlayed();
    hold(*page, Key::ENTER);

    EXPECT_EQ(page->controlArray, ClientPrefs::defaultKeys);
    const std::vector<std::string> names = {
        "A", "Left", "S", "Down",  "W", "Up",  "D",     "Right", "A",      "Left",   "S",     "Down",
        "W", "Up",   "D", "Right", "R", "---", "Space", "Enter", "BckSpc", "Escape", "Enter", "Escape"};
    EXPECT_EQ(keyTexts(*page), names);
    EXPECT_EQ(soundsPlayed(), before + 2);  // scroll, then confirm
    // The last row acts on ENTER at once and does not start waiting for a key.
    EXPECT_EQ(page->rebindingKey, -1);
    EXPECT_EQ(ClientPrefs::lastControls, custom);

    hold(*page, Key::ESCAPE);
    EXPECT_EQ(ClientPrefs::lastControls, ClientPrefs::defaultKeys);
    EXPECT_TRUE(noteLeftAnswersTo(Key::A));
    EXPECT_FALSE(noteLeftAnswersTo(Key::J));
}

TEST_F(ControlsSubstateTest, AcceptIsIgnoredInTheFirstFiveFrames) {
    auto page = flx::make<ControlsSubstate>();
    run(*page, 3);
    // The press falls in frame 4, which is still too early, and the release in frame 5. The next
    // press comes in frame 6 and is the first to count.
    hold(*page, Key::ENTER);  // frames 4 and 5
    EXPECT_EQ(page->rebindingKey, -1);
    hold(*page, Key::ENTER);
    EXPECT_EQ(page->rebindingKey, 0);
}

TEST_F(ControlsSubstateTest, ASavedListOfAnotherLengthCanStillBeEdited) {
    // As read from a hand-edited save: four entries short.
    ClientPrefs::lastControls.assign(ClientPrefs::defaultKeys.begin(), ClientPrefs::defaultKeys.end() - 4);
    auto page = flx::make<ControlsSubstate>();
    ASSERT_EQ(page->controlArray.size(), 24u);
    // The saved list ends at index 19. The page fills indexes 20 to 23 with -1, so the last row
    // can be shown and edited like the others.
    EXPECT_EQ(page->grpInputs[23]->text, "---");
    settle(*page);
    startRebind(*page, 15, true);  // "Pause", second key
    hold(*page, Key::M);
    EXPECT_EQ(page->controlArray[23], Key::M);
    hold(*page, Key::ESCAPE);
    // Leaving stores the full list, so the short one is gone from then on.
    EXPECT_EQ(ClientPrefs::lastControls.size(), 24u);
    frame({Key::M});
    EXPECT_TRUE(controls().get_PAUSE());
    frame({}, {Key::M});
}

}  // namespace
