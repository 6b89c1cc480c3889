#include "chart/ChartNoteEntry.hpp"

std::vector<std::string> ChartNoteEntry::noteTypeList = {
    "",          "Alt Animation", "Hey!",        "Hurt Note",   "Gold Note",
    "Miss Note", "Vesk Note",     "Brumel Note", "Halvek Note", "Ombri Note",
};
int ChartNoteEntry::GRID_SIZE = 40;

bool ChartNoteEntry::isEvent() const {
    const flx::Dynamic l = entry.at(1);
    return !l.isNumber() || l.asInt() <= -1;
}

std::string ChartNoteEntry::noteType() const {
    return noteTypeName(entry.at(3));
}

std::string ChartNoteEntry::noteTypeName(const flx::Dynamic& value) {
    if (value.isString()) return value.str();
    const int index = value.asInt();
    if (index < 0 || index >= static_cast<int>(noteTypeList.size())) return "";
    return noteTypeList[static_cast<std::size_t>(index)];
}

std::string ChartNoteEntry::text(int i) const {
    const flx::Dynamic v = entry.at(i);
    if (v.isNull()) return "";
    return v.isString() ? v.str() : v.asString();
}
