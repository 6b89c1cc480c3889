/*
 * Builds a tick box from three group members and toggles it on a click. Each update refreshes the
 * tick, tests the mouse against box and label, and on a click flips the state before running the
 * callback and sending the event. As with the buttons, the camera recorded while drawing serves
 * the hit test when the widget has none of its own.
 */
#include "ui/FlxUICheckBox.hpp"

#include <cmath>

#include "assets/Assets.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxMouse.hpp"
#include "ui/FlxUI.hpp"
#include "ui/FlxUI9SliceSprite.hpp"

namespace flx {

FlxUICheckBox::FlxUICheckBox(double x_, double y_, const std::string& box, const std::string& check,
                             const std::string& label, int labelW, std::vector<Dynamic> params_,
                             std::function<void()> callback_)
    : FlxUIGroup(x_, y_), params(std::move(params_)), callback(std::move(callback_)) {
    box_ = make<FlxSprite>(0, 0, uiImage(box.empty() ? "flixel/flixel-ui/img/check_box.png" : box));
    mark_ = make<FlxSprite>(0, 0, uiImage(check.empty() ? "flixel/flixel-ui/img/check_mark.png" : check));
    if (!Assets::exists(check.empty() ? "flixel/flixel-ui/img/check_mark.png" : check))
        mark_->makeGraphic(7, 7, 0xFF000000), mark_->setPosition(2, 2);
    text_ = make<FlxUIText>(box_->width + 2, 0, labelW, label, 8);
    text_->color = 0xFFFFFFFF;
    text_->y = std::floor((box_->height - text_->height) / 2);
    add(box_);
    add(mark_);
    add(text_);
    mark_->visible = false;
}

void FlxUICheckBox::setChecked(bool c) {
    checked_ = c;
    mark_->visible = c && visible;
}

void FlxUICheckBox::update(double elapsed) {
    FlxUIGroup::update(elapsed);
    // Showing the group may turn on its members too, so the tick is put back in line with the
    // state on each update.
    mark_->visible = checked_ && visible;
    FlxMouse* m = FlxG::mouse;
    if (!m || !visible || destroyed()) return;
    const FlxCamera* cam = camera() ? camera() : drawnCamera_.get();
    const bool over =
        FlxUI::acceptsInput(this) && (m->overlaps(box_.get(), cam) || m->overlaps(text_.get(), cam));
    // The press must also start on the box or label; it may start on one and end on the other.
    if (over && m->justPressed()) pressedHere_ = true;
    const bool clicked = over && m->justReleased() && pressedHere_;
    if (!m->pressed()) pressedHere_ = false;
    if (!clicked) return;
    setChecked(!checked_);
    if (callback) callback();
    // The state is read after the callback, so if the callback changes it, the event carries the
    // new value.
    if (broadcastToFlxUI && !destroyed()) FlxUI::event(CLICK_EVENT, this, Dynamic(checked_), params);
}

void FlxUICheckBox::draw() {
    const auto& cams = drawCameras();
    drawnCamera_ = cams.empty() ? nullptr : cams.front();
    FlxUIGroup::draw();
}

void FlxUICheckBox::destroy() {
    drawnCamera_ = nullptr;
    callback = nullptr;
    FlxUIGroup::destroy();
}

FLX_CLASS(FlxUICheckBox, FlxUIGroup) {
    alias("flixel.addons.ui.FlxUICheckBox");
    // Writes go through the setter, so the tick follows but no callback or event is raised.
    field("checked", &FlxUICheckBox::checked, &FlxUICheckBox::setChecked);
    method("getLabel", [](FlxUICheckBox& c) { return Ref<Object>(c.getLabel()); });
}

}  // namespace flx
