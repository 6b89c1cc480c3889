#include "editors/DialogueEditorState.hpp"

#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"

DialogueEditorState::DialogueEditorState() {}

void DialogueEditorState::create() {
    MasterEditorMenu::createStandIn(*this, "DialogueEditorState");
    MusicBeatState::create();
}

void DialogueEditorState::update(double elapsed) {
    MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(DialogueEditorState, MusicBeatState) {
    constructor<>();
}
