#pragma once
// One game pad (SDL's game-controller layout) with its buttons as
// FlxGamepadInputID ids, latched once per frame like the keyboard. The
// sticks and triggers also read as digital inputs past the dead zone.
#include <string>
#include <vector>

#include "input/FlxGamepadInputID.hpp"
#include "input/FlxInputState.hpp"
#include "platform/PlatformEvent.hpp"

namespace flx {

class FlxGamepad : public Object {
public:
    FlxGamepad(int id, std::string name = {});

    const int id;            // the slot in FlxG.gamepads: 0 for the first pad connected
    const std::string name;  // as the driver names the pad
    bool connected = true;
    double deadZone = 0.15;  // stick and trigger travel below this reads as rest

    // FlxGamepadInputID::ANY stands for any input.
    bool pressed(int inputID) const { return checkStatus(inputID, FlxInputState::PRESSED); }
    bool justPressed(int inputID) const { return checkStatus(inputID, FlxInputState::JUST_PRESSED); }
    bool justReleased(int inputID) const { return checkStatus(inputID, FlxInputState::JUST_RELEASED); }
    bool checkStatus(int inputID, FlxInputState state) const;
    bool anyPressed(const std::vector<int>& ids) const;
    bool anyJustPressed(const std::vector<int>& ids) const;
    bool anyJustReleased(const std::vector<int>& ids) const;
    int firstPressedID() const { return inputs_.first(FlxInputState::PRESSED); }
    int firstJustPressedID() const { return inputs_.first(FlxInputState::JUST_PRESSED); }
    int firstJustReleasedID() const { return inputs_.first(FlxInputState::JUST_RELEASED); }

    // Analog position this frame: sticks -1..1 (up and left negative),
    // triggers 0..1; values inside the dead zone read 0.
    double axis(PadAxis axis) const;

    // Fed by FlxG.gamepads from the event pump (or a test).
    void onButton(PadButton button, bool down);
    void onAxis(PadAxis axis, double value);
    void update();
    void reset();
    // True when an event arrived since the previous update.
    bool hadInput() const { return hadInput_; }

private:
    void setDigital(int inputID, bool down);

    InputLatch inputs_;
    std::vector<char> digital_;  // the held state of the stick and trigger directions, as last queued
    double pendingAxes_[6] = {};
    double axes_[6] = {};
    bool pendingInput_ = false, hadInput_ = false;
};

// The FlxGamepadInputID of a pad button.
int gamepadInputID(PadButton button);

}  // namespace flx
