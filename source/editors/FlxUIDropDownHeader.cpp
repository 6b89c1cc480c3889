/*
 * Builds a drop-down's header from the parts given, making default ones for those left null, then
 * lays them out. The button is first squared to the box's height and then stretched to the full
 * width, with its picture shifted by its offset, so those steps must stay in this order.
 */
#include "editors/FlxUIDropDownHeader.hpp"

#include "core/Registry.hpp"
#include "ui/FlxUI9SliceSprite.hpp"

using namespace flx;

FlxUIDropDownHeader::FlxUIDropDownHeader(int w, Ref<FlxSprite> background_, Ref<FlxUIText> text_,
                                         Ref<FlxUISpriteButton> button_)
    : FlxUIGroup(0, 0),
      background(std::move(background_)),
      text(std::move(text_)),
      button(std::move(button_)) {
    if (!background)
        background = make<FlxUI9SliceSprite>(0, 0, "flixel/flixel-ui/img/box.png", w, 20,
                                             std::array<int, 4>{1, 1, 14, 14});
    if (!button) {
        auto mark = make<FlxSprite>(0, 0, uiImage("flixel/flixel-ui/img/dropdown_mark.png"));
        button = make<FlxUISpriteButton>(0, 0, mark);
        button->loadGraphicSlice9({"flixel/flixel-ui/img/button_thin.png"}, 80, 20, {{6, 6, 11, 11}});
    }
    button->resize(background->height, background->height);
    button->x = background->x + background->width - button->width;
    // Widen the hit area to the whole header; the picture stays at the right.
    button->width = w;
    // Flixel subtracts the offset when it draws, so a negative one moves the picture right: w 120
    // with a 20-wide frame gives -100.
    button->offset.x -= (w - button->frameWidth);
    // This offset is the header's own, not the button's, so the hit area starts at the header's
    // left end.
    button->x = offset.x;
    if (button->label) button->label->offset.x += button->offset.x;
    if (!text) text = make<FlxUIText>(0, 0, static_cast<int>(background->width), "");
    text->setPosition(2, 4);
    text->color = 0xFF000000;
    add(background);
    add(button);
    add(text);
}

void FlxUIDropDownHeader::destroy() {
    FlxUIGroup::destroy();
    if (background) background->destroy();
    if (text) text->destroy();
    if (button) button->destroy();
    background = nullptr;
    text = nullptr;
    button = nullptr;
}

FLX_CLASS(FlxUIDropDownHeader, flx::FlxUIGroup) {
    constructor<int>({Dynamic(120)});
    field("background", &FlxUIDropDownHeader::background);
    field("text", &FlxUIDropDownHeader::text);
    field("button", &FlxUIDropDownHeader::button);
}
