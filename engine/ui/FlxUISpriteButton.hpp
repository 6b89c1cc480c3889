#pragma once
// A framework UI button whose label is a sprite (the drop-down's arrow).
#include "ui/FlxUIButton.hpp"

namespace flx {

class FlxUISpriteButton : public FlxUIButton {
public:
    explicit FlxUISpriteButton(double x = 0, double y = 0, Ref<FlxSprite> asset = nullptr,
                               std::function<void()> onClick = nullptr);

    void autoCenterLabel() override;
};

}  // namespace flx
