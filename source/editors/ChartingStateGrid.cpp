// The chart grid: nine columns (events, then eight lanes) two sections tall;
// the shown section in the upper half, the next one dimmed below. The grid is
// redrawn from the chart after every change; its sprites are never the truth.
#include <cmath>

#include "core/Conductor.hpp"
#include "core/FlxMath.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "objects/Note.hpp"
#include "ui/FlxGridOverlay.hpp"

using flx::Dynamic;
using flx::make;
using flx::Ref;

namespace {

// Destroys each member and then clears the group, in that order, because clearing first would lose
// the pointers that still need destroying. Empty slots are skipped.
template <class G>
void emptyGroup(G& group) {
    for (auto& m : group.members)
        if (m) m->destroy();
    group.clear();
}

std::string numberText(double v) {
    return Dynamic(v).asString();
}

// An event field that is absent is shown as the word null instead of being converted.
std::string valueText(const Dynamic& v) {
    return v.isNull() ? std::string("null") : v.asString();
}

}  // namespace

// Builds the layer from the back to the front: grid, waveform, dimming, then the two lines. The
// background has to come first because the rest is measured from it, and updateGrid comes last
// because note positions depend on the new height.
void ChartingState::reloadGridLayer() {
    emptyGroup(*gridLayer);
    // The number of rows follows the zoom: 32 at zoom 1, 16 at 0.5 and 64 at 2, split evenly
    // between the two sections.
    gridBG = flx::FlxGridOverlay::create(GRID_SIZE, GRID_SIZE, GRID_SIZE * 9, int(GRID_SIZE * 32 * curZoom));
    gridLayer->add(gridBG);

    // The checkbox is made by addChartingUI; before that there is no waveform setting to draw
    // from.
    if (waveformEnabled) updateWaveform();

    auto gridBlack = make<flx::FlxSprite>(0, gridBG->height / 2);
    gridBlack->makeGraphic(GRID_SIZE * 9, int(gridBG->height / 2), flx::FlxColors::BLACK);
    gridBlack->alpha = 0.4;
    gridLayer->add(gridBlack);

    // Four columns in from the right edge of nine leaves five on the left: the event column and
    // the first four lanes.
    auto gridBlackLine = make<flx::FlxSprite>(gridBG->x + gridBG->width - GRID_SIZE * 4, 0);
    gridBlackLine->makeGraphic(2, int(gridBG->height), flx::FlxColors::BLACK);
    gridLayer->add(gridBlackLine);

    auto eventLine = make<flx::FlxSprite>(gridBG->x + GRID_SIZE, 0);
    eventLine->makeGraphic(2, int(gridBG->height), flx::FlxColors::BLACK);
    gridLayer->add(eventLine);

    updateGrid();
}

void ChartingState::updateZoom() {
    // Level 0 and below give 0.5; above that each level doubles, so 1, 2 and 3 give 1, 2 and 4.
    curZoom = zoomMult <= 0 ? 0.5 : double(1 << (zoomMult - 1));
    if (zoomTxt) zoomTxt->setText("Zoom: " + numberText(curZoom) + "x");
    reloadGridLayer();
}

// Maps a time within the section linearly onto the grid, and getStrumTime is its inverse when both
// get the same flag. The background's height already grows with the zoom; the flag multiplies by
// the zoom once more, which is why setupNoteData passes false.
double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) const {
    const double f = doZoomCalc ? curZoom : 1;
    return flx::FlxMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y,
                                      gridBG->y + gridBG->height / gridMult * f);
}

double ChartingState::getStrumTime(double yPos, bool doZoomCalc) const {
    const double f = doZoomCalc ? curZoom : 1;
    return flx::FlxMath::remapToRange(yPos, gridBG->y, gridBG->y + gridBG->height / gridMult * f, 0,
                                      16 * Conductor::stepCrochet);
}

void ChartingState::updateGrid() {
    // A redraw may be asked for before the groups or the background exist; it then does nothing.
    if (!curRenderedNotes || !gridBG) return;
    emptyGroup(*curRenderedNotes);
    emptyGroup(*curRenderedSustains);
    emptyGroup(*curRenderedNoteType);
    emptyGroup(*nextRenderedNotes);
    emptyGroup(*nextRenderedSustains);

    const Dynamic shown = section(curSection);
    // The tempo is settled before any entry is drawn, since positions and tail lengths below are
    // computed from stepCrochet.
    if (shown.get("changeBPM").asBool() && shown.get("bpm").asFloat() > 0) {
        Conductor::changeBPM(shown.get("bpm").asFloat());
        FLX_TRACE("BPM of this section:");
    } else {
        double daBPM = _song.get("bpm").asFloat();
        // Without a change of its own, the section inherits the latest one before it. With a song
        // at 100 and a change to 150 in section 2, section 5 runs at 150.
        for (int i = 0; i < curSection; ++i) {
            const Dynamic s = section(i);
            if (s.get("changeBPM").asBool()) daBPM = s.get("bpm").asFloat();
        }
        Conductor::changeBPM(daBPM);
    }

    // The redraw may rewrite an entry's note type in place, never the list.
    for (const Dynamic& i : shown.get("sectionNotes").items()) {
        Ref<Note> note = setupNoteData(i, false);
        curRenderedNotes->add(note);
        if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(*note));
        if (note->y < -150) note->y = -150;

        // Events get a description to their left and leave the loop here, so the type label and
        // the side below apply to lane notes only.
        if (note->noteData < 0) {
            auto daText = make<AttachedFlxText>(0, 0, 400,
                                                "Event: " + note->eventName + " (" +
                                                    std::to_string(std::int64_t(std::floor(note->strumTime))) +
                                                    " ms)\nValue 1: " + note->eventVal1 +
                                                    "\nValue 2: " + note->eventVal2,
                                                12);
            daText->setFormat(Paths::font("vcr.ttf"), 12, 0xFFFFFFFF, "right", flx::FlxTextBorderStyle::OUTLINE,
                              0xFF000000);
            daText->xAdd = -410;
            daText->setBorderSize(1);
            curRenderedNoteType->add(daText);
            daText->sprTracker = note;
            continue;
        }

        // Read after setupNoteData, which may just have turned a number into a name or removed the
        // type.
        const Dynamic type = i.at(3);
        if (!type.isNull() && note->noteType() && !note->noteType()->empty()) {
            const auto found = noteTypeMap.find(type.asString());
            // A type that is missing from the map keeps its name in the chart and is marked with a
            // question mark.
            const std::string label = found == noteTypeMap.end() ? std::string("?") : std::to_string(found->second);
            auto daText = make<AttachedFlxText>(0, 0, 100, label, 24);
            daText->setFormat(Paths::font("vcr.ttf"), 24, 0xFFFFFFFF, "center", flx::FlxTextBorderStyle::OUTLINE,
                              0xFF000000);
            daText->xAdd = -32;
            daText->yAdd = 6;
            daText->setBorderSize(1);
            curRenderedNoteType->add(daText);
            daText->sprTracker = note;
        }
        // Stored lanes 0 to 3 belong to the section's own side and 4 to 7 to the other. findEntry
        // reverses this rule to get from a sprite back to its entry, so the two must change
        // together.
        note->mustPress = shown.get("mustHitSection").asBool();
        if (!i.at(1).isNull() && i.at(1).asInt() > 3) note->mustPress = !note->mustPress;
    }

    // The last section has no successor, so the lower half stays empty. Preview notes go into
    // their own groups, apart from those of the shown section.
    if (curSection < _song.get("notes").size() - 1) {
        for (const Dynamic& i : section(curSection + 1).get("sectionNotes").items()) {
            Ref<Note> note = setupNoteData(i, true);
            note->alpha = 0.6;
            nextRenderedNotes->add(note);
            if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(*note));
        }
    }
}

Ref<Note> ChartingState::setupNoteData(Dynamic i, bool isNextSection) {
    // A lane note is stored as time, lane, sustain and an optional type. An event has a negative
    // lane followed by its name and two values, so index 2 means different things for the two.
    const int daNoteInfo = i.at(1).asInt();
    const double daStrumTime = i.at(0).asFloat();
    const Dynamic daSus = i.at(2);

    // The remainder folds both sides onto four arrows, so lane 6 becomes 2. For an event, -1 % 4
    // is still -1 in C++, and updateGrid recognizes events by that sign.
    auto note = make<Note>(daStrumTime, daNoteInfo % 4, nullptr, false, true);
    if (daNoteInfo < 0) {
        note->loadGraphic(Paths::image("eventArrow"));
        note->eventName = valueText(i.at(2));
        note->eventVal1 = valueText(i.at(3));
        note->eventVal2 = valueText(i.at(4));
    } else {
        // Types are kept as names: a number from an older chart becomes its
        // name, and an empty type or a number without a name is dropped.
        // Until the type maps are filled there is nothing to turn a number
        // into, so the entry is left as it is.
        std::optional<std::string> type;
        if (!noteTypeIntMap.empty()) {
            if (!i.at(3).isString()) {
                const auto found = noteTypeIntMap.find(i.at(3).asInt());
                i.setAt(3, found == noteTypeIntMap.end() ? Dynamic() : Dynamic(found->second));
            }
            if (i.size() > 3 && (i.at(3).isNull() || i.at(3).str().empty())) i.removeValue(i.at(3));
            // The size is asked again because the line above may have removed the type.
            if (i.size() > 3) type = i.at(3).asString();
        } else if (i.size() > 3) {
            type = ChartNoteEntry(i).noteType();
        }
        note->sustainLength = daSus.asFloat();
        note->set_noteType(type);
    }

    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    // The extra cell makes room for the events: lane -1 lands at 0, lane 0 one cell in and lane 7
    // eight cells in.
    note->x = std::floor(daNoteInfo * GRID_SIZE) + GRID_SIZE;
    // When the next section faces the other way, its lanes are swapped to match the columns of the
    // shown one. A stored lane 5 moves four cells left into the column of lane 1, and lane 1 moves
    // to that of 5. Events stay put.
    if (isNextSection &&
        section(curSection + 1).get("mustHitSection").asBool() != section(curSection).get("mustHitSection").asBool()) {
        if (daNoteInfo > 3)
            note->x -= GRID_SIZE * 4;
        else if (daNoteInfo > -1)
            note->x += GRID_SIZE * 4;
    }

    // One half of the grid stands for 16 steps; a section of another length
    // wraps at its own length (a length of 0 counts as 16).
    const double d = std::fmod(daStrumTime - sectionStartTime(isNextSection ? 1 : 0),
                               sectionLength(curSection) * Conductor::stepCrochet);
    note->y = std::floor(getYfromStrum(d, false));
    // Sixteen rows, scaled by the zoom, move the preview into the lower half.
    if (isNextSection) note->y += GRID_SIZE * 16 * curZoom;
    return note;
}

Ref<flx::FlxSprite> ChartingState::setupSusNote(const Note& note) const {
    // The tail starts at the middle of the note. At zoom 1 a sustain of four steps gives four
    // cells plus half a cell.
    int height = int(std::floor(flx::FlxMath::remapToRange(note.sustainLength, 0, 16 * Conductor::stepCrochet, 0,
                                                           gridBG->height / gridMult) +
                                GRID_SIZE * curZoom - GRID_SIZE / 2.0));
    const int minHeight = int(GRID_SIZE / 2.0 + GRID_SIZE * curZoom / 2);
    // Very short sustains still get a visible tail: at least one cell at zoom 1, three quarters of
    // a cell at 0.5, and never under one pixel.
    height = std::max({height, minHeight, 1});
    // Half a cell minus 4 centres the 8 pixel wide bar on the note.
    auto spr = make<flx::FlxSprite>(note.x + GRID_SIZE / 2.0 - 4, note.y + GRID_SIZE / 2.0);
    spr->makeGraphic(8, height);
    return spr;
}
