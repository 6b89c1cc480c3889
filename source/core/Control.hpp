#pragma once
// The twelve game-level inputs.
#include <string>

enum class Control {
    UI_UP,
    UI_LEFT,
    UI_RIGHT,
    UI_DOWN,
    NOTE_UP,
    NOTE_LEFT,
    NOTE_RIGHT,
    NOTE_DOWN,
    RESET,
    ACCEPT,
    BACK,
    PAUSE
};

namespace ControlNames {
const char* toString(Control c);
// Throws std::invalid_argument for a name that is not a Control.
Control fromString(const std::string& name);
}  // namespace ControlNames
