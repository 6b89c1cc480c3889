#pragma once
// Stand-in for the chart editor: only the statics the chart model and notes
// read. The chart-editor work replaces it with the real state.
#include <string>
#include <vector>

struct ChartingState {
    // The built-in note types, in chart order (an integer type indexes it).
    static std::vector<std::string> noteTypeList;
    static int GRID_SIZE;
};
