// By-name access to sprite groups: setters that pass changes on at once.
#include "display/FlxSpriteGroup.hpp"

#include "core/Registry.hpp"

namespace flx {

FLX_CLASS(FlxSpriteGroupBase, FlxSprite) {
    alias("FlxSpriteGroup");
    alias("FlxTypedSpriteGroup");
    // Writing x alone would leave the members behind until the next sync; here sync() shifts them
    // by the difference, so 10 to 25 moves each by 15.
    field(
        "x", [](const FlxSpriteGroupBase& g) { return g.x; },
        [](FlxSpriteGroupBase& g, double v) {
            g.x = v;
            g.sync();
        });
    field(
        "y", [](const FlxSpriteGroupBase& g) { return g.y; },
        [](FlxSpriteGroupBase& g, double v) {
            g.y = v;
            g.sync();
        });
    field(
        "alpha", [](const FlxSpriteGroupBase& g) { return static_cast<double>(g.alpha); },
        [](FlxSpriteGroupBase& g, double v) {
            // sync() scales member alphas by new over old: a group going from 1 to 0.5 takes a
            // member at 0.8 to 0.4.
            g.alpha = v;
            g.sync();
        });
    field(
        "visible", [](const FlxSpriteGroupBase& g) { return g.visible; },
        [](FlxSpriteGroupBase& g, bool v) {
            g.visible = v;
            g.sync();
        });
    // Members by index: "members.0.x".
    field("members", [](const FlxSpriteGroupBase& g) {
        // Returns the group itself, whose Indexable side then looks up the index.
        return Dynamic(static_cast<Object*>(const_cast<FlxSpriteGroupBase*>(&g)));
    });
    field("length", &FlxSpriteGroupBase::memberCount);
}

}  // namespace flx
