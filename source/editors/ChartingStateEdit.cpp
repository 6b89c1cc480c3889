// Changing the chart from the grid: placing, selecting and deleting entries,
// sustain lengths, new sections and the two clears. Every operation works on
// the chart itself and redraws the grid from it.
#include <cmath>

#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/FlxMath.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "objects/Note.hpp"

using flx::Dynamic;

namespace {

// The entry of `notes` drawn as `note`: the first whose time and stored lane
// equal the note's exactly. -1 when none.
int findEntry(const Dynamic& notes, const Note& note, bool mustHitSection, int minSize) {
    // The drawn note holds its lane modulo 4, and updateGrid sets mustPress from the section's
    // side and flips it for stored lanes above 3. A mismatch with the section therefore means the
    // upper four lanes. In a must-hit section a note with noteData 2 and mustPress false was
    // stored as lane 6. Events keep their negative lane.
    int lane = note.noteData;
    if (lane > -1 && note.mustPress != mustHitSection) lane += 4;
    for (int k = 0; k < notes.size(); ++k) {
        const Dynamic e = notes.at(k);
        // selectNote asks for three elements because changeNoteSustain later reads index 2.
        // deleteNote asks for none, so short entries can still be removed.
        if (e.size() < minSize) continue;
        const Dynamic t = e.at(0), l = e.at(1);
        if (!t.isNumber() || !l.isNumber()) continue;
        if (t.asFloat() == note.strumTime && l.asFloat() == lane) return k;
    }
    return -1;
}

}  // namespace

// The arrow's height becomes a time inside the shown section, and the section's start makes it
// absolute. The entry goes straight into the section's list, and the redraw then builds its
// sprite.
void ChartingState::addNote() {
    const double noteStrum =
        flx::FlxMath::remapToRange(dummyArrow->y, gridBG->y, gridBG->y + gridBG->height / gridMult, 0,
                                   16 * Conductor::stepCrochet) +
        sectionStartTime();
    // Rounding down, not toward zero, is what finds the event column: half a cell from the left
    // gives -0.5 and so -1, while one and a half cells gives 0.5 and lane 0.
    const int noteData = int(std::floor((flx::FlxG::mouse->x - GRID_SIZE) / double(GRID_SIZE)));
    Dynamic notes = section(curSection).get("sectionNotes");
    if (!notes.isArray()) return;

    // An unknown key yields null, and setupNoteData later drops that null from the entry.
    auto typeName = [this]() -> Dynamic {
        const auto found = noteTypeIntMap.find(currentType);
        return found == noteTypeIntMap.end() ? Dynamic() : Dynamic(found->second);
    };
    if (noteData < 0) {
        // A missing drop-down or an id outside the table falls back to row 0, so the index below
        // needs only a table with one row.
        int row = eventDropDown ? Dynamic(eventDropDown->selectedId()).asInt() : 0;
        if (row < 0 || row >= int(eventStuff.size())) row = 0;
        const std::string v1 = value1InputText ? value1InputText->text() : std::string();
        const std::string v2 = value2InputText ? value2InputText->text() : std::string();
        notes.push(Dynamic::array({noteStrum, noteData, eventStuff[std::size_t(row)][0], v1, v2}));
    } else {
        notes.push(Dynamic::array({noteStrum, noteData, 0, typeName()}));
    }
    // Taken before the mirrored note is pushed, so the note under the cursor stays the selection.
    curSelectedNote = notes.at(notes.size() - 1);

    // With CONTROL held, the same time is also filled on the other side: lane 1 adds 5, lane 6
    // adds 2. Events have no other side.
    if (flx::FlxG::keys && flx::FlxG::keys->pressed(flx::FlxKey::CONTROL) && noteData > -1)
        notes.push(Dynamic::array({noteStrum, (noteData + 4) % 8, 0, typeName()}));

    FLX_TRACE(noteData << ", " << Dynamic(noteStrum) << ", " << curSection);

    if (strumTimeInputText) strumTimeInputText->setText(curSelectedNote.at(0).asString());
    updateGrid();
    updateNoteUI();
    autosaveSong();
}

// When no entry matches, the old selection stays.
void ChartingState::selectNote(const Note& note) {
    const Dynamic shown = section(curSection);
    const Dynamic notes = shown.get("sectionNotes");
    const int k = findEntry(notes, note, shown.get("mustHitSection").asBool(), 3);
    if (k >= 0) curSelectedNote = notes.at(k);
    updateGrid();
    updateNoteUI();
}

void ChartingState::deleteNote(const Note& note) {
    const Dynamic shown = section(curSection);
    Dynamic notes = shown.get("sectionNotes");
    const int k = findEntry(notes, note, shown.get("mustHitSection").asBool(), 0);
    if (k >= 0) {
        // Compared by identity, so deleting an equal duplicate keeps the selection. It has to
        // happen before the removal, after which k names the following entry.
        if (notes.at(k).sameRef(curSelectedNote)) curSelectedNote = Dynamic();
        notes.removeAt(k);
    }
    updateGrid();
}

void ChartingState::changeNoteSustain(double value) {
    if (!curSelectedNote.isNull() && !curSelectedNote.at(2).isNull()) {
        const double sus = curSelectedNote.at(2).asFloat() + value;
        // Shortening past zero stops at 0, which updateGrid draws without a tail.
        curSelectedNote.setAt(2, std::max(sus, 0.0));
    }
    updateNoteUI();
    updateGrid();
}

void ChartingState::addSection(int lengthInSteps) {
    Dynamic notes = _song.get("notes");
    if (!notes.isArray()) {
        notes = Dynamic::array();
        _song.set("notes", notes);
    }
    // The section starts with the song's tempo, but changeBPM is false, so sectionStartTime
    // ignores that number until the flag is set. Nothing is redrawn here.
    notes.push(Dynamic::record({{"lengthInSteps", lengthInSteps},
                                {"bpm", _song.get("bpm")},
                                {"changeBPM", false},
                                {"mustHitSection", true},
                                {"sectionNotes", Dynamic::array()},
                                {"typeOfSection", 0},
                                {"altAnim", false}}));
}

void ChartingState::clearEvents() {
    for (const Dynamic& sec : _song.get("notes").items()) {
        Dynamic notes = sec.get("sectionNotes");
        int i = 0;
        // The index moves on only when nothing was removed, because a removal shifts the next
        // entry into the same place. Two events in a row would otherwise lose only the first.
        while (i < notes.size()) {
            const Dynamic e = notes.at(i);
            if (!e.isNull() && !e.at(1).isNull() && e.at(1).asFloat() < 0)
                notes.removeAt(i);
            else
                ++i;
        }
    }
    updateGrid();
}

void ChartingState::clearSong() {
    for (const Dynamic& sec : _song.get("notes").items()) {
        // The loop variable is const; this second handle refers to the same record, so the new
        // empty list lands in the chart.
        Dynamic s = sec;
        if (s.isRecord()) s.set("sectionNotes", Dynamic::array());
    }
    updateGrid();
}

Dynamic ChartingState::getNotes() const {
    Dynamic noteData = Dynamic::array();
    // One element per section, in order. These are the chart's own lists, so a change made through
    // the result changes the chart.
    for (const Dynamic& sec : _song.get("notes").items()) noteData.push(sec.get("sectionNotes"));
    return noteData;
}
