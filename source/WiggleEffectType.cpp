/*
 * Makes the enumeration's values readable by name through the registry. The list is kept by hand,
 * so a new enumerator needs its own line here to be found.
 */
#include "WiggleEffectType.hpp"

#include "core/Registry.hpp"

namespace {
// The registry describes classes; the enumeration's values hang off a tag.
struct WiggleEffectTypeValues {};
}  // namespace

// The table is of the Statics kind, with the empty tag struct standing where a class would be.
FLX_DETAIL_TABLE_AS(WiggleEffectType, "WiggleEffectType", WiggleEffectTypeValues, void,
                    ::flx::ClassInfo::Kind::Statics) {
    staticField("DREAMY", [] { return WiggleEffectType::DREAMY; });
    staticField("WAVY", [] { return WiggleEffectType::WAVY; });
    staticField("HEAT_WAVE_HORIZONTAL", [] { return WiggleEffectType::HEAT_WAVE_HORIZONTAL; });
    staticField("HEAT_WAVE_VERTICAL", [] { return WiggleEffectType::HEAT_WAVE_VERTICAL; });
    staticField("FLAG", [] { return WiggleEffectType::FLAG; });
}
