/*
 * Supplies a getEvent that ignores its arguments and does nothing by default.
 */
#include "core/FlxUIState.hpp"

namespace flx {

FlxUIState::FlxUIState() = default;
FlxUIState::~FlxUIState() = default;

void FlxUIState::getEvent(const std::string&, FlxBasic*, const Dynamic&, const std::vector<Dynamic>&) {}

}  // namespace flx
