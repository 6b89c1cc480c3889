// The play state's frame: the song clock and its resync, pausing, note
// scrolling, the camera and the beat.
#include "play/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/FlxSubState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Controls.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "play/PauseSubState.hpp"
#include "play/PlayStateHelpers.hpp"
#include "play/WendrelPause.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

namespace {

// Out-of-range indexes, and a chart whose "notes" is not an array, give a null Dynamic, so callers
// test isNull() instead of checking bounds. They turn a step into an index by dividing by 16: step
// 37 lies in section 2.
Dynamic sectionAt(int index) {
    Dynamic notes = PlayState::SONG.get("notes");
    if (!notes.isArray() || index < 0 || index >= notes.size()) return Dynamic();
    return notes.at(index);
}

bool keyJustPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed(key);
}

}  // namespace

// ---------------------------------------------------------------------------
// Clock sync
// ---------------------------------------------------------------------------
void PlayState::resyncVocals() {
    // Once finishTimer is set, neither track is started or moved again from here.
    if (finishTimer) return;
    auto* m = music();
    // The vocals stop first and restart last, because the music is the reference: its own time is
    // copied into the song clock and the vocals are then moved to that value. With no music the
    // vocals go to the clock as it stands.
    if (vocals) vocals->pause();
    if (m) {
        m->play();
        Conductor::songPosition = m->time();
    }
    if (vocals) {
        vocals->setTime(Conductor::songPosition);
        vocals->play();
    }
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    if (auto* m = music()) {
        // update() advances the clock by frame time, so it can drift from what is heard. The
        // absolute difference catches drift both ways, and only a gap above the threshold pays for
        // a resync.
        if (std::abs(m->time() - Conductor::songPosition) > RESYNC_THRESHOLD) resyncVocals();
    }
    // The base call and the drift check above run even when the same step is reported twice; the
    // effects and the script callback below do not.
    if (curStep == lastStepHit) return;
    if (curSong == "Zell-Ka-Prond" && camGame) {
        if (curStep == 2688) {
            if (!ClientPrefs::flashing)
                camGame->shake(0.02, 0.2);
            else
                camGame->flash(flx::FlxColors::WHITE, 0.4);
        } else if (curStep == 2949) {
            if (ClientPrefs::flashing) camGame->flash(flx::FlxColors::WHITE, 0.4);
            camGame->shake(0.02, 0.2);
        }
    }
    lastStepHit = curStep;
    setOnLuas("curStep", curStep);
    callOnLuas("onStepHit", {});
}

namespace {
// Hands fn the active flag of each timer and tween by reference, so opening and closing a substate
// walk the same list. Whatever is added here is both frozen and thawed. Finished start and finish
// timers are passed over, so closing does not set them active again.
template <class F>
void forFrozen(PlayState& ps, F&& fn) {
    if (ps.startTimer && !ps.startTimer->finished()) fn(ps.startTimer->active);
    if (ps.finishTimer && !ps.finishTimer->finished()) fn(ps.finishTimer->active);
    if (ps.kabrimLightsBlackTween) fn(ps.kabrimLightsBlackTween->active);
    if (ps.pollwickCityLightsEventTween) fn(ps.pollwickCityLightsEventTween->active);
    for (Character* ch : {static_cast<Character*>(ps.boyfriend.get()), ps.gf.get(), ps.dad.get()})
        if (ch && ch->colorTween) fn(ch->colorTween->active);
    for (auto& [tag, tw] : ps.modchartTweens)
        if (tw) fn(tw->active);
    for (auto& [tag, tm] : ps.modchartTimers)
        if (tm) fn(tm->active);
}
}  // namespace

void PlayState::openSubState(Ref<flx::FlxSubState> subState) {
    // Only a substate opened with paused already set freezes the song; the caller must set the
    // flag before calling. Otherwise the music, timers and tweens run on beneath it.
    if (paused) {
        if (auto* m = music()) m->pause();
        if (vocals) vocals->pause();
        forFrozen(*this, [](bool& active) { active = false; });
    }
    MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
    if (paused) {
        // resyncVocals() also starts the music, so it must wait until the song has begun; during
        // the countdown it would start the track early.
        if (music() && !startingSong) resyncVocals();
        forFrozen(*this, [](bool& active) { active = true; });
        paused = false;
        callOnLuas("onResume", {});
        const std::string state = songName() + " (" + storyDifficultyText + ")";
        const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
        // With the countdown over, the presence also gets the milliseconds left: a 120000 ms song
        // at 30000 with no note offset passes 90000.
        if (startTimer && startTimer->finished())
            DiscordClient::changePresence(detailsText, state, icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset);
        else
            DiscordClient::changePresence(detailsText, state, icon);
    }
    MusicBeatState::closeSubState();
}

void PlayState::onFocus() {
    if (health > 0 && !paused) {
        const std::string state = songName() + " (" + storyDifficultyText + ")";
        const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
        // The clock climbs to 0 during the countdown, so only a positive position means there is
        // remaining time to show.
        if (Conductor::songPosition > 0)
            DiscordClient::changePresence(detailsText, state, icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset);
        else
            DiscordClient::changePresence(detailsText, state, icon);
    }
    MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
    // Only the presence text changes here; paused is left alone. A dead or already paused player
    // keeps the presence set earlier.
    if (health > 0 && !paused)
        DiscordClient::changePresence(detailsPausedText, songName() + " (" + storyDifficultyText + ")",
                                      iconP2 ? iconP2->getCharacter() : std::string());
    MusicBeatState::onFocusLost();
}
// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------
std::string PlayState::timeText(double musicTime) const {
    // For a songLength of 125000 and a music time of 61500 with no offset, 63.5 seconds floor to
    // 63, giving "1:03". Both clamps matter: a time before the offset counts as 0, and music
    // running past songLength shows "0:00" rather than a negative time.
    const double cur = std::max(0.0, musicTime - ClientPrefs::noteOffset);
    int left = static_cast<int>(std::floor((songLength - cur) / 1000));
    if (left < 0) left = 0;
    std::string seconds = std::to_string(left % 60);
    if (seconds.size() < 2) seconds = "0" + seconds;
    return std::to_string(left / 60) + ":" + seconds;
}

// Runs one frame in a fixed order: scripts and stage, camera follow, the base update, keys that
// leave play, the song clock, the death check, then notes and input. The clock moves before notes
// are spawned and placed, and spawning comes before updateLiveNote(), so a note added in this
// frame is also positioned in it.
void PlayState::update(double elapsed) {
    tickBase_ += elapsed * 1000;
    perfectMode = false;
    callOnLuas("onUpdate", {Dynamic(elapsed)});
    stageUpdate(elapsed);

    if (!inCutscene) {
        // Closes a share of the gap to camFollow each frame, about 4% at 60 frames a second. The
        // clamp keeps a slow frame from overshooting: 0.5 seconds would give 1.2, which becomes 1
        // and lands on the target.
        const double k = CoolUtil::boundTo(elapsed * 2.4, 0, 1);
        if (camFollowPos)
            camFollowPos->setPosition(camFollowPos->x + (camFollow.x - camFollowPos->x) * k,
                                      camFollowPos->y + (camFollow.y - camFollowPos->y) * k);
        if (startingSong || endingSong || !boyfriend) {
            boyfriendIdleTime = 0;
        } else if (animName(boyfriend.get()).starts_with("idle")) {
            // Only unbroken idling counts, since another animation resets the time. boyfriendIdled
            // is set after 0.15 seconds and not cleared here.
            boyfriendIdleTime += elapsed;
            if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
        } else {
            boyfriendIdleTime = 0;
        }
    }

    MusicBeatState::update(elapsed);
    if (scoreTxt) scoreTxt->setText(scoreText());

    if (botplayTxt) {
        if (cpuControlled) {
            // The phase is in degrees and advances 180 a second, so the text pulses every two
            // seconds. A phase of 0 gives alpha 1, and 90 gives alpha 0.
            botplaySine += 180 * elapsed;
            botplayTxt->alpha = 1 - std::sin(M_PI * botplaySine / 180);
        }
        botplayTxt->visible = cpuControlled;
    }

    const std::string presenceState = songName() + " (" + storyDifficultyText + ")";
    const std::string iconKey = iconP2 ? iconP2->getCharacter() : std::string();
    if (keyJustPressed(flx::FlxKey::ENTER) && startedCountdown && canPause) {
        // A script can veto the pause by returning the stop value from onPause; nothing has been
        // changed by then.
        if (!isStop(callOnLuas("onPause", {}))) {
            persistentUpdate = false;
            persistentDraw = true;
            // Has to precede openSubState(), which freezes the song only when this flag is set.
            paused = true;
            // About one pause in a thousand leaves play for WendrelPause instead of opening the
            // usual substate.
            if (FlxG::random.float_(0, 100) < 0.1) {
                cancelFadeTween();
                MusicBeatState::switchState(flx::make<WendrelPause>());
            } else {
                if (auto* m = music()) {
                    m->pause();
                    if (vocals) vocals->pause();
                }
                const flx::FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : flx::FlxPoint{};
                openSubState(flx::make<PauseSubState>(at.x, at.y));
            }
            DiscordClient::changePresence(detailsPausedText, presenceState, iconKey);
        }
    }

    // The chart editor lies above play: reached by name, on this chart.
    if (keyJustPressed(flx::FlxKey::SEVEN) && !endingSong && !inCutscene) {
        // There is no return after the switch, so the rest of this frame still runs; paused makes
        // the clock code below leave songTime and the time text alone.
        persistentUpdate = false;
        paused = true;
        cancelFadeTween();
        MusicBeatState::switchState(MusicBeatState::makeState("ChartingState"));
        DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
    }

    // Bobs up to 15 pixels either side of y 0. The sine takes beats as radians, so at 120 bpm the
    // angle grows by 2 a second and one cycle lasts about 3.1 seconds.
    if (dad && dad->curCharacter == "quorvelaccendsecond")
        dad->y = 15 * std::sin(Conductor::bpm / 60 * Conductor::songPosition / 1000);

    if (canDodge && keyJustPressed(flx::FlxKey::SPACE)) {
        if (boyfriend) boyfriend->playAnim("dodge");
        // updateLiveNote() reads this flag when "ombri" plays a Gold Note: while it is true, the
        // hit costs no health. The timer clears it after a second.
        dodgeAAAAAA = true;
        flx::make<flx::FlxTimer>()->start(1, [this](flx::FlxTimer*) { dodgeAAAAAA = false; });
    }

    if (storyDifficulty == 3) {
        // istherewindow holds back the next window until the timer, set to a random 10 to 20
        // seconds, clears it. A zero scroll factor keeps the sprite fixed against camera movement.
        if (!istherewindow && !inCutscene) {
            const int wx = FlxG::random.int_(-100, 900);
            const int wy = FlxG::random.int_(0, 500);
            const int life = FlxG::random.int_(10, 20);
            windowlol = FlxG::random.int_(0, 17);
            auto window = flx::make<flx::FlxSprite>(wx, wy);
            window->loadGraphic(Paths::image("windows/window" + std::to_string(windowlol)));
            window->scrollFactor.set(0, 0);
            if (camHUD) window->cameras = {camHUD};
            add(window);
            istherewindow = true;
            flx::make<flx::FlxTimer>()->start(life, [this](flx::FlxTimer*) { istherewindow = false; });
        }
        // Health is capped at 2 further down, and this takes 2 on every frame once a miss is
        // counted, so on this difficulty one miss empties the bar.
        if (songMisses >= 1) health -= 2;
    }

    if (iconP1 && iconP2 && healthBar) {
        // beatHit() widens the icons by 30 and this shrinks them back to 150. At 60 frames a
        // second s is 0.5, so a width of 180 becomes 165. Frames of 1/30 second or longer go
        // straight to 150. updateHitbox() must follow, as the next frame starts from the width it
        // leaves.
        const double s = CoolUtil::boundTo(1 - elapsed * 30, 0, 1);
        for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
            icon->setGraphicSize(std::trunc(150 + s * (icon->width - 150)));
            icon->updateHitbox();
        }
        // The percentage is turned round to measure from the bar's left edge to the point where
        // the icons meet. With a 600 pixel bar at 50, that point is 300 pixels in; iconP1 starts
        // 26 pixels left of it and iconP2 ends 26 pixels right of it, so they overlap.
        const double p = 100 - healthBar->percent();
        iconP1->x = healthBar->x + healthBar->width * p * 0.01 - 26;
        iconP2->x = healthBar->x + healthBar->width * p * 0.01 - (iconP2->width - 26);
    }
    if (health > 2) health = 2;
    if (iconP1 && iconP2 && healthBar) {
        const double percent = healthBar->percent();
        iconP1->animation.setFrameIndex(percent < 20 ? 1 : 0);
        iconP2->animation.setFrameIndex(percent > 80 ? 1 : 0);
    }

    // The character editor lies above play: reached by name, on the opponent,
    // leading back to a new song play.
    if (keyJustPressed(flx::FlxKey::EIGHT) && !endingSong && !inCutscene) {
        persistentUpdate = false;
        paused = true;
        cancelFadeTween();
        MusicBeatState::switchState(MusicBeatState::makeState(
            "CharacterEditorState", {Dynamic(SONG.get("player2").str()), Dynamic(true)}));
    }

    // Song clock.
    if (startingSong) {
        // The clock starts below zero and counts up during the countdown; reaching 0 starts the
        // song. Until startedCountdown is set it stands still.
        if (startedCountdown) {
            Conductor::songPosition += elapsed * 1000;
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        Conductor::songPosition += elapsed * 1000;
        if (!paused) {
            // songTime grows by the measured ticks and is then averaged with the clock whenever
            // the clock has moved, which smooths the two together: 1016 against 1010 gives 1013.
            songTime += tickCount() - previousFrameTime;
            previousFrameTime = tickCount();
            if (Conductor::songPosition != Conductor::lastSongPos) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
            if (updateTime) {
                // The time display follows the music's own position, not the clock. A songLength
                // of 0 yields 0 percent instead of a division by zero.
                const double musicTime = music() ? music()->time() : 0;
                const double cur = std::max(0.0, musicTime - ClientPrefs::noteOffset);
                songPercent = songLength > 0 ? cur / songLength : 0;
                if (timeTxt) timeTxt->setText(timeText(musicTime));
            }
        }
    }

    if (generatedMusic && !endingSong && !isCameraOnForcedPos) {
        // Multiplying by 0.0625 divides by 16, the steps in a section. Past the last section the
        // lookup is null and the camera target stays where it was.
        const int s = static_cast<int>(std::trunc(curStep * 0.0625));
        if (!sectionAt(s).isNull()) moveCameraSection(Dynamic(s));
    }

    if (camZooming && camGame && camHUD) {
        // Eases out the bumps added in beatHit(): at 60 frames a second about 95% of the excess
        // zoom survives each frame. The game camera returns to defaultCamZoom, the HUD to 1.
        const double k = CoolUtil::boundTo(1 - elapsed * 3.125, 0, 1);
        camGame->zoom = defaultCamZoom + (camGame->zoom - defaultCamZoom) * k;
        camHUD->zoom = 1 + (camHUD->zoom - 1) * k;
    }

    if (Controls* c = player1Controls(); c && c->get_RESET() && !inCutscene && !endingSong) {
        // Set before doDeathCheck() so that the check sees the zero health in the same frame.
        health = 0;
        FLX_TRACE("RESET = True");
    }
    doDeathCheck();

    // Spawning: a cursor walks the sorted list.
    if (notes && unspawnCursor < unspawnNotes.size() && unspawnNotes[unspawnCursor]) {
        const double laneSpeed = roundedSpeed();
        // Notes enter 1500 ms ahead, which at 0.45 pixels per ms and speed 1 is 675 pixels. A
        // slower lane needs more time to cover that distance: speed 0.5 gives 3000 ms, again 675
        // pixels.
        double horizon = 1500;
        if (laneSpeed < 1) horizon /= laneSpeed;
        // Stopping at the first note beyond the horizon is right only while the list is sorted by
        // strumTime. Each slot is emptied once the group has its note, and the cursor moves on
        // without erasing from the front. An empty slot at the cursor also stops the walk.
        while (unspawnCursor < unspawnNotes.size() && unspawnNotes[unspawnCursor] &&
               unspawnNotes[unspawnCursor]->strumTime - Conductor::songPosition < horizon) {
            notes->add(unspawnNotes[unspawnCursor]);
            unspawnNotes[unspawnCursor] = nullptr;
            ++unspawnCursor;
        }
    }

    if (generatedMusic && notes) {
        const double laneSpeed = roundedSpeed();
        const double bpm = SONG.get("bpm").asFloat();
        // The length of a beat in ms from the chart's own bpm, not the Conductor's current one, so
        // tempo changes during the song do not alter it. 150 bpm gives 400.
        const double fakeCrochet = 60 / bpm * 1000;
        notes->forEachAlive([&](const Ref<Note>& n) { updateLiveNote(n, laneSpeed, fakeCrochet); });
    }

    checkEventNote();

    if (!inCutscene) {
        // With cpuControlled set no keys are read, so the sing pose must be ended here. With a
        // step of 125 ms and a singDuration of 4, the pose is dropped after 0.5 seconds.
        if (!cpuControlled) {
            keyShit();
        } else if (boyfriend &&
                   boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration &&
                   animName(boyfriend.get()).starts_with("sing") &&
                   !animName(boyfriend.get()).ends_with("miss")) {
            boyfriend->dance();
        }
    }

    if (isVideoCurrentlyPlaying &&
        (keyJustPressed(flx::FlxKey::ENTER) || keyJustPressed(flx::FlxKey::SPACE) ||
         keyJustPressed(flx::FlxKey::ESCAPE))) {
        if (videoCurrentlyPlaying) videoCurrentlyPlaying->skipVideo();
        // Clearing the flag makes one key press count once for a given video.
        isVideoCurrentlyPlaying = false;
    }
}

// Takes one living note through its frame: visibility, position against its receptor, clipping of
// holds, the opponent's hit, the bot's hit, and finally leaving the screen. Removal can happen at
// several stages, so the function returns as soon as the note has left play.
void PlayState::updateLiveNote(const Ref<Note>& daNote, double laneSpeed, double fakeCrochet) {
    if (!daNote || !daNote->alive) return;
    if (!daNote->mustPress && ClientPrefs::middleScroll) {
        // With middle scroll the opponent's notes are hidden but stay active, so they still go
        // through the hit handling below.
        daNote->active = true;
        daNote->visible = false;
    } else if (daNote->y > FlxG::height) {
        daNote->active = false;
        daNote->visible = false;
    } else {
        daNote->visible = true;
        daNote->active = true;
    }

    // A script may have taken a receptor away: scroll against the strum line.
    flx::FlxTypedGroup<StrumNote>* side = daNote->mustPress ? playerStrums.get() : opponentStrums.get();
    double strumY = strumLine ? strumLine->y : 50;
    // The range check guards the array access; a missing receptor leaves the strum line's y, or 50
    // if there is no strum line either.
    if (side && daNote->noteData >= 0 && daNote->noteData < side->length()) {
        if (const auto& strum = side->members[static_cast<std::size_t>(daNote->noteData)]) strumY = strum->y;
    }
    const double center = strumY + Note::swagWidth / 2;
    const Note* prev = daNote->prevNote.get();
    // A hold piece is cut at the receptor only if it belongs to the opponent, was hit, or follows
    // a hit piece while not yet hittable itself. A hold the player dropped therefore scrolls past
    // whole.
    const bool canEat =
        !daNote->mustPress || daNote->wasGoodHit || (prev && prev->wasGoodHit && !daNote->canBeHit);

    if (ClientPrefs::downScroll) {
        // Notes come from above: 1000 ms early at speed 2 puts a note 900 pixels above its
        // receptor, and the distance is 0 at strumTime.
        daNote->y = strumY + 0.45 * (Conductor::songPosition - daNote->strumTime) * laneSpeed;
        if (daNote->isSustainNote) {
            if (animName(daNote.get()).ends_with("end")) {
                // Shifts the hold's tail to join the piece before it. At speed 1 and a 400 ms
                // beat, 15.75 is added and about 15.33 taken off, so the final constant decides
                // nearly everything: about 8.4 down on pixel stages, 18.6 up elsewhere.
                daNote->y += laneSpeed * (fakeCrochet / 400 * 10.5 * 1.5) + (laneSpeed - 1) * 46;
                daNote->y -= (1 - fakeCrochet / 600) * 46 * laneSpeed;
                daNote->y += isPixelStage ? 8 : -19;
            }
            // Applies to every hold piece. At speed 1 only the half lane width remains; at speed 2
            // and 200 bpm the other terms add -60.5 and 27.5, moving the piece 33 pixels up.
            daNote->y += Note::swagWidth / 2 - (laneSpeed - 1) * 60.5;
            daNote->y += (laneSpeed - 1) * (SONG.get("bpm").asFloat() / 100 - 1) * 27.5;
            if (daNote->y - daNote->offset.y * daNote->scale.y + daNote->height >= center && canEat) {
                // The clip rectangle is in unscaled frame pixels, hence the division by scale.
                // With y 300, center 340, scale 0.5 and a frame height of 100, the height is 80
                // and the rectangle starts at row 20, so the frame's last 80 rows stay visible.
                flx::FlxRect rect{0, 0, double(daNote->frameWidth), double(daNote->frameHeight)};
                rect.height = (center - daNote->y) / daNote->scale.y;
                rect.y = daNote->frameHeight - rect.height;
                daNote->clipRect = rect;
            }
        }
    } else {
        // The mirror of the downscroll case: a note 1000 ms early at speed 2 sits 900 pixels below
        // its receptor.
        daNote->y = strumY - 0.45 * (Conductor::songPosition - daNote->strumTime) * laneSpeed;
        if (daNote->isSustainNote && daNote->y + daNote->offset.y * daNote->scale.y <= center && canEat) {
            flx::FlxRect rect{0, 0, daNote->width / daNote->scale.x, daNote->height / daNote->scale.y};
            // Cuts away what has passed above the receptor's center. With y 300, center 340 and
            // scale 0.5, the first 80 frame rows go, and the height shrinks by as much so the
            // bottom edge stays put.
            rect.y = (center - daNote->y) / daNote->scale.y;
            rect.height -= rect.y;
            daNote->clipRect = rect;
        }
    }

    // ignoreNote is set during this handling so that it happens once. Hold pieces need that,
    // because they stay in the group for later frames.
    if (!daNote->mustPress && daNote->wasGoodHit && !daNote->ignoreNote) {
        if (songName() != "Tutorial") camZooming = true;
        const int lane = std::abs(daNote->noteData);
        const std::string type = daNote->noteType().value_or(std::string());
        if (dad) {
            if (type == "Hey!" && dad->animOffsets.count("hey")) {
                dad->playAnim("hey", true);
                dad->specialAnim = true;
                dad->heyTimer = 0.6;
            } else {
                std::string altAnim;
                Dynamic section = sectionAt(static_cast<int>(std::floor(curStep / 16.0)));
                if (!section.isNull() && (section.get("altAnim").asBool() || type == "Alt Animation"))
                    altAnim = "-alt";
                // The lane test keeps the index inside SING_ANIMS. Gold Note animations come after
                // this one and so replace it.
                if (lane < 4) dad->playAnim(SING_ANIMS[lane] + altAnim, true);
                if (type == "Gold Note") {
                    const std::string p2 = songText("player2");
                    if (p2 == "brumel") {
                        dad->playAnim("balance");
                    } else if (p2 == "ombri") {
                        dad->playAnim("shoot");
                        if (!dodgeAAAAAA) {
                            if (boyfriend) boyfriend->playAnim("ouch");
                            // The cost is 0.05, 0.1 or 0.2 by difficulty, and is taken only when
                            // health exceeds it, so this hit alone cannot kill.
                            const double cut = storyDifficulty >= 2 ? 0.2 : storyDifficulty == 1 ? 0.1 : 0.05;
                            if (health > cut) health -= cut;
                        }
                    } else if (p2 == "halvek") {
                        dad->playAnim("attack");
                        if (camGame) camGame->shake(0.02, 0.2);
                        if (storyDifficulty >= 2) {
                            // The two tests run in turn, so one hit can cost both amounts: health
                            // of 1.8 falls to 0.8 and then to 0.3. Neither subtraction can reach
                            // 0.
                            if (health > 1) health -= 1;
                            if (health < 1 && health > 0.5) health -= 0.5;
                        } else if (storyDifficulty == 1) {
                            if (health > 0.5) health -= 0.5;
                        } else if (health > 0.3) {
                            health -= 0.3;
                        }
                    }
                }
            }
            // Adding 4 to the name's pointer skips its first four characters, so a "singLEFT"
            // would become "missLEFT".
            if (type == "Miss Note" && lane < 4)
                dad->playAnim(std::string("miss") + (SING_ANIMS[lane] + 4), true);
            dad->holdTimer = 0;
        }
        // A player's miss mutes the shared vocal track; the opponent's next note brings it back.
        if (SONG.get("needsVoices").asBool() && vocals) vocals->setVolume(1);

        // Hold pieces before the tail light the receptor for twice as long, bridging the time to
        // the next piece.
        const double time = daNote->isSustainNote && !animName(daNote.get()).ends_with("end") ? 0.3 : 0.15;
        StrumPlayAnim(true, lane % 4, time);
        daNote->ignoreNote = true;
        // Scripts receive the note's index in the group, so this call must come before the note is
        // removed.
        callOnLuas("opponentNoteHit", {Dynamic(notes->indexOf(daNote)), Dynamic(double(lane)), Dynamic(type),
                                       Dynamic(daNote->isSustainNote)});
        const bool sustain = daNote->isSustainNote;
        // A tap is finished and leaves at once. Hold pieces stay to be scrolled and clipped, and
        // go on to the off-screen test below.
        if (!sustain) removeNote(notes.get(), daNote);

        // Each drain takes health only when more than its own amount is left, so none of them
        // brings it to 0.
        if (healthDrainStuff && storyDifficulty == 2 && health > 0.03) health -= 0.03;
        if (dad && dad->curCharacter.starts_with("skarnvsquorvel") && health > 0.02) health -= 0.02;
        if (dad && dad->curCharacter == "skellor" && camGame) camGame->shake(0.01, 0.2);
        if (curSong == "Zell-Ka-Prond" && curStep >= 3200 && health > 0.11) health -= 0.11;
        if (!sustain) return;
    }

    if (daNote->mustPress && cpuControlled) {
        // The bot hits taps once their time has come, but hold pieces as soon as they can be hit.
        if ((!daNote->isSustainNote && Conductor::songPosition >= daNote->strumTime) ||
            (daNote->isSustainNote && daNote->canBeHit)) {
            goodNoteHit(daNote.get());
            if (!daNote->alive) return;  // hit and taken out of play
        }
    }

    // Each direction has its own exit: below the screen for downscroll, wholly above the top
    // otherwise.
    const bool gone = ClientPrefs::downScroll ? daNote->y > FlxG::height : daNote->y < -daNote->height;
    if (!gone) return;
    if (daNote->mustPress && !cpuControlled && (daNote->tooLate || !daNote->wasGoodHit) && !endingSong) {
        // Stacked duplicates cost one miss, not several.
        notes->forEachAlive([&](const Ref<Note>& other) {
            // A duplicate has the same lane and kind and lies under 10 ms away. It is removed
            // before it can reach the penalty on its own.
            if (other != daNote && other->noteData == daNote->noteData &&
                other->isSustainNote == daNote->isSustainNote &&
                std::abs(other->strumTime - daNote->strumTime) < 10)
                removeNote(notes.get(), other);
        });
        // A note marked ignoreNote costs nothing when missed but is still removed below.
        if (!daNote->ignoreNote) {
            health -= 0.1;
            ++songMisses;
            if (vocals) vocals->setVolume(0);
            RecalculateRating();
            // The double modulo maps any lane into 0 to 3, negative ones included: 5 gives 1 and
            // -1 gives 3.
            if (boyfriend)
                boyfriend->playAnim(std::string(SING_ANIMS[((daNote->noteData % 4) + 4) % 4]) + "miss", true);
            callOnLuas("noteMiss",
                       {Dynamic(daNote->noteData), Dynamic(daNote->noteType().value_or(std::string()))});
        }
    }
    daNote->active = false;
    daNote->visible = false;
    removeNote(notes.get(), daNote);
}
// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------
void PlayState::moveCameraSection(const Dynamic& id) {
    // A null id means the first section.
    const int index = id.isNull() ? 0 : id.asInt();
    const Dynamic section = sectionAt(index);
    if (section.isNull()) return;
    const bool mustHit = section.get("mustHitSection").asBool();
    // The x test skips both the move and the script call when the target already sits 150 pixels
    // right of dad's midpoint; the boyfriend test below uses 100 pixels left in the same way.
    if (dad && !mustHit && camFollow.x != dad->getMidpoint().x + 150) {
        moveCamera(true);
        callOnLuas("onMoveCamera", {Dynamic("dad")});
    }
    if (boyfriend && mustHit && camFollow.x != boyfriend->getMidpoint().x - 100) {
        moveCamera(false);
        callOnLuas("onMoveCamera", {Dynamic("boyfriend")});
    }
}

void PlayState::moveCamera(bool isDad) {
    const std::string song = Paths::formatToSongPath(songName());
    // Characters with fewer than two camera offsets get 0 for the missing ones.
    auto cp = [](const Character& ch, std::size_t i) {
        return i < ch.cameraPosition.size() ? ch.cameraPosition[i] : 0.0;
    };
    if (isDad) {
        if (!dad) return;
        const flx::FlxPoint mid = dad->getMidpoint();
        // A midpoint of (400, 300) gives (550, 200), and the character's own offsets are added on
        // top.
        camFollow.set(mid.x + 150, mid.y - 100);
        camFollow.x += cp(*dad, 0);
        camFollow.y += cp(*dad, 1);
        if (song == "tutorial") tweenCamIn();
    } else {
        if (!boyfriend) return;
        const flx::FlxPoint mid = boyfriend->getMidpoint();
        camFollow.set(mid.x - 100, mid.y - 100);
        // These stages overwrite one or both coordinates, so they must come before the character's
        // offsets, which would otherwise be lost.
        if (curStage == "vorrel") {
            camFollow.x = mid.x - 300;
        } else if (curStage == "tresk") {
            camFollow.y = mid.y - 200;
        } else if (curStage == "lannet" || curStage == "lannetEvil") {
            camFollow.x = mid.x - 200;
            camFollow.y = mid.y - 200;
        }
        // The x offset is subtracted here but added for dad, so a positive value pushes the view
        // to opposite sides for the two.
        camFollow.x -= cp(*boyfriend, 0);
        camFollow.y += cp(*boyfriend, 1);
        if (song == "tutorial" && camGame) {
            // The lambdas hold their own reference, keeping the camera alive for as long as the
            // tween does. The tween lasts one beat: a 150 ms step gives 0.6 seconds.
            Ref<flx::FlxCamera> cam = camGame;
            flx::TweenOptions opts;
            opts.ease = flx::FlxEase::elasticInOut;
            flx::FlxTween::tween({{[cam] { return cam->zoom; }, [cam](double v) { cam->zoom = v; }, 1}},
                                 Conductor::stepCrochet * 4 / 1000, opts);
        }
    }
}

void PlayState::snapCamFollowToPos(double x, double y) {
    // Setting the target and the follow point together leaves update() no gap to ease across, so
    // the view jumps.
    camFollow.set(x, y);
    if (camFollowPos) camFollowPos->setPosition(x, y);
}
// ---------------------------------------------------------------------------
// Beat
// ---------------------------------------------------------------------------
void PlayState::beatHit() {
    MusicBeatState::beatHit();
    // Beats must increase: a repeated or earlier beat is traced and dropped, though the base class
    // has already handled it.
    if (lastBeatHit >= curBeat) {
        FLX_TRACE("BEAT HIT: " << curBeat << ", LAST HIT: " << lastBeatHit);
        return;
    }
    // Either direction puts the notes farthest from their receptors first in the group, so nearer
    // ones are drawn over them.
    if (generatedMusic && notes)
        notes->sortByY(ClientPrefs::downScroll ? flx::FlxSort::ASCENDING : flx::FlxSort::DESCENDING);

    const Dynamic section = sectionAt(static_cast<int>(std::floor(curStep / 16.0)));
    if (!section.isNull()) {
        if (section.get("changeBPM").asBool()) {
            // The tempo changes first, so that scripts are given the new values below.
            Conductor::changeBPM(section.get("bpm").asFloat());
            setOnLuas("curBpm", Conductor::bpm);
            setOnLuas("crochet", Conductor::crochet);
            setOnLuas("stepCrochet", Conductor::stepCrochet);
        }
        setOnLuas("mustHitSection", section.get("mustHitSection").asBool());
    }

    // A bump every fourth beat, which update() eases away. The 1.35 limit stops bumps from piling
    // up.
    if (camZooming && camGame && camHUD && camGame->zoom < 1.35 && ClientPrefs::camZooms &&
        curBeat % 4 == 0) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
    }
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        icon->setGraphicSize(static_cast<int>(icon->width + 30));
        icon->updateHitbox();
    }

    stageBeatBefore();
    songTimedEffects();

    // A speed of 0 (the "Set GF Speed" event) means the spectator never dances.
    if (gf && gfSpeed != 0 && curBeat % gfSpeed == 0 && !gf->stunned) gf->dance();
    // On even beats both singers dance unless a sing animation is playing. On odd beats only a dad
    // with danceIdle does, with "ombri" and the "gf" characters left out.
    if (curBeat % 2 == 0) {
        if (boyfriend && hasAnim(boyfriend.get()) && !animName(boyfriend.get()).starts_with("sing") &&
            !boyfriend->specialAnim)
            boyfriend->dance();
        if (dad && hasAnim(dad.get()) && !animName(dad.get()).starts_with("sing") && !dad->stunned)
            dad->dance();
    } else if (dad && dad->danceIdle && hasAnim(dad.get()) && !dad->curCharacter.starts_with("gf") &&
               !animName(dad.get()).starts_with("sing") && !dad->stunned && dad->curCharacter != "ombri") {
        dad->dance();
    }

    stageBeatAfter();

    // Recorded before the scripts run, and curBeat is published before onBeatHit so the callback
    // can read the new beat.
    lastBeatHit = curBeat;
    setOnLuas("curBeat", curBeat);
    callOnLuas("onBeatHit", {});
}
