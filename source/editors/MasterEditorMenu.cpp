#include "editors/MasterEditorMenu.hpp"

#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "display/FlxText.hpp"
#include "menus/MainMenuState.hpp"
#include "sound/SoundFrontEnd.hpp"

MasterEditorMenu::MasterEditorMenu() = default;

void MasterEditorMenu::create() {
    auto text = flx::make<flx::FlxText>(0, 0, 0, "Editors are not here yet. Press BACK.", 32);
    text->setFont("VCR OSD Mono");
    text->screenCenter();
    add(text);
    MusicBeatState::create();
}

void MasterEditorMenu::update(double elapsed) {
    if (Controls* c = controls(); c && c->get_BACK()) {
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
        MusicBeatState::switchState(flx::make<MainMenuState>());
    }
    MusicBeatState::update(elapsed);
}

FLX_CLASS(MasterEditorMenu, MusicBeatState) {
    constructor<>();
}
