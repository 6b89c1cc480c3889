#include "editors/ChartingState.hpp"

std::vector<std::string> ChartingState::noteTypeList = {
    "", "Alt Animation", "Hey!", "Hurt Note", "Gold Note", "Miss Note", "Vesk Note", "Brumel Note", "Halvek Note", "Ombri Note",
};
int ChartingState::GRID_SIZE = 40;
