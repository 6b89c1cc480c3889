/*
 * Draws a box under a row of tab buttons and shows the group whose name equals the selected tab's
 * name. Releasing a tab calls set_selected_tab, which stores the index, redraws the tabs through
 * layoutTabs and switches the groups through showSelected. The index selected_ drives both, and
 * names alone tie groups to tabs.
 */
#include "ui/FlxUITabMenu.hpp"

#include "core/Registry.hpp"

namespace flx {

FlxUITabMenu::FlxUITabMenu(Ref<FlxSprite>, std::vector<Ref<FlxUIButton>> tabs, std::vector<FlxUITabDef> defs,
                           FlxPoint, bool stretchTabs)
    : stretch_(stretchTabs) {
    back_ = make<FlxUI9SliceSprite>(0, TAB_HEIGHT, "flixel/flixel-ui/img/chrome.png", boxW_, boxH_,
                                    std::array<int, 4>{1, 1, 15, 15});
    add(back_);
    // Ready-made tabs come first and those built from defs follow, which fixes the index of each.
    tabs_ = std::move(tabs);
    for (const FlxUITabDef& d : defs) {
        auto b = make<FlxUIButton>(0, 0, d.label);
        b->name = d.name;
        b->broadcastToFlxUI = false;
        tabs_.push_back(b);
    }
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->onUp = [this, i] { set_selected_tab(static_cast<int>(i)); };
        add(tabs_[i]);
    }
    layoutTabs();
    showSelected();
}

// The early return avoids dividing by zero tabs. Stretched, 4 tabs share a 200 wide box at 50
// each; otherwise each is 80 wide.
void FlxUITabMenu::layoutTabs() {
    if (tabs_.empty()) return;
    const double w = stretch_ ? boxW_ / static_cast<double>(tabs_.size()) : 80;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const bool on = static_cast<int>(i) == selected_;
        const char* img = on ? "flixel/flixel-ui/img/tab.png" : "flixel/flixel-ui/img/tab_back.png";
        tabs_[i]->loadGraphicSlice9({img}, static_cast<int>(w), TAB_HEIGHT, {{1, 1, 15, 15}});
        tabs_[i]->x = x + static_cast<double>(i) * w;
        tabs_[i]->y = y;
    }
}

void FlxUITabMenu::resize(double w, double h) {
    sync();
    boxW_ = w;
    // The given height includes the tab row: 300 leaves a box of 280.
    boxH_ = h - TAB_HEIGHT;
    back_->resize(boxW_, boxH_);
    layoutTabs();
    sync();
}

void FlxUITabMenu::addGroup(const Ref<FlxUI>& g) {
    if (!g) return;
    sync();
    groups_.push_back(g);
    // Moves the group below the tab row before it joins the menu; showSelected then hides it
    // unless its tab is selected.
    g->y += TAB_HEIGHT;
    add(g);
    showSelected();
}

Ref<FlxUI> FlxUITabMenu::getGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g->name == name) return g;
    return nullptr;
}

void FlxUITabMenu::set_selected_tab(int i) {
    // An index out of range leaves the selection as it was.
    if (i < 0 || i >= static_cast<int>(tabs_.size())) return;
    selected_ = i;
    layoutTabs();
    showSelected();
}

// Without tabs selected_ is still 0, so the bounds test yields an empty id.
std::string FlxUITabMenu::selected_tab_id() const {
    return selected_ < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(selected_)]->name : "";
}

// The first tab of that name wins; an unknown id changes nothing.
void FlxUITabMenu::set_selected_tab_id(const std::string& id) {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->name == id) return set_selected_tab(static_cast<int>(i));
}

void FlxUITabMenu::showSelected() {
    const std::string id = selected_tab_id();
    for (auto& g : groups_) {
        const bool on = g->name == id;
        g->setVisibleUI(on && visible);
        g->active = on;
    }
}

void FlxUITabMenu::update(double elapsed) {
    sync();
    for (auto& g : groups_) {
        const bool on = g->name == selected_tab_id();
        // The menu's own visible flag can change without a tab switch, so the selected group is
        // brought into line here each update.
        if (on && g->visible != visible) g->setVisibleUI(visible);
    }
    FlxUIGroup::update(elapsed);
}

void FlxUITabMenu::destroy() {
    // The handlers capture this, so they are cleared while tabs_ still lists the buttons.
    for (auto& t : tabs_) t->onUp = nullptr;
    FlxUIGroup::destroy();
    groups_.clear();
    tabs_.clear();
}

FLX_CLASS(FlxUITabMenu, FlxUIGroup) {
    alias("flixel.addons.ui.FlxUITabMenu");
    field("selected_tab", &FlxUITabMenu::selected_tab, &FlxUITabMenu::set_selected_tab);
    field("selected_tab_id", &FlxUITabMenu::selected_tab_id, &FlxUITabMenu::set_selected_tab_id);
    method("resize", &FlxUITabMenu::resize);
}

}  // namespace flx
