/*
 * Runs a receptor's animations and the tint that goes with them. playAnim starts an animation,
 * recentres the sprite and sets the ColorSwap from the lane's colour setting, or to zero for
 * "static". update counts resetAnim down and goes back to "static" through playAnim, so the tint
 * is cleared on that path too.
 */
#include "objects/StrumNote.hpp"

#include "core/ClientPrefs.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"

StrumNote::StrumNote(double x_, double y_, int leData)
    : flx::FlxSprite(x_, y_), colorSwap(flx::make<ColorSwap>()), noteData(leData) {
    shader = colorSwap->shader;
}

void StrumNote::playAnim(const std::string& anim, bool force) {
    animation.play(anim, force);
    // Recentring also wipes the shift left by an earlier "confirm"; without it the 13 pixels taken
    // off below would add up from one hit to the next.
    centerOffsets();
    // The animation now current decides (an unknown name keeps the old one).
    if (!animation.curAnim) return;
    const std::string current = animation.name();
    if (current == "static") {
        colorSwap->set_hue(0);
        colorSwap->set_saturation(0);
        colorSwap->set_brightness(0);
        return;
    }
    double hsv[3] = {0, 0, 0};
    // Adding 4 keeps the lane in 0..3 for negative values too: -1 gives (-1 + 4) % 4 = 3, and 5
    // gives 1.
    const std::size_t lane = static_cast<std::size_t>(((noteData % 4) + 4) % 4);
    if (lane < ClientPrefs::arrowHSV.size()) {
        const auto& row = ClientPrefs::arrowHSV[lane];
        // A setting with fewer than three values leaves the rest at 0, meaning no shift.
        for (std::size_t i = 0; i < 3 && i < row.size(); ++i) hsv[i] = row[i];
    }
    // Settings are in degrees and percent, while ColorSwap gets fractions: a hue of 90 becomes
    // 0.25, a saturation of 50 becomes 0.5.
    colorSwap->set_hue(hsv[0] / 360);
    colorSwap->set_saturation(hsv[1] / 100);
    colorSwap->set_brightness(hsv[2] / 100);
    // rfind from position 0 is a prefix test, so stages whose name starts with "lannet" skip the
    // shift.
    if (current == "confirm" && PlaySession::curStage.rfind("lannet", 0) != 0) {
        offset.x -= 13;
        offset.y -= 13;
    }
}

void StrumNote::update(double elapsed) {
    // With 0.15 left and frames of 0.1 s, the second update reaches -0.05 and plays "static".
    // Setting 0 afterwards marks that nothing is pending.
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        if (resetAnim <= 0) {
            playAnim("static");
            resetAnim = 0;
        }
    }
    flx::FlxSprite::update(elapsed);
}

FLX_CLASS(StrumNote, flx::FlxSprite) {
    field("colorSwap", &StrumNote::colorSwap);
    field("resetAnim", &StrumNote::resetAnim);
    field("noteData", &StrumNote::noteData);
    method("playAnim", &StrumNote::playAnim, {false});
    constructor<double, double, int>();
}
