/*
 * Edits one line of UTF-8 text at a caret counted in code points. An update settles the focus from
 * the mouse first, then applies typed text, deletions and caret moves in that order. Each edit
 * changes the string, stores it and then notifies listeners. Drawing layers the background, the
 * text and, while focused, the caret, and records the camera for later hit tests.
 */
#include "ui/FlxUIInputText.hpp"

#include <algorithm>
#include <cmath>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "ui/FlxUI.hpp"

namespace flx {

namespace {
// Byte offset of code point i (the end when past it).
std::size_t byteAt(const std::string& s, int i) {
    std::size_t b = 0;
    for (int n = 0; b < s.size() && n < i; ++n) {
        ++b;
        while (b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) ++b;
    }
    return b;
}
int codePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

FlxUIInputText::FlxUIInputText(double x_, double y_, double w, const std::string& t, int size_,
                               FlxColor textColor, FlxColor bg)
    : FlxText(x_, y_, w, t, size_), backgroundColor(bg) {
    color = textColor;
    caret_ = codePoints(t);
    back_ = make<FlxSprite>();
    caretSprite_ = make<FlxSprite>();
}

int FlxUIInputText::length() const {
    return codePoints(text());
}

void FlxUIInputText::setCaretIndex(int i) {
    caret_ = std::clamp(i, 0, length());
}

const FlxCamera* FlxUIInputText::hitCamera() const {
    return camera() ? camera() : drawnCamera_.get();
}

void FlxUIInputText::edited() {
    if (onChange) onChange(text());
    // The text is read again, so the event carries any change the onChange listener made.
    if (broadcastToFlxUI) FlxUI::event(CHANGE_EVENT, this, Dynamic(text()), params);
}

void FlxUIInputText::update(double elapsed) {
    FlxText::update(elapsed);
    // Setting the text from code doesn't move the caret, so a shorter text could leave it past the
    // end.
    caret_ = std::clamp(caret_, 0, length());
    if (FlxMouse* m = FlxG::mouse; m && m->justPressed()) {
        // The same height as the background in draw, so the whole visible box can be clicked. At
        // size 8 it is at least 8 * 1.25 + 4 = 14.
        const double h = std::max(height, size() * 1.25 + 4);
        const FlxCamera* cam = hitCamera();
        const FlxPoint p = m->getWorldPosition(cam, scrollFactor);
        const bool over =
            visible && FlxUI::acceptsInput(this) && p.x >= x && p.x < x + width && p.y >= y && p.y < y + h;
        // Gaining the focus puts the caret at the end; a click in a field already focused leaves
        // it where it is.
        if (over && !hasFocus) caret_ = length();
        hasFocus = over;
    }
    FlxKeyboard* k = FlxG::keys;
    if (!hasFocus || !k) return;
    std::string s = text();
    const std::string& typed = k->typedText();
    if (!typed.empty()) {
        std::string clean;
        for (char c : typed)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
        if (!clean.empty()) {
            s.insert(byteAt(s, caret_), clean);
            caret_ += codePoints(clean);
            setText(s);
            edited();
        }
    }
    if (k->justPressed(FlxKey::BACKSPACE) && caret_ > 0) {
        // The text is fetched again because the edit above, or its listener, may have changed it.
        // Both offsets are then taken from this string, so a multi-byte character is removed
        // whole.
        const std::size_t a = byteAt(s = text(), caret_ - 1), b = byteAt(s, caret_);
        s.erase(a, b - a);
        --caret_;
        setText(s);
        edited();
    }
    if (k->justPressed(FlxKey::DELETE) && caret_ < length()) {
        const std::size_t a = byteAt(s = text(), caret_), b = byteAt(s, caret_ + 1);
        // The caret stays put, as the next character moves into its place.
        s.erase(a, b - a);
        setText(s);
        edited();
    }
    if (k->justPressed(FlxKey::LEFT)) caret_ = std::max(0, caret_ - 1);
    if (k->justPressed(FlxKey::RIGHT)) caret_ = std::min(length(), caret_ + 1);
    if (k->justPressed(FlxKey::HOME)) caret_ = 0;
    if (k->justPressed(FlxKey::END)) caret_ = length();
}

void FlxUIInputText::draw() {
    const auto& cams = drawCameras();
    drawnCamera_ = cams.empty() ? nullptr : cams.front();
    CameraScope scope(cams);
    const double h = std::max(height, size() * 1.25 + 4);
    back_->makeGraphic(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(h)),
                       backgroundColor);
    back_->setPosition(x, y);
    back_->scrollFactor = scrollFactor;
    back_->alpha = alpha;
    back_->draw();
    FlxText::draw();
    if (!hasFocus) return;
    // The caret after the text up to it, measured with a copy of the format.
    FlxText probe(0, 0, 0, text().substr(0, byteAt(text(), caret_)), size());
    // The probe needs the same font, or the caret would drift from the drawn text.
    probe.setFont(font());
    const double cx = x + 2 + (caret_ > 0 ? probe.textWidth() : 0);
    caretSprite_->makeGraphic(1, std::max(1, static_cast<int>(h - 4)), color);
    // The caret stops at the right edge when the text is wider than the field.
    caretSprite_->setPosition(std::min(cx, x + width - 1), y + 2);
    caretSprite_->scrollFactor = scrollFactor;
    caretSprite_->draw();
}

void FlxUIInputText::destroy() {
    hasFocus = false;
    drawnCamera_ = nullptr;
    FlxText::destroy();
}

FLX_CLASS(FlxUIInputText, FlxText) {
    alias("flixel.addons.ui.FlxUIInputText");
    constructor<double, double, double, std::string, int>(
        {Dynamic(0.0), Dynamic(0.0), Dynamic(150.0), Dynamic(std::string()), Dynamic(8)});
    field("name", &FlxUIInputText::name);
    field("hasFocus", &FlxUIInputText::hasFocus);
    // Written through the setter, which clamps the index to the text.
    field("caretIndex", &FlxUIInputText::caretIndex, &FlxUIInputText::setCaretIndex);
}

}  // namespace flx
