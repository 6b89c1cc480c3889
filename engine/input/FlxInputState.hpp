#pragma once
// Per-frame states of a digital input, device kinds and the input manager
// interface that FlxG.inputs updates.
#include <vector>

#include "core/Object.hpp"

namespace flx {

enum class FlxInputState { JUST_RELEASED = -1, RELEASED = 0, PRESSED = 1, JUST_PRESSED = 2 };

enum class FlxInputDevice { NONE, KEYBOARD, MOUSE, MOUSE_WHEEL, GAMEPAD, OTHER, ANY };
const char* toString(FlxInputDevice device);

namespace FlxInputDeviceID {
constexpr int ALL = -1;           // any device of the kind
constexpr int FIRST_ACTIVE = -2;  // the first active gamepad
constexpr int NONE = -3;
}  // namespace FlxInputDeviceID

// Something FlxG.inputs updates at the start of every frame.
class FlxInputManager : public Object {
public:
    virtual void update() = 0;
    // Everything released, queued events dropped.
    virtual void reset() = 0;
    virtual void onFocus() {}
    virtual void onFocusLost() { reset(); }
    virtual void onStateSwitch() { reset(); }
};

// The states of a bank of digital inputs (keys, mouse buttons, pad buttons).
// Device events are queued between frames and latched by latch(), so a state
// reads the same all frame long. An input changes state at most once per
// frame: a press and release that arrive within one frame read as just
// pressed in that frame and just released in the next, so no tap is lost.
// Presses are counted per id: with two keys of one code held (both Shift
// keys), the code stays pressed until the last of them is let go.
class InputLatch {
public:
    explicit InputLatch(int size)
        : states_(size, FlxInputState::RELEASED), counts_(size, 0), changed_(size, 0) {}

    void queue(int id, bool down) {
        if (id >= 0 && id < size()) queue_.push_back({id, down});
    }
    void latch();
    void reset();

    int size() const { return int(states_.size()); }
    FlxInputState state(int id) const {
        return id >= 0 && id < size() ? states_[id] : FlxInputState::RELEASED;
    }
    bool pressed(int id) const {
        auto s = state(id);
        return s == FlxInputState::PRESSED || s == FlxInputState::JUST_PRESSED;
    }
    bool justPressed(int id) const { return state(id) == FlxInputState::JUST_PRESSED; }
    bool justReleased(int id) const { return state(id) == FlxInputState::JUST_RELEASED; }
    // PRESSED matches just pressed too, RELEASED matches just released too.
    bool check(int id, FlxInputState s) const;
    bool checkAny(FlxInputState s) const;
    // First id (lowest) in the state, -1 when none.
    int first(FlxInputState s) const;

private:
    struct Event {
        int id;
        bool down;
    };
    std::vector<FlxInputState> states_;
    std::vector<int> counts_;
    std::vector<char> changed_;
    std::vector<Event> queue_;
};

}  // namespace flx
