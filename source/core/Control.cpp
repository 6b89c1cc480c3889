/*
 * Converts Control values to names and back through one table indexed by the enum's integer value,
 * so kNames must list the names in enum order.
 */
#include "core/Control.hpp"

#include <stdexcept>

namespace {
const char* const kNames[] = {"UI_UP",      "UI_LEFT",   "UI_RIGHT", "UI_DOWN", "NOTE_UP", "NOTE_LEFT",
                              "NOTE_RIGHT", "NOTE_DOWN", "RESET",    "ACCEPT",  "BACK",    "PAUSE"};
}

const char* ControlNames::toString(Control c) {
    return kNames[static_cast<int>(c)];
}

Control ControlNames::fromString(const std::string& name) {
    // The 12 must match the length of kNames.
    for (int i = 0; i < 12; ++i)
        if (name == kNames[i]) return static_cast<Control>(i);
    throw std::invalid_argument("Unknown Control value: " + name);
}
