/*
 * Tests the drop-down widget through simulated input and direct calls: its header, scrolling,
 * opening direction, row buttons, selection and clean-up. Most tests build a list with dropDown(),
 * open it by a click or showList(), and then read the panel, the rows and the header text.
 * Positions rest on a header and rows that are each 20 pixels high, so with the widget at y 0, row
 * n starts at 20 + 20 * n. An open list holds the UI focus, which has to be released when it
 * closes or is destroyed.
 */
#include "editors/FlxUIDropDownMenuCustom.hpp"

#include "input/FlxKey.hpp"
#include "source/editors/EditorUiTestEnv.hpp"

using namespace flx;

namespace {

using DropDownTest = EditorUiTestEnv;

std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("item" + std::to_string(i));
    return out;
}

// Ids are the row indexes as text and labels are the names, so row 2 has id "2" and label "item2".
Ref<FlxUIDropDownMenuCustom> dropDown(double x, double y, int n,
                                      std::function<void(const std::string&)> cb = nullptr) {
    return make<FlxUIDropDownMenuCustom>(x, y, FlxUIDropDownMenuCustom::makeStrIdLabelArray(names(n), true),
                                         std::move(cb));
}

TEST_F(DropDownTest, DefaultHeaderIsABoxWithTheButtonAtItsRightEndAndAHitAreaOverAll) {
    struct Case {
        int width;
        double buttonOffsetX;
    };
    // The button's hit box is as wide as the header while its picture stays 20 pixels, so the
    // offset is 20 - width: 120 gives -100 and 200 gives -180.
    for (Case c : {Case{120, -100}, Case{200, -180}}) {
        SCOPED_TRACE(c.width);
        auto h = make<FlxUIDropDownHeader>(c.width);
        EXPECT_EQ(h->background->width, c.width);
        EXPECT_EQ(h->background->height, 20);
        EXPECT_EQ(h->button->frameWidth, 20);
        EXPECT_EQ(h->button->frameHeight, 20);
        EXPECT_EQ(h->button->width, c.width);
        EXPECT_EQ(h->button->offset.x, c.buttonOffsetX);  // the picture drawn at the right end
        EXPECT_EQ(h->text->x, 2);
        EXPECT_EQ(h->text->y, 4);
        EXPECT_EQ(h->text->color, 0xFF000000u);
    }
    auto d = dropDown(0, 0, 3);
    EXPECT_FALSE(d->dropPanel->visible);
    // Far left of the drawn button, so this opens the list only because the hit area covers the
    // whole header.
    click(3, 5, {d.get()});  // the left end of the header
    EXPECT_TRUE(d->dropPanel->visible);
}

TEST_F(DropDownTest, ScrollStaysWithinTheListAndOneActionAFrame) {
    struct Action {
        int wheel;  // steps, up positive
        int key;    // -1: none
        int scroll;
    };
    struct Case {
        const char* name;
        int items;
        bool canScroll;
        std::vector<Action> actions;
    };
    // Scroll is the index of the top row and may run up to the last item, so three items stop at
    // 2. In the mixed case the scroll goes from 2 to 1: wheel up is taken and Down ignored, where
    // handling both would leave it at 2.
    const Case cases[] = {
        {"up at the top stays 0", 10, true, {{1, -1, 0}, {0, FlxKey::UP, 0}}},
        {"down to the last item and no further",
         3,
         true,
         {{-1, -1, 1}, {0, FlxKey::DOWN, 2}, {-1, -1, 2}, {0, FlxKey::DOWN, 2}}},
        {"wheel up wins over Down in the same frame",
         10,
         true,
         {{-1, -1, 1}, {-1, -1, 2}, {1, FlxKey::DOWN, 1}}},
        {"one item never scrolls", 1, true, {{-1, -1, 0}, {0, FlxKey::DOWN, 0}}},
        {"canScroll off", 10, false, {{-1, -1, 0}, {0, FlxKey::DOWN, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = dropDown(0, 0, c.items);
        d->canScroll = c.canScroll;
        d->showList(true);
        for (const Action& a : c.actions) {
            if (a.wheel) FlxG::mouse->onWheel(a.wheel);
            if (a.key >= 0) FlxG::keys->onKeyDown(a.key);
            step({d.get()});
            if (a.key >= 0) FlxG::keys->onKeyUp(a.key);
            EXPECT_EQ(d->currentScroll, a.scroll);
        }
        // Opening took the focus; it is given back before this widget goes out of scope and the
        // next case starts.
        FlxUI::forceFocus(false, d.get());
    }
}

TEST_F(DropDownTest, ScrolledOutRowsAreParkedAndReopeningStartsAtTheTop) {
    auto d = dropDown(10, 30, 10);
    d->showList(true);
    for (int i = 0; i < 3; ++i) {
        FlxG::mouse->onWheel(-1);
        step({d.get()});
    }
    ASSERT_EQ(d->currentScroll, 3);
    // Rows above the scroll position are moved far off the screen, and row 3 takes the top place
    // in the panel.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->list[i]->y, -99999);
    EXPECT_EQ(d->list[3]->y, d->dropPanel->y);
    EXPECT_EQ(d->list[4]->y, d->dropPanel->y + 20);
    EXPECT_EQ(d->dropPanel->height, 200);  // full height whatever the scroll
    d->showList(false);
    d->showList(true);
    EXPECT_EQ(d->currentScroll, 0);
    EXPECT_EQ(d->list[0]->y, d->dropPanel->y);
}

TEST_F(DropDownTest, DirectionDecidesWhereThePanelOpens) {
    using D = FlxUIDropDownMenuDropDirection;
    struct Case {
        const char* name;
        D dir;
        double y;
        int items;
        bool up;
    };
    // On the 720 pixel screen, y 600 plus the header and ten rows ends at 820, so Automatic opens
    // upwards with the panel at 600 - 200 = 400. From y 500 the end is exactly 720, which still
    // fits.
    const Case cases[] = {
        {"down by default, even off the screen", D::Down, 600, 10, false},
        {"automatic past the bottom", D::Automatic, 600, 10, true},
        {"automatic ending exactly at the bottom", D::Automatic, 500, 10, false},
        {"up", D::Up, 100, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = dropDown(0, c.y, c.items);
        // Down is never set explicitly, so that case also checks the default.
        if (c.dir != D::Down) d->set_dropDirection(c.dir);
        EXPECT_EQ(d->dropsUp(), c.up);
        EXPECT_EQ(d->dropPanel->y, c.up ? c.y - c.items * 20 : c.y + 20);
        EXPECT_EQ(d->list[0]->y, d->dropPanel->y);
    }
    EXPECT_EQ(dropDirectionFromName("Automatic"), D::Automatic);
    EXPECT_EQ(dropDirectionFromName("Up"), D::Up);
    EXPECT_EQ(dropDirectionFromName("sideways"), std::nullopt);
}

TEST_F(DropDownTest, SetDataReusesTrimsAndAppendsButtons) {
    auto d = dropDown(0, 0, 5);
    // Held to show that setData relabels existing buttons instead of building new ones.
    const FlxUIButton* first = d->list[0].get();
    d->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b", "c"}, true));
    ASSERT_EQ(d->list.size(), 3u);
    EXPECT_EQ(d->list[0].get(), first);
    EXPECT_EQ(d->list[2]->text(), "c");
    // New data moves the selection to the first entry, header text included.
    EXPECT_EQ(d->selectedId(), "0");
    EXPECT_EQ(d->selectedLabel(), "a");
    EXPECT_EQ(d->header->text->text(), "a");
    EXPECT_EQ(d->memberCount(), 5);  // panel, three rows, header
    EXPECT_EQ(d->dropPanel->height, 60);

    // Without the index flag the ids are the texts themselves. The list is closed, so the added
    // fourth button must start hidden.
    d->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray({"p", "q", "r", "s"}));
    ASSERT_EQ(d->list.size(), 4u);
    EXPECT_EQ(d->list[3]->name, "s");
    EXPECT_FALSE(d->list[3]->visible);
    EXPECT_EQ(d->selectedId(), "p");
}

TEST_F(DropDownTest, AnEmptyListShowsOnePlaceholderThatSelectsNothing) {
    int calls = 0;
    auto d = make<FlxUIDropDownMenuCustom>(0, 0, FlxUIDropDownMenuCustom::Items{},
                                           [&](const std::string&) { ++calls; });
    ASSERT_EQ(d->list.size(), 1u);
    EXPECT_TRUE(d->isPlaceholder());
    EXPECT_EQ(d->selectedId(), "");
    click(5, 5, {d.get()});
    ASSERT_TRUE(d->dropPanel->visible);
    // The row still closes the list, but neither the callback nor the event may follow.
    click(5, 25, {d.get()});  // the placeholder row
    EXPECT_FALSE(d->dropPanel->visible);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.empty());

    auto e = dropDown(0, 0, 3);
    // Emptying a filled list must end in the same placeholder state as building an empty one.
    e->setData(FlxUIDropDownMenuCustom::Items{});
    EXPECT_EQ(e->list.size(), 1u);
    EXPECT_EQ(e->selectedId(), "");
    EXPECT_EQ(e->header->text->text(), "");
}

TEST_F(DropDownTest, ChoosingSelectsClosesCallsBackThenRaisesTheEvent) {
    // Declared before it is built because the callback reads it by reference at the time of the
    // choice.
    Ref<FlxUIDropDownMenuCustom> d;
    d = dropDown(0, 0, 4, [&](const std::string& id) {
        log.push_back("callback:" + id + ":" + d->selectedLabel() +
                      (d->dropPanel->visible ? ":open" : ":closed"));
    });
    click(5, 5, {d.get()});
    ASSERT_TRUE(d->dropPanel->visible);
    EXPECT_EQ(FlxUI::focus(), d.get());
    click(5, 20 + 2 * 20 + 5, {d.get()});  // row 2
    // By the time the callback runs, the selection is updated and the panel closed; the event is
    // raised after it.
    EXPECT_EQ(log, (std::vector<std::string>{"callback:2:item2:closed", "event:click_dropdown:2"}));
    EXPECT_EQ(d->header->text->text(), "item2");
    EXPECT_EQ(FlxUI::focus(), nullptr);

    // Turns off the event alone. The callback still runs, and with no event behind it, it is the
    // last log entry.
    d->broadcastToFlxUI = false;
    click(5, 5, {d.get()});
    click(5, 25, {d.get()});
    EXPECT_EQ(log.back(), "callback:0:item0:closed");
}

TEST_F(DropDownTest, APressOutsideClosesTheList) {
    auto d = dropDown(0, 0, 3);
    click(5, 5, {d.get()});
    ASSERT_TRUE(d->dropPanel->visible);
    click(600, 600, {d.get()});
    EXPECT_FALSE(d->dropPanel->visible);
    EXPECT_EQ(d->selectedId(), "0");
}

TEST_F(DropDownTest, SelectionByIdAndLabel) {
    auto d = dropDown(0, 0, 3);
    // An unknown label or id leaves the current selection as it was.
    d->set_selectedLabel("nothing like it");
    EXPECT_EQ(d->selectedId(), "0");
    d->set_selectedId("9");
    EXPECT_EQ(d->selectedLabel(), "item0");
    d->set_selectedLabel("item1");
    EXPECT_EQ(d->selectedId(), "1");
    EXPECT_EQ(d->header->text->text(), "item1");
    // A marker text: a refresh of the header would overwrite it.
    d->header->text->setText("changed");
    d->set_selectedLabel("item1");  // already selected: the header is not refreshed
    EXPECT_EQ(d->header->text->text(), "changed");
    d->selectSomething("7", "ghost");  // writes the header, selects nothing
    EXPECT_EQ(d->header->text->text(), "ghost");
    EXPECT_EQ(d->selectedId(), "1");
    EXPECT_EQ(d->getBtnById("2"), d->list[2]);
    EXPECT_EQ(d->getBtnByIndex(3), nullptr);
    // Past the end of three rows, this must simply do nothing.
    d->changeLabelByIndex(5, "x");
    d->changeLabelById("2", "two");
    EXPECT_EQ(d->list[2]->text(), "two");

    auto byText = FlxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"});
    EXPECT_EQ(byText[1]->name, "b");
    auto byIndex = FlxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}, true);
    EXPECT_EQ(byIndex[1]->name, "1");
    EXPECT_EQ(byIndex[1]->label, "b");
}

// setVisibleUI switches the header and leaves the panel's own flag alone, so showing a closed
// widget again does not open its list, and hiding an open one does not close it.
TEST_F(DropDownTest, ShowingAndHidingTheWidgetKeepsItsListState) {
    auto closed = dropDown(0, 0, 3);
    closed->setVisibleUI(false);
    closed->setVisibleUI(true);
    EXPECT_TRUE(closed->header->visible);
    EXPECT_FALSE(closed->dropPanel->visible);
    EXPECT_FALSE(closed->list[0]->visible);

    auto open = dropDown(0, 0, 3);
    open->showList(true);
    open->setVisibleUI(false);
    EXPECT_FALSE(open->header->visible);
    EXPECT_TRUE(open->dropPanel->visible);
    // A parent group hiding it with a plain write keeps the list state too.
    open->visible = true;
    // An update must not reset the open panel or its rows either.
    step({open.get()});
    EXPECT_TRUE(open->dropPanel->visible);
    EXPECT_TRUE(open->list[2]->visible);
}

TEST_F(DropDownTest, DestroyTwiceIsSafeAndReleasesTheFocus) {
    auto d = dropDown(0, 0, 3);
    d->showList(true);
    ASSERT_EQ(FlxUI::focus(), d.get());
    d->destroy();
    EXPECT_EQ(FlxUI::focus(), nullptr);
    EXPECT_EQ(d->dropPanel, nullptr);
    EXPECT_TRUE(d->list.empty());
    // A second destroy finds the panel gone and the list empty, and must cope with both; the
    // header is checked the same way on its own.
    d->destroy();
    auto h = make<FlxUIDropDownHeader>();
    h->destroy();
    h->destroy();
    EXPECT_EQ(h->button, nullptr);
}

}  // namespace
