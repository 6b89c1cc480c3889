/*
 * Swaps the base button's label for a given sprite and centres it by setting every label offset
 * alike.
 */
#include "ui/FlxUISpriteButton.hpp"

#include <cmath>

#include "core/Registry.hpp"

namespace flx {

FlxUISpriteButton::FlxUISpriteButton(double x_, double y_, Ref<FlxSprite> asset,
                                     std::function<void()> onClick_)
    : FlxUIButton(x_, y_, {}, std::move(onClick_)) {
    if (label) label->destroy();
    label = std::move(asset);
    autoCenterLabel();
}

// Offsets are whole pixels: a label 9 wide on a button 20 wide gives 5.5, floored to 5.
void FlxUISpriteButton::autoCenterLabel() {
    if (!label) return;
    for (auto& o : labelOffsets)
        o.set(std::floor((width - label->width) / 2), std::floor((height - label->height) / 2));
}

FLX_CLASS(FlxUISpriteButton, FlxUIButton) {
    alias("flixel.addons.ui.FlxUISpriteButton");
}

}  // namespace flx
