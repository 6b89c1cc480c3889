/*
 * Registers the widget group under its alias, with a constructor whose position defaults to 0, 0.
 */
#include "ui/FlxUIGroup.hpp"

#include "core/Registry.hpp"

namespace flx {

FLX_CLASS(FlxUIGroup, FlxSpriteGroupBase) {
    alias("flixel.addons.ui.FlxUIGroup");
    constructor<double, double>({Dynamic(0.0), Dynamic(0.0)});
    field("name", &FlxUIGroup::name);
    field("broadcastToFlxUI", &FlxUIGroup::broadcastToFlxUI);
}

}  // namespace flx
