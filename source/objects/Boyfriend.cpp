#include "objects/Boyfriend.hpp"

#include "core/Registry.hpp"

namespace {
bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
}  // namespace

Boyfriend::Boyfriend(double x_, double y_, const std::string& character)
    : Character(x_, y_, character, true) {}

void Boyfriend::update(double elapsed) {
    if (!debugMode && animation.curAnim) {
        const std::string name = animation.name();
        if (startsWith(name, "sing"))
            holdTimer += elapsed;
        else
            holdTimer = 0;
        if (endsWith(name, "miss") && animation.finished()) playAnim("idle", true, false, 10);
        if (name == "firstDeath" && animation.finished() && startedDeath) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

FLX_CLASS(Boyfriend, Character) {
    field("startedDeath", &Boyfriend::startedDeath);
    constructor<double, double, std::string>({flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic("bf")});
}
