/*
 * Lets a sub-state ask its parent to close it, and registers the class.
 */
#include "app/FlxSubState.hpp"

#include "core/Registry.hpp"

namespace flx {

FlxSubState::FlxSubState(FlxColor bgColor) : subBgColor_(bgColor) {}
FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    // Checked so that a late or repeated close() cannot close a sub-state that has since taken
    // this one's place.
    if (parent_ && parent_->subState() == this) parent_->closeSubState();
}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxSubState, FlxState) {
    alias("flixel.FlxSubState");
    method("close", &FlxSubState::close);
    constructor<FlxColor>({Dynamic(0)});
}

}  // namespace flx
