#pragma once
// The framework's gamepad input ids: buttons, triggers and the sticks'
// digital directions of an Xbox-style pad, as key bindings store them.
#include <string>

namespace flx {
namespace FlxGamepadInputID {

constexpr int ANY = -2;
constexpr int NONE = -1;
constexpr int A = 0;
constexpr int B = 1;
constexpr int X = 2;
constexpr int Y = 3;
constexpr int LEFT_SHOULDER = 4;
constexpr int RIGHT_SHOULDER = 5;
constexpr int BACK = 6;
constexpr int START = 7;
constexpr int LEFT_STICK_CLICK = 8;
constexpr int RIGHT_STICK_CLICK = 9;
constexpr int GUIDE = 10;
constexpr int DPAD_UP = 11;
constexpr int DPAD_DOWN = 12;
constexpr int DPAD_LEFT = 13;
constexpr int DPAD_RIGHT = 14;
constexpr int LEFT_TRIGGER = 15;  // digital: the trigger past the dead zone
constexpr int RIGHT_TRIGGER = 16;
constexpr int LEFT_TRIGGER_BUTTON = 17;
constexpr int RIGHT_TRIGGER_BUTTON = 18;
constexpr int LEFT_ANALOG_STICK = 19;
constexpr int RIGHT_ANALOG_STICK = 20;
constexpr int TILT_PITCH = 21;
constexpr int TILT_ROLL = 22;
constexpr int POINTER_X = 23;
constexpr int POINTER_Y = 24;
constexpr int EXTRA_0 = 25;
constexpr int EXTRA_1 = 26;
constexpr int EXTRA_2 = 27;
constexpr int EXTRA_3 = 28;
// 29 .. 33 are not used by any pad we support.
constexpr int LEFT_STICK_DIGITAL_UP = 34;
constexpr int LEFT_STICK_DIGITAL_RIGHT = 35;
constexpr int LEFT_STICK_DIGITAL_DOWN = 36;
constexpr int LEFT_STICK_DIGITAL_LEFT = 37;
constexpr int RIGHT_STICK_DIGITAL_UP = 38;
constexpr int RIGHT_STICK_DIGITAL_RIGHT = 39;
constexpr int RIGHT_STICK_DIGITAL_DOWN = 40;
constexpr int RIGHT_STICK_DIGITAL_LEFT = 41;

constexpr int COUNT = 42;  // ids are 0 .. COUNT - 1

// Upper-case name ("START" for 7); "" for an id without one.
std::string toString(int id);
// Id of a name in any case; NONE for an unknown name.
int fromString(const std::string& name);

}  // namespace FlxGamepadInputID
}  // namespace flx
