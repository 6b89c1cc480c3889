// The play state's chart events and the death check.
#include "play/PlayState.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Controls.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundGirls.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "play/GameOverSubstate.hpp"
#include "play/PlayStateHelpers.hpp"
#include "scripting/ModchartSprite.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

// ---------------------------------------------------------------------------
// Death, chart events, controls
// ---------------------------------------------------------------------------
bool PlayState::doDeathCheck() {
    // A health that is not a number is not a death.
    if (!(health <= 0) || practiceMode || isDead) return false;
    // Asked before anything is changed, so a script that stops the death leaves the play state
    // untouched. Health stays at or below zero, and the next check asks the scripts again.
    if (isStop(callOnLuas("onGameOver", {}))) return false;
    if (boyfriend) boyfriend->stunned = true;
    // Grows with each death; endSong() sets it back to zero when a song is finished.
    ++deathCounter;
    paused = true;
    if (vocals) vocals->stop();
    if (auto* m = music()) m->stop();
    // With both flags off, the play state neither updates nor draws while the substate is open.
    persistentUpdate = false;
    persistentDraw = false;
    // The game over screen receives the boyfriend's place on the screen, not in the world, along
    // with the camera's current position. Whatever is absent counts as 0, 0.
    const flx::FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : flx::FlxPoint{};
    const double camX = camFollowPos ? camFollowPos->x : 0;
    const double camY = camFollowPos ? camFollowPos->y : 0;
    openSubState(flx::make<GameOverSubstate>(at.x, at.y, camX, camY, this));
    DiscordClient::changePresence("Game Over - " + detailsText, songName() + " (" + storyDifficultyText + ")",
                                  iconP2 ? iconP2->getCharacter() : std::string());
    // From here on the guard at the top answers false, so true is returned only by the call that
    // starts the death.
    isDead = true;
    return true;
}

void PlayState::checkEventNote() {
    // The list must be in order of firing time, as the loop stops at the first event that is not
    // due and looks no further. Several due events run in one call, in list order.
    while (eventNotes.isArray() && eventNotes.size() > 0) {
        const Dynamic e = eventNotes.at(0);
        const double early = eventNoteEarlyTrigger(e);
        // An event at 5000 with an early trigger of 200 fires once the song position reaches 4800.
        if (Conductor::songPosition < e.at(0).asFloat() - early) break;
        // Index 0 holds the time, 2 the name, 3 and 4 the two values. A null value becomes an
        // empty text, which the handlers treat as not given.
        const std::string v1 = e.at(3).isNull() ? std::string() : e.at(3).asString();
        const std::string v2 = e.at(4).isNull() ? std::string() : e.at(4).asString();
        // Remove first: an event may raise more events through the scripts.
        eventNotes.removeAt(0);
        triggerEventNote(e.at(2).isNull() ? std::string() : e.at(2).asString(), v1, v2);
    }
}

namespace {

using flx::trim;
// A decimal number at the start of a text; NaN when none leads. An infinite
// or overflowing value ("inf", "1e999") counts as none: the event's default
// applies rather than a camera at an infinite zoom or position.
double parseFloatLoose(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod stops at the first character that does not fit, so "1.5x" gives 1.5. When nothing
    // could be read, end has not moved: "x" and an empty text both end here.
    if (end == p) return std::numeric_limits<double>::quiet_NaN();
    // A written "nan" is caught here too, so callers see either a finite number or the one NaN
    // that means no value.
    if (!std::isfinite(v)) {
        FLX_TRACE("Event value " << s << " is out of range; using the event's default");
        return std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}
// Goes with parseFloatLoose(): only a missing number is replaced, while a written 0 is kept.
double orDefault(double v, double fallback) {
    return std::isnan(v) ? fallback : v;
}
// Opaque ARGB colours, looked up with the light number minus one, so the numbers run from 1 to 5.
const flx::FlxColor kabrimColors[5] = {0xFF31A2FDu, 0xFF31FD8Cu, 0xFFF794F7u, 0xFFF96D63u, 0xFFFBA633u};
}  // namespace

// One character's tint tween, replacing any running one; the field clears when
// the tween ends.
static void tintCharacter(const Ref<Character>& ch, flx::FlxColor from, flx::FlxColor to) {
    if (!ch) return;
    // Without the cancel, two tweens would write the same colour in turn.
    if (ch->colorTween) ch->colorTween->cancel();
    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::quadInOut;
    Character* raw = ch.get();
    opts.onComplete = [raw](flx::FlxTween*) { raw->colorTween = nullptr; };
    ch->colorTween = flx::FlxTween::color(Ref<flx::Object>(ch), 1, from, to, opts);
}

void PlayState::triggerEventNote(const std::string& eventName, const std::string& value1,
                                 const std::string& value2) {
    // Slot 1 is dad, slot 2 is gf, and other numbers give the fallback. The result may be null, so
    // callers test it.
    auto bySlot = [this](int slot, const Ref<Character>& fallback) -> Ref<Character> {
        if (slot == 1) return dad;
        if (slot == 2) return gf;
        return fallback;
    };
    // A one-second fade. The caller cancels the older fade, stores the new one in its field, and
    // passes a callback that empties that field at the end.
    auto alphaTween = [](const Ref<flx::FlxSprite>& target, double to, std::function<void()> done) {
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::quadInOut;
        opts.onComplete = [done](flx::FlxTween*) { done(); };
        return flx::FlxTween::tween(Ref<flx::Object>(target), {{"alpha", to}}, 1, opts);
    };

    if (eventName == "Add Camera Zoom") {
        // The limit is tested before the step is added, so a zoom of 1.34 may still rise to 1.355
        // and only then stops growing. The HUD's zoom depends on the same test of the game camera.
        if (ClientPrefs::camZooms && camGame && camGame->zoom < 1.35) {
            camGame->zoom += orDefault(parseFloatLoose(value1), 0.015);
            if (camHUD) camHUD->zoom += orDefault(parseFloatLoose(value2), 0.03);
        }
    } else if (eventName == "Alt Idle Animation") {
        if (Ref<Character> ch = bySlot(parseIntLoose(value1), dad)) {
            ch->idleSuffix = value2;
            ch->recalculateDanceIdle();
        }
    } else if (eventName == "BG Freaks Expression") {
        if (bgGirls) bgGirls->swapDanceType();
    } else if (eventName == "Kabrim Lights") {
        int n = parseIntLoose(value1);
        const Ref<Character> chars[3] = {Ref<Character>(boyfriend), gf, dad};
        // Below 1, or the number already lit, means lights off. Sending 3 lights the third colour,
        // and sending 3 again puts it out.
        if (n < 1 || n == curLightEvent) {
            if (kabrimLightsBlack && kabrimLightsBlack->alpha != 0) {
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = alphaTween(Ref<flx::FlxSprite>(kabrimLightsBlack), 0,
                                                    [this] { kabrimLightsBlackTween = nullptr; });
            }
            if (curStage == "pollwick") {
                for (auto* group : {pollwickCityLights.get(), pollwickCityLightsEvent.get()})
                    if (group)
                        for (auto& m : group->members)
                            if (m) m->visible = false;
                // The city lights were all hidden just above; the one that was lit is shown again
                // at full strength so it can fade out. The bounds test covers a stage with fewer
                // lights than colours.
                if (pollwickCityLightsEvent && curLightEvent >= 1 &&
                    curLightEvent <= static_cast<int>(pollwickCityLightsEvent->members.size())) {
                    Ref<BGSprite> light =
                        pollwickCityLightsEvent->members[static_cast<std::size_t>(curLightEvent - 1)];
                    if (light) {
                        light->visible = true;
                        light->alpha = 1;
                        if (pollwickCityLightsEventTween) pollwickCityLightsEventTween->cancel();
                        pollwickCityLightsEventTween = alphaTween(Ref<flx::FlxSprite>(light), 0, [this] {
                            pollwickCityLightsEventTween = nullptr;
                        });
                    }
                }
            }
            // Fades from whatever tint is showing, even one caught halfway, back to white, which
            // leaves a sprite's own colours unchanged.
            for (const auto& ch : chars)
                if (ch) tintCharacter(ch, ch->color, 0xFFFFFFFFu);
            curLight = 0;
            // Cleared last, as the fade of the city light above still needs the old number.
            curLightEvent = 0;
        } else {
            // Numbers above 5 ask for a random light other than the current one: with 3 lit, the
            // draw is among 1, 2, 4 and 5.
            if (n > 5) n = FlxG::random.int_(1, 5, {curLightEvent});
            const flx::FlxColor colour = kabrimColors[n - 1];
            curLightEvent = n;
            // Only a fully clear backdrop fades in, together with the tints from white. If it is
            // already up, or partway through a fade, the change below is immediate.
            if (kabrimLightsBlack && kabrimLightsBlack->alpha == 0) {
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = alphaTween(Ref<flx::FlxSprite>(kabrimLightsBlack), 1,
                                                    [this] { kabrimLightsBlackTween = nullptr; });
                for (const auto& ch : chars)
                    if (ch) tintCharacter(ch, 0xFFFFFFFFu, colour);
            } else {
                // A fade-out may still be running; left alone, it would pull the alpha set here
                // down again.
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = nullptr;
                if (kabrimLightsBlack) kabrimLightsBlack->alpha = 1;
                for (const auto& ch : chars) {
                    if (!ch) continue;
                    // Stopped for the same reason: a running tint would overwrite the colour
                    // assigned in the next loop.
                    if (ch->colorTween) ch->colorTween->cancel();
                    ch->colorTween = nullptr;
                }
                for (const auto& ch : {dad, Ref<Character>(boyfriend), gf})
                    if (ch) ch->color = colour;
            }
            if (curStage == "pollwick" && pollwickCityLightsEvent) {
                for (auto& m : pollwickCityLightsEvent->members)
                    if (m) m->visible = false;
                // With fewer city lights than the number asks for, all of them stay hidden while
                // the characters are still tinted.
                if (n - 1 < static_cast<int>(pollwickCityLightsEvent->members.size()))
                    if (const auto& light =
                            pollwickCityLightsEvent->members[static_cast<std::size_t>(n - 1)]) {
                        light->visible = true;
                        light->alpha = 1;
                    }
            }
        }
    } else if (eventName == "Camera Follow Pos") {
        const double fx = parseFloatLoose(value1), fy = parseFloatLoose(value2);
        isCameraOnForcedPos = false;
        // One number is enough to pin the camera, and the missing one counts as 0: "400" with an
        // empty second value gives 400, 0. With neither, the camera is released and camFollow
        // keeps its values.
        if (!std::isnan(fx) || !std::isnan(fy)) {
            camFollow.x = orDefault(fx, 0);
            camFollow.y = orDefault(fy, 0);
            isCameraOnForcedPos = true;
        }
    } else if (eventName == "Change Character") {
        const std::string& id = value2;
        switch (parseIntLoose(value1)) {
            case 1:
                if (dad && dad->curCharacter != id) {
                    // A character not in the map yet is added on first use; later changes back to
                    // it reuse the same object.
                    if (!dadMap.count(id)) addCharacterToList(id, 1);
                    // Read before dad is replaced, since the gf handling below needs to know what
                    // he was.
                    const bool wasGf = dad->curCharacter.starts_with("gf");
                    auto it = dadMap.find(id);
                    // If the character could not be added, the current one stays in place and
                    // visible.
                    if (it == dadMap.end() || !it->second) break;
                    dad->visible = false;
                    dad = it->second;
                    // A dad who is himself a gf character stands in for the gf, so she is hidden.
                    // She comes back only when such a dad gives way to another kind, so a gf
                    // hidden for other reasons stays hidden.
                    if (gf) {
                        if (!dad->curCharacter.starts_with("gf")) {
                            if (wasGf) gf->visible = true;
                        } else {
                            gf->visible = false;
                        }
                    }
                    dad->visible = true;
                    if (iconP2) iconP2->changeIcon(dad->healthIcon);
                }
                break;
            case 2:
                if (gf && gf->curCharacter != id) {
                    if (!gfMap.count(id)) addCharacterToList(id, 2);
                    auto it = gfMap.find(id);
                    if (it == gfMap.end() || !it->second) break;
                    // The visibility is carried over rather than set to true, because the dad case
                    // may have hidden her.
                    const bool wasVisible = gf->visible;
                    gf->visible = false;
                    gf = it->second;
                    gf->visible = wasVisible;
                }
                break;
            default:
                if (!ClientPrefs::plimsy && boyfriend && boyfriend->curCharacter != id) {
                    if (!boyfriendMap.count(id)) addCharacterToList(id, 0);
                    auto it = boyfriendMap.find(id);
                    if (it == boyfriendMap.end() || !it->second) break;
                    boyfriend->visible = false;
                    boyfriend = it->second;
                    boyfriend->visible = true;
                    if (iconP1) iconP1->changeIcon(boyfriend->healthIcon);
                }
                break;
        }
        // Reached after each case, including those that left early with nothing changed.
        reloadHealthBarColors();
    } else if (eventName == "Dodge" || eventName == "Health Drain") {
        // The two events differ only in the flag they set. Exactly 1 turns it on, 0 or no number
        // turns it off, and other numbers leave it as it is.
        bool& flag = eventName == "Dodge" ? canDodge : healthDrainStuff;
        const double v = orDefault(parseFloatLoose(value1), 0);
        if (v == 1)
            flag = true;
        else if (v == 0)
            flag = false;
    } else if (eventName == "Hey!") {
        const int who = parseIntLoose(value1);
        double t = parseFloatLoose(value2);
        // A missing, zero or negative time becomes 0.6, so the pose has a time to last.
        if (std::isnan(t) || t <= 0) t = 0.6;
        // 0 means the boyfriend only, 1 the cheering side only, and other numbers both.
        if (who != 0) {
            // When dad is a gf character he cheers in her place, matching the swap in "Change
            // Character", which hides her.
            Ref<Character> cheer = dad && dad->curCharacter.starts_with("gf") ? dad : gf;
            if (cheer) {
                cheer->playAnim("cheer", true);
                cheer->specialAnim = true;
                cheer->heyTimer = t;
            }
            if (curStage == "tresk" && bottomBoppers) {
                bottomBoppers->animation.play("hey", true);
                heyTimer = t;
            }
        }
        if (who != 1 && boyfriend) {
            boyfriend->playAnim("hey", true);
            boyfriend->specialAnim = true;
            boyfriend->heyTimer = t;
        }
    } else if (eventName == "Kill Henchmen") {
        killHenchmen();
    } else if (eventName == "Play Animation") {
        FLX_TRACE("Anim to play: " << value1);
        // Here the second value picks the character and the first names the animation, the reverse
        // of "Alt Idle Animation".
        if (Ref<Character> ch = bySlot(parseIntLoose(value2), dad)) {
            ch->playAnim(value1, true);
            ch->specialAnim = true;
        }
    } else if (eventName == "Screen Shake") {
        // The first value shakes the game camera and the second the HUD, each written as duration,
        // then intensity. "0.5, 0.02" shakes for 0.5 at strength 0.02; note that shake() takes
        // them the other way round.
        const std::string values[2] = {value1, value2};
        flx::FlxCamera* targets[2] = {camGame.get(), camHUD.get()};
        for (int i = 0; i < 2; ++i) {
            const auto comma = values[i].find(',');
            const std::string first = trim(values[i].substr(0, comma));
            // Without a comma the intensity is empty and becomes 0, so that camera does not shake.
            const std::string second =
                comma == std::string::npos ? std::string() : trim(values[i].substr(comma + 1));
            const double duration = orDefault(parseFloatLoose(first), 0);
            const double intensity = orDefault(parseFloatLoose(second), 0);
            if (targets[i] && duration > 0 && intensity != 0) targets[i]->shake(intensity, duration);
        }
    } else if (eventName == "Set GF Speed") {
        const std::string t = trim(value1);
        // Checks for a leading number, so that a text without one gives speed 1. "-2" passes,
        // while "-" and an empty text do not. The cast is needed because isdigit is undefined for
        // negative char values.
        const bool hasNumber = !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) ||
                                              ((t[0] == '-' || t[0] == '+') && t.size() > 1 &&
                                               std::isdigit(static_cast<unsigned char>(t[1]))));
        gfSpeed = hasNumber ? parseIntLoose(value1) : 1;
    } else if (eventName == "Silly Cam Zooms") {
        defaultCamZoom = orDefault(parseFloatLoose(value1), 0);
        camMovement = orDefault(parseFloatLoose(value2), 0);
    } else if (eventName == "Trigger BG Ghouls") {
        if (curStage == "lannetEvil" && !ClientPrefs::lowQuality && bgGhouls) {
            bgGhouls->dance(true);
            bgGhouls->visible = true;
        }
    }
    // Reached for each event, after the built-in handling. A name that matches no branch above
    // still arrives here, so scripts can answer events of their own.
    callOnLuas("onEvent", {Dynamic(eventName), Dynamic(value1), Dynamic(value2)});
}

bool PlayState::getControl(const std::string& key) {
    // Without controls for the player, each key reads as not pressed.
    Controls* c = player1Controls();
    return c && c->checkProperty(key);
}
