/*
 * Eases a week title towards its row and tints it by a counter taken modulo a flash length, which
 * the constructor works out once, in updates.
 */
#include "menus/MenuItem.hpp"

#include <cmath>

#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"

MenuItem::MenuItem(double x_, double y_, const std::string& weekName) : flx::FlxSprite(x_, y_) {
    loadGraphic(Paths::image("storymenu/" + weekName));
    antialiasing = ClientPrefs::globalAntialiasing;
    // Before the first frame there is no frame time yet: take the nominal one.
    double t = flx::FlxG::elapsed;
    if (!(t > 0)) t = 1.0 / (flx::FlxG::updateFramerate() > 0 ? flx::FlxG::updateFramerate() : 60);
    fakeFramerate = framesPerFlash(t);
}

// A frame of 1/60 s gives 6 and one of 1/144 s gives 14; 0.25 s rounds to 0 and is raised to 1.
int MenuItem::framesPerFlash(double frameTime) {
    const double r = std::floor(1.0 / frameTime / 10.0 + 0.5);
    // A long frame gives 0 and a zero frame time infinity: neither may reach the modulo.
    if (!(r >= 1)) return 1;
    // Capped before the cast, since converting infinity to int is undefined.
    if (r > 1e6) return 1000000;
    return static_cast<int>(r);
}

void MenuItem::startFlashing() {
    isFlashing = true;
}

void MenuItem::update(double elapsed) {
    flx::FlxSprite::update(elapsed);
    // Limiting the factor to 1 keeps a long frame from overshooting the row; targetY 2 rests at y
    // = 720.
    y += CoolUtil::boundTo(elapsed * 10.2, 0, 1) * ((targetY * 120 + 480) - y);
    if (isFlashing) ++flashingInt;
    const int period = fakeFramerate >= 1 ? fakeFramerate : 1;
    // With a period of 6, counts 0 to 2 are white and 3 to 5 cyan.
    color = (flashingInt % period < period / 2) ? 0xFFFFFFFF : 0xFF33FFFF;
}

FLX_CLASS(MenuItem, flx::FlxSprite) {
    field("targetY", &MenuItem::targetY);
    field("flashingInt", &MenuItem::flashingInt);
    field("isFlashing", &MenuItem::isFlashing);
    field("fakeFramerate", &MenuItem::fakeFramerate);
    method("startFlashing", &MenuItem::startFlashing);
    constructor<double, double, std::string>({flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic("")});
}
