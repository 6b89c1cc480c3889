#pragma once
// The closed face of a drop-down list: a box, the selected label, and a drop
// button whose hit area covers the whole header while its picture stays at
// the right end.
#include "ui/FlxUIGroup.hpp"
#include "ui/FlxUISpriteButton.hpp"
#include "ui/FlxUIText.hpp"

class FlxUIDropDownHeader : public flx::FlxUIGroup {
public:
    explicit FlxUIDropDownHeader(int width = 120, flx::Ref<flx::FlxSprite> background = nullptr,
                                 flx::Ref<flx::FlxUIText> text = nullptr,
                                 flx::Ref<flx::FlxUISpriteButton> button = nullptr);

    flx::Ref<flx::FlxSprite> background;
    flx::Ref<flx::FlxUIText> text;
    flx::Ref<flx::FlxUISpriteButton> button;

    void destroy() override;
};
