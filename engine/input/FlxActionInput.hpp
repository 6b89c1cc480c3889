#pragma once
// The inputs of an action: one key or one pad button, each with the state
// that triggers it.
#include "input/FlxInputState.hpp"

namespace flx {

class FlxActionInput : public Object {
public:
    const FlxInputDevice device;
    const int deviceID;  // the pad id, or FlxInputDeviceID::ALL / FIRST_ACTIVE; ALL for the keyboard
    const int inputID;   // the FlxKey code or the FlxGamepadInputID
    const FlxInputState trigger;

    // True when the input is in its trigger state this frame.
    virtual bool check() const = 0;
    virtual void destroy() {}

protected:
    FlxActionInput(FlxInputDevice device_, int deviceID_, int inputID_, FlxInputState trigger_)
        : device(device_), deviceID(deviceID_), inputID(inputID_), trigger(trigger_) {}
};

class FlxActionInputDigital : public FlxActionInput {
protected:
    using FlxActionInput::FlxActionInput;
};

// Reads FlxG.keys; false while there is none.
class FlxActionInputDigitalKeyboard : public FlxActionInputDigital {
public:
    FlxActionInputDigitalKeyboard(int key, FlxInputState trigger);
    bool check() const override;
};

// Reads FlxG.gamepads: one pad by id, any pad (ALL) or the first active one.
class FlxActionInputDigitalGamepad : public FlxActionInputDigital {
public:
    FlxActionInputDigitalGamepad(int inputID, FlxInputState trigger,
                                 int gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    bool check() const override;
};

}  // namespace flx
