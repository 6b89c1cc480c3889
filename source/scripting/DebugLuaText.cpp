/*
 * Counts a text line's time down each frame, fades it, and then takes it out of its group. addTo()
 * shifts the older lines before adding the new one, so the newcomer keeps the starting position.
 */
#include "scripting/DebugLuaText.hpp"

#include "core/Registry.hpp"

DebugLuaText::DebugLuaText(const std::string& text, flx::FlxGroup* group)
    : flx::FlxText(10, 10, 0, text, 16), parentGroup(group) {
    setFormat("assets/fonts/vcr.ttf", 20, flx::FlxColors::WHITE, flx::FlxTextAlign::LEFT,
              flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    scrollFactor = {0, 0};
    setBorderSize(1);
}

void DebugLuaText::update(double elapsed) {
    flx::FlxText::update(elapsed);
    disableTime -= elapsed;
    if (disableTime <= 0) {
        // Removal may drop the group's last reference, so this one keeps the object alive until
        // destroy() returns.
        flx::Ref<DebugLuaText> keep(this);
        kill();
        if (parentGroup) parentGroup->remove(flx::Ref<flx::FlxBasic>(this));
        destroy();
    } else if (disableTime < 1) {
        // The remaining seconds serve directly as opacity: 0.4 left gives alpha 0.4.
        alpha = disableTime;
    }
}

void DebugLuaText::addTo(flx::FlxGroup* group, const std::string& text) {
    if (!group) return;
    for (auto& m : group->members)
        if (m && m->alive && m->exists)
            if (auto* o = dynamic_cast<flx::FlxObject*>(m.get())) o->y += 20;
    group->add(flx::Ref<flx::FlxBasic>(flx::make<DebugLuaText>(text, group).get()));
}

FLX_CLASS(DebugLuaText, flx::FlxText) {
    field("disableTime", &DebugLuaText::disableTime);
    field("parentGroup", &DebugLuaText::parentGroup);
    staticMethod("addTo", [](const flx::Dynamic& group, const std::string& text) {
        // A script value that is not a group becomes null, which addTo() ignores.
        DebugLuaText::addTo(group.isObject() ? dynamic_cast<flx::FlxGroup*>(group.asObject()) : nullptr,
                            text);
    });
}
