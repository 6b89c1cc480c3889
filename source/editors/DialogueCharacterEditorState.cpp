#include "editors/DialogueCharacterEditorState.hpp"

#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"

DialogueCharacterEditorState::DialogueCharacterEditorState() {}

void DialogueCharacterEditorState::create() {
    MasterEditorMenu::createStandIn(*this, "DialogueCharacterEditorState");
    MusicBeatState::create();
}

void DialogueCharacterEditorState::update(double elapsed) {
    MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(DialogueCharacterEditorState, MusicBeatState) {
    constructor<>();
}
