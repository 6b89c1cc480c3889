/*
 * Translates gamepad input ids to names and back by scanning one shared table, so a new id needs
 * just one new row to work in both directions.
 */
#include "input/FlxGamepadInputID.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace flx::FlxGamepadInputID {

namespace {
// Ids without a row, such as 29 to 33, have no name. ANY and NONE are listed so that they survive
// a round trip through text.
const std::pair<int, const char*> kNames[] = {
    {ANY, "ANY"},
    {NONE, "NONE"},
    {A, "A"},
    {B, "B"},
    {X, "X"},
    {Y, "Y"},
    {LEFT_SHOULDER, "LEFT_SHOULDER"},
    {RIGHT_SHOULDER, "RIGHT_SHOULDER"},
    {BACK, "BACK"},
    {START, "START"},
    {LEFT_STICK_CLICK, "LEFT_STICK_CLICK"},
    {RIGHT_STICK_CLICK, "RIGHT_STICK_CLICK"},
    {GUIDE, "GUIDE"},
    {DPAD_UP, "DPAD_UP"},
    {DPAD_DOWN, "DPAD_DOWN"},
    {DPAD_LEFT, "DPAD_LEFT"},
    {DPAD_RIGHT, "DPAD_RIGHT"},
    {LEFT_TRIGGER, "LEFT_TRIGGER"},
    {RIGHT_TRIGGER, "RIGHT_TRIGGER"},
    {LEFT_TRIGGER_BUTTON, "LEFT_TRIGGER_BUTTON"},
    {RIGHT_TRIGGER_BUTTON, "RIGHT_TRIGGER_BUTTON"},
    {LEFT_ANALOG_STICK, "LEFT_ANALOG_STICK"},
    {RIGHT_ANALOG_STICK, "RIGHT_ANALOG_STICK"},
    {TILT_PITCH, "TILT_PITCH"},
    {TILT_ROLL, "TILT_ROLL"},
    {POINTER_X, "POINTER_X"},
    {POINTER_Y, "POINTER_Y"},
    {EXTRA_0, "EXTRA_0"},
    {EXTRA_1, "EXTRA_1"},
    {EXTRA_2, "EXTRA_2"},
    {EXTRA_3, "EXTRA_3"},
    {LEFT_STICK_DIGITAL_UP, "LEFT_STICK_DIGITAL_UP"},
    {LEFT_STICK_DIGITAL_RIGHT, "LEFT_STICK_DIGITAL_RIGHT"},
    {LEFT_STICK_DIGITAL_DOWN, "LEFT_STICK_DIGITAL_DOWN"},
    {LEFT_STICK_DIGITAL_LEFT, "LEFT_STICK_DIGITAL_LEFT"},
    {RIGHT_STICK_DIGITAL_UP, "RIGHT_STICK_DIGITAL_UP"},
    {RIGHT_STICK_DIGITAL_RIGHT, "RIGHT_STICK_DIGITAL_RIGHT"},
    {RIGHT_STICK_DIGITAL_DOWN, "RIGHT_STICK_DIGITAL_DOWN"},
    {RIGHT_STICK_DIGITAL_LEFT, "RIGHT_STICK_DIGITAL_LEFT"},
};
}  // namespace

std::string toString(int id) {
    // The first matching row wins; an id such as 30 falls through to the empty string.
    for (auto& [code, name] : kNames)
        if (code == id) return name;
    return {};
}

int fromString(const std::string& name) {
    std::string up = name;
    // The cast to unsigned char matters because toupper is undefined for negative char values
    // other than EOF. "dpad_up" becomes "DPAD_UP" and yields 11; spaces are not trimmed, so a
    // padded name does not match.
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    for (auto& [code, n] : kNames)
        if (up == n) return code;
    // The text "NONE" gives this same value, so a caller cannot tell it from an unknown name.
    return NONE;
}

}  // namespace flx::FlxGamepadInputID
