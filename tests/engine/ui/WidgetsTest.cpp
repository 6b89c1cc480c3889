/*
 * Plays mouse and key input at the widgets and checks what they show, hold and raise. The input
 * suites are all aliases of one fixture, so they share its frame helpers and event log. A typical
 * test makes a widget, clicks or types at it, then compares its state and the exact order of the
 * log; values set from code are expected to raise nothing. The nine-slice and grid tests stand
 * apart: they take no input and read single pixels of the painted result.
 */
#include <cmath>

#include "UiFixture.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "input/FlxKey.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxGridOverlay.hpp"
#include "ui/FlxUI9SliceSprite.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

namespace flx {
namespace {

using ButtonTest = UiTest;
using CheckBoxTest = UiTest;
using StepperTest = UiTest;
using InputTextTest = UiTest;
using TabMenuTest = UiTest;

// The button covers x 100 to 179 and y 100 to 119. The last case presses at x 180, which is 100 +
// 80, so the right edge itself is already outside.
TEST_F(ButtonTest, FiresOnlyWhenPressedAndReleasedOverIt) {
    struct Case {
        const char* name;
        int pressX, pressY, releaseX, releaseY;
        int clicks;
    };
    const Case cases[] = {
        {"inside, inside", 110, 105, 170, 118, 1},
        {"inside, released outside", 110, 105, 300, 300, 0},
        {"pressed outside, released inside", 300, 300, 110, 105, 0},
        {"just past the right edge", 180, 105, 180, 105, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        auto b = make<FlxButton>(100, 100, "OK", [&] { ++clicks; });
        EXPECT_EQ(b->width, 80);
        EXPECT_EQ(b->height, 20);
        // Moving first gives the button a frame with the mouse in place before the press arrives.
        move(c.pressX, c.pressY, {b.get()});
        press(c.pressX, c.pressY, {b.get()});
        EXPECT_EQ(clicks, 0);  // never on the press
        move(c.releaseX, c.releaseY, {b.get()});
        release(c.releaseX, c.releaseY, {b.get()});
        EXPECT_EQ(clicks, c.clicks);
    }
}

// The miss point (410, 205) lies inside the button's world rectangle in all cases, so a hit test
// that ignored the camera would count it. With a scroll of 100 the button is drawn from x 400 -
// 100 = 300, which makes 310 a hit.
TEST_F(ButtonTest, IsClickedWhereItsCameraDrawsIt) {
    struct Case {
        const char* name;
        double zoom, scrollX;
        bool inherited;  // the camera comes from the group drawing it
        int hitX, hitY, missX, missY;
    };
    // The button sits at world (400, 200), 80 x 20.
    const Case cases[] = {
        // ((400 - 640) * 2 + 640, (200 - 360) * 2 + 360) = (160, 40), drawn 160 x 40.
        {"zoomed", 2, 0, false, 170, 45, 410, 205},
        {"scrolled", 1, 100, false, 310, 205, 410, 205},
        {"zoomed, camera of the group", 2, 0, true, 310, 75, 410, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cam = make<FlxCamera>(0, 0, 1280, 720, c.zoom);
        cam->scroll.set(c.scrollX, 0);
        int clicks = 0;
        auto b = make<FlxButton>(400, 200, "", [&] { ++clicks; });
        FlxGroup holder;
        if (c.inherited) {
            holder.cameras = {cam};
            holder.add(b);
            // The button has no camera of its own here, so the group must draw it once before a
            // click can be tested against the group's camera.
            holder.draw();
        } else {
            b->cameras = {cam};
        }
        // The miss comes first, so the count of 1 at the end can only come from the hit.
        click(c.missX, c.missY, {b.get()});
        EXPECT_EQ(clicks, 0);
        click(c.hitX, c.hitY, {b.get()});
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(ButtonTest, AForcedFocusKeepsTheClicksToItsHolder) {
    int a = 0, b = 0;
    auto ba = make<FlxButton>(0, 0, "", [&] { ++a; });
    auto bb = make<FlxButton>(200, 0, "", [&] { ++b; });
    FlxUI::forceFocus(true, ba.get());
    // This point is over the second button, which would fire if the first did not hold the focus.
    click(210, 5, {ba.get(), bb.get()});
    click(10, 5, {ba.get(), bb.get()});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    FlxUI::forceFocus(false, bb.get());  // not the holder: nothing changes
    EXPECT_EQ(FlxUI::focus(), ba.get());
    FlxUI::forceFocus(false, ba.get());
    click(210, 5, {ba.get(), bb.get()});
    EXPECT_EQ(b, 1);
}

TEST_F(CheckBoxTest, ClickTogglesThenCallsBackThenRaisesTheEvent) {
    // Declared before it is made because the callback captures it by reference; an `auto` variable
    // could not be named in its own initializer. The callback reads it only when a click comes.
    Ref<FlxUICheckBox> box;
    box = make<FlxUICheckBox>(10, 10, "", "", "Has voice track", 100, std::vector<Dynamic>{}, [&] {
        log.push_back(std::string("callback:") + (box->checked() ? "on" : "off"));
    });
    box->setChecked(true);  // from code: no event
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->getLabel()->text(), "Has voice track");

    click(13, 13, {box.get()});  // the box
    const FlxUIText* label = box->getLabel();
    // The label counts as part of the box. The point is taken from the label's own place and
    // height, so it follows the layout, and is cut to whole pixels for the mouse.
    click(static_cast<int>(label->x + 20), static_cast<int>(label->y + label->height / 2),
          {box.get()});  // the label
    // The box starts checked, so the first click turns it off and the second on. The callback
    // already sees the new state, and its line comes before the event's.
    EXPECT_EQ(log, (std::vector<std::string>{"callback:off", "event:click_check_box:false", "callback:on",
                                             "event:click_check_box:true"}));
    EXPECT_EQ(senders.front(), box.get());
}

// The range is 0.1 to 10 with one decimal: 0.05 rises to 0.1, 12 drops to 10 and 1.26 rounds to
// 1.3. NaN compares false with both limits, so an ordinary clamp could let it through; it must
// give the minimum.
TEST_F(StepperTest, ValueIsClampedAndRoundedAndSetSilently) {
    auto s = make<FlxUINumericStepper>(0, 0, 0.1, 1, 0.1, 10, 1);
    struct Case {
        double in, out;
    };
    for (Case c :
         {Case{0.05, 0.1}, Case{12, 10}, Case{1.26, 1.3}, Case{-5, 0.1}, Case{NAN, 0.1}, Case{2, 2}}) {
        s->setValue(c.in);
        EXPECT_DOUBLE_EQ(s->value(), c.out) << c.in;
    }
    // The last case set 2, and the text shows it with the stepper's one decimal.
    EXPECT_EQ(s->text_field->text(), "2.0");
    EXPECT_TRUE(log.empty());
}

TEST_F(StepperTest, ButtonsAndTypingRaiseTheStepperEvent) {
    auto s = make<FlxUINumericStepper>(0, 0, 1, 9, 1, 10, 0);
    s->name = "song_bpm";
    const int plusX = static_cast<int>(s->button_plus->x + 2),
              minusX = static_cast<int>(s->button_minus->x + 2);
    click(plusX, 3, {s.get()});
    // The value cannot pass 10, yet the press still raises an event, which is why 10 appears twice
    // in the log below.
    click(plusX, 3, {s.get()});  // stays at the maximum
    click(minusX, 3, {s.get()});
    EXPECT_DOUBLE_EQ(s->value(), 9);
    // Typing into its text: the stepper's event only, not the text's.
    click(3, 3, {s.get()});
    ASSERT_TRUE(s->text_field->hasFocus);
    // The text was "9" and becomes empty, while the value stays 9 until "4" is typed.
    key(FlxKey::BACKSPACE, {s.get()});  // "" is not a number yet: no event
    type("4", {s.get()});
    EXPECT_DOUBLE_EQ(s->value(), 4);
    key(FlxKey::BACKSPACE, {s.get()});
    // The text is empty again but the value is still 4, so losing the focus writes "4" back
    // without another event.
    press(600, 600, {s.get()});  // leaving a half-typed text shows the value again
    EXPECT_EQ(s->text_field->text(), "4");
    EXPECT_EQ(log,
              (std::vector<std::string>{"event:change_numeric_stepper:10", "event:change_numeric_stepper:10",
                                        "event:change_numeric_stepper:9", "event:change_numeric_stepper:4"}));
}

// Walks one field through a chain of edits, each step starting from the text and caret the one
// before it left, so the steps cannot be reordered.
TEST_F(InputTextTest, FocusTypingAndCaretKeys) {
    auto in = make<FlxUIInputText>(100, 100, 150, "abc");
    type("x", {in.get()});  // no focus yet
    EXPECT_EQ(in->text(), "abc");
    click(110, 103, {in.get()});
    ASSERT_TRUE(in->hasFocus);
    EXPECT_EQ(in->caretIndex(), 3);

    struct Step {
        // Any negative value selects typing, so key codes in the table must not be negative.
        int key;  // -1: type `text`
        const char* text;
        const char* after;
        int caret;
    };
    // The caret counts characters, not bytes: é is two bytes in UTF-8 but moves it from 3 to 4,
    // and one Backspace removes both bytes. Backspace takes the character before the caret ("abcd"
    // at 2 gives "acd"), Delete the one after it ("acd" at 1 gives "ad").
    const Step steps[] = {
        {-1, "d", "abcd", 4},
        {FlxKey::LEFT, "", "abcd", 3},
        {FlxKey::LEFT, "", "abcd", 2},
        {FlxKey::BACKSPACE, "", "acd", 1},
        {FlxKey::DELETE, "", "ad", 1},
        {FlxKey::HOME, "", "ad", 0},
        {FlxKey::BACKSPACE, "", "ad", 0},  // nothing before the caret: no edit
        {-1, "x", "xad", 1},
        {FlxKey::END, "", "xad", 3},
        {FlxKey::DELETE, "", "xad", 3},
        {-1, "\xC3\xA9", "xad\xC3\xA9", 4},  // é: one character
        {FlxKey::LEFT, "", "xad\xC3\xA9", 3},
        {FlxKey::RIGHT, "", "xad\xC3\xA9", 4},
        {FlxKey::BACKSPACE, "", "xad", 3},
        {FlxKey::ENTER, "", "xad", 3},  // no line break, and the focus stays
    };
    for (const Step& s : steps) {
        if (s.key < 0)
            type(s.text, {in.get()});
        else
            key(s.key, {in.get()});
        EXPECT_EQ(in->text(), s.after) << s.after;
        EXPECT_EQ(in->caretIndex(), s.caret) << s.after;
    }
    EXPECT_TRUE(in->hasFocus);
    // One event per edit: d, Backspace, Delete, x, é, Backspace.
    EXPECT_EQ(log.size(), 6u);
    // The event carries the whole text after the edit, not just the change.
    EXPECT_EQ(log.back(), "event:change_input_text:xad");

    in->setText("from code");  // raises nothing
    EXPECT_EQ(log.size(), 6u);
    press(600, 600, {in.get()});  // a press elsewhere drops the focus
    EXPECT_FALSE(in->hasFocus);
    type("z", {in.get()});
    EXPECT_EQ(in->text(), "from code");
}

TEST_F(InputTextTest, ControlCharactersOfTheTextEventAreNotInserted) {
    auto in = make<FlxUIInputText>(0, 0, 150, "");
    // Sets the focus directly, as this test is about the filtering and not about clicking.
    in->hasFocus = true;
    type("a\nb\tc", {in.get()});
    EXPECT_EQ(in->text(), "abc");
    // The five characters arrive as one text event, so the edit is reported once even though two
    // of them are dropped.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TabMenuTest, OnlyTheSelectedTabShowsAndTakesInput) {
    auto menu = make<FlxUITabMenu>(nullptr, std::vector<Ref<FlxUIButton>>{},
                                   std::vector<FlxUITabDef>{{"Song", "Song"}, {"Charting", "Charting"}},
                                   FlxPoint(), true);
    menu->resize(300, 400);
    int clicks = 0;
    auto song = make<FlxUI>(Dynamic(), menu.get());
    // The name ties a group to its tab: it has to equal the tab's id for the menu to show and hide
    // it.
    song->name = "Song";
    song->add(make<FlxButton>(10, 10, "Save", [&] { ++clicks; }));
    auto charting = make<FlxUI>(Dynamic(), menu.get());
    charting->name = "Charting";
    menu->addGroup(song);
    menu->addGroup(charting);
    EXPECT_EQ(menu->selected_tab(), 0);
    EXPECT_EQ(menu->selected_tab_id(), "Song");
    EXPECT_TRUE(song->visible);
    EXPECT_FALSE(charting->visible);

    menu->set_selected_tab_id("Charting");
    EXPECT_EQ(menu->selected_tab(), 1);
    EXPECT_FALSE(song->visible);
    // Hiding alone stops drawing; being inactive is what keeps the group from being updated and so
    // from taking clicks.
    EXPECT_FALSE(song->active);
    click(15, 35, {menu.get()});  // where the hidden tab's button is
    EXPECT_EQ(clicks, 0);

    click(10, 5, {menu.get()});  // the first tab
    EXPECT_EQ(menu->selected_tab_id(), "Song");
    // The button is at y 10 in its group and 20 high, ending at 30. A hit at y 35 therefore also
    // shows that the menu places its groups below the tab row.
    click(15, 35, {menu.get()});
    EXPECT_EQ(clicks, 1);

    menu->set_selected_tab(7);  // out of range: unchanged
    EXPECT_EQ(menu->selected_tab(), 0);
    menu->destroy();
    // A second destroy must do no harm, as a menu may be reached by more than one owner.
    menu->destroy();
}

// The cuts at 1 and 3 split the 4 x 4 source into 1 x 1 corners, edges 2 long and a 2 x 2 middle.
// At 10 x 6 the corners stay 1 x 1, so the top edge has to fill x 1 to 8 and the middle becomes 8
// x 4.
TEST(NineSliceTest, CornersKeepTheirSizeAndEdgesStretch) {
    BitmapData src(4, 4, 0xFF808080);
    src.setPixel32(0, 0, 0xFFFF0000);
    src.setPixel32(3, 0, 0xFF00FF00);
    src.setPixel32(0, 3, 0xFF0000FF);
    src.setPixel32(3, 3, 0xFFFFFFFF);
    // Both pixels of the top edge get the same colour, so the stretched edge can be checked
    // without depending on how it is sampled.
    src.setPixel32(1, 0, 0xFFFFFF00);
    src.setPixel32(2, 0, 0xFFFFFF00);
    Ref<BitmapData> out = paintSlice9(src, 10, 6, parseSlices("1,1,3,3"));
    ASSERT_EQ(out->width, 10);
    ASSERT_EQ(out->height, 6);
    EXPECT_EQ(out->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(9, 0), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(0, 5), 0xFF0000FFu);
    EXPECT_EQ(out->getPixel32(9, 5), 0xFFFFFFFFu);
    for (int x = 1; x < 9; ++x) EXPECT_EQ(out->getPixel32(x, 0), 0xFFFFFF00u) << x;
    EXPECT_EQ(out->getPixel32(5, 3), 0xFF808080u);
}

// The cells are 40 pixels, giving 9 columns and 256 rows. The colour follows whether column plus
// row is even: pixel (79, 79) is in cell (1, 1), sum 2, and has the first colour, while the last
// pixel's sum is 8 + 255 = 263, odd, and has the second.
TEST(GridOverlayTest, AlternatesCellsAtTheChartGridsSize) {
    Ref<FlxSprite> g = FlxGridOverlay::create(40, 40, 360, 10240);
    // Stops the test on a missing bitmap, because it is dereferenced below.
    ASSERT_NE(g->pixels(), nullptr);
    EXPECT_EQ(g->width, 360);
    EXPECT_EQ(g->height, 10240);
    const BitmapData& p = *g->pixels();
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFE7E6E6u);
    EXPECT_EQ(p.getPixel32(40, 0), 0xFFD9D5D5u);
    EXPECT_EQ(p.getPixel32(0, 40), 0xFFD9D5D5u);
    EXPECT_EQ(p.getPixel32(79, 79), 0xFFE7E6E6u);
    EXPECT_EQ(p.getPixel32(359, 10239), 0xFFD9D5D5u);  // column 8, row 255
}

}  // namespace
}  // namespace flx
