// The play state's input and judgement: hits, misses, score and rating.
#include "play/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Controls.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "play/PlayStateHelpers.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

// ---------------------------------------------------------------------------
// Input and judgement
// ---------------------------------------------------------------------------
void PlayState::keyShit() {
    // Reads each lane's keys once, in the order left, down, up, right, which is also the noteData
    // and strum ID order. Without controls all lanes read as idle, but the part that lets
    // boyfriend return to his dance still runs.
    Controls* c = player1Controls();
    bool pressed[4] = {}, released[4] = {}, held[4] = {};
    if (c) {
        pressed[0] = c->get_NOTE_LEFT_P(), pressed[1] = c->get_NOTE_DOWN_P();
        pressed[2] = c->get_NOTE_UP_P(), pressed[3] = c->get_NOTE_RIGHT_P();
        released[0] = c->get_NOTE_LEFT_R(), released[1] = c->get_NOTE_DOWN_R();
        released[2] = c->get_NOTE_UP_R(), released[3] = c->get_NOTE_RIGHT_R();
        held[0] = c->get_NOTE_LEFT(), held[1] = c->get_NOTE_DOWN();
        held[2] = c->get_NOTE_UP(), held[3] = c->get_NOTE_RIGHT();
    }
    const bool anyHeld = held[0] || held[1] || held[2] || held[3];
    const bool anyPressed = pressed[0] || pressed[1] || pressed[2] || pressed[3];

    if (boyfriend && !boyfriend->stunned && generatedMusic && notes) {
        // Sustain pieces are hit by holding the key, with no new press. This pass runs before the
        // press handling, and goodNoteHit marks each piece with wasGoodHit, so it is not picked up
        // again below.
        notes->forEachAlive([&](const Ref<Note>& n) {
            if (n->isSustainNote && n->noteData >= 0 && n->noteData < 4 && held[n->noteData] && n->canBeHit &&
                n->mustPress && !n->tooLate && !n->wasGoodHit)
                goodNoteHit(n.get());
        });

        if ((anyHeld || anyPressed) && !endingSong) {
            // Decides whether a press in an empty lane costs a miss. With ghost tapping off it
            // always does. With it on, the press costs a miss once a hittable note has turned up
            // in this lane or one scanned before it.
            bool canMiss = !ClientPrefs::ghostTapping;
            if (anyPressed) {
                for (int lane = 0; lane < 4; ++lane) {
                    std::vector<Ref<Note>> candidates;
                    notes->forEachAlive([&](const Ref<Note>& n) {
                        if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit &&
                            n->noteData == lane) {
                            candidates.push_back(n);
                            canMiss = true;
                        }
                    });
                    // Sorted by time, so that a press takes the earliest note of the lane first.
                    std::stable_sort(candidates.begin(), candidates.end(),
                                     [](const Ref<Note>& a, const Ref<Note>& b) {
                                         return static_cast<long long>(a->strumTime - b->strumTime) < 0;
                                     });
                    if (!candidates.empty()) {
                        std::vector<Ref<Note>> hit;
                        bool stopped = false;
                        // One press hits the first note and those stacked within 10 ms of it. With
                        // notes at 1000, 1004 and 1200 the first two are hit, and the third is 200
                        // ms away, so it sets stopped and waits for its own press.
                        for (const Ref<Note>& cand : candidates) {
                            for (const Ref<Note>& h : hit) {
                                if (std::abs(h->strumTime - cand->strumTime) < 10) {
                                    // goodNoteHit has usually removed the note already. The alive
                                    // test keeps it from being destroyed twice.
                                    if (h->alive) removeNote(notes.get(), h);
                                } else {
                                    stopped = true;
                                }
                            }
                            if (pressed[lane] && !stopped) {
                                goodNoteHit(cand.get());
                                if (ClientPrefs::ghostTapping && boyfriend) boyfriend->holdTimer = 0;
                                // hit holds Refs, so strumTime can still be read for later
                                // candidates after the note has left the group.
                                hit.push_back(cand);
                            }
                        }
                    } else if (canMiss) {
                        // Reached for each empty lane, pressed or not. ghostMiss returns at once
                        // when the lane's key was not pressed.
                        ghostMiss(pressed[lane], lane, true);
                    }
                    if (!keysPressed[static_cast<std::size_t>(lane)] && pressed[lane])
                        keysPressed[static_cast<std::size_t>(lane)] = true;
                }
            }
        } else if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration &&
                   animName(boyfriend.get()).starts_with("sing") &&
                   !animName(boyfriend.get()).ends_with("miss")) {
            // With no key down, or while the song is ending, boyfriend leaves his sing pose once
            // holdTimer passes the limit. A step of 125 ms and a singDuration of 4 give 0.5
            // seconds. Miss poses are not cut short here.
            boyfriend->dance();
        }
    }

    if (playerStrums)
        playerStrums->forEach([&](const Ref<StrumNote>& spr) {
            // The ID is used as an index into the four-lane arrays, so other IDs are turned away
            // first.
            if (!spr || spr->ID < 0 || spr->ID > 3) return;
            // The hits above have already run, so a lane that just hit a note shows "confirm" and
            // must not fall back to "pressed".
            if (pressed[spr->ID] && animName(spr.get()) != "confirm") {
                spr->playAnim("pressed");
                spr->resetAnim = 0;
            }
            // Tested after the press, so a key pressed and released in the same frame ends on
            // "static".
            if (released[spr->ID]) {
                spr->playAnim("static");
                spr->resetAnim = 0;
            }
        });
}

void PlayState::ghostMiss(bool statement, int direction, bool ghostMiss) {
    if (!statement) return;
    // The miss is applied first, so scripts called afterwards see the updated score and counters.
    noteMiss(direction, ghostMiss);
    callOnLuas("noteMissPress", {Dynamic(direction)});
}

void PlayState::noteMiss(int direction, bool ghostMiss) {
    // While boyfriend is stunned a miss costs nothing: no health, score, combo or sound.
    if (boyfriend && boyfriend->stunned) return;
    health -= 0.04;
    // Must be tested before the combo is cleared in the next statement, as the sad reaction
    // depends on the streak that was just lost.
    if (combo > 5 && gf && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    if (!practiceMode) songScore -= 10;
    if (!endingSong) {
        // A ghost miss raises both counters. RecalculateRating subtracts one from the other, so
        // such a miss lowers the score but does not count as a judged note.
        if (ghostMiss) ++ghostMisses;
        ++songMisses;
    }
    RecalculateRating();
    if (FlxG::sound) {
        const int n = FlxG::random.int_(1, 3);
        FlxG::sound->play(Paths::sound("missnote" + std::to_string(n)), FlxG::random.float_(0.1, 0.2));
    }
    // The range test protects the SING_ANIMS lookup. The animation name is built from it, so
    // direction 0 plays "singLEFTmiss".
    if (boyfriend && direction >= 0 && direction < 4)
        boyfriend->playAnim(std::string(SING_ANIMS[direction]) + "miss", true);
    // The vocals stay silent until a later hit sets the volume back to 1.
    if (vocals) vocals->setVolume(0);
}

void PlayState::goodNoteHit(Note* note) {
    // A note counts once. Sustain pieces stay in the group after their hit, so this flag is what
    // stops them from paying out again.
    if (!note || note->wasGoodHit) return;
    // Holds the note alive until the method ends, because removeNote below takes it out of the
    // group and destroys it while the raw pointer is still in use.
    Ref<Note> keep(note);
    const std::string type = note->noteType().value_or(std::string());
    const int lane = std::abs(note->noteData);
    auto confirmPlayerLane = [&] {
        if (!playerStrums) return;
        playerStrums->forEach([&](const Ref<StrumNote>& spr) {
            if (spr && spr->ID == lane) spr->playAnim("confirm", true);
        });
    };

    // Gold notes give health and the shake but no score, combo or script call. If boyfriend is
    // stunned the note is left unmarked, so it can still be hit later.
    if (type == "Gold Note") {
        if (boyfriend && boyfriend->stunned) return;
        if (!endingSong) {
            confirmPlayerLane();
            if (!note->isSustainNote && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
            health += 0.023;
        }
        note->wasGoodHit = true;
        if (camGame) camGame->shake(0.02, 0.2);
        if (boyfriend) boyfriend->playAnim("shake", true);
        if (dad) dad->playAnim("balance");
        if (!note->isSustainNote) removeNote(notes.get(), keep);
        return;
    }
    if (type == "Hurt Note") {
        // The bot passes over hurt notes, and a stunned boyfriend is not hurt again. Both leave
        // the note as it was.
        if (cpuControlled || (boyfriend && boyfriend->stunned)) return;
        noteMiss();
        if (!endingSong) {
            // noteMiss raised songMisses under this same condition, so the count is taken back and
            // the rating worked out again. The lost combo, score and health stay lost.
            --songMisses;
            RecalculateRating();
            if (note->isSustainNote) {
                health -= 0.06;
            } else {
                // This adds to the 0.04 that noteMiss already took: 0.30 in all for a normal note
                // and 0.10 for a sustain piece.
                health -= 0.26;
                if (!note->noteSplashDisabled) spawnNoteSplashOnNote(note);
            }
            if (boyfriend && boyfriend->animation.exists("hurt")) {
                boyfriend->playAnim("hurt", true);
                boyfriend->specialAnim = true;
            }
        }
        note->wasGoodHit = true;
        if (vocals) vocals->setVolume(0);
        if (!note->isSustainNote) removeNote(notes.get(), keep);
        return;
    }

    if (!note->isSustainNote) {
        // The popup is built before the combo goes up, so it shows the streak without this hit,
        // and the first hit shows 000. The cap of 9999 keeps the number within the popup's four
        // digits. Sustain pieces neither score nor add to the combo.
        popUpScore(note);
        combo = std::min(combo + 1, 9999);
    }
    // Sustain pieces earn health too. In this one song hits stop giving any from step 3199 on.
    if (!(curSong == "Zell-Ka-Prond" && curStep >= 3199)) health += note->noteData >= 0 ? 0.023 : 0.004;

    if (boyfriend) {
        const std::string suffix = type == "Alt Animation" ? "-alt" : "";
        const std::string name = lane < 4 ? SING_ANIMS[lane] : "";
        // The shake started by a gold note is not interrupted by a sing pose.
        if (!animName(boyfriend.get()).starts_with("shake")) boyfriend->playAnim(name + suffix, true);
        // Played after the sing pose, so it replaces it. Each character is checked for the
        // animation first, and the special state is set only when it exists.
        if (type == "Hey!") {
            if (boyfriend->animOffsets.count("hey")) {
                boyfriend->playAnim("hey", true);
                boyfriend->specialAnim = true;
                boyfriend->heyTimer = 0.6;
            }
            if (gf && gf->animOffsets.count("cheer")) {
                gf->playAnim("cheer", true);
                gf->specialAnim = true;
                gf->heyTimer = 0.6;
            }
        }
    }

    if (cpuControlled) {
        // The bot has no key to release, so its strum is lit for a set time: 0.3 seconds on the
        // middle of a sustain, 0.15 on a single note or a sustain's end piece.
        const double time = note->isSustainNote && !animName(note).ends_with("end") ? 0.3 : 0.15;
        StrumPlayAnim(false, lane % 4, time);
    } else {
        confirmPlayerLane();
    }
    note->wasGoodHit = true;
    if (vocals) vocals->setVolume(1);
    // Called before removeNote, so the index still points at this note in the group. Without a
    // group scripts get -1.
    callOnLuas("goodNoteHit",
               {Dynamic(notes ? notes->indexOf(note) : -1), Dynamic(static_cast<int>(std::floor(lane + 0.5))),
                Dynamic(type), Dynamic(note->isSustainNote)});
    if (!note->isSustainNote) {
        if (cpuControlled && boyfriend) boyfriend->holdTimer = 0;
        removeNote(notes.get(), keep);
    } else if (cpuControlled && boyfriend) {
        // Keeps the bot's sing pose through a sustain by holding holdTimer at least 0.2 seconds
        // below the limit keyShit uses. With a step of 125 ms and a singDuration of 4 the limit is
        // 0.5, so holdTimer is held at 0.3 or less.
        const double target = Conductor::stepCrochet * 0.001 * boyfriend->singDuration;
        if (boyfriend->holdTimer + 0.2 > target) boyfriend->holdTimer = target - 0.2;
    }
}

// Expects an absolute distance. With a window of 160 ms the limits are 120, 80 and 40, and a value
// right on a limit gets the better name: 40 is still "sick". The names are also the picture names
// used by popUpScore.
std::string PlayState::judgement(double diff) {
    const double w = Conductor::safeZoneOffset;
    if (diff > w * 0.75) return "shit";
    if (diff > w * 0.5) return "bad";
    if (diff > w * 0.25) return "good";
    return "sick";
}

void PlayState::popUpScore(Note* note) {
    if (!note) return;
    // The 8 ms shift puts the best moment slightly late: a note at 1000 hit at 1010 gives a
    // distance of 2.
    const double diff = std::abs(note->strumTime - Conductor::songPosition + 8);
    if (vocals) vocals->setVolume(1);

    // This text is not added to the state. It serves as the horizontal anchor for the rating and
    // digit sprites.
    auto coolText = flx::make<flx::FlxText>(0, 0, 0, std::to_string(combo), 32);
    coolText->screenCenter();
    coolText->x = FlxG::width * 0.55;

    const std::string daRating = judgement(diff);
    const int score = daRating == "shit" ? 50 : daRating == "bad" ? 100 : daRating == "good" ? 200 : 350;
    if (daRating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    // Practice mode and the bot still get the popup, but no score, hit count or rating.
    if (!practiceMode && !cpuControlled) {
        songScore += score;
        ++songHits;
        RecalculateRating();
        if (scoreTxt) {
            // A quick second hit may come while the last bounce is running. That tween is
            // cancelled first, so two tweens do not work on the same scale.
            if (scoreTxtTween) scoreTxtTween->cancel();
            scoreTxt->scale.set(1.1, 1.1);
            Ref<flx::FlxText> txt = scoreTxt;
            flx::TweenOptions opts;
            opts.onComplete = [this](flx::FlxTween*) { scoreTxtTween = nullptr; };
            // Tweens the scale through getter and setter pairs from 1.1 back to 1. They capture
            // their own Ref, so the text stays alive as long as the tween does.
            scoreTxtTween = flx::FlxTween::tween(
                {{[txt] { return txt->scale.x; }, [txt](double v) { txt->scale.x = v; }, 1},
                 {[txt] { return txt->scale.y; }, [txt](double v) { txt->scale.y = v; }, 1}},
                0.2, opts);
        }
    }

    const bool pixel = curStage.starts_with("lannet");
    const std::string pre = pixel ? "zembo/pixelUI/" : "";
    const std::string suf = pixel ? "-pixel" : "";

    auto rating = flx::make<flx::FlxSprite>();
    rating->loadGraphic(Paths::image(pre + daRating + suf));
    rating->screenCenter();
    rating->x = coolText->x - 40;
    rating->y -= 60;
    // The sprite is thrown upwards by its negative velocity and then pulled down by this
    // acceleration.
    rating->acceleration.y = 550;
    rating->velocity.y -= FlxG::random.int_(140, 175);
    rating->velocity.x -= FlxG::random.int_(0, 10);
    rating->visible = !ClientPrefs::hideHud;

    auto comboSpr = flx::make<flx::FlxSprite>();
    comboSpr->loadGraphic(Paths::image(pre + "combo" + suf));
    comboSpr->screenCenter();
    comboSpr->x = coolText->x;
    comboSpr->acceleration.y = 600;
    comboSpr->velocity.y -= 150;
    comboSpr->visible = !ClientPrefs::hideHud;
    comboSpr->velocity.x += FlxG::random.int_(1, 10);
    add(rating);

    if (!pixel) {
        rating->setGraphicSize(static_cast<int>(rating->width * 0.7));
        rating->antialiasing = ClientPrefs::globalAntialiasing;
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * 0.7));
        comboSpr->antialiasing = ClientPrefs::globalAntialiasing;
    } else {
        rating->setGraphicSize(static_cast<int>(rating->width * daPixelZoom * 0.7));
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * daPixelZoom * 0.7));
    }
    comboSpr->updateHitbox();
    rating->updateHitbox();

    // Splits the combo into at least three digits: 57 becomes 0, 5, 7 and 1234 becomes 1, 2, 3, 4.
    std::vector<int> seperatedScore;
    if (combo >= 1000) seperatedScore.push_back((combo / 1000) % 10);
    seperatedScore.push_back((combo / 100) % 10);
    seperatedScore.push_back((combo / 10) % 10);
    seperatedScore.push_back(combo % 10);

    int daLoop = 0;
    std::string digits;
    for (int i : seperatedScore) {
        auto numScore = flx::make<flx::FlxSprite>();
        numScore->loadGraphic(Paths::image(pre + "num" + std::to_string(i) + suf));
        numScore->screenCenter();
        // Digits sit 43 pixels apart, so the first three are at -90, -47 and -4 from the anchor.
        numScore->x = coolText->x + 43 * daLoop - 90;
        numScore->y += 80;
        if (!pixel) {
            numScore->antialiasing = ClientPrefs::globalAntialiasing;
            numScore->setGraphicSize(static_cast<int>(numScore->width * 0.5));
        } else {
            numScore->setGraphicSize(static_cast<int>(numScore->width * daPixelZoom));
        }
        numScore->updateHitbox();
        numScore->acceleration.y = FlxG::random.int_(200, 300);
        numScore->velocity.y -= FlxG::random.int_(140, 160);
        numScore->velocity.x = FlxG::random.float_(-5, 5);
        numScore->visible = !ClientPrefs::hideHud;
        // Combos from 1 to 9 are not shown. Their sprites are still made and tweened, and the flag
        // is captured so that the callback removes only what was added.
        const bool shown = combo >= 10 || combo == 0;
        if (shown) add(numScore);
        flx::TweenOptions opts;
        // The result is in seconds: with a beat of 500 ms the digits wait 1 second, two beats,
        // before they fade. The rating below waits one beat.
        opts.startDelay = Conductor::crochet * 0.002;
        opts.onComplete = [this, numScore, shown](flx::FlxTween*) {
            if (shown) remove(numScore, true);
            numScore->destroy();
        };
        flx::FlxTween::tween(numScore, {{"alpha", 0}}, 0.2, opts);
        digits += std::to_string(i);
        ++daLoop;
    }
    coolText->setText(digits);

    flx::TweenOptions ratingOpts;
    ratingOpts.startDelay = Conductor::crochet * 0.001;
    flx::FlxTween::tween(rating, {{"alpha", 0}}, 0.2, ratingOpts);
    flx::TweenOptions comboOpts;
    comboOpts.startDelay = Conductor::crochet * 0.001;
    // Cleans up for three objects at once. The rating uses the same delay and length, so its fade
    // is over too. It alone was added to the state, and so it alone needs a remove.
    comboOpts.onComplete = [this, coolText, comboSpr, rating](flx::FlxTween*) {
        coolText->destroy();
        comboSpr->destroy();
        remove(rating, true);
        rating->destroy();
    };
    flx::FlxTween::tween(comboSpr, {{"alpha", 0}}, 0.2, comboOpts);
    ++curSection;
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    // noteData is used as an index into the player's strums, so values outside the group give no
    // splash.
    if (note->noteData < 0 || note->noteData >= playerStrums->length()) return;
    const Ref<StrumNote>& strum = playerStrums->members[static_cast<std::size_t>(note->noteData)];
    if (strum) spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int data, Note* note) {
    if (!grpNoteSplashes) return;
    std::optional<std::string> skin = std::string("noteSplashes");
    Dynamic chartSkin = SONG.get("splashSkin");
    if (chartSkin.isString() && !chartSkin.str().empty()) skin = chartSkin.str();
    double hue = 0, sat = 0, brt = 0;
    const auto& hsv = ClientPrefs::arrowHSV;
    // In C++ the remainder keeps the sign, so 4 is added and the remainder taken again: -1 becomes
    // row 3 and 5 becomes row 1.
    const std::size_t row = static_cast<std::size_t>(((data % 4) + 4) % 4);
    if (row < hsv.size() && hsv[row].size() >= 3) {
        // The stored settings are degrees and percents, and the splash takes fractions: a hue of
        // 180 becomes 0.5.
        hue = hsv[row][0] / 360.0;
        sat = hsv[row][1] / 100.0;
        brt = hsv[row][2] / 100.0;
    }
    if (note) {
        // A note's own skin and colours replace both the chart's skin and the player's settings
        // worked out above.
        skin = note->noteSplashTexture;
        hue = note->noteSplashHue;
        sat = note->noteSplashSat;
        brt = note->noteSplashBrt;
    }
    Ref<NoteSplash> splash = grpNoteSplashes->recycle<NoteSplash>([] { return flx::make<NoteSplash>(); });
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, skin, hue, sat, brt);
    // recycle may hand back a splash that is already in the group, and adding it again would list
    // it twice.
    if (!grpNoteSplashes->contains(splash)) grpNoteSplashes->add(splash);
}
// ---------------------------------------------------------------------------
// Score and rating
// ---------------------------------------------------------------------------
void PlayState::RecalculateRating() {
    // Scripts get the new counters before they are asked. A stop answer leaves the rating and its
    // name as they were, so a script can supply its own.
    setOnLuas("score", songScore);
    setOnLuas("misses", songMisses);
    setOnLuas("ghostMisses", ghostMisses);
    setOnLuas("hits", songHits);
    if (isStop(callOnLuas("onRecalculateRating", {}))) return;

    // The best possible score: judged notes, without ghost misses, times the 350 a "sick" hit
    // pays. With 8 sick hits and 2 real misses that is 3500 against a score of 2780, a rating of
    // about 0.79.
    const std::int32_t counted = (songMisses - ghostMisses + songHits) * 350;
    ratingPercent = static_cast<double>(songScore) / static_cast<double>(counted);
    // With no judged notes, 0 / 0 gives NaN, which is kept for the "?" below. A negative score
    // over zero gives minus infinity, which ends up as 0 here.
    if (!std::isnan(ratingPercent) && ratingPercent < 0) ratingPercent = 0;

    const int rows = ratingStuff.size();
    if (std::isnan(ratingPercent)) {
        ratingString = "?";
    } else if (ratingPercent >= 1) {
        ratingPercent = 1;
        // The last row is kept for a full rating, which is why the loop below stops one row short
        // of it.
        ratingString = ratingStuff.at(rows - 1).at(0).asString();
    } else {
        for (int i = 0; i < rows - 1; ++i) {
            const Dynamic row = ratingStuff.at(i);
            // The first row whose limit lies above the rating wins, so the rows must be in rising
            // order of their limits.
            if (ratingPercent < row.at(1).asFloat()) {
                ratingString = row.at(0).asString();
                break;
            }
        }
    }
    setOnLuas("rating", ratingPercent);
    setOnLuas("ratingName", ratingString ? Dynamic(*ratingString) : Dynamic());
}

std::string PlayState::scoreText() const {
    std::string line =
        "Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(songMisses) + " | Rating: ";
    // Covers both a rating that was never set and one with nothing judged yet, so a NaN percentage
    // is not printed.
    if (!ratingString || *ratingString == "?") return line + "?";
    // Rounded down, so 0.999 shows as 99% and 100% appears only for a full rating.
    return line + *ratingString + " (" +
           std::to_string(static_cast<long long>(std::floor(ratingPercent * 100))) + "%)";
}
