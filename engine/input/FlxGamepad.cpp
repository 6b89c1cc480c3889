/*
 * Turns controller events into per-frame state. Button events, and axis values that cross the dead
 * zone, become queued presses and releases in one latch, while raw axis values wait in a pending
 * array. The event handlers touch only pending data; update() publishes it, so the button and axis
 * queries give steady answers between two updates. update() has to run once per frame, after the
 * events for that frame have been fed in.
 */
#include "input/FlxGamepad.hpp"

#include <cmath>

namespace flx {

int gamepadInputID(PadButton button) {
    namespace G = FlxGamepadInputID;
    switch (button) {
        case PadButton::A:
            return G::A;
        case PadButton::B:
            return G::B;
        case PadButton::X:
            return G::X;
        case PadButton::Y:
            return G::Y;
        case PadButton::Back:
            return G::BACK;
        case PadButton::Guide:
            return G::GUIDE;
        case PadButton::Start:
            return G::START;
        case PadButton::LeftStick:
            return G::LEFT_STICK_CLICK;
        case PadButton::RightStick:
            return G::RIGHT_STICK_CLICK;
        case PadButton::LeftShoulder:
            return G::LEFT_SHOULDER;
        case PadButton::RightShoulder:
            return G::RIGHT_SHOULDER;
        case PadButton::DpadUp:
            return G::DPAD_UP;
        case PadButton::DpadDown:
            return G::DPAD_DOWN;
        case PadButton::DpadLeft:
            return G::DPAD_LEFT;
        case PadButton::DpadRight:
            return G::DPAD_RIGHT;
    }
    // A value outside the enumerators ends up here. NONE is -1, which the latch's queue() drops,
    // so such a button changes no state.
    return G::NONE;
}

// Both banks are sized to COUNT, so ids 0 to 41 index either of them.
FlxGamepad::FlxGamepad(int id_, std::string name_)
    : id(id_),
      name(std::move(name_)),
      inputs_(FlxGamepadInputID::COUNT),
      digital_(FlxGamepadInputID::COUNT, 0) {}

bool FlxGamepad::checkStatus(int inputID, FlxInputState state) const {
    // ANY is -2, outside the latch's range, where check() would treat it as a released input. It
    // has to be diverted first.
    if (inputID == FlxGamepadInputID::ANY) return inputs_.checkAny(state);
    return inputs_.check(inputID, state);
}

bool FlxGamepad::anyPressed(const std::vector<int>& ids) const {
    for (int i : ids)
        if (pressed(i)) return true;
    return false;
}

bool FlxGamepad::anyJustPressed(const std::vector<int>& ids) const {
    for (int i : ids)
        if (justPressed(i)) return true;
    return false;
}

bool FlxGamepad::anyJustReleased(const std::vector<int>& ids) const {
    for (int i : ids)
        if (justReleased(i)) return true;
    return false;
}

double FlxGamepad::axis(PadAxis a) const {
    const double v = axes_[int(a)];
    // The value is cut off, not rescaled: with a dead zone of 0.15, 0.14 reads 0 and 0.15 reads
    // 0.15. The comparison is strict to agree with the inclusive tests in onAxis().
    return std::fabs(v) < deadZone ? 0.0 : v;
}

void FlxGamepad::onButton(PadButton button, bool down) {
    inputs_.queue(gamepadInputID(button), down);
    pendingInput_ = true;
}

// Queues only real changes. An axis sends many values while held, and the latch counts presses, so
// queueing each one would demand as many releases before the direction let go.
void FlxGamepad::setDigital(int inputID, bool down) {
    if (bool(digital_[inputID]) == down) return;
    digital_[inputID] = down;
    inputs_.queue(inputID, down);
}

void FlxGamepad::onAxis(PadAxis a, double value) {
    namespace G = FlxGamepadInputID;
    pendingAxes_[int(a)] = value;
    pendingInput_ = true;
    // Judged when the event arrives, so a changed deadZone affects axis() at once but the digital
    // directions only at the next event. Moving LeftX from -0.5 to 0.5 releases LEFT and presses
    // RIGHT.
    const bool neg = value <= -deadZone, pos = value >= deadZone;
    switch (a) {
        case PadAxis::LeftX:
            setDigital(G::LEFT_STICK_DIGITAL_LEFT, neg);
            setDigital(G::LEFT_STICK_DIGITAL_RIGHT, pos);
            break;
        case PadAxis::LeftY:
            setDigital(G::LEFT_STICK_DIGITAL_UP, neg);
            setDigital(G::LEFT_STICK_DIGITAL_DOWN, pos);
            break;
        case PadAxis::RightX:
            setDigital(G::RIGHT_STICK_DIGITAL_LEFT, neg);
            setDigital(G::RIGHT_STICK_DIGITAL_RIGHT, pos);
            break;
        case PadAxis::RightY:
            setDigital(G::RIGHT_STICK_DIGITAL_UP, neg);
            setDigital(G::RIGHT_STICK_DIGITAL_DOWN, pos);
            break;
        case PadAxis::TriggerLeft:
            setDigital(G::LEFT_TRIGGER, pos);
            break;
        case PadAxis::TriggerRight:
            setDigital(G::RIGHT_TRIGGER, pos);
            break;
    }
}

void FlxGamepad::update() {
    inputs_.latch();
    // Only the last value survives. A stick flicked out and back within one frame reads 0 here,
    // while its digital direction still reads just pressed.
    for (int i = 0; i < 6; ++i) axes_[i] = pendingAxes_[i];
    hadInput_ = pendingInput_;
    pendingInput_ = false;
}

void FlxGamepad::reset() {
    inputs_.reset();
    // Must be cleared together with the latch. Otherwise a direction held through the reset would
    // count as already queued, and setDigital() would ignore its next event.
    std::fill(digital_.begin(), digital_.end(), 0);
    for (int i = 0; i < 6; ++i) axes_[i] = pendingAxes_[i] = 0;
    pendingInput_ = hadInput_ = false;
}

}  // namespace flx
