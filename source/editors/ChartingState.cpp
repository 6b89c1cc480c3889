#include "editors/ChartingState.hpp"

#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"

ChartingState::ChartingState() = default;

void ChartingState::create() {
    MasterEditorMenu::createStandIn(*this, "ChartingState");
    MusicBeatState::create();
}

void ChartingState::update(double elapsed) {
    MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(ChartingState, MusicBeatState) {
    staticField("noteTypeList", &ChartingState::noteTypeList);
    staticField("GRID_SIZE", &ChartingState::GRID_SIZE);
    constructor<>();
}
