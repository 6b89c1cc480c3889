#pragma once
// What the event pump hands to the rest of the engine: plain structs, no SDL.
#include <string>

namespace flx {

enum class MouseButton { Left, Middle, Right };

// Buttons and axes of SDL's game-controller layout (an Xbox-style pad). The
// input module turns them into the framework's gamepad input ids.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

struct PlatformEvent {
    enum class Type {
        None,
        Quit,
        KeyDown,            // key, scancode, repeat
        KeyUp,              // key, scancode
        TextInput,          // text (UTF-8)
        MouseMove,          // x, y
        MouseDown,          // x, y, button
        MouseUp,            // x, y, button
        MouseWheel,         // wheel (up positive)
        GamepadAdded,       // pad, text = the pad's name
        GamepadRemoved,     // pad
        GamepadButtonDown,  // pad, padButton
        GamepadButtonUp,    // pad, padButton
        GamepadAxis,        // pad, padAxis, axisValue (-1..1; triggers 0..1)
        FocusGained,
        FocusLost,
        Resized,  // width, height (drawable pixels)
    };

    Type type = Type::None;
    int key = -1;      // FlxKey code (-1: a key the framework has no code for)
    int scancode = 0;  // the physical key, tells apart two keys with one code (left and right Shift)
    bool repeat = false;
    std::string text;
    int x = 0, y = 0;  // mouse, in window pixels from the top-left
    MouseButton button = MouseButton::Left;
    int wheel = 0;
    int pad = -1;  // the platform's id of the pad; stable while it stays connected
    PadButton padButton = PadButton::A;
    PadAxis padAxis = PadAxis::LeftX;
    double axisValue = 0;
    int width = 0, height = 0;
};

}  // namespace flx
