// The play state's intros: video and dialogue cut-scenes, the countdown and
// the start of the song.
#include "play/PlayState.hpp"

#include <cmath>
#include <exception>
#include <filesystem>

#include "assets/AssetPath.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/Trace.hpp"
#include "cutscenes/DialogueBox.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "platform/MessageBox.hpp"
#include "play/PlayStateHelpers.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

namespace {

int storyMenuWeek() {
    return PlaySession::curWeek;
}

}  // namespace

// Intros: each sets inCutscene and ends in startCountdown (directly or
// through the fade-in).
void PlayState::videoIntro(const std::string& name) {
    // Picks the file first: a copy under mods/ wins over the one Paths::video finds. A name that
    // fails isSafe is not looked up under mods/ at all. With no file the intro shrinks to the
    // plain fade-in, so the song still starts.
    std::string file;
    const std::string rel = "videos/" + name + ".mp4";
    if (flx::AssetPath::isSafe(rel) && std::filesystem::exists("mods/" + rel)) {
        file = "mods/" + rel;
    } else {
        // Paths::video may throw or return a path that is not on disk. Both leave file empty, and
        // the check below handles them alike.
        try {
            const std::string p = Paths::video(name);
            if (!p.empty() && std::filesystem::exists(p)) file = p;
        } catch (const std::exception& e) {
            FLX_TRACE(e.what());
        }
    }
    if (file.empty()) {
        FLX_TRACE("No video " << rel << " in mods/ or assets/; going on without it");
        fadeIn();
        return;
    }
    inCutscene = true;
    // Three screens wide and high, starting one screen up and left, so the black reaches a full
    // screen past each edge. At a width of 1280 it spans -1280 to 2560. The zero scroll factor
    // keeps it still when the camera moves.
    auto backdrop = flx::make<flx::FlxSprite>(-FlxG::width, -FlxG::height);
    backdrop->makeGraphic(FlxG::width * 3, FlxG::height * 3, flx::FlxColors::BLACK);
    backdrop->scrollFactor.set(0, 0);
    add(backdrop);
    videoCurrentlyPlaying = flx::make<FlxVideo>(file);
    isVideoCurrentlyPlaying = true;
    // Runs when the video ends. The lambda holds its own Ref to the backdrop so it can still take
    // it out of the state. fadeIn puts up its own black screen in the same call, so the stage does
    // not show in between.
    videoCurrentlyPlaying->finishCallback = [this, backdrop] {
        remove(Ref<flx::FlxBasic>(backdrop));
        fadeIn();
        isVideoCurrentlyPlaying = false;
    };
}

void PlayState::fadeIn() {
    inCutscene = true;
    // The offset grows with the game camera's zoom, and a missing camera counts as zoom 1.
    const double zoom = camGame ? camGame->zoom : 1;
    auto blackScreen = flx::make<flx::FlxSprite>(-FlxG::width * zoom, -FlxG::height * zoom);
    blackScreen->makeGraphic(FlxG::width * 3, FlxG::height * 3, flx::FlxColors::BLACK);
    if (camHUD) blackScreen->cameras = {camHUD};
    add(blackScreen);
    // Two seconds of full black, then a one second fade, so the countdown starts about three
    // seconds after this call. inCutscene stays set until startCountdown clears it.
    flx::make<flx::FlxTimer>()->start(2, [this, blackScreen](flx::FlxTimer*) {
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::circOut;
        opts.onComplete = [this](flx::FlxTween*) { startCountdown(); };
        flx::FlxTween::tween(Ref<flx::Object>(blackScreen), {{"alpha", 0}}, 1, opts);
    });
}

void PlayState::startDialogue(const Dynamic& dialogueFile, const std::optional<std::string>& song) {
    // No file, or one without lines, goes straight to the countdown.
    const Dynamic lines = dialogueFile.isRecord() ? dialogueFile.get("dialogue") : Dynamic();
    // get is called on a record only. Any other value leaves lines null, which fails the array
    // test here.
    if (!lines.isArray() || lines.size() < 1) {
        startCountdown();
        return;
    }
    inCutscene = true;
    CoolUtil::precacheSound("dialogue");
    CoolUtil::precacheSound("dialogueClose");
    Ref<DialogueBoxTrelk> box;
    // Building the box can throw. Nothing has been added to the state by then, so the handler can
    // go straight to the countdown, which also clears inCutscene.
    try {
        box = flx::make<DialogueBoxTrelk>(dialogueFile, song);
    } catch (const std::exception& e) {
        // A box whose portraits or art are missing: say so and play on.
        FLX_TRACE("Could not open the dialogue: " << e.what());
        flx::showMessageBox("Error", std::string("Could not open the dialogue: ") + e.what());
        startCountdown();
        return;
    }
    box->scrollFactor.set(0, 0);
    // The box drives the rest through these two callbacks: finishThing hands over to the
    // countdown, and nextDialogueThing reports progress to the scripts.
    box->finishThing = [this] { startCountdown(); };
    box->nextDialogueThing = [this] { startNextDialogue(); };
    if (camHUD) box->cameras = {camHUD};
    add(box);
}

void PlayState::lannetIntro(const Dynamic& dialogueBox) {
    inCutscene = true;
    // The cast gives null when the object is not a DialogueBox. The timer below then starts the
    // countdown instead of showing a box.
    Ref<DialogueBox> box(dynamic_cast<DialogueBox*>(dialogueBox.asObject()));

    auto blackScreen = flx::make<flx::FlxSprite>(-100, -100);
    blackScreen->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
    blackScreen->scrollFactor.set(0, 0);
    add(blackScreen);

    auto red = flx::make<flx::FlxSprite>(-100, -100);
    red->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFFFF1B31u);
    red->scrollFactor.set(0, 0);

    auto plenkoCrazy = flx::make<flx::FlxSprite>();
    if (auto atlas = Paths::getSparrowAtlas("zembo/plenkoCrazy")) plenkoCrazy->setFrames(atlas);
    plenkoCrazy->animation.addByPrefix("idle", "Plenko Pre Explosion", 24, false);
    plenkoCrazy->setGraphicSize(static_cast<int>(plenkoCrazy->width * 6));
    plenkoCrazy->scrollFactor.set(0, 0);
    // The hitbox is refreshed after the sixfold scaling and before centring, because screenCenter
    // works from the sprite's size. The 300 pixel shift to the right comes last, or centring would
    // undo it.
    plenkoCrazy->updateHitbox();
    plenkoCrazy->screenCenter();
    plenkoCrazy->x += 300;

    const std::string songId = Paths::formatToSongPath(songName());
    // These two songs drop the black screen at once, but its alpha still serves as the clock for
    // the timer below, so their wait is as long as for other songs.
    if (songId == "sorrath" || songId == "spindrel") remove(Ref<flx::FlxBasic>(blackScreen));
    if (songId == "spindrel") {
        add(red);
        if (camHUD) camHUD->visible = false;
    }

    // Each tick takes 0.15 off the alpha and rearms the timer. From 1 it goes 0.85, 0.70 and so on
    // to 0.10, and the seventh tick ends the fade after about 2.1 seconds. The captured Refs keep
    // the sprites alive until then, whether or not they are in the state.
    flx::make<flx::FlxTimer>()->start(0.3, [this, box, blackScreen, red, plenkoCrazy,
                                            songId](flx::FlxTimer* tmr) {
        blackScreen->alpha -= 0.15;
        if (blackScreen->alpha > 0) {
            tmr->reset(0.3);
            return;
        }
        if (box) {
            if (songId == "spindrel") {
                add(plenkoCrazy);
                plenkoCrazy->alpha = 0;
                // The same stepping in the other direction: from 0 the sprite needs seven ticks of
                // 0.15 to reach full alpha, again about 2.1 seconds. The animation and the sound
                // wait for that.
                flx::make<flx::FlxTimer>()->start(0.3, [this, box, red, plenkoCrazy](flx::FlxTimer* swag) {
                    plenkoCrazy->alpha += 0.15;
                    if (plenkoCrazy->alpha < 1) {
                        swag->reset(0.3);
                        return;
                    }
                    plenkoCrazy->animation.play("idle");
                    if (FlxG::sound) {
                        // The rest of the scene hangs on the end of this sound: the callback
                        // clears the sprites, flashes from white and then brings in the box and
                        // the HUD.
                        FlxG::sound->play(Paths::sound("Plenko_Dies"), 1, false, true,
                                          [this, box, red, plenkoCrazy] {
                                              // The sound may outlive the song.
                                              if (FlxG::state() != this) return;
                                              remove(Ref<flx::FlxBasic>(plenkoCrazy));
                                              remove(Ref<flx::FlxBasic>(red));
                                              if (!camGame) return;
                                              // The box and the HUD come back in the fade's own
                                              // callback, so they appear once the white has
                                              // cleared. The 0.01 second length makes this close
                                              // to a hard cut.
                                              camGame->fade(
                                                  flx::FlxColors::WHITE, 0.01, true,
                                                  [this, box] {
                                                      add(box);
                                                      if (camHUD) camHUD->visible = true;
                                                  },
                                                  true);
                                          });
                    }
                    // Started together with the sound, this whites out the camera from 3.2 to 4.8
                    // seconds into it. The sound's callback later lifts the white.
                    flx::make<flx::FlxTimer>()->start(3.2, [this](flx::FlxTimer*) {
                        if (camGame) camGame->fade(flx::FlxColors::WHITE, 1.6, false);
                    });
                });
            } else {
                add(box);
            }
        } else {
            startCountdown();
        }
        remove(Ref<flx::FlxBasic>(blackScreen));
    });
}

void PlayState::startNextDialogue() {
    // Counted before the call, so scripts receive a number that already includes this step.
    ++dialogueCount;
    callOnLuas("onNextDialogue", {Dynamic(dialogueCount)});
}
// ---------------------------------------------------------------------------
// Countdown and song start
// ---------------------------------------------------------------------------
void PlayState::startCountdown() {
    // A repeated call only tells the scripts again. Without this return a second set of strums and
    // a second timer would be made.
    if (startedCountdown) {
        callOnLuas("onStartCountdown", {});
        return;
    }
    // Cleared before the scripts are asked. If one answers with a stop, startedCountdown is still
    // false, so a later call runs the whole start again, and this is how a script can put its own
    // scene first.
    inCutscene = false;
    if (isStop(callOnLuas("onStartCountdown", {}))) return;

    // The strums must exist before the loops below, which publish their starting positions to the
    // scripts.
    generateStaticArrows(0);
    generateStaticArrows(1);
    for (int i = 0; i < playerStrums->length(); ++i) {
        const auto& s = playerStrums->members[static_cast<std::size_t>(i)];
        if (!s) continue;
        setOnLuas("defaultPlayerStrumX" + std::to_string(i), s->x);
        setOnLuas("defaultPlayerStrumY" + std::to_string(i), s->y);
    }
    for (int i = 0; i < opponentStrums->length(); ++i) {
        const auto& s = opponentStrums->members[static_cast<std::size_t>(i)];
        if (!s) continue;
        setOnLuas("defaultOpponentStrumX" + std::to_string(i), s->x);
        setOnLuas("defaultOpponentStrumY" + std::to_string(i), s->y);
        // Middle scroll hides the opponent's strums but keeps them in the group, and their
        // positions are still published above.
        if (ClientPrefs::middleScroll) s->visible = false;
    }

    startedCountdown = true;
    // The song clock starts five beats before zero, matching the five timer loops below. With a
    // crochet of 500 ms it starts at -2500.
    Conductor::songPosition = -Conductor::crochet * 5;
    setOnLuas("startedCountdown", true);

    countdownCounter_ = 0;
    startTimer = flx::make<flx::FlxTimer>();
    // crochet is in milliseconds and the timer takes seconds, so 500 gives a tick each 0.5
    // seconds. The counter is reset first because countdownTick uses it to pick the picture and
    // sound.
    startTimer->start(
        Conductor::crochet / 1000, [this](flx::FlxTimer* t) { countdownTick(t); }, 5);
}

void PlayState::countdownTick(flx::FlxTimer* timer) {
    // The dances follow the parity of the loops left, while the pictures and sounds follow
    // countdownCounter_. A missing timer counts as 0, which is an even tick.
    const int left = timer ? timer->loopsLeft() : 0;
    // A speed of 0 (the "Set GF Speed" event) means the spectator never dances.
    if (gf && gfSpeed > 0 && left % gfSpeed == 0) gf->dance();
    // Tells whether the opponent is free to dance: it needs a running animation that is neither
    // special nor a sing pose. With needIdle it must also be a danceIdle character other than
    // "ombri" or one whose name starts with "gf".
    auto opponentMayDance = [&](bool needIdle) {
        if (!dad || !hasAnim(dad.get()) || dad->specialAnim) return false;
        if (animName(dad.get()).starts_with("sing")) return false;
        if (needIdle)
            return dad->danceIdle && !dad->curCharacter.starts_with("gf") && dad->curCharacter != "ombri";
        return true;
    };
    // On odd ticks just the danceIdle opponents move, and on even ticks the others join them. So a
    // danceIdle opponent dances on each tick, the others and boyfriend on every second one.
    if (left % 2 != 0) {
        if (opponentMayDance(true)) dad->dance();
    } else {
        if (boyfriend && hasAnim(boyfriend.get()) && !animName(boyfriend.get()).starts_with("sing") &&
            !boyfriend->specialAnim)
            boyfriend->dance();
        if (opponentMayDance(false)) dad->dance();
    }

    const bool pixel = curStage == "lannet" || curStage == "lannetEvil";
    const std::vector<std::string> images =
        pixel ? std::vector<std::string>{"zembo/pixelUI/ready-pixel", "zembo/pixelUI/set-pixel",
                                         "zembo/pixelUI/date-pixel"}
              : std::vector<std::string>{"ready", "set", "go"};
    const std::string suffix = pixel ? "-pixel" : "";
    const bool antialias = pixel ? false : ClientPrefs::globalAntialiasing;
    if (curStage == "tresk") {
        if (upperBoppers && !ClientPrefs::lowQuality) upperBoppers->dance(true);
        if (bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }

    auto playSound = [](const std::string& key, double volume) {
        if (FlxG::sound) FlxG::sound->play(Paths::sound(key), volume);
    };
    // Tick 0 has a sound and no picture. Ticks 1 to 3 show images[tick - 1], so tick 2 shows the
    // "set" picture. The fifth tick, 4, has neither and just runs the dances, the script call and
    // the sort.
    const int tick = countdownCounter_;
    if (tick == 0) {
        playSound("intro3" + suffix, 0.6);
    } else if (tick >= 1 && tick <= 3) {
        auto spr = flx::make<flx::FlxSprite>();
        spr->loadGraphic(Paths::image(images[static_cast<std::size_t>(tick - 1)]));
        spr->scrollFactor.set(0, 0);
        spr->updateHitbox();
        if (curStage.starts_with("lannet")) {
            // The scaling goes by the size after the first updateHitbox, and the second one
            // refreshes it so that screenCenter below centres the enlarged picture.
            spr->setGraphicSize(std::trunc(spr->width * daPixelZoom));
            spr->updateHitbox();
        }
        spr->screenCenter();
        spr->antialiasing = antialias;
        add(spr);
        spr->y += 100;
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::cubeInOut;
        // The lambda's Ref keeps the sprite alive until the fade ends. It leaves the state first
        // and is destroyed after that.
        opts.onComplete = [this, spr](flx::FlxTween*) {
            remove(spr, true);
            spr->destroy();
        };
        // The fade lasts one beat, so each picture is gone about when the next one appears.
        flx::FlxTween::tween(spr, {{"y", spr->y}, {"alpha", 0}}, Conductor::crochet / 1000, opts);
        if (tick == 1)
            playSound("intro2" + suffix, 0.6);
        else if (tick == 2)
            playSound("intro1" + suffix, 0.6);
        else if (isStoryMode && storyMenuWeek() == 1) {
            playSound("boxing_bell", 1);
            playSound("introGo" + suffix, 0.6);
        } else if (!isStoryMode || storyMenuWeek() == 0) {
            playSound("introGo" + suffix, 0.6);
        }
    }
    callOnLuas("onCountdownTick", {Dynamic(tick)});
    if (generatedMusic && notes)
        notes->sortByY(ClientPrefs::downScroll ? flx::FlxSort::ASCENDING : flx::FlxSort::DESCENDING);
    // Raised last, so the picture, the sound and the script call all see the same tick number,
    // from 0 to 4.
    ++countdownCounter_;
}

void PlayState::startSong() {
    startingSong = false;
    previousFrameTime = tickCount();
    lastReportedPlayheadPosition = 0;

    if (FlxG::sound) {
        // Played without looping, so the track comes to an end, and that end is what calls
        // finishSong. The handler is set after playMusic because music() must already return the
        // new track.
        FlxG::sound->playMusic(Paths::inst(songName()), 1, false);
        if (auto* m = music()) m->onComplete = [this] { finishSong(); };
    }
    if (vocals) vocals->play();
    // The game may have been paused during the countdown. Both tracks are started and then paused,
    // so they exist with the end handler attached and can be resumed together.
    if (paused) {
        if (auto* m = music()) m->pause();
        if (vocals) vocals->pause();
    }
    // Read after playMusic so that it is this song's length. The Discord status and the scripts
    // below both use it.
    if (auto* m = music()) songLength = m->length();

    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::circOut;
    // The three refs have different types, so they are converted to the base sprite type to share
    // one loop. Missing ones are skipped.
    for (const Ref<flx::FlxSprite>& s :
         {timeBarBG, Ref<flx::FlxSprite>(timeBar), Ref<flx::FlxSprite>(timeTxt)})
        if (s) flx::FlxTween::tween(s, {{"alpha", 1}}, 0.5, opts);

    DiscordClient::changePresence(detailsText, songName() + " (" + storyDifficultyText + ")",
                                  iconP2 ? iconP2->getCharacter() : std::string(), true, songLength);
    // Set before onSongStart, so scripts can read the length inside that call.
    setOnLuas("songLength", songLength);
    callOnLuas("onSongStart", {});
}
