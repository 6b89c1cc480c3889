// The chart editor's frame: the clock on the instrumental, the strum line and
// the camera, section turns, the cell cursor and clicks, the shortcuts (off
// while typing or while a list is open; clicks still work), the position
// text, hit sounds and the metronome.
#include <algorithm>
#include <cmath>

#include "chart/StageData.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/FlxMath.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "editors/ClipboardAdd.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "objects/Note.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"

using flx::Dynamic;
namespace FlxKey = flx::FlxKey;

namespace {

// True on each frame the key stays held, where hit is true only on the frame it goes down. Both
// give false when there is no keyboard.
bool down(int key) {
    return flx::FlxG::keys && flx::FlxG::keys->pressed(key);
}
bool hit(int key) {
    return flx::FlxG::keys && flx::FlxG::keys->justPressed(key);
}

// The colour with its hue and saturation kept and its HSL lightness set to
// l; the saturation is read as (largest - smallest) / largest channel, as the
// pulse of the selected note has always done.
flx::FlxColor withLightness(flx::FlxColor c, double l) {
    const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
    const double top = std::max({r, g, b}), bottom = std::min({r, g, b});
    // Black has no largest channel to divide by, so it counts as unsaturated.
    const double saturation = top > 0 ? (top - bottom) / top : 0;
    // The angle comes out between -180 and 180 degrees and is shifted into 0 to 360: pure blue
    // gives -120, so 240. A grey gives 0, which has no effect because its chroma is 0.
    double hue = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / M_PI;
    if (hue < 0) hue += 360;
    // Pure red with l at 0.7 has chroma 0.6, match 0.4 and high 1.0, and mid equals match, so it
    // becomes (255, 102, 102). With l at 1 the chroma is 0 and the result is white.
    const double chroma = (1 - std::abs(2 * l - 1)) * saturation;
    const double match = l - chroma / 2;
    const double hueD = std::fmod(hue, 360) / 60;
    const double mid = chroma * (1 - std::abs(std::fmod(hueD, 2) - 1)) + match;
    const double high = chroma + match;
    // Which of (high, mid, match) each channel takes, by sixth of the hue circle.
    static const int pick[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const double values[3] = {high, mid, match};
    const int* order = pick[std::clamp(int(hueD), 0, 5)];
    const double rgb[3] = {values[order[0]], values[order[1]], values[order[2]]};
    auto channel = [](double v) { return flx::FlxColor(std::clamp(int(std::lround(v * 255)), 0, 255)); };
    return (c & 0xFF000000u) | (channel(rgb[0]) << 16) | (channel(rgb[1]) << 8) | channel(rgb[2]);
}

std::string seconds(double ms) {
    return Dynamic(flx::FlxMath::roundDecimal(ms / 1000, 2)).asString();
}

}  // namespace

// Runs before the first clock read of a frame and again after the shortcuts, which can seek past
// either end. Both cases pause and rewind to 0, but only running past the end also calls
// changeSection.
void ChartingState::musicBounds() {
    flx::FlxSound* m = music();
    if (!m) return;
    if (m->time() < 0) {
        m->pause();
        m->setTime(0);
    } else if (m->time() > m->length()) {
        m->pause();
        m->setTime(0);
        changeSection();
    }
}

void ChartingState::placeStrumLine() {
    // A section length of 0 would divide by zero: it counts as 16 steps.
    const double d = Conductor::songPosition - sectionStartTime();
    // While curZoom is smaller than the section's length in milliseconds the remainder is curZoom
    // itself: with curZoom 2, a point 300 ms into the section is placed at getYfromStrum(150).
    const double m = std::fmod(curZoom, sectionLength(curSection) * Conductor::stepCrochet);
    strumLine->y = getYfromStrum(d / m);
    camPos->y = strumLine->y;
}

void ChartingState::update(double elapsed) {
    using flx::FlxG;
    flx::FlxSound* m = music();
    curStep = recalculateSteps();

    musicBounds();
    Conductor::songPosition = m ? m->time() : 0;
    if (UI_songTitle) _song.set("song", UI_songTitle->text());

    placeStrumLine();

    // The threshold is 16 steps for each section up to this one, so section 2 gives way once
    // curStep reaches 48 during a beat divisible by 4.
    if (curBeat % 4 == 0 && curStep >= 16 * (curSection + 1)) {
        FLX_TRACE(curStep);
        FLX_TRACE(section(curSection).get("lengthInSteps").asInt() * (curSection + 1));
        FLX_TRACE("DUMBSHIT");
        // The next section must exist before the move to it, so playing past the last one extends
        // the chart.
        if (section(curSection + 1).isNull()) addSection();
        changeSection(curSection + 1, false);
    } else if (strumLine->y < -10) {
        changeSection(curSection - 1, false);
    }

    // Clicks come before the typing guard: they work while an input has focus.
    const int mx = FlxG::mouse->x, my = FlxG::mouse->y;
    const bool inGrid = mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
                        my < gridBG->y + GRID_SIZE * sectionLength(curSection) * curZoom;
    if (FlxG::mouse->justPressed()) {
        // The overlap test comes first, so a click on a drawn note acts on that note and does not
        // also add one in its cell.
        if (FlxG::mouse->overlaps(curRenderedNotes.get()))
            noteClickPass();
        else if (inGrid)
            addNote();
    }
    if (inGrid) {
        dummyArrow->x = std::floor(mx / double(GRID_SIZE)) * GRID_SIZE;
        // The cursor snaps down to the cell's corner: if GRID_SIZE were 40, a mouse y of 95 would
        // give 80. Shift leaves y unsnapped, for places between rows.
        dummyArrow->y = down(FlxKey::SHIFT) ? my : std::floor(my / double(GRID_SIZE)) * GRID_SIZE;
    }

    // The guard returns the focused input even on the frame Enter releases it, so the Enter that
    // leaves a text box does not also start testChart below.
    bool blocked = EditorTypingGuard::run(blockPressWhileTypingOn, this, false,
                                          EditorTypingGuard::Enter::ReleaseAll) != nullptr;
    if (!blocked)
        for (const auto& dd : blockPressWhileScrolling)
            if (dd && dd->dropPanel && dd->dropPanel->visible) {
                blocked = true;
                break;
            }

    if (!blocked) {
        if (hit(FlxKey::ENTER)) testChart();
        // Read anew after testChart, and once more after the shortcuts, so later lines do not lean
        // on the pointer from the top of the frame.
        m = music();

        if (!curSelectedNote.isNull() && curSelectedNote.at(1).asFloat() > -1) {
            if (hit(FlxKey::E)) changeNoteSustain(Conductor::stepCrochet);
            if (hit(FlxKey::Q)) changeNoteSustain(-Conductor::stepCrochet);
        }
        if (hit(FlxKey::Z) && zoomMult > 0) {
            --zoomMult;
            updateZoom();
        }
        if (hit(FlxKey::X) && zoomMult < 4) {
            ++zoomMult;
            updateZoom();
        }
        if (hit(FlxKey::TAB)) {
            // The tabs run from 0 to 4 and wrap both ways. The 4 is written out in both branches,
            // so a change in the number of tabs has to reach both.
            int tab = UI_box->selected_tab();
            if (down(FlxKey::SHIFT)) {
                if (--tab < 0) tab = 4;
            } else if (++tab > 4) {
                tab = 0;
            }
            UI_box->set_selected_tab(tab);
        }
        if (hit(FlxKey::SPACE) && m) {
            if (m->playing()) {
                m->pause();
                if (vocals) vocals->pause();
            } else {
                if (vocals) {
                    // The vocals are moved to the instrumental's position while paused, so both
                    // tracks start from the same time.
                    vocals->play();
                    vocals->pause();
                    vocals->setTime(m->time());
                    vocals->play();
                }
                m->play();
            }
        }
        if (hit(FlxKey::R)) resetSection(down(FlxKey::SHIFT));

        // Keeps the paused vocals level with the instrumental after a seek. It uses m unchecked,
        // so callers test m first.
        auto alignVocals = [this, &m] {
            if (vocals) {
                vocals->pause();
                vocals->setTime(m->time());
            }
        };
        if (FlxG::mouse->wheel != 0 && m) {
            m->pause();
            // One notch is 0.4 of a step: at 100 ms a step, a wheel value of 1 goes back 40 ms.
            // The time may leave the track here; musicBounds below brings it back.
            m->setTime(m->time() - FlxG::mouse->wheel * Conductor::stepCrochet * 0.4);
            alignVocals();
        }
        if ((down(FlxKey::W) || down(FlxKey::S)) && m) {
            m->pause();
            // Three times with Shift, whatever the help text says.
            const double amount = 700 * FlxG::elapsed * (down(FlxKey::SHIFT) ? 3 : 1);
            // The speed is 700 ms of song per second held, or 2100 with Shift, whatever the frame
            // rate. W wins when both keys are down.
            m->setTime(m->time() + (down(FlxKey::W) ? -amount : amount));
            alignVocals();
        }

        const int shiftThing = down(FlxKey::SHIFT) ? 4 : 1;
        if (hit(FlxKey::RIGHT) || hit(FlxKey::D)) changeSection(curSection + shiftThing);
        if (hit(FlxKey::LEFT) || hit(FlxKey::A)) {
            if (curSection <= 0)
                changeSection(_song.get("notes").size() - 1);
            else
                changeSection(curSection - shiftThing);
        }
    }

    // Written every frame, so a bpm put straight into _song does not last; it has to go through
    // tempBpm.
    _song.set("bpm", tempBpm);

    m = music();
    musicBounds();
    // The clock and strum line are set a second time because the shortcuts may have moved the
    // song; the text, hit sounds and metronome below then use the new position.
    Conductor::songPosition = m ? m->time() : 0;
    placeStrumLine();

    bpmTxt->setText(seconds(Conductor::songPosition) + " / " + seconds(m ? m->length() : 0) +
                    "\nSection: " + std::to_string(curSection) + "\n\nBeat: " + std::to_string(curBeat) +
                    "\n\nStep: " + std::to_string(curStep));

    // One flag per column for this frame, so a chord of notes in one column makes a single sound.
    std::array<bool, 4> playedSound{false, false, false, false};
    noteHitSoundPass(playedSound, elapsed);

    if (metronome && metronome->checked() && lastConductorPos != Conductor::songPosition) {
        const double interval = 60 / metronomeStepper->value();
        const double offset = metronomeOffsetStepper->value();
        // The position is turned into a beat number at the metronome's own tempo. At 120 the
        // interval is 0.5, so with no offset 990 ms is beat 1 and 1010 ms is beat 2, and the
        // change ticks. Crossing several beats in one frame still ticks once, and so does moving
        // backwards.
        const double a = std::floor(((Conductor::songPosition + offset) / interval) / 1000);
        const double b = std::floor(((lastConductorPos + offset) / interval) / 1000);
        if (a != b && FlxG::sound) FlxG::sound->play(Paths::sound("Metronome_Tick"));
    }
    // Must stay after the hit sounds and the metronome, which both compare this frame's position
    // with the last one.
    lastConductorPos = Conductor::songPosition;

    MusicBeatState::update(elapsed);
}

void ChartingState::noteClickPass() {
    // One action per click: the first one redraws the grid, which replaces
    // every drawn note, so two entries in one place go one click at a time.
    std::vector<flx::Ref<Note>> drawn;
    // The notes are gathered first because selecting or deleting changes the group, which must not
    // happen while it is being walked.
    curRenderedNotes->forEachAlive([&](const flx::Ref<Note>& note) { drawn.push_back(note); });
    for (const auto& note : drawn) {
        if (!flx::FlxG::mouse->overlaps(note.get())) continue;
        if (down(FlxKey::CONTROL)) {
            selectNote(*note);
        } else {
            FLX_TRACE("tryin to delete note...");
            deleteNote(*note);
        }
        return;
    }
}

void ChartingState::noteHitSoundPass(std::array<bool, 4>& playedSound, double elapsed) {
    const bool mustHit = section(curSection).get("mustHitSection").asBool();
    flx::FlxSound* m = music();
    curRenderedNotes->forEachAlive([&](const flx::Ref<Note>& note) {
        note->alpha = 1;
        if (!curSelectedNote.isNull()) {
            int noteDataToCheck = note->noteData;
            // Selected entries number their columns from the section's side, drawn notes from
            // their own. In a mustHitSection, a note with noteData 2 and mustPress false is
            // compared as 6. Negative noteData is left alone.
            if (noteDataToCheck > -1 && note->mustPress != mustHit) noteDataToCheck += 4;
            if (curSelectedNote.at(0).asFloat() == note->strumTime &&
                curSelectedNote.at(1).asFloat() == noteDataToCheck) {
                // colorSine counts degrees, 180 a second, so the pulse repeats every two seconds
                // with lightness between 0.4 and 1.
                colorSine += elapsed * 180;
                note->color = withLightness(note->color, 0.7 + std::sin(M_PI * colorSine / 180) * 0.3);
                note->alpha = 0.999;
            }
        }
        if (note->strumTime > Conductor::songPosition) return;
        note->alpha = 0.4;
        // Only notes passed since the last frame sound, and only during playback: from 990 to 1006
        // ms a note at 1000 does, and seeking while paused stays silent. Rejecting negative
        // noteData also keeps the index below in range.
        if (note->strumTime <= lastConductorPos || !m || !m->playing() || note->noteData < 0) return;
        const int data = note->noteData % 4;
        if (playedSound[std::size_t(data)]) return;
        const bool bf = playSoundBf && playSoundBf->checked() && note->mustPress;
        const bool dad = playSoundDad && playSoundDad->checked() && !note->mustPress;
        // Leaving before the flag is set lets a note of the other side in the same column still
        // sound this frame.
        if (!bf && !dad) return;
        const std::string soundToPlay =
            _song.get("player1").asString() == "gf" ? "GF_" + std::to_string(data + 1) : "ChartingTick";
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(soundToPlay));
        playedSound[std::size_t(data)] = true;
    });
}

void ChartingState::testChart() {
    flx::FlxG::mouse->visible = false;
    // The song is handed over before the new PlayState is made, and both tracks are stopped before
    // the switch.
    PlayState::SONG = _song;
    if (flx::FlxSound* m = music()) m->stop();
    if (vocals) vocals->stop();
    StageData::loadDirectory(_song);
    MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), false));
}
