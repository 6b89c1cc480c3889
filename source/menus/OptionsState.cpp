/*
 * Builds a centred column of text rows over a tinted background and opens the page whose label is
 * selected. create() must make the rows before it calls changeSelection(), which wraps the
 * selection and sets the brightness of the rows. update() turns key presses into those calls, or
 * hides the rows and opens a page; closeSubState() later saves the settings and brings the rows
 * back. The selection is static, so it carries over to the next visit.
 */
#include "menus/OptionsState.hpp"

#include <cmath>

#include "core/ClientPrefs.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "menus/ControlsSubstate.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/NotesSubstate.hpp"
#include "menus/PreferencesSubstate.hpp"
#include "sound/SoundFrontEnd.hpp"

int OptionsState::curSelected = 0;
flx::Ref<flx::FlxSprite> OptionsState::menuBG;

namespace {

void playSound(const char* key) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key));
}

}  // namespace

OptionsState::OptionsState() = default;

void OptionsState::create() {
    DiscordClient::changePresence("Options Menu", std::nullopt);

    menuBG = flx::make<flx::FlxSprite>(0, 0, Paths::image("menuDesat"));
    menuBG->color = 0xFFEA71FD;
    // Scaling alone leaves width and height at the old size, so the hitbox is refreshed before
    // centring; the other order would centre by the wrong size.
    menuBG->setGraphicSize(std::floor(menuBG->width * 1.1));
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = ClientPrefs::globalAntialiasing;
    add(menuBG);

    grpOptions = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpOptions);

    const double n = static_cast<double>(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto optionText = flx::make<Alphabet>(0, 0, options[i], true, false);
        optionText->screenCenter();
        // Spreads the rows 100 pixels apart around the middle of the screen. With three rows the
        // offsets are (0 - 1.5) * 100 + 50 = -100, then 0, then 100.
        optionText->setY(optionText->y + (static_cast<double>(i) - n / 2) * 100 + 50);
        grpOptions->add(optionText);
    }
    changeSelection();

    MusicBeatState::create();
}

void OptionsState::changeSelection(int change) {
    const int count = static_cast<int>(options.size());
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    for (std::size_t i = 0; i < grpOptions->members.size(); ++i) {
        const auto& item = grpOptions->members[i];
        if (!item) continue;
        item->alpha = static_cast<int>(i) == curSelected ? 1.0 : 0.6;
    }
}

void OptionsState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    Controls* c = controls();
    if (!c) return;
    if (c->get_UI_UP_P()) changeSelection(-1);
    if (c->get_UI_DOWN_P()) changeSelection(1);

    if (c->get_BACK()) {
        playSound("cancelMenu");
        MusicBeatState::switchState(flx::make<MainMenuState>());
    }

    if (c->get_ACCEPT()) {
        for (const auto& item : grpOptions->members)
            if (item) item->alpha = 0;
        const std::string& name = options[static_cast<std::size_t>(curSelected)];
        if (name == "Controls")
            openSubState(flx::make<ControlsSubstate>());
        else if (name == "Notes")
            openSubState(flx::make<NotesSubstate>());
        else if (name == "Preferences")
            openSubState(flx::make<PreferencesSubstate>());
    }
}

void OptionsState::closeSubState() {
    MusicBeatState::closeSubState();
    ClientPrefs::saveSettings();
    // With a change of 0 this moves nothing but sets the alpha of the rows again, undoing the
    // zeros that accepting a row left behind.
    changeSelection();
}

void OptionsState::destroy() {
    // The pointer is shared by all instances, so it is cleared only when this state holds that
    // sprite; another menu's background stays in place.
    if (contains(menuBG)) menuBG = nullptr;
    MusicBeatState::destroy();
}

FLX_CLASS(OptionsState, MusicBeatState) {
    field("options", &OptionsState::options);
    field("grpOptions", &OptionsState::grpOptions);
    staticField("curSelected", &OptionsState::curSelected);
    staticField("menuBG", &OptionsState::menuBG);
    method("changeSelection", &OptionsState::changeSelection, {flx::Dynamic(0)});
    method("closeSubState", &OptionsState::closeSubState);
    constructor<>();
}
