// By-name tables of the core value types.
#include "core/Registry.hpp"

namespace flx {

// Referenced by the registry so that this file is always linked with it.
void registerCoreClasses() {}

FLX_VALUE_TYPE(FlxPoint) {
    field("x", &FlxPoint::x);
    field("y", &FlxPoint::y);
}

FLX_VALUE_TYPE(FlxRect) {
    field("x", &FlxRect::x);
    field("y", &FlxRect::y);
    field("width", &FlxRect::width);
    field("height", &FlxRect::height);
}

}  // namespace flx
