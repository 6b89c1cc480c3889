/*
 * Keeps a number in value_ and shows it in a text field beside two buttons. A button press goes
 * through step and setValue, which rewrites the text; typing goes through typed, which changes
 * value_ and leaves the text as the user wrote it. Both paths then raise the change event if
 * broadcastToFlxUI is set. Once the field loses focus, update writes the kept value back into it.
 */
#include "ui/FlxUINumericStepper.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/Assets.hpp"
#include "core/Registry.hpp"
#include "ui/FlxUI.hpp"
#include "ui/FlxUISpriteButton.hpp"

namespace flx {

namespace {
Ref<FlxUIButton> markButton(const char* key, const char* fallback, std::function<void()> onClick) {
    auto b = make<FlxUIButton>(0, 0, fallback, std::move(onClick));
    b->loadGraphicSlice9({key}, 11, 11, {{1, 1, 10, 10}});
    // The stepper raises its own event after the value has changed, so the button's own broadcast
    // is off.
    b->broadcastToFlxUI = false;
    if (Assets::exists(key)) b->label->visible = false;  // the mark is in the picture
    return b;
}
}  // namespace

// Negative decimals count as 0, and any stack value but STACK_VERTICAL sets the buttons side by
// side. A text field passed in has its onChange replaced.
FlxUINumericStepper::FlxUINumericStepper(double x_, double y_, double step_, double defaultValue, double min_,
                                         double max_, int decimals_, int stack, Ref<FlxUIInputText> textField)
    : FlxUIGroup(x_, y_), stepSize(step_), min(min_), max(max_), decimals(decimals_ < 0 ? 0 : decimals_) {
    text_field = textField ? textField : make<FlxUIInputText>(0, 0, 25, "", 8);
    text_field->broadcastToFlxUI = false;  // the stepper speaks for it
    text_field->onChange = [this](const std::string& t) { typed(t); };
    button_plus = markButton("flixel/flixel-ui/img/plus_mark.png", "+", [this] { step(stepSize); });
    button_minus = markButton("flixel/flixel-ui/img/minus_mark.png", "-", [this] { step(-stepSize); });
    const double w = text_field->width;
    if (stack == STACK_VERTICAL) {
        button_plus->setPosition(w, 0);
        button_minus->setPosition(w, button_plus->height);
    } else {
        button_plus->setPosition(w, 0);
        button_minus->setPosition(w + button_plus->width, 0);
    }
    add(text_field);
    add(button_plus);
    add(button_minus);
    setValue(defaultValue);
}

// A non-finite number becomes min. The min test comes last, so min wins if the limits cross. With
// decimals 1, 2.34 is scaled to 23.4, rounded to 23 and returned as 2.3.
double FlxUINumericStepper::clampRound(double v) const {
    if (!std::isfinite(v)) v = min;
    if (v > max) v = max;
    if (v < min) v = min;
    const double p = std::pow(10.0, decimals);
    return std::round(v * p) / p;
}

void FlxUINumericStepper::showValue() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value_);
    text_field->setText(buf);
    text_field->setCaretIndex(text_field->length());
}

void FlxUINumericStepper::setValue(double v) {
    value_ = clampRound(v);
    showValue();
}

void FlxUINumericStepper::step(double by) {
    setValue(value_ + by);
    if (broadcastToFlxUI) FlxUI::event(CHANGE_EVENT, this, Dynamic(value_), params);
}

// strtod reads the leading number, so "12px" counts as 12. With max 10, typing "25" makes value_
// 10 while the field still reads 25 until it loses focus.
void FlxUINumericStepper::typed(const std::string& t) {
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || end == t.c_str() || !std::isfinite(v)) return;  // half-typed: wait for more
    value_ = clampRound(v);
    if (broadcastToFlxUI) FlxUI::event(CHANGE_EVENT, this, Dynamic(value_), params);
}

void FlxUINumericStepper::update(double elapsed) {
    // Focus is read before the base update so that a loss of focus during it can be noticed
    // afterwards.
    const bool typing = text_field && text_field->hasFocus;
    FlxUIGroup::update(elapsed);
    if (typing && text_field && !text_field->hasFocus)
        showValue();  // a half-typed text gives way to the value
}

void FlxUINumericStepper::destroy() {
    // The callback captures this, and the field may be held elsewhere and outlive the stepper.
    if (text_field) text_field->onChange = nullptr;
    FlxUIGroup::destroy();
}

FLX_CLASS(FlxUINumericStepper, FlxUIGroup) {
    alias("flixel.addons.ui.FlxUINumericStepper");
    field("value", &FlxUINumericStepper::value, &FlxUINumericStepper::setValue);
    field("stepSize", &FlxUINumericStepper::stepSize);
    field("min", &FlxUINumericStepper::min);
    field("max", &FlxUINumericStepper::max);
    field("decimals", &FlxUINumericStepper::decimals);
}

}  // namespace flx
