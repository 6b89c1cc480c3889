#pragma once
// One entry of a section's "sectionNotes": a note [time ms, lane, sustain ms,
// note type] or an event [time ms, lane < 0, name, value 1, value 2]. A view
// over the entry's array that applies each index's fallback.
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

struct ChartNoteEntry {
    flx::Dynamic entry;

    ChartNoteEntry(flx::Dynamic e) : entry(std::move(e)) {}

    double strumTime() const { return entry.at(0).asFloat(); }
    // A note has a lane that is present and above -1; anything else is an event.
    bool isEvent() const;
    int lane() const { return entry.at(1).asInt(); }
    // Lane mod 4: 0 left, 1 down, 2 up, 3 right.
    int direction() const { return lane() % 4; }
    // The section's "mustHitSection" gives lanes 0-3 to the player; lanes
    // above 3 belong to the other side.
    bool mustPress(bool mustHitSection) const { return lane() > 3 ? !mustHitSection : mustHitSection; }
    double sustainLength() const { return entry.at(2).asFloat(); }
    // The type by name; a number indexes the built-in list (noteTypeList),
    // and one outside it is a plain note.
    std::string noteType() const;
    std::string eventName() const { return text(2); }
    std::string eventValue1() const { return text(3); }
    std::string eventValue2() const { return text(4); }

    // The note-type name of a value found at index 3.
    static std::string noteTypeName(const flx::Dynamic& value);

    // The built-in note types, in chart order; the chart editor shows them as
    // its own statics, with the size of its grid cells.
    static std::vector<std::string> noteTypeList;
    static int GRID_SIZE;

private:
    std::string text(int i) const;
};
