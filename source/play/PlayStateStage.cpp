// The play state's stages built in code and the songs' timed effects.
#include "play/PlayState.hpp"

#include <cmath>
#include <initializer_list>

#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundDancer.hpp"
#include "objects/BackgroundGirls.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::FlxG;
using flx::Ref;

// ---------------------------------------------------------------------------
// Stages built in code
// ---------------------------------------------------------------------------
namespace {
// Sizes a sprite to int(factor x width) keeping its aspect ratio.
void sizeTo(flx::FlxSprite& s, double factor, double width) {
    s.setGraphicSize(static_cast<int>(factor * width));
}
Ref<flx::FlxSprite> atlasSprite(double x, double y, const std::string& key, const std::string& anim,
                                const std::string& prefix) {
    // When the atlas can't be loaded, the sprite keeps no frames from it, but its animation is
    // still registered and started, and the caller always gets a sprite back to position and add.
    auto s = flx::make<flx::FlxSprite>(x, y);
    if (auto frames = Paths::getSparrowAtlas(key)) s->setFrames(frames);
    s->animation.addByPrefix(anim, prefix, 24, true);
    s->animation.play(anim);
    return s;
}
}  // namespace

// Picks one branch by curStage and does nothing for a name it doesn't list. Sprites are added back
// to front, so moving an add() changes what covers what. Some layers, such as lightsvesk,
// ringfront, lights and audience, are only stored in their fields here and not added, which leaves
// their place in the draw order open.
void PlayState::buildStage() {
    const bool smooth = ClientPrefs::globalAntialiasing;
    auto bg = [](const std::string& image, double x, double y, double sx, double sy) {
        return flx::make<BGSprite>(image, x, y, sx, sy);
    };
    if (curStage == "mirrel") {
        auto back = bg("bonus/mirrel/mirrel", -600, -250, 0.95, 0.95);
        back->antialiasing = smooth;
        add(back);
        // Both overlays are prepared the same way, so the loop pairs each field with its image and
        // writes the finished sprite through the pointer. Neither is added to the state here.
        for (auto [field, image] :
             {std::pair<Ref<flx::FlxSprite>*, const char*>{&blackBars, "bonus/mirrel/black"},
              {&tint, "bonus/mirrel/ostrapel-tint"}}) {
            auto s = flx::make<flx::FlxSprite>();
            s->loadGraphic(Paths::image(image));
            // A scroll factor of zero pins the overlay to the screen. The extra 15 percent of
            // width leaves a margin, so small camera movements or zooms don't bare its edges.
            s->scrollFactor.set(0, 0);
            sizeTo(*s, 1.15, s->width);
            s->screenCenter();
            *field = s;
        }
    } else if (curStage == "tolm") {
        auto s = flx::make<flx::FlxSprite>();
        // Twice the screen size, then centred, puts the left edge at minus half a screen and the
        // right edge at one and a half, so the backdrop still fills the view when the camera
        // scrolls or zooms out a little.
        s->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
        s->screenCenter();
        add(s);
    } else if (curStage == "zorbrand") {
        auto island = bg("bonus/zorbrand/island_but_red", -2000, -400, 0.95, 0.95);
        island->antialiasing = smooth;
        add(island);
        auto orsik = atlasSprite(-50, 125, "bonus/zorbrand/Orsik", "dance", "Orsik");
        orsik->scrollFactor.set(0.95, 0.95);
        sizeTo(*orsik, 0.5, orsik->width);
        orsik->antialiasing = smooth;
        add(orsik);
    } else if (curStage == "veskBG") {
        veskbg = bg("veskBG/1_wall", -600, -250, 0.7, 0.7);
        veskbg->antialiasing = smooth;
        add(veskbg);
        crowd = atlasSprite(25, 50, "veskBG/2_crowd", "idle", "weektwocrowd");
        crowd->scrollFactor.set(0.7, 0.7);
        sizeTo(*crowd, 1.3, crowd->width);
        crowd->antialiasing = smooth;
        add(crowd);
        auto ringBg = bg("veskBG/3_ring", 50, 0, 1, 1);
        sizeTo(*ringBg, 1.5, ringBg->width);
        ringBg->antialiasing = smooth;
        ring = ringBg;
        add(ring);
        // Scrolling at 1.2, faster than the ring's 1, makes this layer seem nearer to the viewer
        // than the ring.
        auto lightsBg = bg("veskBG/4_lights", 50, -50, 1.2, 1.2);
        sizeTo(*lightsBg, 1.3, lightsBg->width);
        lightsBg->antialiasing = smooth;
        lightsvesk = lightsBg;
        auto front = bg("veskBG/5_ringfront", 50, 0, 1.2, 1.2);
        sizeTo(*front, 1.5, front->width);
        front->antialiasing = smooth;
        ringfront = front;
    } else if (curStage == "stage") {
        add(bg("stageback", -600, -200, 0.9, 0.9));
        auto front = bg("stagefront", -650, 600, 0.9, 0.9);
        sizeTo(*front, 1.1, front->width);
        // Resizing changes the scale, while the hitbox keeps the old size until updateHitbox runs.
        // Calling it after sizeTo makes the given position the top left corner of the scaled
        // picture; without it the image would sit shifted.
        front->updateHitbox();
        add(front);
        // The two lights and the curtains are decoration, so low quality mode leaves them out and
        // keeps just the back wall and the front.
        if (!ClientPrefs::lowQuality) {
            for (double x : {-125.0, 1225.0}) {
                auto light = bg("stage_light", x, -100, 0.9, 0.9);
                sizeTo(*light, 1.1, light->width);
                light->updateHitbox();
                // One image serves both sides: the light at -125 stays as drawn and the one at
                // 1225 is mirrored.
                light->flipX = x > 0;
                add(light);
            }
            auto curtains = bg("stagecurtains", -500, -300, 1.3, 1.3);
            sizeTo(*curtains, 0.9, curtains->width);
            curtains->updateHitbox();
            add(curtains);
        }
    } else if (curStage == "drovan") {
        auto s = atlasSprite(-2500, -250, "bonus/skater/drovanbg", "drovan", "Skater Background");
        s->scrollFactor.set(0.95, 0.95);
        s->antialiasing = smooth;
        add(s);
    } else if (curStage == "quorvelBG") {
        // The hd, corrupted and pixel sets wait 5000 below the normal one; the
        // song's effects swap them into view.
        auto layer = [&](const std::string& image, double x, double y, double s) {
            // One factor serves both scroll axes, so a layer's depth is a single number: 1 moves
            // with the world, 1.5 moves faster and reads as foreground.
            auto l = bg(image, x, y, s, s);
            l->antialiasing = smooth;
            return l;
        };
        quorvelbg = layer("quorvelBG/background", -4190, -2275, 1);
        // The width is read before resizing because the hd and corrupted backgrounds are sized
        // from it too. All three then get the same target width, 0.32 of this one, whatever the
        // resolution of their own images.
        const double bgWidth = quorvelbg->width;
        sizeTo(*quorvelbg, 0.32, bgWidth);
        add(quorvelbg);
        lights = layer("quorvelBG/middleground", -50, 0, 1.1);
        // Kept for the same reason as bgWidth: the three middleground versions must come out
        // equally wide.
        const double lightsWidth = lights->width;
        sizeTo(*lights, 1.4, lightsWidth);
        foregroundshit = layer("quorvelBG/foreground", -300, 150, 1.5);
        // The normal foreground stays at its natural size; its width is kept only as the base for
        // scaling the corrupted one.
        const double foregroundWidth = foregroundshit->width;
        audience = atlasSprite(-350, 100, "quorvelBG/crowdbop", "idle", "crowdbop");
        audience->scrollFactor.set(1.5, 1.5);
        audience->antialiasing = smooth;

        // The waiting height is the final height plus 5000: 4750 here becomes -250 when
        // songTimedEffects lifts the layer by its SHIFT. Changing one of the two numbers without
        // the other would make the set land off its mark.
        quorvelbghd = layer("quorvelBG/artstyles/background_hd", -600, 4750, 1);
        sizeTo(*quorvelbghd, 0.32, bgWidth);
        add(quorvelbghd);
        // Waits at 5000 and so lands at 0, the same height as the normal middleground.
        lightshd = layer("quorvelBG/artstyles/middleground_hd", -50, 5000, 1.1);
        sizeTo(*lightshd, 1.4, lightsWidth);
        foregroundshithd = layer("quorvelBG/artstyles/foreground_hd", 0, 5185, 1.5);

        quorvelbgcorrupted = layer("quorvelBG/artstyles/background_corrupted", -600, 4750, 1);
        sizeTo(*quorvelbgcorrupted, 0.32, bgWidth);
        add(quorvelbgcorrupted);
        lightscorrupted = layer("quorvelBG/artstyles/middleground_corrupted", 50, 5000, 1.1);
        sizeTo(*lightscorrupted, 1.4, lightsWidth);
        foregroundshitcorrupted = layer("quorvelBG/artstyles/foreground_corrupted", -50, 5120, 1.5);
        sizeTo(*foregroundshitcorrupted, 1.4, foregroundWidth);

        // The pixel pair is made with bg instead of layer, so the antialiasing preference isn't
        // applied to it here. It is enlarged by a fixed factor of 6 rather than to a target width.
        quorvelbgpixel = bg("quorvelBG/artstyles/background_pixel", 400, 5135, 1, 1);
        quorvelbgpixel->scale.set(6, 6);
        add(quorvelbgpixel);
        foregroundshitpixel = bg("quorvelBG/artstyles/foreground_pixel", 335, 5450, 1.5, 1.5);
        foregroundshitpixel->scale.set(6, 6);
    }
}

void PlayState::buildPollwickEventLights() {
    pollwickCityLightsEvent = flx::make<flx::FlxTypedGroup<BGSprite>>();
    for (int i = 0; i < 5; ++i) {
        // The images are numbered from win0 to win4, and the group keeps that order, so a member's
        // index matches its image number. They start hidden and stay so until something shows one.
        auto light = flx::make<BGSprite>("pollwick/win" + std::to_string(i), -10, 0, 0.3, 0.3);
        light->visible = false;
        sizeTo(*light, 0.85, light->width);
        light->updateHitbox();
        pollwickCityLightsEvent->add(light);
    }
}

// The crowds bop on every beat, before the song's timed effects.
void PlayState::stageBeatBefore() {
    // The forced restart matters: without it an idle animation still running from the last beat
    // would carry on, and the crowd would drift off the music.
    if (curStage == "quorvelBG" && audience) audience->animation.play("idle", true);
    if (curStage == "veskBG" && crowd) crowd->animation.play("idle", true);
}

// The props of the older stages, after the characters dance. Props that were
// never built are skipped.
void PlayState::stageBeatAfter() {
    if (curStage == "vorrel") {
        if (!ClientPrefs::lowQuality && grpVorrelDancers)
            grpVorrelDancers->forEach([](const Ref<BackgroundDancer>& d) { d->dance(); });
        // A one in ten chance per beat. The draw is made before the flag is tested, so a random
        // number is used up even while the car is on its way; swapping the two would change the
        // random sequence.
        if (FlxG::random.bool_(10) && fastCarCanDrive) fastCarDrive();
    } else if (curStage == "tresk") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        // The bottom boppers are left alone while heyTimer runs, so their current animation isn't
        // cut off. stageUpdate makes them dance again when the timer ends.
        if (heyTimer <= 0 && bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    } else if (curStage == "pollwick") {
        // Counts the beats since the train last stood still; it is frozen while the train moves.
        if (!trainMoving) ++trainCooldown;
        if (curBeat % 4 == 0 && pollwickCityLights && pollwickCityLights->length() > 0) {
            for (auto& m : pollwickCityLights->members)
                if (m) m->visible = false;
            const int count = static_cast<int>(pollwickCityLights->members.size());
            // The light shown last is excluded from the draw, so the same window never comes up
            // twice running. A group of one can't exclude its sole member, hence the fixed 0.
            curLight = count > 1 ? FlxG::random.int_(0, count - 1, {curLight}) : 0;
            if (const auto& light = pollwickCityLights->members[static_cast<std::size_t>(curLight)]) {
                light->visible = true;
                // stageUpdate has been fading this light, so full opacity must be restored or it
                // would come back dim.
                light->alpha = 1;
            }
        }
        // Only beats 4, 12, 20 and so on qualify, with a 30 percent chance. As the cooldown
        // restarts between -4 and 0 and must exceed 8, at least 9 beats pass between the end of
        // one ride and the next start.
        if (curBeat % 8 == 4 && FlxG::random.bool_(30) && !trainMoving && trainCooldown > 8) {
            trainCooldown = FlxG::random.int_(-4, 0);
            trainStart();
        }
    } else if (curStage == "lannet") {
        if (!ClientPrefs::lowQuality && bgGirls) bgGirls->dance();
    }
    // After a strike on beat 40 with an offset of 8, beat 49 is the first that can strike again,
    // and then with a one in ten chance per beat.
    if (curStage == "ghastel" && FlxG::random.bool_(10) && curBeat > lightningStrikeBeat + lightningOffset)
        lightningStrikeShit();
}

// Runs first in each frame, right after the scripts' onUpdate.
void PlayState::stageUpdate(double elapsed) {
    // Stored before any early return, because fastCarDrive runs from the beat handler, where no
    // frame time is passed in.
    lastElapsed_ = elapsed;
    if (curStage == "vorrel") {
        if (ClientPrefs::lowQuality) return;
        if (grpVorrelParticles) {
            for (std::size_t i = 0; i < grpVorrelParticles->members.size();) {
                // Holding a Ref of its own, rather than a reference into the list, keeps the
                // particle alive through remove and the destroy after it.
                Ref<BGSprite> p = grpVorrelParticles->members[i];
                if (p && p->animation.finished()) {
                    p->kill();
                    // Removing with splicing closes the gap, so the next particle slides into slot
                    // i. That is why the index advances only in the other branch.
                    grpVorrelParticles->remove(p, true);
                    p->destroy();
                } else {
                    ++i;
                }
            }
        }
        const double W = FlxG::width;
        // The kill sequence runs 1, 2, 3, 4 and back to 0, where it rests. In 1 the pole sweeps
        // across, in 2 the background leaves to the right, in 3 it comes back leftwards, and in 4
        // it settles into place. killHenchmen is what moves it from 0 to 1.
        switch (vorrelKillingState) {
            case 1: {
                if (!vorrelMetalPole || !vorrelLight) break;
                // The pole leads at 5000 pixels a second and the light and corpses are placed from
                // it, so the group stays in formation at any frame rate.
                vorrelMetalPole->x += 5000 * elapsed;
                vorrelLight->x = vorrelMetalPole->x - 180;
                if (vorrelCorpse) vorrelCorpse->x = vorrelLight->x - 50;
                if (vorrelCorpseTwo) vorrelCorpseTwo->x = vorrelLight->x + 35;
                if (grpVorrelDancers) {
                    for (std::size_t i = 0; i < grpVorrelDancers->members.size(); ++i) {
                        const Ref<BackgroundDancer>& d = grpVorrelDancers->members[i];
                        // Dancer i is hit once the light passes 370 * i + 130, that is 130, 500,
                        // 870 and 1240. The light trails the pole by 180, so the first falls when
                        // the pole passes 310. The limit of W * 1.5 skips dancers already thrown
                        // off screen.
                        if (!d || !(d->x < W * 1.5 && vorrelLight->x > 370.0 * static_cast<double>(i) + 130))
                            continue;
                        // Dancers 1 and 2 are replaced by a corpse carried along with the light,
                        // while 0 and 3 burst into particles. The sound is tied to dancer 0, so it
                        // plays once per sweep.
                        if (i == 1 && vorrelCorpse) vorrelCorpse->visible = true;
                        if (i == 2 && vorrelCorpseTwo) vorrelCorpseTwo->visible = true;
                        if (i == 0 || i == 3) {
                            if (i == 0 && FlxG::sound) FlxG::sound->play(Paths::sound("dancerdeath"), 0.5);
                            if (grpVorrelParticles) {
                                // Selects between two sets of animations: dancer 0 gets "hench leg
                                // spin PINK", dancer 3 gets "hench leg spin 2 PINK".
                                const std::string suffix = i == 0 ? " " : " 2 ";
                                auto part = [&](const std::string& image, double x, double y,
                                                const std::optional<std::string>& anim) {
                                    auto p = flx::make<BGSprite>(
                                        image, x, y, 0.4, 0.4,
                                        anim ? std::optional<std::vector<std::string>>({*anim})
                                             : std::optional<std::vector<std::string>>(),
                                        false);
                                    // From here the group owns the particle's fate: the loop at
                                    // the top of this branch removes it once its animation has
                                    // finished.
                                    grpVorrelParticles->add(p);
                                    return p;
                                };
                                part("gore/noooooo", d->x + 200, d->y, "hench leg spin" + suffix + "PINK");
                                part("gore/noooooo", d->x + 160, d->y + 200,
                                     "hench arm spin" + suffix + "PINK");
                                part("gore/noooooo", d->x, d->y + 50, "hench head spin" + suffix + "PINK");
                                auto blood = part("gore/stupidBlood", d->x - 110, d->y + 20, "blood");
                                blood->flipX = true;
                                blood->angle = -57.5;
                            }
                        }
                        // Two screen widths to the right takes the dancer out of view and beyond
                        // the W * 1.5 test, so the next frame doesn't hit it again.
                        d->x += W * 2;
                    }
                }
                if (vorrelMetalPole->x > W * 2) {
                    // Parks and hides the props but leaves the state alone, so the move to state 2
                    // has to be set here.
                    resetVorrelKill();
                    vorrelSpeed = 800;
                    vorrelKillingState = 2;
                }
                break;
            }
            case 2:
                if (!bgVorrel) break;
                // The speed starts at 800 and is subtracted from x, so the background first drifts
                // left. After 0.2 seconds the speed turns negative, and the background accelerates
                // to the right until it is out of view.
                vorrelSpeed -= 4000 * elapsed;
                bgVorrel->x -= vorrelSpeed * elapsed;
                if (bgVorrel->x > W * 1.5) {
                    vorrelSpeed = 3000;
                    vorrelKillingState = 3;
                }
                break;
            case 3:
                if (!bgVorrel) break;
                vorrelSpeed -= 2000 * elapsed;
                // The floor of 1000 keeps the background moving left, so it is sure to pass -275
                // and end this state.
                if (vorrelSpeed < 1000) vorrelSpeed = 1000;
                bgVorrel->x -= vorrelSpeed * elapsed;
                if (bgVorrel->x < -275) {
                    vorrelKillingState = 4;
                    vorrelSpeed = 800;
                }
                break;
            case 4:
                if (!bgVorrel) break;
                // Closes a share of the remaining distance per frame. From -275 with a frame of
                // 1/60 second the share is 0.15, a step of 18.75 to -256.25. Clamping to 1 stops a
                // long frame from overshooting.
                bgVorrel->x = bgVorrel->x + (-150 - bgVorrel->x) * CoolUtil::boundTo(elapsed * 9, 0, 1);
                // Easing like this gets ever closer without quite arriving, so half a pixel counts
                // as there; the position is snapped and the sequence returns to rest.
                if (std::round(bgVorrel->x) == -150) {
                    bgVorrel->x = -150;
                    vorrelKillingState = 0;
                }
                break;
            default:
                break;
        }
        // The dancers ride back in with the background. At its resting x of -150 they stand at
        // 130, 500, 870 and so on, which are the same marks the sweep in state 1 tests against.
        if ((vorrelKillingState == 3 || vorrelKillingState == 4) && bgVorrel && grpVorrelDancers)
            for (std::size_t i = 0; i < grpVorrelDancers->members.size(); ++i)
                if (const auto& d = grpVorrelDancers->members[i])
                    d->x = 370.0 * static_cast<double>(i) + bgVorrel->x + 280;
    } else if (curStage == "tresk") {
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                if (bottomBoppers) bottomBoppers->dance(true);
                heyTimer = 0;
            }
        }
    } else if (curStage == "pollwick") {
        if (trainMoving) {
            trainFrameTiming += elapsed;
            // Moves the train in steps, at most 24 a second. Time beyond the step is dropped, so a
            // long frame still gives a single step.
            if (trainFrameTiming >= 1.0 / 24.0) {
                updateTrainPos();
                trainFrameTiming = 0;
            }
        }
        // The index is checked first because curLight may not point into the group yet. With a
        // crochet of 500 the light loses 0.75 of its alpha per second.
        if (pollwickCityLights && curLight >= 0 &&
            curLight < static_cast<int>(pollwickCityLights->members.size()))
            if (const auto& light = pollwickCityLights->members[static_cast<std::size_t>(curLight)])
                light->alpha -= Conductor::crochet / 1000 * elapsed * 1.5;
    } else if (curStage == "lannetEvil") {
        if (!ClientPrefs::lowQuality && bgGhouls && bgGhouls->animation.finished()) bgGhouls->visible = false;
    }
}

// Parks the car far to the left at a new random height and allows the next drive. fastCarDrive
// comes back here through its timer.
void PlayState::resetFastCar() {
    if (!fastCar) return;
    fastCar->x = -12600;
    fastCar->y = FlxG::random.int_(140, 250);
    fastCar->velocity.x = 0;
    fastCarCanDrive = true;
}

void PlayState::fastCarDrive() {
    if (!fastCar) return;
    if (FlxG::sound)
        FlxG::sound->play(Paths::sound("carPass" + std::to_string(FlxG::random.int_(0, 1))), 0.7);
    // A frame of no time would give an endless speed: count it as one 60th.
    const double elapsed = lastElapsed_ > 0 ? lastElapsed_ : 1.0 / 60;
    // Dividing by the frame time turns pixels per frame into pixels per second: a draw of 200 at
    // 1/60 second gives 200 * 60 * 3 = 36000.
    fastCar->velocity.x = FlxG::random.int_(170, 220) / elapsed * 3;
    // Blocks further drives until the timer below has called resetFastCar two seconds later.
    fastCarCanDrive = false;
    flx::make<flx::FlxTimer>()->start(2, [this](flx::FlxTimer*) { resetFastCar(); });
}

// Only raises the flag and starts the sound. The train itself stays put until updateTrainPos finds
// the sound far enough along.
void PlayState::trainStart() {
    trainMoving = true;
    if (trainSound && !trainSound->playing()) trainSound->play(true);
}

void PlayState::updateTrainPos() {
    // The sound is the clock: the train appears 4700 milliseconds into it. startedMoving then
    // stays set, so the ride goes on even if the sound ends first.
    if (trainSound && trainSound->time() >= 4700) {
        startedMoving = true;
        if (gf) {
            gf->playAnim("hairBlow");
            gf->specialAnim = true;
        }
    }
    if (!startedMoving || !pollwickTrain) return;
    pollwickTrain->x -= 400;
    if (pollwickTrain->x < -2000 && !trainFinishing) {
        // A few cars stand in for a long train: when x drops below -2000 it jumps back to -1150,
        // which passes for the next car. From -1150 the steps reach -1550, -1950 and -2350, so a
        // jump comes every third step.
        pollwickTrain->x = -1150;
        trainCars -= 1;
        if (trainCars <= 0) trainFinishing = true;
    }
    // After the last jump the train is left to run on from -1150, and the eighth step, to -4350,
    // passes -4000 and ends the ride.
    if (pollwickTrain->x < -4000 && trainFinishing) trainReset();
}

// Restores the starting values for the next ride. Clearing trainMoving also lets stageBeatAfter
// count the cooldown again, and clearing startedMoving makes the next train wait for its sound.
void PlayState::trainReset() {
    if (gf) {
        gf->danced = false;
        gf->playAnim("hairFall");
        gf->specialAnim = true;
    }
    if (pollwickTrain) pollwickTrain->x = FlxG::width + 200;
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit() {
    if (FlxG::sound) FlxG::sound->play(Paths::sound("thunder_" + std::to_string(FlxG::random.int_(1, 2))));
    if (!ClientPrefs::lowQuality && halloweenBG) halloweenBG->animation.play("halloweem bg lightning strike");
    // Recorded together with a fresh random offset, these two decide the earliest beat on which
    // stageBeatAfter may strike again.
    lightningStrikeBeat = curBeat;
    lightningOffset = FlxG::random.int_(8, 24);
    // The cast gives both entries one pointer type, as the list requires. Characters without a
    // "scared" offset keep their current animation.
    for (Character* ch : {static_cast<Character*>(boyfriend.get()), gf.get()})
        if (ch && ch->animOffsets.count("scared")) ch->playAnim("scared", true);
    if (ClientPrefs::camZooms && camGame && camHUD) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
        // The zoom kick is eased back here only while camZooming is off.
        if (!camZooming) {
            flx::FlxTween::tween(Ref<flx::Object>(camGame), {{"zoom", defaultCamZoom}}, 0.5);
            flx::FlxTween::tween(Ref<flx::Object>(camHUD), {{"zoom", 1}}, 0.5);
        }
    }
    if (ClientPrefs::flashing && halloweenWhite) {
        halloweenWhite->alpha = 0.45;
        flx::FlxTween::tween(Ref<flx::Object>(halloweenWhite), {{"alpha", 0.6}}, 0.075);
        flx::TweenOptions opts;
        // The glow rises from 0.45 to 0.6 in 0.075 seconds. The fade waits 0.15, so the two tweens
        // never write alpha at the same time, and the whole flash is over after 0.4 seconds.
        opts.startDelay = 0.15;
        flx::FlxTween::tween(Ref<flx::Object>(halloweenWhite), {{"alpha", 0}}, 0.25, opts);
    }
}

void PlayState::killHenchmen() {
    if (ClientPrefs::lowQuality || !ClientPrefs::violence || curStage != "vorrel") return;
    // A sequence in progress isn't restarted; a new one has to wait until stageUpdate has brought
    // the state back to 0.
    if (vorrelKillingState >= 1 || !vorrelMetalPole) return;
    vorrelMetalPole->x = -400;
    vorrelMetalPole->visible = true;
    if (vorrelLight) vorrelLight->visible = true;
    // The corpses may still be showing from elsewhere, so they are hidden until the sweep reaches
    // their dancers.
    if (vorrelCorpse) vorrelCorpse->visible = false;
    if (vorrelCorpseTwo) vorrelCorpseTwo->visible = false;
    vorrelKillingState = 1;
}

void PlayState::resetVorrelKill() {
    if (curStage != "vorrel") return;
    for (BGSprite* s :
         {vorrelMetalPole.get(), vorrelLight.get(), vorrelCorpse.get(), vorrelCorpseTwo.get()}) {
        if (!s) continue;
        s->x = -500;
        s->visible = false;
    }
}

// ---------------------------------------------------------------------------
// Song-timed effects (on beats, by step)
// ---------------------------------------------------------------------------
namespace {
// Moves a set of stage layers by dy; absent layers are skipped.
void shiftLayers(std::initializer_list<flx::FlxSprite*> layers, double dy) {
    for (flx::FlxSprite* s : layers)
        if (s) s->y += dy;
}
}  // namespace

// Effects fire on exact step numbers, so a step that is never seen here skips its effect. Layers
// are moved by relative amounts, which means running a case twice would move them twice.
void PlayState::songTimedEffects() {
    auto makeBlack = [this] {
        // Replaces whatever black held before and doesn't add the new sprite; each caller does
        // that itself.
        black = flx::make<flx::FlxSprite>();
        black->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000u);
    };
    auto stageFlash = [this] {
        if (!camGame) return;
        // Players who turned flashing off get a short shake as the cue instead.
        if (ClientPrefs::flashing)
            camGame->flash(0xFFFFFFFFu, 0.4);
        else
            camGame->shake(0.02, 0.2);
    };
    // On other stages these pointers are null, which is why moveMain tests each one.
    flx::FlxSprite* mainSet[] = {quorvelbg.get(), lights.get(), foregroundshit.get(), audience.get()};
    auto moveMain = [&](double dy) {
        for (flx::FlxSprite* s : mainSet)
            if (s) s->y += dy;
    };
    // Must equal the distance below the normal set at which buildStage places the alternative
    // layers.
    constexpr double SHIFT = 5000;

    if (curSong == "Zell-Ka-Prond") {
        switch (curStep) {
            case 1024:
                makeBlack();
                if (camGame) {
                    if (ClientPrefs::flashing)
                        camGame->flash(0xFFFFFFFFu, 0.5);
                    else
                        camGame->shake(0.02, 0.2);
                }
                add(black);
                if (camHUD) camHUD->visible = false;
                black->scrollFactor.set(0, 0);
                break;
            case 1152: {
                // The overlay of step 1024 may never have been made (a skipped beat).
                if (Ref<flx::FlxSprite> overlay = black) {
                    flx::TweenOptions opts;
                    // The overlay is captured by value, so the sprite that faded is the one
                    // removed, even if black has been given a new sprite in the meantime.
                    opts.onComplete = [this, overlay](flx::FlxTween*) {
                        remove(Ref<flx::FlxBasic>(overlay));
                    };
                    flx::FlxTween::tween(Ref<flx::Object>(overlay), {{"alpha", 0}}, 0.1, opts);
                }
                if (camHUD) {
                    camHUD->visible = true;
                    // The HUD was hidden at step 1024. Setting alpha to 0 as it becomes visible
                    // lets it fade in rather than pop up at full strength.
                    camHUD->alpha = 0;
                    flx::FlxTween::tween(Ref<flx::Object>(camHUD), {{"alpha", 1}}, 0.1);
                }
                break;
            }
            case 1408:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    // The sets trade places: the normal middleground goes from 0 to 5000 while the
                    // corrupted one goes from 5000 to 0. Step 1664 applies the opposite amounts.
                    moveMain(SHIFT);
                    shiftLayers(
                        {quorvelbgcorrupted.get(), lightscorrupted.get(), foregroundshitcorrupted.get()},
                        -SHIFT);
                }
                break;
            case 1664:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    moveMain(-SHIFT);
                    shiftLayers(
                        {quorvelbgcorrupted.get(), lightscorrupted.get(), foregroundshitcorrupted.get()},
                        SHIFT);
                }
                break;
            case 1792:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    // The closer zoom belongs to the pixel set, so it changes only when the layers
                    // do; step 1920 sets it back to 1.0.
                    defaultCamZoom = 1.1;
                    moveMain(SHIFT);
                    shiftLayers({quorvelbgpixel.get(), foregroundshitpixel.get()}, -SHIFT);
                }
                break;
            case 1920:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    defaultCamZoom = 1.0;
                    moveMain(-SHIFT);
                    shiftLayers({quorvelbgpixel.get(), foregroundshitpixel.get()}, SHIFT);
                }
                break;
            case 2176:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    moveMain(SHIFT);
                    shiftLayers({quorvelbghd.get(), lightshd.get(), foregroundshithd.get()}, -SHIFT);
                }
                break;
            case 2432:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    shiftLayers({quorvelbg.get(), foregroundshit.get(), audience.get()}, -SHIFT);
                    shiftLayers({quorvelbghd.get(), lightshd.get(), foregroundshithd.get()}, SHIFT);
                }
                break;
            case 3200: {
                camMovement = 0.03;
                flx::make<flx::FlxTimer>()->start(0.1, [this](flx::FlxTimer* t) {
                    defaultCamZoom -= 0.01;
                    // The timer restarts itself until the zoom is down to 0.9. From 1.0 that takes
                    // about ten ticks, a pull back of roughly one second.
                    if (defaultCamZoom > 0.9) t->reset(0.1);
                });
                break;
            }
            case 3232:
                makeBlack();
                // This red flash has no shake as a substitute: with flashing off, only the black
                // cover and the hidden HUD mark the moment.
                if (camGame && ClientPrefs::flashing) camGame->flash(0xFFFF0000u, 0.6);
                add(black);
                if (camHUD) camHUD->visible = false;
                black->scrollFactor.set(0, 0);
                black->screenCenter();
                break;
            default:
                break;
        }
    } else if ((curSong == "Pell-Hadrow" && curStep == 1228) ||
               (curSong == "Kresh Vollo" && curStep == 1152)) {
        makeBlack();
        // Drawn on the HUD camera, the black sprite covers the HUD elements added before it as
        // well as the stage. Without a HUD camera it stays on its default cameras.
        if (camHUD) black->cameras = {camHUD};
        add(black);
    }
}
