/*
 * Gives each scheme a fixed text; only Duo adds its flag.
 */
#include "core/KeyboardScheme.hpp"

std::string KeyboardScheme::toString() const {
    switch (kind) {
        case Kind::Solo:
            return "Solo";
        case Kind::Duo:
            return first ? "Duo(true)" : "Duo(false)";
        case Kind::None:
            return "None";
        case Kind::Custom:
            return "Custom";
    }
    // Reached only by a value outside the enum.
    return "None";
}
