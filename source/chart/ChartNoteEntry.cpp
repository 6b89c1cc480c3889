/*
 * Turns the untyped array of one chart entry into typed answers, and does the hold-piece
 * arithmetic in static functions that touch no entry. Fallbacks for missing or odd values are
 * applied here at each read.
 */
#include "chart/ChartNoteEntry.hpp"

#include <algorithm>
#include <cmath>

std::vector<std::string> ChartNoteEntry::noteTypeList = {
    "",          "Alt Animation", "Hey!",        "Hurt Note",   "Gold Note",
    "Miss Note", "Vesk Note",     "Brumel Note", "Halvek Note", "Ombri Note",
};
int ChartNoteEntry::GRID_SIZE = 40;

bool ChartNoteEntry::isEvent() const {
    const flx::Dynamic l = entry.at(1);
    // A fractional lane such as -0.5 still counts as a note. NaN fails the comparison and so
    // counts as an event.
    return !(l.isNumber() && l.asFloat() > -1);
}

int ChartNoteEntry::direction() const {
    return static_cast<int>(std::fmod(laneValue(), 4.0));
}

std::optional<std::string> ChartNoteEntry::noteType() const {
    return noteTypeName(entry.at(3));
}

std::optional<std::string> ChartNoteEntry::noteTypeName(const flx::Dynamic& value) {
    if (value.isString()) return value.str();
    const int index = value.asInt();
    if (index < 0 || index >= static_cast<int>(noteTypeList.size())) return std::nullopt;
    return noteTypeList[static_cast<std::size_t>(index)];
}

int ChartNoteEntry::sustainPieceCount(double holdLength, double stepCrochet) {
    // Written as negated tests so that NaN also ends here, which a plain "<= 0" would let through.
    if (!(holdLength > 0) || !(stepCrochet > 0)) return 0;
    const double steps = std::floor(holdLength / stepCrochet);
    if (!(steps > 0)) return 0;
    // A hold of more steps than any song has is a broken chart, not a reason
    // to build notes until memory runs out.
    constexpr double MAX_STEPS = 1 << 20;
    // A 450 ms hold with 100 ms steps gives 4 whole steps and so 5 pieces. The cap comes before
    // the cast, as a double beyond the int range cannot be converted.
    return static_cast<int>(std::min(steps, MAX_STEPS)) + 1;
}

double ChartNoteEntry::sustainPieceTime(double headTime, int k, double stepCrochet, double speed) {
    return headTime + stepCrochet * k + stepCrochet / speed;
}

double ChartNoteEntry::roundedSpeed(double speed) {
    return std::floor(speed * 100 + 0.5) / 100;
}

std::string ChartNoteEntry::text(int i) const {
    const flx::Dynamic v = entry.at(i);
    if (v.isNull()) return "";
    return v.isString() ? v.str() : v.asString();
}
