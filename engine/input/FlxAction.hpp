#pragma once
// Digital actions: named checks over a list of inputs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/FlxActionInput.hpp"

namespace flx {

class FlxActionDigital : public Object {
public:
    using Callback = std::function<void(FlxActionDigital&)>;

    explicit FlxActionDigital(std::string name = {}, Callback callback = nullptr);

    std::string name;
    Callback callback;  // called from check() in a frame the action triggers
    std::vector<Ref<FlxActionInput>> inputs;

    // True when any input is in its trigger state this frame. The inputs are
    // looked at once per frame (the first check of a frame); every later check
    // in that frame returns the same answer.
    bool check();
    bool triggered() const { return triggered_; }
    // The per-frame check, for action sets.
    void update() { check(); }

    // Appends the input unless this very input is already in the list.
    FlxActionDigital& add(const Ref<FlxActionInput>& input);
    // Always a new input, appended (a key added twice is two inputs).
    FlxActionDigital& addKey(int key, FlxInputState trigger);
    FlxActionDigital& addGamepad(int inputID, FlxInputState trigger,
                                 int gamepadID = FlxInputDeviceID::FIRST_ACTIVE);
    // Takes the input out of the list; it is destroyed only when asked.
    void remove(FlxActionInput* input, bool destroy = false);
    void removeAll(bool destroy = true);
    void destroy();

private:
    std::uint64_t checkedFrame_ = ~std::uint64_t(0);
    bool triggered_ = false;
};

}  // namespace flx
