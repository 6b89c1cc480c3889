#pragma once
// The way a drop-down list opens.
#include <optional>
#include <string>

enum class FlxUIDropDownMenuDropDirection { Automatic = 0, Down = 1, Up = 2 };

// "Automatic", "Down" or "Up"; nothing for any other name.
std::optional<FlxUIDropDownMenuDropDirection> dropDirectionFromName(const std::string& name);
const char* dropDirectionName(FlxUIDropDownMenuDropDirection d);
