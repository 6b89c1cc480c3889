#pragma once
// Stand-in for the chart editor: only the statics the chart model and notes
// read. The chart-editor work replaces it with the real state.
#include <string>
#include <vector>

#include "chart/ChartNoteEntry.hpp"

struct ChartingState {
    static inline std::vector<std::string>& noteTypeList = ChartNoteEntry::noteTypeList;
    static inline int& GRID_SIZE = ChartNoteEntry::GRID_SIZE;
};
