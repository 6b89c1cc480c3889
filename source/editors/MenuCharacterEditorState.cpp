#include "editors/MenuCharacterEditorState.hpp"

#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"

MenuCharacterEditorState::MenuCharacterEditorState() {}

void MenuCharacterEditorState::create() {
    MasterEditorMenu::createStandIn(*this, "MenuCharacterEditorState");
    MusicBeatState::create();
}

void MenuCharacterEditorState::update(double elapsed) {
    MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(MenuCharacterEditorState, MusicBeatState) {
    constructor<>();
}
