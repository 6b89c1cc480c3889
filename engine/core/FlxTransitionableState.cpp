/*
 * Defines two skip flags, static and so shared by every instance, both initially false.
 */
#include "core/FlxTransitionableState.hpp"

namespace flx {

bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;

FlxTransitionableState::FlxTransitionableState() = default;
FlxTransitionableState::~FlxTransitionableState() = default;

}  // namespace flx
