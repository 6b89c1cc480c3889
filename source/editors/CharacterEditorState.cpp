#include "editors/CharacterEditorState.hpp"

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKeyboard.hpp"
#include "play/PlayState.hpp"

CharacterEditorState::CharacterEditorState(const std::string& daAnim_, bool goToPlayState_)
    : daAnim(daAnim_), goToPlayState(goToPlayState_) {}

void CharacterEditorState::create() {
    MasterEditorMenu::createStandIn(*this, "CharacterEditorState");
    MusicBeatState::create();
}

void CharacterEditorState::update(double elapsed) {
    // Opened from song play, it leads back there.
    if (goToPlayState && flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::ESCAPE))
        MusicBeatState::switchState(flx::make<PlayState>());
    else
        MasterEditorMenu::updateStandIn();
    MusicBeatState::update(elapsed);
}

FLX_CLASS(CharacterEditorState, MusicBeatState) {
    field("daAnim", &CharacterEditorState::daAnim);
    field("goToPlayState", &CharacterEditorState::goToPlayState);
    constructor<std::string, bool>({flx::Dynamic("ghastel"), flx::Dynamic(true)});
}
