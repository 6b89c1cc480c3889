/*
 * Registers the text class with its alias, its name field and the defaults for five constructor
 * arguments.
 */
#include "ui/FlxUIText.hpp"

#include "core/Registry.hpp"

namespace flx {

FLX_CLASS(FlxUIText, FlxText) {
    alias("flixel.addons.ui.FlxUIText");
    constructor<double, double, double, std::string, int>(
        {Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(std::string()), Dynamic(8)});
    field("name", &FlxUIText::name);
}

}  // namespace flx
