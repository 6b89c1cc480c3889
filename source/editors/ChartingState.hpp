#pragma once
// The chart editor. Until it is built, a stand-in that shows its name and
// leads back to the editors menu on Escape, with the statics that the chart
// model and the notes read.
#include <string>
#include <vector>

#include "chart/ChartNoteEntry.hpp"
#include "core/MusicBeatState.hpp"

class ChartingState : public MusicBeatState {
public:
    ChartingState();

    static inline std::vector<std::string>& noteTypeList = ChartNoteEntry::noteTypeList;
    static inline int& GRID_SIZE = ChartNoteEntry::GRID_SIZE;

    void create() override;
    void update(double elapsed) override;
};
