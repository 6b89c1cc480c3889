/*
 * Registers the name and label pair, with empty strings as defaults for both constructor
 * arguments.
 */
#include "ui/StrNameLabel.hpp"

#include "core/Registry.hpp"

namespace flx {

FLX_CLASS(StrNameLabel, Object) {
    alias("flixel.addons.ui.StrNameLabel");
    constructor<std::string, std::string>({Dynamic(std::string()), Dynamic(std::string())});
    field("name", &StrNameLabel::name);
    field("label", &StrNameLabel::label);
}

}  // namespace flx
