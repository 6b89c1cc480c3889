/*
 * Skins a button, follows the mouse over it and keeps its label in place. Each update sets the
 * status from the mouse, shows the matching frame, runs the click, then updates and places the
 * label. Drawing records the first camera in use, and later updates hit-test against that one when
 * the button has no camera of its own. The status ties it together: it indexes the skin frames,
 * the label offsets and the label alphas.
 */
#include "ui/FlxButton.hpp"

#include <algorithm>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxMouse.hpp"
#include "ui/FlxUI.hpp"
#include "ui/FlxUI9SliceSprite.hpp"

namespace flx {

namespace {
Ref<BitmapData> tinted(const BitmapData& src, double k) {
    Ref<BitmapData> out = src.clone();
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            FlxColor c = out->getPixel32(x, y);
            auto ch = [&](int shift) {
                // The clamp stops a bright channel from spilling into its neighbour: 240 * 1.12 =
                // 268.8 becomes 255. Alpha is copied unscaled, so the shape stays the same.
                double v = ((c >> shift) & 0xFF) * k;
                return static_cast<FlxColor>(std::clamp(v, 0.0, 255.0)) << shift;
            };
            out->setPixel32(x, y, (c & 0xFF000000u) | ch(16) | ch(8) | ch(0));
        }
    return out;
}
}  // namespace

FlxButton::FlxButton(double x_, double y_, const std::string& text_, std::function<void()> onClick_)
    : FlxSprite(x_, y_), onUp(std::move(onClick_)) {
    skinDefault(80, 20);
    auto t = make<FlxText>(0, 0, 80, text_, 8);
    t->setAlignment(FlxTextAlign::CENTER);
    t->color = 0xFF333333;
    label = t;
    centreTextLabel();
}

std::string FlxButton::text() const {
    FlxText* t = labelText();
    return t ? t->text() : std::string();
}

void FlxButton::setText(const std::string& t) {
    if (FlxText* l = labelText()) {
        l->setText(t);
        centreTextLabel();
    }
}

void FlxButton::skinDefault(int w, int h) {
    Ref<BitmapData> face =
        paintSlice9(*uiImage("flixel/flixel-ui/img/button_thin.png"), w, h, {6, 6, 11, 11});
    skinFrames({face, tinted(*face, 1.12), tinted(*face, 0.82)});
}

// Stacks the pictures in one vertical strip so that the frame index equals the status. The first
// picture must not be null, since its size sets the frame size; a null second or third one is
// skipped.
void FlxButton::skinFrames(const std::array<Ref<BitmapData>, 3>& states) {
    const int w = states[0]->width, h = states[0]->height;
    Ref<BitmapData> strip = BitmapData::create(w, h * 3);
    for (int i = 0; i < 3; ++i)
        if (states[i]) strip->copyPixels(*states[i], FlxRect(0, 0, w, h), FlxPoint(0, i * h));
    loadGraphic(strip, true, w, h, true);
    animation.setFrameIndex(status);
}

void FlxButton::centreTextLabel() {
    FlxText* t = labelText();
    if (!t) return;
    // The width goes first because it can rewrap the text and change the height used below. With
    // height 20 and a text 13 high, dy is floor(3.5) = 3.
    t->setFieldWidth(width);
    const double dy = std::floor((height - t->height) / 2);
    for (auto& o : labelOffsets) o.set(0, dy);
}

const FlxCamera* FlxButton::hitCamera() const {
    if (camera()) return camera();
    return drawnCamera_.get();
}

void FlxButton::updateButton() {
    FlxMouse* m = FlxG::mouse;
    if (!m) return;
    const bool over = visible && FlxUI::acceptsInput(this) && m->overlaps(this, hitCamera());
    bool clicked = false;
    if (over) {
        if (m->justPressed()) pressedHere_ = true;
        // A click needs a press that began here, so dragging in from outside and releasing does
        // nothing. Sliding off and back with the button held still counts. The flag is cleared
        // only after this test.
        if (m->justReleased() && pressedHere_) clicked = true;
        status = (m->pressed() && pressedHere_) ? PRESSED : HIGHLIGHT;
    } else {
        status = NORMAL;
    }
    if (!m->pressed()) pressedHere_ = false;
    animation.setFrameIndex(status);
    if (clicked) {
        status = HIGHLIGHT;
        // Runs last, so the handler finds the status and frame already settled.
        onClick();
    }
}

void FlxButton::onClick() {
    if (onUp) onUp();
}

void FlxButton::placeLabel() {
    if (!label) return;
    // The status is a public field and may hold any int; the clamp keeps the index within the
    // three entries.
    const FlxPoint& o = labelOffsets[static_cast<std::size_t>(std::clamp(status, 0, 2))];
    label->x = x + o.x;
    label->y = y + o.y;
    label->alpha = alpha * labelAlphas[static_cast<std::size_t>(std::clamp(status, 0, 2))];
    label->scrollFactor = scrollFactor;
    label->cameras = cameras;
}

void FlxButton::update(double elapsed) {
    FlxSprite::update(elapsed);
    if (!skipButtonUpdate) updateButton();
    if (label) label->update(elapsed);
    placeLabel();
}

void FlxButton::draw() {
    const auto& cams = drawCameras();
    drawnCamera_ = cams.empty() ? nullptr : cams.front();
    FlxSprite::draw();
    if (!label || !label->visible) return;
    // Placed again here so that a move made after the update doesn't leave the label behind.
    placeLabel();
    CameraScope scope(cams);
    label->draw();
}

void FlxButton::destroy() {
    if (label) label->destroy();
    drawnCamera_ = nullptr;
    FlxSprite::destroy();
}

FLX_CLASS(FlxButton, FlxSprite) {
    alias("flixel.ui.FlxButton");
    constructor<double, double, std::string>({Dynamic(0.0), Dynamic(0.0), Dynamic(std::string())});
    field("status", &FlxButton::status);
    field("label", &FlxButton::label);
    field("skipButtonUpdate", &FlxButton::skipButtonUpdate);
    field("text", &FlxButton::text, &FlxButton::setText);
}

}  // namespace flx
