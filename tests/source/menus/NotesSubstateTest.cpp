/*
 * Operates the note colour page by keys and checks that the stored shifts, the number texts and
 * the shader values stay in step. ClientPrefs::arrowHSV holds four lanes of three values, and the
 * page writes edits straight into it. Selection lives in statics that outlast a page, so SetUp
 * resets them and some tests set them before building one. Changing a value takes two stages:
 * accept opens editing, then left, right or reset act on the selected value.
 */
#include "menus/NotesSubstate.hpp"

#include <cmath>

#include "core/ClientPrefs.hpp"
#include "input/FlxKey.hpp"
#include "source/menus/OptionsStateFixture.hpp"

namespace {

namespace Key = flx::FlxKey;

class NotesSubstateTest : public OptionsStateFixture {
protected:
    void SetUp() override {
        OptionsStateFixture::SetUp();
        NotesSubstate::curSelected = 0;
        NotesSubstate::typeSelected = 0;
        ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    }
    void TearDown() override {
        ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        OptionsStateFixture::TearDown();
    }
    static std::array<float, 3> uniform(NotesSubstate& page, int lane) {
        return page.shaderArray[static_cast<std::size_t>(lane)]->shader->uTime();
    }
    static const std::string& valueText(NotesSubstate& page, int lane, int type) {
        // Numbers lie in one flat list, three to a lane: lane 2, value 1 is member 7.
        return page.grpNumbers->members[static_cast<std::size_t>(lane * 3 + type)]->text;
    }
    // Opens editing of one lane's value.
    static void edit(NotesSubstate& page, int lane, int type) {
        // The statics are written directly, so changeSelection has to follow for the page to take
        // them up. Settling comes next because accept is ignored in a page's first frames. The
        // page must not be editing already, as the same key would then end it.
        NotesSubstate::curSelected = lane;
        NotesSubstate::typeSelected = type;
        page.changeSelection();
        settle(page);
        hold(page, Key::ENTER);
        ASSERT_TRUE(page.changingNote);
    }
};

TEST_F(NotesSubstateTest, OpensOnTheStoredShiftsWithEachPreviewRecoloured) {
    ClientPrefs::arrowHSV[2] = {90, -50, 25};
    NotesSubstate::curSelected = 2;
    NotesSubstate::typeSelected = 1;
    auto page = flx::make<NotesSubstate>();
    EXPECT_EQ(valueText(*page, 2, 0), "90");
    EXPECT_EQ(valueText(*page, 2, 1), "-50");
    const auto u = uniform(*page, 2);
    // Hue is divided by 360 and the other two by 100: 90 gives 0.25, -50 gives -0.5 and 25 gives
    // 0.25.
    EXPECT_FLOAT_EQ(u[0], 0.25f);
    EXPECT_FLOAT_EQ(u[1], -0.5f);
    EXPECT_FLOAT_EQ(u[2], 0.25f);
    EXPECT_EQ(uniform(*page, 0), (std::array<float, 3>{0, 0, 0}));
    // Each preview arrow draws with its own shift.
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(page->grpNotes->members[static_cast<std::size_t>(lane)]->shader.get(),
                  page->shaderArray[static_cast<std::size_t>(lane)]->shader.get());
    // The last visit's selection: lane 2's saturation.
    EXPECT_DOUBLE_EQ(page->grpNumbers->members[7]->alpha, 1.0);
    // Member 6 is the same lane's hue, which shows that only the selected value is at full
    // strength, not its whole lane.
    EXPECT_DOUBLE_EQ(page->grpNumbers->members[6]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(page->grpNotes->members[2]->scale.x, 1.2);
}

TEST_F(NotesSubstateTest, SelectionWrapsOverLanesAndValues) {
    auto page = flx::make<NotesSubstate>();
    settle(*page);
    hold(*page, Key::UP);
    EXPECT_EQ(NotesSubstate::curSelected, 3);
    hold(*page, Key::DOWN);
    EXPECT_EQ(NotesSubstate::curSelected, 0);
    hold(*page, Key::LEFT);
    EXPECT_EQ(NotesSubstate::typeSelected, 2);
    hold(*page, Key::RIGHT);
    EXPECT_EQ(NotesSubstate::typeSelected, 0);
}

TEST_F(NotesSubstateTest, TapsStopAtEachValuesBound) {
    struct Case {
        int type, start, key, expected;
    } cases[] = {
        {0, 180, Key::RIGHT, 180},  {0, -180, Key::LEFT, -180},
        {0, 179, Key::RIGHT, 180},  {1, 100, Key::RIGHT, 100},
        {1, -100, Key::LEFT, -100}, {2, 100, Key::RIGHT, 100},
        {2, -100, Key::LEFT, -100}, {2, -99, Key::LEFT, -100},
        {1, 250, Key::LEFT, 99},  // out of range in the save: clamped as soon as it is selected
    };
    for (const auto& c : cases) {
        ClientPrefs::arrowHSV[1] = {0, 0, 0};
        ClientPrefs::arrowHSV[1][static_cast<std::size_t>(c.type)] = c.start;
        auto page = flx::make<NotesSubstate>();
        edit(*page, 1, c.type);
        hold(*page, c.key);
        EXPECT_EQ(ClientPrefs::arrowHSV[1][static_cast<std::size_t>(c.type)], c.expected)
            << c.type << " " << c.start;
        // At the bounds hue reaches 180 / 360 = 0.5, while the others reach 100 / 100 = 1.
        const float unit = c.type == 0 ? 360.0f : 100.0f;
        EXPECT_FLOAT_EQ(uniform(*page, 1)[static_cast<std::size_t>(c.type)],
                        static_cast<float>(c.expected) / unit);
        EXPECT_EQ(valueText(*page, 1, c.type), std::to_string(c.expected));
    }
}

TEST_F(NotesSubstateTest, HoldingRunsTheValueAfterHalfASecond) {
    auto page = flx::make<NotesSubstate>();
    edit(*page, 0, 0);
    // Two seconds of left from 0: 1 for the press, then 90 a second for 1.5 s.
    hold(*page, Key::LEFT, 120);
    // That is -1 - 90 * 1.5 = -136, with a tolerance of 2 for where the frames fall.
    EXPECT_NEAR(ClientPrefs::arrowHSV[0][0], -136, 2);
    // The shader must match the stored whole number, not a fraction still building up during the
    // hold.
    EXPECT_NEAR(uniform(*page, 0)[0], ClientPrefs::arrowHSV[0][0] / 360.0, 1e-6);

    // Saturation runs at 50 a second and stops at -100.
    NotesSubstate::typeSelected = 1;
    // Editing is still open, so only the value type is switched. Five seconds of holding would run
    // far beyond -100, which makes the bound the thing tested.
    page->changeType();
    hold(*page, Key::LEFT, 300);
    EXPECT_EQ(ClientPrefs::arrowHSV[0][1], -100);
}

TEST_F(NotesSubstateTest, ResetClearsTheEditedValueOrTheWholeLane) {
    ClientPrefs::arrowHSV[3] = {40, 30, 20};
    auto page = flx::make<NotesSubstate>();
    edit(*page, 3, 1);
    hold(*page, Key::R);
    EXPECT_EQ(ClientPrefs::arrowHSV[3], (std::vector<int>{40, 0, 20}));
    EXPECT_EQ(valueText(*page, 3, 1), "0");

    hold(*page, Key::ENTER);  // leaves editing
    ASSERT_FALSE(page->changingNote);
    // The same key has a wider reach outside editing: it now clears 40 and 20 as well.
    hold(*page, Key::R);
    EXPECT_EQ(ClientPrefs::arrowHSV[3], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(uniform(*page, 3), (std::array<float, 3>{0, 0, 0}));
}

TEST_F(NotesSubstateTest, EditingShowsOnlyTheEditedValueAndEndsOnAccept) {
    auto page = flx::make<NotesSubstate>();
    run(*page, 3);
    hold(*page, Key::ENTER);  // within the first five frames
    EXPECT_FALSE(page->changingNote);

    edit(*page, 1, 2);
    // Lane 1, value 2 is member 1 * 3 + 2 = 5; the others are hidden completely rather than
    // dimmed.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(page->grpNumbers->members[i]->alpha, i == 5 ? 1.0 : 0.0) << i;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(page->grpNotes->members[i]->alpha, i == 1 ? 1.0 : 0.0) << i;

    const int before = soundsPlayed();
    hold(*page, Key::ENTER);
    EXPECT_FALSE(page->changingNote);
    EXPECT_EQ(soundsPlayed(), before + 2);  // scroll and cancel
    // Once editing ends, the values and arrows that were hidden return at the dimmed 0.6, not at
    // full strength.
    EXPECT_DOUBLE_EQ(page->grpNumbers->members[4]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(page->grpNotes->members[0]->alpha, 0.6);
}

TEST_F(NotesSubstateTest, ANegativeValueStandsFurtherLeft) {
    ClientPrefs::arrowHSV[0] = {15, -5, 0};
    // Selecting another lane lets lane 0 rest at 180, as the selected arrow stands 100 further
    // right at 280.
    NotesSubstate::curSelected = 2;
    auto page = flx::make<NotesSubstate>();
    run(*page, 200);  // the arrows settle
    const double arrowX = page->grpNotes->members[0]->x;
    EXPECT_NEAR(arrowX, 180, 1e-3);
    EXPECT_NEAR(page->grpNumbers->members[0]->x, arrowX + 265 - 30, 1e-6);
    // Both texts have two characters and share the shift of 30, and the negative one moves 20
    // more: 180 + 265 + 225 - 30 - 20 = 620.
    EXPECT_NEAR(page->grpNumbers->members[1]->x, arrowX + 265 + 225 - 30 - 20, 1e-6);
    EXPECT_NEAR(page->grpNotes->members[2]->x, 280, 1e-3);
}

TEST_F(NotesSubstateTest, AMalformedSettingIsFilledOutToFourLanes) {
    ClientPrefs::arrowHSV = {{10}};  // as a script might assign it
    auto page = flx::make<NotesSubstate>();
    EXPECT_EQ(ClientPrefs::arrowHSV.size(), 4u);
    EXPECT_EQ(ClientPrefs::arrowHSV[0], (std::vector<int>{10, 0, 0}));
    // Editing the last value of the last lane reaches the far corner of the filled-out table,
    // which starts at 0 and goes to 1.
    edit(*page, 3, 2);
    hold(*page, Key::RIGHT);
    EXPECT_EQ(ClientPrefs::arrowHSV[3][2], 1);
}

}  // namespace
