/*
 * Reads a week song's colour from its third element and falls back when that is too short.
 */
#include "chart/WeekSongEntry.hpp"

#include <algorithm>

std::array<int, 3> WeekSongEntry::color() const {
    const flx::Dynamic c = entry.at(2);
    if (c.size() < 3) return {146, 113, 253};
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[static_cast<std::size_t>(i)] = std::clamp(c.at(i).asInt(), 0, 255);
    return out;
}
