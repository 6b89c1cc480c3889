/*
 * Plays the short coloured burst over a receptor and makes one object reusable for many hits. The
 * constructor loads the chart's skin, hangs a ColorSwap shader on the sprite and then runs the
 * same setupNoteSplash that later reuses go through. That method places the splash, reloads the
 * sheet when the skin differs from textureLoaded, sets the colour shift and starts one of two
 * variants at random. update then ends the splash once its animation has run out.
 */
#include "objects/NoteSplash.hpp"

#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"
#include "objects/Note.hpp"

namespace {

// A missing, non-string or empty splashSkin in the chart gives the default sheet.
std::string chartSplashSkin() {
    const flx::Dynamic skin = PlaySession::SONG.get("splashSkin");
    if (skin.isString() && !skin.str().empty()) return skin.str();
    return "noteSplashes";
}

}  // namespace

NoteSplash::NoteSplash(double x_, double y_, int note) : flx::FlxSprite(x_, y_) {
    // Loading first fills textureLoaded, so the setup call below finds the same skin and does not
    // load it twice. colorSwap must also exist by then, because setup writes to it.
    loadAnims(chartSplashSkin());
    colorSwap = flx::make<ColorSwap>();
    shader = colorSwap->shader;
    setupNoteSplash(x_, y_, note);
    antialiasing = ClientPrefs::globalAntialiasing;
}

void NoteSplash::setupNoteSplash(double x_, double y_, int note, const std::optional<std::string>& texture,
                                 double hueColor, double satColor, double brtColor) {
    // With a lane width of 112, a receptor at (100, 50) puts the splash at (-6.4, -62).
    setPosition(x_ - Note::swagWidth * 0.95, y_ - Note::swagWidth);
    alpha = 0.6;

    // An empty skin names no sheet: it counts as none given.
    const std::string skin = texture && !texture->empty() ? *texture : chartSplashSkin();
    if (skin != textureLoaded) loadAnims(skin);

    colorSwap->set_hue(hueColor);
    colorSwap->set_saturation(satColor);
    colorSwap->set_brightness(brtColor);
    offset.set(10, 10);

    // The animation name joins lane and variant, so lane 2 with variant 1 plays "note2-1".
    const int variant = flx::FlxG::random.int_(1, 2);
    const std::string name = "note" + std::to_string(note) + "-" + std::to_string(variant);
    if (!animation.exists(name)) {
        // Nothing to play (a lane outside 0..3, or a sheet without the burst).
        kill();
        return;
    }
    // Forced, so a reused splash that draws the same variant again restarts from its first frame.
    animation.play(name, true);
    // Gives 22 to 26 frames per second, so bursts close together do not run in step.
    if (animation.curAnim) animation.curAnim->frameRate = 24 + flx::FlxG::random.int_(-2, 2);
}

void NoteSplash::loadAnims(const std::string& skin) {
    frames = Paths::getSparrowAtlas(skin);
    // Lanes 0 to 3 map to purple, blue, green and red, the order Note uses. None of the animations
    // loop, which is what lets update see them finish.
    for (int i = 1; i <= 2; ++i) {
        const std::string v = std::to_string(i);
        animation.addByPrefix("note1-" + v, "note splash blue " + v, 24, false);
        animation.addByPrefix("note2-" + v, "note splash green " + v, 24, false);
        animation.addByPrefix("note0-" + v, "note splash purple " + v, 24, false);
        animation.addByPrefix("note3-" + v, "note splash red " + v, 24, false);
    }
    // Recorded here rather than in setupNoteSplash, so a direct call to loadAnims also keeps the
    // skin comparison right.
    textureLoaded = skin;
}

void NoteSplash::update(double elapsed) {
    if (animation.finished()) kill();
    flx::FlxSprite::update(elapsed);
}

FLX_CLASS(NoteSplash, flx::FlxSprite) {
    field("colorSwap", &NoteSplash::colorSwap);
    field("idleAnim", &NoteSplash::idleAnim);
    field("textureLoaded", &NoteSplash::textureLoaded);
    // Five defaults for seven parameters: x and y have to be given.
    method("setupNoteSplash", &NoteSplash::setupNoteSplash, {0, flx::Dynamic(), 0, 0, 0});
    method("loadAnims", &NoteSplash::loadAnims);
    constructor<double, double, int>({0, 0, 0});
}
