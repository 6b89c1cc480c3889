#pragma once
// Stand-in until the display module's camera lands.
#include "core/FlxBasic.hpp"
#include "core/FlxPoint.hpp"

namespace flx {
class FlxCamera : public FlxBasic {
public:
    FlxPoint scroll;
    double zoom = 1;
};
}  // namespace flx
