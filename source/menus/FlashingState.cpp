/*
 * Shows a picture on a black screen and polls the controls until the first BACK or ACCEPT. That
 * press closes the input block through leftState and starts an effect on the picture, whose
 * callback makes the switch to the main menu, so the state has to keep updating after the choice.
 */
#include "menus/FlashingState.hpp"

#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "display/FlxFlicker.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/TitleState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

// Static, so it outlives the state object; once true, update() reads no further input.
bool FlashingState::leftState = false;

FlashingState::FlashingState() = default;

void FlashingState::create() {
    MusicBeatState::create();
    // Set as soon as the screen opens, before any choice is made.
    TitleState::flashywashyshitalreadyshowed = true;

    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    add(bg);

    warnText = flx::make<flx::FlxSprite>();
    warnText->loadGraphic(Paths::image("flashing-lights"));
    warnText->setGraphicSize(static_cast<int>(warnText->width * 0.67));
    warnText->screenCenter();
    add(warnText);
}

void FlashingState::update(double elapsed) {
    Controls* c = controls();
    if (!leftState && c) {
        // Kept in a variable because it also picks the branch below: BACK wins when both keys
        // arrive in the same frame.
        const bool back = c->get_BACK();
        if (back || c->get_ACCEPT()) {
            leftState = true;
            flx::FlxTransitionableState::skipNextTransIn = true;
            flx::FlxTransitionableState::skipNextTransOut = true;
            if (back) {
                if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
                ClientPrefs::flashing = false;
                flx::FlxTween::tween(warnText, {{"alpha", 0}}, 1, {.onComplete = [](flx::FlxTween*) {
                                         MusicBeatState::switchState(flx::make<MainMenuState>());
                                     }});
            } else {
                ClientPrefs::flashing = true;
                ClientPrefs::saveSettings();
                if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("confirmMenu"));
                // The picture flickers for 1 s and ends hidden, then the timer adds 0.5 s: about
                // 1.5 s to the menu, against 1 s after BACK.
                flx::FlxFlicker::flicker(warnText, 1, 0.1, false, true, [](flx::FlxFlicker*) {
                    flx::make<flx::FlxTimer>()->start(
                        0.5, [](flx::FlxTimer*) { MusicBeatState::switchState(flx::make<MainMenuState>()); });
                });
            }
        }
    }
    MusicBeatState::update(elapsed);
}

FLX_CLASS(FlashingState, MusicBeatState) {
    field("warnText", &FlashingState::warnText);
    staticField("leftState", &FlashingState::leftState);
    constructor<>();
}
