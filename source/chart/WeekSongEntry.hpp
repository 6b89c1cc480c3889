#pragma once
// One song of a week: [song name, health-icon id, [r, g, b]].
#include <array>
#include <string>

#include "core/Dynamic.hpp"

struct WeekSongEntry {
    flx::Dynamic entry;

    WeekSongEntry(flx::Dynamic e) : entry(std::move(e)) {}

    std::string name() const { return entry.at(0).asString(); }
    std::string icon() const { return entry.at(1).asString(); }
    // The free-play colour: [146, 113, 253] when missing or shorter than three
    // numbers, each number clamped to 0..255.
    std::array<int, 3> color() const;
};
