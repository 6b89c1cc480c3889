#pragma once
// The editors' drop-down list: a header showing the selected label, and a
// panel of one button per item that opens below (or above) it. An open list
// scrolls a row at a time with the wheel or Up/Down and holds the UI focus.
// Choosing an item: select, close, callback, then "click_dropdown".
//
// An empty item list shows one blank placeholder row that selects nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/FlxUIDropDownHeader.hpp"
#include "editors/FlxUIDropDownMenuDropDirection.hpp"
#include "ui/FlxUI9SliceSprite.hpp"
#include "ui/FlxUIButton.hpp"
#include "ui/StrNameLabel.hpp"

class FlxUIDropDownMenuCustom : public flx::FlxUIGroup {
public:
    static inline const std::string CLICK_EVENT = "click_dropdown";
    using Items = std::vector<flx::Ref<flx::StrNameLabel>>;

    explicit FlxUIDropDownMenuCustom(double x = 0, double y = 0, std::optional<Items> dataList = std::nullopt,
                                     std::function<void(const std::string&)> callback = nullptr,
                                     flx::Ref<FlxUIDropDownHeader> header = nullptr,
                                     flx::Ref<flx::FlxUI9SliceSprite> dropPanel = nullptr,
                                     std::vector<flx::Ref<flx::FlxUIButton>> buttonList = {});

    static Items makeStrIdLabelArray(const std::vector<std::string>& strings, bool useIndexAsId = false);

    int currentScroll = 0;
    bool canScroll = true;
    flx::Ref<FlxUIDropDownHeader> header;
    std::vector<flx::Ref<flx::FlxUIButton>> list;
    flx::Ref<flx::FlxUI9SliceSprite> dropPanel;
    std::vector<flx::Dynamic> params;
    std::function<void(const std::string&)> callback;

    bool skipButtonUpdate() const { return skipButtonUpdate_; }
    bool set_skipButtonUpdate(bool b);
    const std::string& selectedId() const { return selectedId_; }
    const std::string& selectedLabel() const { return selectedLabel_; }
    std::string set_selectedId(const std::string& id);
    std::string set_selectedLabel(const std::string& label);
    FlxUIDropDownMenuDropDirection dropDirection() const { return dropDirection_; }
    FlxUIDropDownMenuDropDirection set_dropDirection(FlxUIDropDownMenuDropDirection d);
    std::vector<flx::Dynamic> set_params(std::vector<flx::Dynamic> p);

    void setData(std::optional<Items> dataList);
    void selectSomething(const std::string& id, const std::string& label);
    double getPanelHeight() const;
    flx::Ref<flx::FlxUIButton> getBtnById(const std::string& id) const;
    flx::Ref<flx::FlxUIButton> getBtnByIndex(int i) const;
    void changeLabelById(const std::string& id, const std::string& text);
    void changeLabelByIndex(int i, const std::string& text);
    void showList(bool open);
    void onDropdown();
    void onClickItem(int i);
    void updateButtonPositions();
    bool dropsUp() const;
    bool exceedsHeight() const;
    // True while the placeholder of an empty list stands in for the items.
    bool isPlaceholder() const { return placeholder_; }

    void update(double elapsed) override;
    void setVisibleUI(bool v) override;
    void sync() override;
    void draw() override;
    void destroy() override;

private:
    flx::Ref<flx::FlxUIButton> makeListButton(int i, const std::string& label, const std::string& id);
    double rowHeight() const;
    double rowWidth() const;
    void resizePanel();

    bool skipButtonUpdate_ = false;
    std::string selectedId_, selectedLabel_;
    FlxUIDropDownMenuDropDirection dropDirection_ = FlxUIDropDownMenuDropDirection::Down;
    bool placeholder_ = false;
    bool syncedVisible_ = true;
    flx::Ref<flx::FlxCamera> drawnCamera_;
};
