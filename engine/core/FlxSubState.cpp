/*
 * Closes itself through its parent, and only while it is the parent's current substate.
 */
#include "core/FlxSubState.hpp"

namespace flx {

FlxSubState::FlxSubState(FlxColor bgColor) : subBgColor_(bgColor) {}
FlxSubState::~FlxSubState() = default;

void FlxSubState::close() {
    if (parent_ && parent_->subState() == this) parent_->closeSubState();
}

}  // namespace flx
