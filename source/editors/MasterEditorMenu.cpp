/*
 * Shows a list of editors and switches to the one chosen. Input only changes curSelected; update()
 * then derives each item's target row and opacity from it in the same frame, before the base
 * update runs. The labels in options are also the keys by which openSelected() picks the state to
 * make. Two static helpers give other states a simple placeholder screen and its way back here.
 */
#include "editors/MasterEditorMenu.hpp"

#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxText.hpp"
#include "editors/CharacterEditorState.hpp"
#include "editors/DialogueCharacterEditorState.hpp"
#include "editors/DialogueEditorState.hpp"
#include "editors/MenuCharacterEditorState.hpp"
#include "editors/WeekEditorState.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/MainMenuState.hpp"
#include "objects/Character.hpp"
#include "play/LoadingState.hpp"
#include "sound/SoundFrontEnd.hpp"

MasterEditorMenu::MasterEditorMenu()
    : options{"Week Editor", "Menu Character Editor", "Dialogue Editor", "Dialogue Portrait Editor",
              "Character Editor"} {}

void MasterEditorMenu::create() {
    if (flx::FlxG::cameras && flx::FlxG::cameras->main())
        flx::FlxG::cameras->main()->bgColor = flx::FlxColors::BLACK;
    DiscordClient::changePresence("Editors Main Menu", std::nullopt);

    auto bg = flx::make<flx::FlxSprite>(0, 0, Paths::image("menuDesat"));
    bg->scrollFactor.set(0, 0);
    bg->color = 0xFF353535;
    add(bg);

    grpTexts = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpTexts);
    for (std::size_t i = 0; i < options.size(); ++i) {
        // Items start 70 apart: 30, 100, 170, 240 and 310 for the five labels.
        auto leText = flx::make<Alphabet>(0, 30 + 70 * double(i), options[i], true, false);
        leText->isMenuItem = true;
        leText->targetY = double(i);
        grpTexts->add(leText);
    }

    changeSelection();
    MusicBeatState::create();
}

// Moves the selection with its sound, which is also heard when create() calls this with 0. With 5
// entries, -1 from 0 gives 4 and +1 from 4 gives 0; a larger step past an end also lands on the
// opposite end, not on a remainder.
void MasterEditorMenu::changeSelection(int change) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    curSelected += change;
    const int count = int(options.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
}

void MasterEditorMenu::openSelected() {
    // Entries are told apart by text, so options can be reordered freely, but a renamed label must
    // be changed in its branch here too.
    const std::string& label = options[std::size_t(curSelected)];
    if (label == "Character Editor") {
        LoadingState::loadAndSwitchState(
            flx::make<CharacterEditorState>(Character::DEFAULT_CHARACTER, false));
    } else if (label == "Dialogue Editor") {
        LoadingState::loadAndSwitchState(flx::make<DialogueEditorState>());
    } else if (label == "Dialogue Portrait Editor") {
        LoadingState::loadAndSwitchState(flx::make<DialogueCharacterEditorState>());
    } else if (label == "Menu Character Editor") {
        MusicBeatState::switchState(flx::make<MenuCharacterEditorState>());
    } else if (label == "Week Editor") {
        MusicBeatState::switchState(flx::make<WeekEditorState>());
    }
    // Turned down, not stopped; a menu with no music has nothing to turn down.
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->setVolume(0);
}

void MasterEditorMenu::update(double elapsed) {
    if (Controls* c = controls()) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);
        if (c->get_BACK()) MusicBeatState::switchState(flx::make<MainMenuState>());
        if (c->get_ACCEPT()) openSelected();
    }

    for (std::size_t k = 0; k < grpTexts->members.size(); ++k) {
        const flx::Ref<Alphabet>& item = grpTexts->members[k];
        if (!item) continue;
        // The distance is signed, hence the cast: with entry 2 selected, entry 0 gets -2 and entry
        // 2 gets 0, the one drawn at full opacity.
        item->targetY = double(int(k) - curSelected);
        item->alpha = item->targetY == 0 ? 1.0 : 0.6;
    }
    MusicBeatState::update(elapsed);
}

void MasterEditorMenu::createStandIn(MusicBeatState& editor, const std::string& className) {
    auto name = flx::make<flx::FlxText>(0, 0, 0, className, 32);
    name->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER);
    name->screenCenter();
    editor.add(name);
    auto hint = flx::make<flx::FlxText>(0, 0, 0, "Press ESC to go back", 16);
    hint->setFormat(Paths::font("vcr.ttf"), 16, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER);
    hint->screenCenter();
    // Replaces the vertical centring just done; only the horizontal one is kept, with the hint 16
    // below the name.
    hint->y = name->y + name->height + 16;
    editor.add(hint);
}

// Meant to be called from the state's own update on each frame, as justPressed holds only for the
// frame in which the key goes down.
void MasterEditorMenu::updateStandIn() {
    if (!flx::FlxG::keys || !flx::FlxG::keys->justPressed(flx::FlxKey::ESCAPE)) return;
    MusicBeatState::switchState(flx::make<MasterEditorMenu>());
    if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("menu_variation_0"));
}

FLX_CLASS(MasterEditorMenu, MusicBeatState) {
    field("options", &MasterEditorMenu::options);
    field("grpTexts", &MasterEditorMenu::grpTexts);
    field("curSelected", &MasterEditorMenu::curSelected);
    method("changeSelection", &MasterEditorMenu::changeSelection, {flx::Dynamic(0)});
    constructor<>();
}
