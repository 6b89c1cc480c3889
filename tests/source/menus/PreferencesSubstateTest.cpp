/*
 * Checks the preferences page by itself: each test builds a PreferencesSubstate without a game
 * around it and steps it with the fixture's run() and hold(), which feed keys and call update().
 * Results are read from ClientPrefs, from the frame rates in FlxG and from the page's own members.
 * Rows are addressed by label: rowOf() turns one into an index that select() and the look-ups for
 * labels, check boxes and value texts share. The settings outlive the page, so a snapshot of them
 * is taken before each test and written back after it.
 */
#include "menus/PreferencesSubstate.hpp"

#include <algorithm>

#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Main.hpp"
#include "core/MusicBeatState.hpp"
#include "input/FlxKey.hpp"
#include "menus/OptionsState.hpp"
#include "source/menus/OptionsStateFixture.hpp"

namespace {

namespace Key = flx::FlxKey;

// A snapshot of the settings. The member initialisers read ClientPrefs, so merely declaring an
// object records the present values. It serves both to undo a test's changes and to compare before
// with after. A setting that a test changes must appear in the fields and in restore(), or the
// change leaks into the next test.
struct SavedPrefs {
    bool subtitles = ClientPrefs::subtitles, lowQuality = ClientPrefs::lowQuality,
         globalAntialiasing = ClientPrefs::globalAntialiasing, plimsy = ClientPrefs::plimsy,
         downScroll = ClientPrefs::downScroll, middleScroll = ClientPrefs::middleScroll,
         ghostTapping = ClientPrefs::ghostTapping, noteSplashes = ClientPrefs::noteSplashes,
         hideHud = ClientPrefs::hideHud, hideTime = ClientPrefs::hideTime, flashing = ClientPrefs::flashing,
         camZooms = ClientPrefs::camZooms, showFPS = ClientPrefs::showFPS;
    int framerate = ClientPrefs::framerate, noteOffset = ClientPrefs::noteOffset;
    void restore() const {
        ClientPrefs::subtitles = subtitles;
        ClientPrefs::lowQuality = lowQuality;
        ClientPrefs::globalAntialiasing = globalAntialiasing;
        ClientPrefs::plimsy = plimsy;
        ClientPrefs::downScroll = downScroll;
        ClientPrefs::middleScroll = middleScroll;
        ClientPrefs::ghostTapping = ghostTapping;
        ClientPrefs::noteSplashes = noteSplashes;
        ClientPrefs::hideHud = hideHud;
        ClientPrefs::hideTime = hideTime;
        ClientPrefs::flashing = flashing;
        ClientPrefs::camZooms = camZooms;
        ClientPrefs::showFPS = showFPS;
        ClientPrefs::framerate = framerate;
        ClientPrefs::noteOffset = noteOffset;
    }
};

class PreferencesSubstateTest : public OptionsStateFixture {
protected:
    // Filled when the fixture object is built, ahead of SetUp and the test body.
    SavedPrefs saved;
    void TearDown() override {
        saved.restore();
        // restore() writes only ClientPrefs::framerate; the rates a test pushed into FlxG have to
        // be put back separately.
        flx::FlxG::setDrawFramerate(60);
        flx::FlxG::setUpdateFramerate(60);
        // Statics that single tests fill. They are cleared so that a later page does not find them
        // set.
        OptionsState::menuBG = nullptr;
        Main::fpsVar = nullptr;
        OptionsStateFixture::TearDown();
    }
    // Compares the exact text. A label that is not in the list gives options.size(), one past the
    // last row, so callers must pass one that exists.
    static int rowOf(const std::string& label) {
        const auto& o = PreferencesSubstate::options;
        return static_cast<int>(std::find(o.begin(), o.end(), label) - o.begin());
    }
    // Jumps to a row without key presses. Setting curSelected alone would leave the description
    // and the highlight on the old row; changeSelection() without an argument keeps the row and
    // refreshes them.
    static void select(PreferencesSubstate& page, const std::string& label) {
        PreferencesSubstate::curSelected = rowOf(label);
        page.changeSelection();
    }
    // grpOptions holds one label per option, headers included, so a row number serves as the
    // index.
    static Alphabet& label(PreferencesSubstate& page, const std::string& name) {
        return *page.grpOptions->members[static_cast<std::size_t>(rowOf(name))];
    }
    // checkboxNumber runs parallel to checkboxArray: entry i is the row that box i belongs to.
    // Rows without a box, such as "Framerate", give nullptr.
    static CheckboxThingie* checkboxOf(PreferencesSubstate& page, const std::string& name) {
        for (std::size_t i = 0; i < page.checkboxArray.size(); ++i)
            if (page.checkboxNumber[i] == rowOf(name)) return page.checkboxArray[i].get();
        return nullptr;
    }
    // textNumber and grpTexts are paired in the same way. The fallback "?" equals no value text,
    // so a comparison with it fails.
    static std::string valueText(PreferencesSubstate& page, const std::string& name) {
        for (std::size_t i = 0; i < page.textNumber.size(); ++i)
            if (page.textNumber[i] == rowOf(name)) return page.grpTexts->members[i]->text;
        return "?";
    }
};

TEST_F(PreferencesSubstateTest, OpensOnTheFirstOptionWithItsDescription) {
    // Stands for a selection left by an earlier visit. Unlike the options list, this page does not
    // keep it but opens on row 1.
    PreferencesSubstate::curSelected = 9;
    auto page = flx::make<PreferencesSubstate>();
    EXPECT_EQ(PreferencesSubstate::curSelected, 1);
    EXPECT_EQ(page->descText->text(), "Turns on subtitles for the cutscenes.");
    EXPECT_EQ(soundsPlayed(), 1);
    // Thirteen check boxes and two value texts, each on its own row.
    EXPECT_EQ(page->checkboxArray.size(), 13u);
    // Row 5 is "Framerate" and row 11 "Note Delay", so member 0 of grpTexts shows the rate and
    // member 1 the delay. Later tests index the texts in this order.
    EXPECT_EQ(page->textNumber, (std::vector<int>{5, 11}));
    EXPECT_EQ(valueText(*page, "Framerate"), std::to_string(ClientPrefs::framerate));
    EXPECT_EQ(valueText(*page, "Note Delay"), std::to_string(ClientPrefs::noteOffset) + "ms");
}

TEST_F(PreferencesSubstateTest, SelectionSkipsHeadersAndWraps) {
    // Rows 0, 2 and 6 are headers. Going down from 5 meets 6 and moves on to 7; going up from 3
    // passes 2 and ends on 1; going up from 1 passes 0 and wraps to the last row, 17.
    struct Case {
        int from, change, to;
    } cases[] = {{1, -1, 17}, {17, 1, 1}, {3, 1, 4}, {5, 1, 7}, {7, -1, 5}, {3, -1, 1}};
    auto page = flx::make<PreferencesSubstate>();
    for (const auto& c : cases) {
        PreferencesSubstate::curSelected = c.from;
        page->changeSelection(c.change);
        EXPECT_EQ(PreferencesSubstate::curSelected, c.to) << c.from << " by " << c.change;
    }
    select(*page, "Note Delay");
    EXPECT_EQ(
        page->descText->text(),
        "Changes how late a note is spawned.\nUseful for preventing audio lag from wireless earphones.");
}

// The description lies over the lower rows: a dark band behind it, of its
// own height, keeps it readable and shows the rows as behind it.
TEST_F(PreferencesSubstateTest, TheDescriptionSitsOnABandOfItsOwnHeight) {
    auto page = flx::make<PreferencesSubstate>();
    const flx::FlxText& text = *page->descText;
    const flx::FlxSprite& band = *page->descBox;
    // One description has a single line and the other two, so a band of fixed height would not fit
    // both.
    for (const char* row : {"Cutscene Subtitles", "Note Delay"}) {
        SCOPED_TRACE(row);
        select(*page, row);
        EXPECT_TRUE(band.visible);
        EXPECT_LT(band.alpha, 1.0);
        EXPECT_LE(band.x, 0);
        EXPECT_GE(band.x + band.width, flx::FlxG::width);
        // The band reaches past the text above and below, yet by less than 40 pixels in total.
        EXPECT_LT(band.y, text.y);
        EXPECT_GT(band.y + band.height, text.y + text.height);
        EXPECT_LT(band.height, text.height + 40);
        // A group draws its members in order, so whichever of the two is found first lies
        // underneath. It has to be the band.
        const auto drawn = std::find_if(page->members.begin(), page->members.end(),
                                        [&](const auto& m) { return m.get() == &band || m.get() == &text; });
        ASSERT_NE(drawn, page->members.end());
        EXPECT_EQ(drawn->get(), &band) << "the band is drawn over the text";
    }
    // Returned by value from a lambda called on the spot: band is a reference, and its height
    // changes with the next select().
    const double oneLine = [&] {
        select(*page, "Cutscene Subtitles");
        return band.height;
    }();
    select(*page, "Note Delay");
    EXPECT_GT(band.height, oneLine + 20) << "a second line makes the band taller";
}

TEST_F(PreferencesSubstateTest, AcceptTogglesTheRowsOwnSetting) {
    // Each label is paired with the address of its setting, so the loop can compare before and
    // after without a branch per row.
    struct Case {
        const char* label;
        bool* setting;
    } cases[] = {
        {"Cutscene Subtitles", &ClientPrefs::subtitles},
        {"Low Quality", &ClientPrefs::lowQuality},
        {"Anti-Aliasing", &ClientPrefs::globalAntialiasing},
        {"Plimsy", &ClientPrefs::plimsy},
        {"Downscroll", &ClientPrefs::downScroll},
        {"Middlescroll", &ClientPrefs::middleScroll},
        {"Ghost Tapping", &ClientPrefs::ghostTapping},
        {"Note Splashes", &ClientPrefs::noteSplashes},
        {"Hide HUD", &ClientPrefs::hideHud},
        {"Hide Song Length", &ClientPrefs::hideTime},
        {"Flashing Lights", &ClientPrefs::flashing},
        {"Camera Zooms", &ClientPrefs::camZooms},
        {"FPS Counter", &ClientPrefs::showFPS},
    };
    auto page = flx::make<PreferencesSubstate>();
    // ACCEPT is ignored in the first frames; without this the first row would not toggle.
    settle(*page);
    for (const auto& c : cases) {
        const bool before = *c.setting;
        select(*page, c.label);
        hold(*page, Key::ENTER);
        EXPECT_EQ(*c.setting, !before) << c.label;
        ASSERT_NE(checkboxOf(*page, c.label), nullptr) << c.label;
        EXPECT_EQ(checkboxOf(*page, c.label)->daValue(), !before) << c.label;
    }
    // The other settings did not move along: each row flipped exactly once.
    const SavedPrefs now;
    // now holds the settings after the loop, saved those from before the test. A setting flipped
    // twice would compare equal here.
    EXPECT_NE(now.downScroll, saved.downScroll);
    EXPECT_NE(now.showFPS, saved.showFPS);
    EXPECT_NE(now.subtitles, saved.subtitles);
}

TEST_F(PreferencesSubstateTest, AcceptDoesNothingEarlyOrOnNumberRows) {
    auto page = flx::make<PreferencesSubstate>();
    const bool subtitles = ClientPrefs::subtitles;
    // The press comes in the third frame, which is still early enough to be ignored.
    run(*page, 2);
    hold(*page, Key::ENTER);
    EXPECT_EQ(ClientPrefs::subtitles, subtitles);

    // Past the early frames now, so what follows depends on the rows and not on the delay.
    settle(*page);
    const int rate = ClientPrefs::framerate, offset = ClientPrefs::noteOffset;
    for (const char* row : {"Framerate", "Note Delay"}) {
        select(*page, row);
        hold(*page, Key::ENTER);
    }
    EXPECT_EQ(ClientPrefs::framerate, rate);
    EXPECT_EQ(ClientPrefs::noteOffset, offset);
    EXPECT_EQ(ClientPrefs::subtitles, subtitles);
}

TEST_F(PreferencesSubstateTest, FramerateStaysInRangeAndReachesTheGame) {
    // The range is 60 to 240 with both ends included: 239 rises to 240 and 240 stays, 61 falls to
    // 60 and 60 stays. In between, one press moves the rate by 1.
    struct Case {
        int start, key, expected;
    } cases[] = {{239, Key::RIGHT, 240}, {240, Key::RIGHT, 240}, {60, Key::LEFT, 60},
                 {61, Key::LEFT, 60},    {144, Key::RIGHT, 145}, {144, Key::LEFT, 143}};
    for (const auto& c : cases) {
        ClientPrefs::framerate = c.start;
        // Brings FlxG to the start rate first. Otherwise a case at a limit could be compared with
        // the rate of the case before it, such as 60 with the 240 left there.
        PreferencesSubstate::applyFramerate(c.start);
        auto page = flx::make<PreferencesSubstate>();
        select(*page, "Framerate");
        // No settle() is needed, since the early frames hold back ACCEPT but not the arrow keys.
        hold(*page, c.key);
        EXPECT_EQ(ClientPrefs::framerate, c.expected) << c.start;
        EXPECT_EQ(flx::FlxG::updateFramerate(), c.expected) << c.start;
        EXPECT_EQ(flx::FlxG::drawFramerate(), c.expected) << c.start;
        EXPECT_EQ(valueText(*page, "Framerate"), std::to_string(c.expected));
    }
}

TEST_F(PreferencesSubstateTest, NoteDelayRepeatsWhileHeldAndStopsAt500) {
    ClientPrefs::noteOffset = 0;
    auto page = flx::make<PreferencesSubstate>();
    select(*page, "Note Delay");
    const int before = soundsPlayed();
    // Two seconds in steps of 1/8 s: +1 at the press, nothing up to 0.5 s,
    // +1 a frame up to 1.5 s, then +2 a frame.
    hold(*page, Key::RIGHT, 16, 0.125);
    // Of the fifteen frames after the press, four fall in the delay, eight add 1 and three add 2,
    // which makes 1 + 8 + 6 = 15. Multiples of 1/8 are exact in binary, so rounding cannot shift a
    // frame across the limits at 0.5 s and 1.5 s.
    EXPECT_EQ(ClientPrefs::noteOffset, 1 + 8 + 2 * 3);
    EXPECT_EQ(soundsPlayed(), before + 1);  // the press only
    EXPECT_EQ(valueText(*page, "Note Delay"), "15ms");
    // The states count steps that much later.
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);  // 150 ms a step
    // The offset of 15 ms is taken off first: 160 - 15 = 145 is still within step 0, while 165 -
    // 15 = 150 begins step 1.
    EXPECT_EQ(MusicBeatState::stepAt(160), 0);
    EXPECT_EQ(MusicBeatState::stepAt(165), 1);

    // The press gives 498 and two repeats bring it to 500. The frames left over, those that add 2
    // included, must not take it further.
    ClientPrefs::noteOffset = 497;
    hold(*page, Key::RIGHT, 30, 0.125);
    EXPECT_EQ(ClientPrefs::noteOffset, 500);
    EXPECT_EQ(valueText(*page, "Note Delay"), "500ms");
    hold(*page, Key::LEFT, 1);
    EXPECT_EQ(ClientPrefs::noteOffset, 499);
    // 0 is the lower limit, so a press to the left changes nothing.
    ClientPrefs::noteOffset = 0;
    hold(*page, Key::LEFT, 1);
    EXPECT_EQ(ClientPrefs::noteOffset, 0);
}

TEST_F(PreferencesSubstateTest, AntiAliasingShowsThePreviewAndResmoothsThePage) {
    ClientPrefs::globalAntialiasing = true;
    // The background belongs to the options menu, which is absent here, so the test supplies one
    // for the page to reach through the static.
    OptionsState::menuBG = flx::make<flx::FlxSprite>();
    OptionsState::menuBG->antialiasing = true;
    auto page = flx::make<PreferencesSubstate>();
    settle(*page);
    EXPECT_FALSE(page->showCharacter);

    // The preview exists only while this row is selected.
    select(*page, "Anti-Aliasing");
    ASSERT_TRUE(page->showCharacter);
    EXPECT_DOUBLE_EQ(page->showCharacter->x, 840);
    EXPECT_DOUBLE_EQ(page->showCharacter->y, 170);
    EXPECT_EQ(page->characterLayer->countLiving(), 1);

    // Set by hand, so that the checks below can tell a text left alone from one that was switched
    // off.
    page->grpTexts->members[0]->antialiasing = true;
    page->descText->antialiasing = true;
    hold(*page, Key::ENTER);
    EXPECT_FALSE(ClientPrefs::globalAntialiasing);
    EXPECT_FALSE(page->showCharacter->antialiasing);
    EXPECT_FALSE(OptionsState::menuBG->antialiasing);
    EXPECT_FALSE(label(*page, "Downscroll").antialiasing);
    // A label is a group of letters, so the change has to reach the letters as well as the group.
    EXPECT_FALSE(label(*page, "Downscroll").members()[0]->antialiasing);
    EXPECT_FALSE(checkboxOf(*page, "Downscroll")->antialiasing);
    // The value texts and the description keep theirs.
    EXPECT_TRUE(page->grpTexts->members[0]->antialiasing);
    EXPECT_TRUE(page->descText->antialiasing);

    hold(*page, Key::DOWN);
    EXPECT_FALSE(page->showCharacter);
    // An empty layer shows that the preview was taken out of it, not just dropped from
    // showCharacter.
    EXPECT_EQ(page->characterLayer->length(), 0);
}

TEST_F(PreferencesSubstateTest, FpsCounterFollowsTheSettingAtOnce) {
    Main::fpsVar = flx::make<flx::FPS>(10, 3, 0xFFFFFFFF);
    // A fixed start, so the three presses below give false, true and false.
    ClientPrefs::showFPS = true;
    auto page = flx::make<PreferencesSubstate>();
    settle(*page);
    select(*page, "FPS Counter");
    hold(*page, Key::ENTER);
    EXPECT_FALSE(Main::fpsVar->visible);
    hold(*page, Key::ENTER);
    EXPECT_TRUE(Main::fpsVar->visible);

    Main::fpsVar = nullptr;  // no counter: the setting alone changes
    hold(*page, Key::ENTER);
    EXPECT_FALSE(ClientPrefs::showFPS);
}

TEST_F(PreferencesSubstateTest, CheckBoxesAndValueTextsFollowTheSelection) {
    auto page = flx::make<PreferencesSubstate>();
    select(*page, "Framerate");
    EXPECT_DOUBLE_EQ(label(*page, "Framerate").alpha, 1.0);
    EXPECT_DOUBLE_EQ(label(*page, "Low Quality").alpha, 0.6);
    EXPECT_DOUBLE_EQ(checkboxOf(*page, "Low Quality")->alpha, 0.6);
    EXPECT_DOUBLE_EQ(page->grpTexts->members[0]->alpha, 1.0);
    EXPECT_DOUBLE_EQ(page->grpTexts->members[1]->alpha, 0.6);
    select(*page, "Low Quality");
    EXPECT_DOUBLE_EQ(checkboxOf(*page, "Low Quality")->alpha, 1.0);
    EXPECT_DOUBLE_EQ(page->grpTexts->members[0]->alpha, 0.6);

    // A box follows its label during update(), so a frame has to pass first. With the label at x
    // 300 the box lands at 170, 130 to the left, and 30 below the label's y.
    run(*page, 1);
    const Alphabet& lq = label(*page, "Low Quality");
    EXPECT_DOUBLE_EQ(checkboxOf(*page, "Low Quality")->x, lq.x - 130);
    EXPECT_DOUBLE_EQ(checkboxOf(*page, "Low Quality")->y, lq.y + 30);
    EXPECT_DOUBLE_EQ(lq.x, 300);
}

}  // namespace
