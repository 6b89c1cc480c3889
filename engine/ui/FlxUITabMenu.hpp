#pragma once
// A box with a row of tabs; each tab shows one group (a FlxUI named after the
// tab). Only the selected tab's group is visible and takes input.
#include <vector>

#include "ui/FlxUI.hpp"
#include "ui/FlxUI9SliceSprite.hpp"
#include "ui/FlxUIButton.hpp"

namespace flx {

struct FlxUITabDef {
    std::string name;
    std::string label;
};

class FlxUITabMenu : public FlxUIGroup {
public:
    static constexpr int TAB_HEIGHT = 20;

    explicit FlxUITabMenu(Ref<FlxSprite> backGround = nullptr, std::vector<Ref<FlxUIButton>> tabs = {},
                          std::vector<FlxUITabDef> tabDefs = {}, FlxPoint tabOffset = {},
                          bool stretchTabs = false);

    // The box (tabs above it) at w x h in all.
    void resize(double w, double h);
    // Files the group under the tab of its name.
    void addGroup(const Ref<FlxUI>& group);

    int selected_tab() const { return selected_; }
    void set_selected_tab(int i);
    std::string selected_tab_id() const;
    void set_selected_tab_id(const std::string& id);

    const std::vector<Ref<FlxUIButton>>& tabs() const { return tabs_; }
    Ref<FlxUI> getGroup(const std::string& name) const;

    void update(double elapsed) override;
    void destroy() override;

private:
    void layoutTabs();
    void showSelected();

    Ref<FlxUI9SliceSprite> back_;
    std::vector<Ref<FlxUIButton>> tabs_;
    std::vector<Ref<FlxUI>> groups_;
    bool stretch_;
    int selected_ = 0;
    double boxW_ = 200, boxH_ = 200;
};

}  // namespace flx
