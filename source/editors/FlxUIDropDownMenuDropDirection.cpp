/*
 * Turns drop directions into their names and back; matching is exact, so "up" gives nothing, and
 * the three names survive a round trip, while a value outside the enum is named "Down".
 */
#include "editors/FlxUIDropDownMenuDropDirection.hpp"

std::optional<FlxUIDropDownMenuDropDirection> dropDirectionFromName(const std::string& name) {
    using D = FlxUIDropDownMenuDropDirection;
    if (name == "Automatic") return D::Automatic;
    if (name == "Down") return D::Down;
    if (name == "Up") return D::Up;
    return std::nullopt;
}

const char* dropDirectionName(FlxUIDropDownMenuDropDirection d) {
    switch (d) {
        case FlxUIDropDownMenuDropDirection::Automatic:
            return "Automatic";
        case FlxUIDropDownMenuDropDirection::Up:
            return "Up";
        case FlxUIDropDownMenuDropDirection::Down:
            break;
    }
    return "Down";
}
