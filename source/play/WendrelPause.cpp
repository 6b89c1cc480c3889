/*
 * Shows a replay and a cancel button over a still background and acts on the one selected. A
 * single flag, replaySelect, holds the choice; changeThing() flips it and redraws both buttons,
 * and update() reads it on accept. create() must build the buttons before its own changeThing()
 * call, which sets the first selection.
 */
#include "play/WendrelPause.hpp"

#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "display/FlxAnimation.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace {

using flx::FlxG;

// A button whose "selected" animation holds the frames of its blue prefix,
// then those of its yellow one; it never advances (0 frames a second).
flx::Ref<flx::FlxSprite> button(double x, double y, const std::string& blue, const std::string& yellow) {
    auto b = flx::make<flx::FlxSprite>(x, y);
    b->frames = Paths::getSparrowAtlas("pauseAlt/pauseUI");
    b->animation.addByPrefix("selected", blue, 0, false);
    b->animation.addByPrefix("selected-yellow", yellow, 0, false);
    flx::FlxAnimation* selected = b->animation.getByName("selected");
    if (flx::FlxAnimation* y2 = b->animation.getByName("selected-yellow")) {
        // Appending the yellow frames makes colour a matter of frame index, so showFrame() can
        // switch it without changing animation.
        if (selected) selected->frames.insert(selected->frames.end(), y2->frames.begin(), y2->frames.end());
        b->animation.remove("selected-yellow");
    }
    b->animation.play("selected");
    return b;
}

void showFrame(flx::FlxSprite& s, int frame) {
    if (s.animation.curAnim) s.animation.curAnim->curFrame = frame;
}

}  // namespace

WendrelPause::WendrelPause() = default;

void WendrelPause::create() {
    if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();

    add(flx::make<flx::FlxSprite>(0, 0, Paths::image("pauseAlt/pauseBG")));

    auto bf = flx::make<flx::FlxSprite>(0, 30);
    bf->frames = Paths::getSparrowAtlas("pauseAlt/bfLol");
    bf->animation.addByPrefix("lol", "funnyThing", 13, true);
    bf->animation.play("lol");
    add(bf);
    bf->screenCenter(flx::FlxAxes::X);

    replayButton = button(FlxG::width * 0.28, FlxG::height * 0.7, "bluereplay", "yellowreplay");
    add(replayButton);
    // Takes its height from the replay button, which must therefore exist first.
    cancelButton = button(FlxG::width * 0.58, replayButton->y, "bluecancel", "cancelyellow");
    add(cancelButton);

    // replaySelect starts false, so this first flip selects replay and gives both buttons their
    // matching frames.
    changeThing();
    MusicBeatState::create();
}

void WendrelPause::update(double elapsed) {
    Controls* c = controls();
    // With two choices, left and right both simply swap them.
    if (c && (c->get_UI_LEFT_P() || c->get_UI_RIGHT_P())) changeThing();
    if (c && c->get_ACCEPT()) {
        if (replaySelect) {
            MusicBeatState::switchState(flx::make<PlayState>());
        } else {
            // These are static and outlive the play state, so leaving for the menu has to reset
            // them; replaying keeps them.
            PlayState::usedPractice = false;
            PlayState::changedDifficulty = false;
            PlayState::seenCutscene = false;
            PlayState::deathCounter = 0;
            PlayState::cpuControlled = false;
            MusicBeatState::switchState(MusicBeatState::makeState("MainMenuState"));
            if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1, true);
        }
    }
    MusicBeatState::update(elapsed);
}

void WendrelPause::changeThing() {
    replaySelect = !replaySelect;
    // Exactly one button shows frame 1, since both take it from the same flag.
    if (cancelButton) showFrame(*cancelButton, replaySelect ? 0 : 1);
    if (replayButton) showFrame(*replayButton, replaySelect ? 1 : 0);
}

FLX_CLASS(WendrelPause, MusicBeatState) {
    field("replayButton", &WendrelPause::replayButton);
    field("cancelButton", &WendrelPause::cancelButton);
    field("replaySelect", &WendrelPause::replaySelect);
    method("changeThing", &WendrelPause::changeThing);
    constructor<>();
}
