#include "app/FlxUIState.hpp"

#include "core/Registry.hpp"

namespace flx {

FlxUIState::FlxUIState() = default;
FlxUIState::~FlxUIState() = default;

void FlxUIState::getEvent(const std::string&, FlxBasic*, const Dynamic&, const std::vector<Dynamic>&) {}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxUIState, FlxTransitionableState) {
    alias("flixel.addons.ui.FlxUIState");
    constructor<>();
}

}  // namespace flx
