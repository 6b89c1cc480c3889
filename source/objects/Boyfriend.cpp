/*
 * Runs the player's hold timer and the follow-ups to miss and death animations, then hands over to
 * Character::update, which skips its own hold timing because isPlayer is true.
 */
#include "objects/Boyfriend.hpp"

#include "core/Registry.hpp"

namespace {}  // namespace

Boyfriend::Boyfriend(double x_, double y_, const std::string& character)
    : Character(x_, y_, character, true) {}

void Boyfriend::update(double elapsed) {
    if (!debugMode && animation.curAnim) {
        const std::string name = animation.name();
        if (name.starts_with("sing"))
            holdTimer += elapsed;
        else
            holdTimer = 0;
        // Enters idle at frame 10 rather than at its start.
        if (name.ends_with("miss") && animation.finished()) playAnim("idle", true, false, 10);
        if (name == "firstDeath" && animation.finished() && startedDeath) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

FLX_CLASS(Boyfriend, Character) {
    field("startedDeath", &Boyfriend::startedDeath);
    constructor<double, double, std::string>({flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic("bf")});
}
