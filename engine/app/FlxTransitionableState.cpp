/*
 * Defines the two shared transition flags and registers them with the class.
 */
#include "app/FlxTransitionableState.hpp"

#include "core/Registry.hpp"

namespace flx {

// Static, so a flag set by one state is still set after a switch has destroyed that state.
bool FlxTransitionableState::skipNextTransIn = false;
bool FlxTransitionableState::skipNextTransOut = false;

FlxTransitionableState::FlxTransitionableState() = default;
FlxTransitionableState::~FlxTransitionableState() = default;

}  // namespace flx

namespace flx {

FLX_CLASS(FlxTransitionableState, FlxState) {
    alias("flixel.addons.transition.FlxTransitionableState");
    staticField("skipNextTransIn", &FlxTransitionableState::skipNextTransIn);
    staticField("skipNextTransOut", &FlxTransitionableState::skipNextTransOut);
    constructor<>();
}

}  // namespace flx
