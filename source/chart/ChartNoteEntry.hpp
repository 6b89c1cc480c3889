#pragma once
// One entry of a section's "sectionNotes": a note [time ms, lane, sustain ms,
// note type] or an event [time ms, lane < 0, name, value 1, value 2]. A view
// over the entry's array that applies each index's fallback. These are the
// rules of a chart note wherever one is read: song play builds its notes with
// them, and the tests hold them.
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

struct ChartNoteEntry {
    flx::Dynamic entry;

    ChartNoteEntry(flx::Dynamic e) : entry(std::move(e)) {}

    // Index 0; 0 when missing.
    double strumTime() const { return entry.at(0).asFloat(); }
    // A note has a lane that is a number above -1; anything else (-1 or
    // below, missing, not a number) is an event.
    bool isEvent() const;
    // Index 1 as given (lanes 0-3 and 4-7; a fraction is kept for the side test).
    double laneValue() const { return entry.at(1).asFloat(); }
    int lane() const { return static_cast<int>(laneValue()); }
    // Lane mod 4, cut toward zero: 0 left, 1 down, 2 up, 3 right.
    int direction() const;
    // The section's "mustHitSection" gives lanes 0-3 to the player; a lane
    // above 3 belongs to the other side.
    bool mustPress(bool mustHitSection) const { return laneValue() > 3 ? !mustHitSection : mustHitSection; }
    // Index 2 in ms; 0 when missing.
    double sustainLength() const { return entry.at(2).asFloat(); }
    // Index 3 as text; a number (or nothing, as 0) names an entry of the
    // built-in list (noteTypeList), and one outside it gives no type at all.
    std::optional<std::string> noteType() const;
    std::string eventName() const { return text(2); }
    std::string eventValue1() const { return text(3); }
    std::string eventValue2() const { return text(4); }

    // The note type of a value found at index 3.
    static std::optional<std::string> noteTypeName(const flx::Dynamic& value);

    // Hold pieces: a head with a sustain of `holdLength` ms gets
    // floor(holdLength / stepCrochet) + 1 pieces when that floor is above 0,
    // none otherwise; piece k (from 0) lies at
    // head time + stepCrochet * k + stepCrochet / speed, with the chart speed
    // rounded to two decimals.
    static int sustainPieceCount(double holdLength, double stepCrochet);
    static double sustainPieceTime(double headTime, int k, double stepCrochet, double speed);
    static double roundedSpeed(double speed);

    // The built-in note types, in chart order; the chart editor shows them as
    // its own statics, with the size of its grid cells.
    static std::vector<std::string> noteTypeList;
    static int GRID_SIZE;

private:
    std::string text(int i) const;
};
