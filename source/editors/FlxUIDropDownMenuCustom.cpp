/*
 * Runs a drop-down list from rows of buttons that stay in the group and are shown, hidden or moved
 * as needed. The panel's visible flag is the open state: the header toggles it, a click on a row
 * or a press outside the widget clears it, and update() scrolls only while it is set. A row made
 * here knows its place by the index captured in its handler, so the list's order and those indexes
 * must agree. Layout reads the header box's size and position, so a change in the number of rows
 * needs both resizePanel() and updateButtonPositions().
 */
#include "editors/FlxUIDropDownMenuCustom.hpp"

#include <algorithm>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "ui/FlxUI.hpp"

using namespace flx;

FlxUIDropDownMenuCustom::FlxUIDropDownMenuCustom(double x_, double y_, std::optional<Items> dataList,
                                                 std::function<void(const std::string&)> callback_,
                                                 Ref<FlxUIDropDownHeader> header_,
                                                 Ref<FlxUI9SliceSprite> dropPanel_,
                                                 std::vector<Ref<FlxUIButton>> buttonList)
    : FlxUIGroup(x_, y_),
      header(std::move(header_)),
      dropPanel(std::move(dropPanel_)),
      callback(std::move(callback_)) {
    if (!header) header = make<FlxUIDropDownHeader>();
    if (!dropPanel)
        dropPanel = make<FlxUI9SliceSprite>(0, 0, "flixel/flixel-ui/img/box.png", rowWidth(), rowHeight(),
                                            std::array<int, 4>{1, 1, 14, 14});
    // A given dataList wins and buttonList is then ignored; buttonList counts only when there is
    // no dataList at all, not when it is empty.
    if (dataList) {
        Items& items = *dataList;
        for (std::size_t i = 0; i < items.size(); ++i)
            list.push_back(makeListButton(static_cast<int>(i), items[i]->label, items[i]->name));
        if (!items.empty())
            selectSomething(items[0]->name, items[0]->label);
        else {
            list.push_back(makeListButton(0, "", ""));
            placeholder_ = true;
        }
    } else {
        // The caller's buttons keep their own onUp, and null entries are dropped, so positions in
        // list can differ from those in buttonList.
        for (auto& b : buttonList) {
            if (!b) continue;
            list.push_back(b);
            b->resize(rowWidth(), rowHeight());
            b->x = 1;
        }
    }
    updateButtonPositions();
    resizePanel();
    dropPanel->visible = false;
    // The panel goes in before the rows and the header last, which is also the drawing order: the
    // rows lie over the panel.
    add(dropPanel);
    for (auto& b : list) {
        add(b);
        b->visible = false;
    }
    header->button->onUp = [this] { onDropdown(); };
    add(header);
    syncedVisible_ = visible;
}

// The strings become the labels; the ids are the same strings or, with useIndexAsId, their
// positions: {"a", "b"} gives ids "0" and "1".
FlxUIDropDownMenuCustom::Items FlxUIDropDownMenuCustom::makeStrIdLabelArray(
    const std::vector<std::string>& strings, bool useIndexAsId) {
    Items out;
    for (std::size_t i = 0; i < strings.size(); ++i)
        out.push_back(make<StrNameLabel>(useIndexAsId ? std::to_string(i) : strings[i], strings[i]));
    return out;
}

double FlxUIDropDownMenuCustom::rowHeight() const {
    return header && header->background ? header->background->height : 20;
}
double FlxUIDropDownMenuCustom::rowWidth() const {
    return header && header->background ? header->background->width : 120;
}

void FlxUIDropDownMenuCustom::resizePanel() {
    if (!dropPanel) return;
    const bool vis = dropPanel->visible;
    // Three rows of 20 give a panel 60 high; with no rows the height is still 1. Visibility is
    // saved and put back, so a closed panel stays closed through the resize.
    dropPanel->resize(rowWidth(), std::max(1.0, static_cast<double>(list.size()) * rowHeight()));
    dropPanel->visible = vis;
}

Ref<FlxUIButton> FlxUIDropDownMenuCustom::makeListButton(int i, const std::string& label,
                                                         const std::string& id) {
    auto b = make<FlxUIButton>(0, 0, label);
    // The row's own click is not broadcast; onClickItem() sends the one event for the whole
    // widget.
    b->broadcastToFlxUI = false;
    // The position is captured, not the id, so setData() can give a row a new id and label without
    // touching its handler.
    b->onUp = [this, i] { onClickItem(i); };
    b->name = id;
    const int w = static_cast<int>(rowWidth()), h = static_cast<int>(rowHeight());
    const std::array<int, 4> s{1, 1, 3, 3};
    b->loadGraphicSlice9({"flixel/flixel-ui/img/invis.png", "flixel/flixel-ui/img/hilight.png",
                          "flixel/flixel-ui/img/hilight.png"},
                         w, h, {s, s, s});
    b->labelColors = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
    if (FlxText* t = b->labelText()) t->setAlignment(FlxTextAlign::LEFT);
    // With a 120 by 20 header the row is 118 by 19, which with x = 1 leaves the panel's side
    // borders showing.
    b->resize(rowWidth() - 2, rowHeight() - 1);
    b->labelOffsets[FlxButton::PRESSED].y -= 1;  // the pressed label does not sink
    b->x = 1;
    for (auto& o : b->labelOffsets) o.x += 2;
    return b;
}

bool FlxUIDropDownMenuCustom::set_skipButtonUpdate(bool b) {
    skipButtonUpdate_ = b;
    if (header && header->button) header->button->skipButtonUpdate = b;
    return b;
}

// Selects the first row with this id and copies its label to the header. With no such row the
// selection stays as it was, yet the id asked for is still returned. The callback is not called
// from here.
std::string FlxUIDropDownMenuCustom::set_selectedId(const std::string& id) {
    if (id == selectedId_) return id;
    for (auto& b : list) {
        if (!b || b->name != id) continue;
        selectedId_ = id;
        selectedLabel_ = b->text();
        header->text->setText(selectedLabel_);
        break;
    }
    return id;
}

// The counterpart by label: where two rows share a label, the first one's id is taken.
std::string FlxUIDropDownMenuCustom::set_selectedLabel(const std::string& label) {
    if (label == selectedLabel_) return label;
    for (auto& b : list) {
        if (!b || b->text() != label) continue;
        selectedId_ = b->name;
        selectedLabel_ = label;
        header->text->setText(label);
        break;
    }
    return label;
}

FlxUIDropDownMenuDropDirection FlxUIDropDownMenuCustom::set_dropDirection(FlxUIDropDownMenuDropDirection d) {
    dropDirection_ = d;
    updateButtonPositions();
    return d;
}

std::vector<Dynamic> FlxUIDropDownMenuCustom::set_params(std::vector<Dynamic> p) {
    params = p;
    return p;
}

// Both setters are needed because each returns early when its own value is unchanged. If setData()
// relabels the selected id "0" from "old" to "new", set_selectedId("0") does nothing and
// set_selectedLabel("new") brings the stored label up to date.
void FlxUIDropDownMenuCustom::selectSomething(const std::string& id, const std::string& label) {
    header->text->setText(label);
    set_selectedId(id);
    set_selectedLabel(label);
}

// Reuses the rows already there, adds hidden ones for extra items and drops the surplus, then
// selects the first item without calling the callback. Without a dataList the rows stay and only
// the layout is redone.
void FlxUIDropDownMenuCustom::setData(std::optional<Items> dataList) {
    if (dataList) {
        Items items = *dataList;
        const bool empty = items.empty();
        if (empty) items.push_back(make<StrNameLabel>("", ""));
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i < list.size() && list[i]) {
                if (FlxText* t = list[i]->labelText()) t->setText(items[i]->label);
                list[i]->name = items[i]->name;
            } else {
                auto b = makeListButton(static_cast<int>(i), items[i]->label, items[i]->name);
                if (i < list.size())
                    list[i] = b;
                else
                    list.push_back(b);
                add(b);
                b->visible = false;
            }
        }
        // Surplus rows go from the end, so the captured indexes of the others still fit: from 5
        // rows to 3 items, rows 4 and 3 are dropped and 0 to 2 stay.
        while (list.size() > items.size()) {
            Ref<FlxUIButton> b = list.back();
            list.pop_back();
            if (!b) continue;
            b->visible = false;
            b->active = false;
            remove(b, true);
            b->onUp = nullptr;
            b->destroy();
        }
        placeholder_ = empty;
        if (empty) {
            // Nothing real to select: the selection is cleared.
            selectedId_.clear();
            selectedLabel_.clear();
            header->text->setText("");
        } else {
            selectSomething(items[0]->name, items[0]->label);
        }
    }
    resizePanel();
    updateButtonPositions();
}

// Counts the rows scrolled out of sight too, so the value does not change with currentScroll.
double FlxUIDropDownMenuCustom::getPanelHeight() const {
    return static_cast<double>(list.size()) * rowHeight();
}

Ref<FlxUIButton> FlxUIDropDownMenuCustom::getBtnById(const std::string& id) const {
    for (auto& b : list)
        if (b && b->name == id) return b;
    return nullptr;
}

Ref<FlxUIButton> FlxUIDropDownMenuCustom::getBtnByIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)];
}

void FlxUIDropDownMenuCustom::changeLabelById(const std::string& id, const std::string& text) {
    if (auto b = getBtnById(id); b && b->labelText()) b->labelText()->setText(text);
}

void FlxUIDropDownMenuCustom::changeLabelByIndex(int i, const std::string& text) {
    if (auto b = getBtnByIndex(i); b && b->labelText()) b->labelText()->setText(text);
}

// Rows are made inactive as well as invisible when the list closes. Opening and closing both
// return the scroll to 0, which brings back the rows parked off screen.
void FlxUIDropDownMenuCustom::showList(bool open) {
    for (auto& b : list) {
        if (!b) continue;
        b->visible = open;
        b->active = open;
    }
    dropPanel->visible = open;
    if (currentScroll != 0) {
        currentScroll = 0;
        updateButtonPositions();
    }
    FlxUI::forceFocus(open, this);
}

void FlxUIDropDownMenuCustom::onDropdown() {
    showList(!dropPanel->visible);
}

// Closes the list before the callback runs, so the callback finds the widget closed with its new
// selection in place.
void FlxUIDropDownMenuCustom::onClickItem(int i) {
    Ref<FlxUIButton> b = getBtnByIndex(i);
    if (!b) return;
    if (placeholder_) {
        showList(false);
        return;
    }
    Ref<Object> keep(this);  // the callback may let go of the widget
    // Copies, since the callback may call setData() and change or destroy this row before the
    // event is sent.
    const std::string id = b->name, label = b->text();
    selectSomething(id, label);
    showList(false);
    if (callback) callback(id);
    if (broadcastToFlxUI && !destroyed()) FlxUI::event(CLICK_EVENT, this, Dynamic(id), params);
}

bool FlxUIDropDownMenuCustom::exceedsHeight() const {
    const double h = rowHeight();
    // The header and all rows must fit: y 600 with 6 rows of 20 needs 740, too much for a height
    // of 720, while y 580 ends exactly at 720 and still fits.
    return y + h + static_cast<double>(list.size()) * h > FlxG::height;
}

bool FlxUIDropDownMenuCustom::dropsUp() const {
    switch (dropDirection_) {
        case FlxUIDropDownMenuDropDirection::Up:
            return true;
        case FlxUIDropDownMenuDropDirection::Automatic:
            return exceedsHeight();
        case FlxUIDropDownMenuDropDirection::Down:
            break;
    }
    return false;
}

// Both syncs come first so that the header box's y is current when the panel is placed from it.
// With the box at 100 and three rows of 20, the panel goes to 120 when opening down and to 40 when
// opening up.
void FlxUIDropDownMenuCustom::updateButtonPositions() {
    if (!header || !header->background || !dropPanel) return;
    sync();
    header->sync();
    const double h = rowHeight();
    dropPanel->y = header->background->y;
    if (dropsUp())
        dropPanel->y -= static_cast<double>(list.size()) * h;
    else
        dropPanel->y += h;
    double offset = dropPanel->y;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        // Rows above the scroll position are parked far off screen and take no space, so with
        // currentScroll 1 row 1 sits at the panel's top.
        if (static_cast<int>(i) < currentScroll) {
            list[i]->y = -99999;
        } else {
            list[i]->y = offset;
            offset += h;
        }
    }
}

void FlxUIDropDownMenuCustom::update(double elapsed) {
    FlxUIGroup::update(elapsed);
    // The children have just been updated, and a click among them may have closed the list or
    // destroyed this widget.
    if (destroyed() || !dropPanel || !dropPanel->visible) return;
    FlxMouse* m = FlxG::mouse;
    FlxKeyboard* k = FlxG::keys;
    const int wheel = m ? m->wheel : 0;
    if (list.size() > 1 && canScroll) {
        if (wheel > 0 || (k && k->justPressed(FlxKey::UP))) {
            currentScroll = std::max(0, currentScroll - 1);
            updateButtonPositions();
        } else if (wheel < 0 || (k && k->justPressed(FlxKey::DOWN))) {
            // The last row may scroll up to the top but no further: 4 rows allow a scroll of 0 to
            // 3.
            currentScroll = std::min(currentScroll + 1, static_cast<int>(list.size()) - 1);
            updateButtonPositions();
        }
    }
    // A press on the header or a row counts as inside and is left to that button. Without a camera
    // of its own, the widget is tested on the one it was last drawn with.
    if (m && m->justPressed() && !m->overlaps(this, camera() ? camera() : drawnCamera_.get()))
        showList(false);
}

void FlxUIDropDownMenuCustom::sync() {
    // The base sync is enough while visibility is unchanged, and also once destroy() has dropped
    // the panel.
    if (visible == syncedVisible_ || !dropPanel) {
        FlxUIGroup::sync();
        return;
    }
    // Showing or hiding the widget keeps the open state of its list.
    const bool panel = dropPanel->visible;
    std::vector<bool> rows;
    for (auto& b : list) rows.push_back(b && b->visible);
    FlxUIGroup::sync();
    dropPanel->visible = panel;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->visible = rows[i];
    syncedVisible_ = visible;
}

void FlxUIDropDownMenuCustom::setVisibleUI(bool v) {
    visible = v;
    sync();
}

void FlxUIDropDownMenuCustom::draw() {
    const auto& cams = drawCameras();
    // Kept for the outside-press test in update().
    drawnCamera_ = cams.empty() ? nullptr : cams.front();
    FlxUIGroup::draw();
}

void FlxUIDropDownMenuCustom::destroy() {
    // Focus is given up and the handlers that capture this widget are cleared before anything is
    // torn down.
    FlxUI::forceFocus(false, this);
    if (header && header->button) header->button->onUp = nullptr;
    for (auto& b : list)
        if (b) b->onUp = nullptr;
    FlxUIGroup::destroy();
    if (dropPanel) dropPanel->destroy();
    dropPanel = nullptr;
    for (auto& b : list)
        if (b) b->destroy();
    list.clear();
    callback = nullptr;
    drawnCamera_ = nullptr;
}

FLX_CLASS(FlxUIDropDownMenuCustom, flx::FlxUIGroup) {
    field("selectedId", &FlxUIDropDownMenuCustom::selectedId, &FlxUIDropDownMenuCustom::set_selectedId);
    field("selectedLabel", &FlxUIDropDownMenuCustom::selectedLabel,
          &FlxUIDropDownMenuCustom::set_selectedLabel);
    // A plain field: writing it moves no rows until updateButtonPositions() is called.
    field("currentScroll", &FlxUIDropDownMenuCustom::currentScroll);
    field("canScroll", &FlxUIDropDownMenuCustom::canScroll);
    field("header", &FlxUIDropDownMenuCustom::header);
    field("dropPanel", &FlxUIDropDownMenuCustom::dropPanel);
    field("skipButtonUpdate", &FlxUIDropDownMenuCustom::skipButtonUpdate,
          &FlxUIDropDownMenuCustom::set_skipButtonUpdate);
    method("showList", &FlxUIDropDownMenuCustom::showList);
    method("updateButtonPositions", &FlxUIDropDownMenuCustom::updateButtonPositions);
}
