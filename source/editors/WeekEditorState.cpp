#include "editors/WeekEditorState.hpp"

#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"

WeekEditorState::WeekEditorState(const flx::Dynamic& weekFile_) : weekFile(weekFile_) {}

void WeekEditorState::create() {
    MasterEditorMenu::createStandIn(*this, "WeekEditorState");
    MusicBeatState::create();
}

void WeekEditorState::update(double elapsed) {
    MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(WeekEditorState, MusicBeatState) {
    field("weekFile", &WeekEditorState::weekFile);
    constructor<flx::Dynamic>({flx::Dynamic()});
}
