/*
 * Gives the button nine-slice skins, a label colour per status and a click event. The pictures and
 * grids are stored, so a resize can repaint all three states and then centre the label again.
 * Mouse handling stays in the base class, which calls back into the click and label overrides
 * here.
 */
#include "ui/FlxUIButton.hpp"

#include <cmath>

#include "core/Registry.hpp"
#include "ui/FlxUI.hpp"
#include "ui/FlxUI9SliceSprite.hpp"

namespace flx {

FlxUIButton::FlxUIButton(double x_, double y_, const std::string& text_, std::function<void()> onClick_)
    : FlxButton(x_, y_, {}, std::move(onClick_)) {
    auto t = make<FlxUIText>(0, 0, 80, text_, 8);
    t->setAlignment(FlxTextAlign::CENTER);
    // Replaces the label made by the base constructor. It must be set before the skins load,
    // because that call ends by centring it.
    label = t;
    loadGraphicSlice9({"flixel/flixel-ui/img/button_thin.png"}, 80, 20, {{6, 6, 11, 11}});
}

void FlxUIButton::loadGraphicSlice9(const std::vector<std::string>& images, int w, int h,
                                    const std::vector<std::array<int, 4>>& slices) {
    images_ = images;
    slices_ = slices;
    resize(w, h);
}

void FlxUIButton::resize(double w, double h) {
    std::array<Ref<BitmapData>, 3> states;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string key = images_.empty() ? "flixel/flixel-ui/img/button_thin.png"
                                                : images_[std::min(i, images_.size() - 1)];
        const std::array<int, 4> s =
            slices_.empty() ? std::array<int, 4>{6, 6, 11, 11} : slices_[std::min(i, slices_.size() - 1)];
        states[i] = paintSlice9(*uiImage(key), static_cast<int>(w), static_cast<int>(h), s);
    }
    skinFrames(states);
    autoCenterLabel();
}

void FlxUIButton::autoCenterLabel() {
    FlxText* t = labelText();
    if (!t) return;
    t->setFieldWidth(width);
    const double dy = std::floor((height - t->height) / 2);
    for (auto& o : labelOffsets) o.set(0, dy);
}

void FlxUIButton::update(double elapsed) {
    FlxButton::update(elapsed);
}

void FlxUIButton::placeLabel() {
    FlxButton::placeLabel();
    // Reapplied on every update and draw, so a colour set directly on a text label doesn't last;
    // change labelColors instead.
    if (FlxText* t = labelText()) t->color = labelColors[static_cast<std::size_t>(std::clamp(status, 0, 2))];
    // Must follow the base call, whose per-status alpha it overrides: the label fades only with
    // the button.
    if (label) label->alpha = alpha;
}

void FlxUIButton::onClick() {
    FlxButton::onClick();
    // The callback runs first and may destroy the button, in which case no event is sent.
    if (broadcastToFlxUI && !destroyed()) FlxUI::event(CLICK_EVENT, this, Dynamic(name), params);
}

FLX_CLASS(FlxUIButton, FlxButton) {
    alias("flixel.addons.ui.FlxUIButton");
    constructor<double, double, std::string>({Dynamic(0.0), Dynamic(0.0), Dynamic(std::string())});
    field("name", &FlxUIButton::name);
    field("broadcastToFlxUI", &FlxUIButton::broadcastToFlxUI);
    method("resize", &FlxUIButton::resize);
}

}  // namespace flx
