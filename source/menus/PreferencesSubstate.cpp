/*
 * Lists settings as a scrolling column, with labels as the keys that tie a row to its ClientPrefs
 * variable, its help text and its special cases. The constructor builds the rows and their check
 * boxes or value texts, then calls changeSelection() and reloadValues() to fill them in. After
 * that update() reads the keys, writes straight into ClientPrefs and calls reloadValues() so the
 * widgets match. Check boxes and value texts are linked to rows by index through checkboxNumber
 * and textNumber, so those lists must stay in step with the widgets.
 */
#include "menus/PreferencesSubstate.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/Main.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "menus/OptionsState.hpp"
#include "sound/SoundFrontEnd.hpp"

// The order here is the order on screen, and the strings are matched exactly elsewhere: a renamed
// label also has to change in boolSetting(), description(), the lists below and the comparisons in
// changeSelection(), reloadValues() and update().
std::vector<std::string> PreferencesSubstate::options = {
    "VIDEOS",          "Cutscene Subtitles", "GRAPHICS",      "Low Quality", "Anti-Aliasing",
    "Framerate",       "GAMEPLAY",           "Plimsy",        "Downscroll",  "Middlescroll",
    "Ghost Tapping",   "Note Delay",         "Note Splashes", "Hide HUD",    "Hide Song Length",
    "Flashing Lights", "Camera Zooms",       "FPS Counter",
};
// Section headers: they are centred, get no widget and are skipped by the selection. At least one
// other row must exist, or changeSelection() would never stop looping.
std::vector<std::string> PreferencesSubstate::unselectableOptions = {"VIDEOS", "GRAPHICS", "GAMEPLAY"};
std::vector<std::string> PreferencesSubstate::noCheckbox = {"Framerate", "Note Delay"};
int PreferencesSubstate::curSelected = 0;

namespace {

void playSound(const char* key) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key));
}

bool listHas(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Sprite groups do not pass smoothing on to their letters.
void setAntialiasing(Alphabet& text, bool on) {
    text.antialiasing = on;
    for (const auto& letter : text.members())
        if (letter) letter->antialiasing = on;
}

}  // namespace

// Hands back the address of the variable itself, so the caller can read it or flip it in place. An
// on/off row missing from this table would show a check box that reloadValues() leaves alone and
// accept does not change.
bool* PreferencesSubstate::boolSetting(const std::string& label) {
    struct Row {
        const char* label;
        bool* setting;
    };
    static const Row rows[] = {
        {"Cutscene Subtitles", &ClientPrefs::subtitles},
        {"Low Quality", &ClientPrefs::lowQuality},
        {"Anti-Aliasing", &ClientPrefs::globalAntialiasing},
        {"Plimsy", &ClientPrefs::plimsy},
        {"Downscroll", &ClientPrefs::downScroll},
        {"Middlescroll", &ClientPrefs::middleScroll},
        {"Ghost Tapping", &ClientPrefs::ghostTapping},
        {"Note Splashes", &ClientPrefs::noteSplashes},
        {"Hide HUD", &ClientPrefs::hideHud},
        {"Hide Song Length", &ClientPrefs::hideTime},
        {"Flashing Lights", &ClientPrefs::flashing},
        {"Camera Zooms", &ClientPrefs::camZooms},
        {"FPS Counter", &ClientPrefs::showFPS},
    };
    for (const Row& r : rows)
        if (label == r.label) return r.setting;
    return nullptr;
}

// Uses the same exact label match as boolSetting(). An unknown label or a header gives an empty
// string, on which changeSelection() hides the dark band.
std::string PreferencesSubstate::description(const std::string& label) {
    struct Row {
        const char* label;
        const char* text;
    };
    static const Row rows[] = {
        {"Cutscene Subtitles", "Turns on subtitles for the cutscenes."},
        {"Low Quality",
         "If checked, disables some background details,\ndecreases loading times and improves performance."},
        {"Anti-Aliasing",
         "If unchecked, disables anti-aliasing, increases performance\nat the cost of the graphics not "
         "looking as smooth."},
        {"Framerate", "Pretty self explanatory, isn't it?\nDefault value is 60."},
        {"Plimsy", "Makes you become plimsy from zrk"},
        {"Downscroll", "If checked, notes go Down instead of Up, simple enough."},
        {"Middlescroll", "If checked, hides Opponent's notes and your notes get centered."},
        {"Ghost Tapping",
         "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit."},
        {"Note Delay",
         "Changes how late a note is spawned.\nUseful for preventing audio lag from wireless earphones."},
        {"Note Splashes", "If unchecked, hitting \"Sick!\" notes won't show particles."},
        {"Hide HUD", "If checked, hides most HUD elements."},
        {"Hide Song Length", "If checked, the bar showing how much time is left\nwill be hidden."},
        {"Flashing Lights", "Uncheck this if you're sensitive to flashing lights!"},
        {"Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit."},
        {"FPS Counter", "If unchecked, hides FPS Counter."},
    };
    for (const Row& r : rows)
        if (label == r.label) return r.text;
    return {};
}

void PreferencesSubstate::applyFramerate(int rate) {
    ClientPrefs::applyFramerate(rate);
}

PreferencesSubstate::PreferencesSubstate() {
    // Added first, so the preview character is drawn behind the rows even though it is created
    // much later.
    characterLayer = flx::make<flx::FlxTypedGroup<Character>>();
    add(characterLayer);
    grpOptions = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpOptions);
    grpTexts = flx::make<flx::FlxTypedGroup<AttachedText>>();
    add(grpTexts);

    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& label = options[i];
        const bool isCentered = unselectableCheck(static_cast<int>(i));
        auto optionText = flx::make<Alphabet>(0, 70.0 * static_cast<double>(i), label, false, false);
        optionText->isMenuItem = true;
        if (isCentered) {
            optionText->screenCenter(flx::FlxAxes::X);
            optionText->forceX = optionText->x;
        } else {
            optionText->setX(optionText->x + 300);
            optionText->forceX = 300;
        }
        optionText->yMult = 90;
        optionText->targetY = static_cast<double>(i);
        grpOptions->add(optionText);

        if (isCentered) continue;
        if (listHas(noCheckbox, label)) {
            auto valueText = flx::make<AttachedText>("0", optionText->width + 80);
            valueText->sprTracker = optionText;
            grpTexts->add(valueText);
            // Pushed in the same step as the text is added to grpTexts, so textNumber[i] is the
            // row of the i-th text: 5 for Framerate, then 11 for Note Delay.
            textNumber.push_back(static_cast<int>(i));
        } else {
            auto checkbox = flx::make<CheckboxThingie>();
            // sprTracker is also how changeSelection() finds the check box that belongs to a row.
            checkbox->sprTracker = optionText;
            checkboxArray.push_back(checkbox);
            checkboxNumber.push_back(static_cast<int>(i));
            add(checkbox);
        }
    }

    descBox = flx::make<flx::FlxSprite>();
    descBox->makeGraphic(flx::FlxG::width, 1, 0xFF000000);
    descBox->alpha = 0.6;
    descBox->scrollFactor.set(0, 0);
    add(descBox);

    descText = flx::make<flx::FlxText>(50, 600, 1180, "", 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER,
                        flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    descText->scrollFactor.set(0, 0);
    descText->setBorderSize(2.4);
    add(descText);

    // Starts on the first row that is not a header. With the list above, row 0 is VIDEOS, so this
    // picks 1. Doing this before changeSelection() matters, since a change of 0 cannot move off a
    // header.
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (!unselectableCheck(static_cast<int>(i))) {
            curSelected = static_cast<int>(i);
            break;
        }
    }
    // Needs the groups, descText and descBox made above. It also asks for the scroll sound, so
    // opening the page plays it.
    changeSelection();
    reloadValues();
}

bool PreferencesSubstate::unselectableCheck(int num) const {
    // An index outside the list counts as unselectable, which keeps the lookup below in bounds.
    if (num < 0 || num >= static_cast<int>(options.size())) return true;
    return listHas(unselectableOptions, options[static_cast<std::size_t>(num)]);
}

void PreferencesSubstate::changeSelection(int change) {
    const int count = static_cast<int>(options.size());
    // Steps at least once and goes on while it lands on a header, wrapping at both ends. From row
    // 1, up goes to header 0, then to -1, which wraps to 17, FPS Counter; down goes past header 2
    // to row 3.
    do {
        curSelected += change;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
    } while (unselectableCheck(curSelected));

    const std::string& label = options[static_cast<std::size_t>(curSelected)];
    descText->setText(description(label));
    descBox->visible = !descText->text().empty();
    // Leaves ten pixels of margin above and below the text: the height is the text's plus 20 and
    // the top sits 10 higher. It has to follow setText(), which changes the text's height.
    descBox->setGraphicSize(flx::FlxG::width, std::ceil(descText->height) + 20);
    descBox->updateHitbox();
    descBox->y = descText->y - 10;

    for (std::size_t i = 0; i < grpOptions->members.size(); ++i) {
        const auto& item = grpOptions->members[i];
        if (!item) continue;
        // Distance from the selected row: 0 is the selected one, and negative rows lie above it.
        // Headers get a new target too, so they scroll with the rest, but keep their brightness.
        item->targetY = static_cast<double>(static_cast<int>(i) - curSelected);
        if (unselectableCheck(static_cast<int>(i))) continue;
        item->alpha = item->targetY == 0 ? 1.0 : 0.6;
        for (const auto& checkbox : checkboxArray) {
            if (checkbox && checkbox->sprTracker.get() == item.get()) {
                checkbox->alpha = static_cast<double>(item->alpha);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < grpTexts->members.size(); ++i) {
        const auto& text = grpTexts->members[i];
        if (!text) continue;
        text->alpha = i < textNumber.size() && textNumber[i] == curSelected ? 1.0 : 0.6;
    }

    if (label == "Anti-Aliasing") {
        if (!showCharacter) {
            showCharacter = flx::make<Character>(840, 170, "bf", true);
            showCharacter->setGraphicSize(std::floor(showCharacter->width * 0.8));
            showCharacter->updateHitbox();
            showCharacter->dance();
            characterLayer->add(showCharacter);
        }
    } else if (showCharacter) {
        // Emptied before the character is destroyed, so the group is not left holding a destroyed
        // sprite.
        characterLayer->clear();
        showCharacter->destroy();
        showCharacter = nullptr;
    }
    playSound("scrollMenu");
}

void PreferencesSubstate::reloadValues() {
    for (std::size_t i = 0; i < checkboxArray.size() && i < checkboxNumber.size(); ++i) {
        const auto& checkbox = checkboxArray[i];
        if (!checkbox) continue;
        if (bool* setting = boolSetting(options[static_cast<std::size_t>(checkboxNumber[i])]))
            checkbox->set_daValue(*setting);
    }
    for (std::size_t i = 0; i < grpTexts->members.size() && i < textNumber.size(); ++i) {
        const auto& text = grpTexts->members[i];
        if (!text) continue;
        const std::string& label = options[static_cast<std::size_t>(textNumber[i])];
        std::string daText;
        if (label == "Framerate")
            daText = std::to_string(ClientPrefs::framerate);
        else if (label == "Note Delay")
            daText = std::to_string(ClientPrefs::noteOffset) + "ms";
        // The link to the row is taken off while the text is rebuilt and put back afterwards, so
        // changeText() runs with no sprite to follow.
        flx::Ref<flx::FlxSprite> tracker = text->sprTracker;
        text->sprTracker = nullptr;
        text->changeText(daText);
        text->sprTracker = tracker;
    }
}

void PreferencesSubstate::update(double elapsed) {
    Controls* c = controls();
    if (c) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);

        if (c->get_BACK()) {
            grpOptions->forEachAlive([](const flx::Ref<Alphabet>& item) { item->alpha = 0; });
            grpTexts->forEachAlive([](const flx::Ref<AttachedText>& item) { item->alpha = 0; });
            for (const auto& checkbox : checkboxArray)
                if (checkbox) checkbox->alpha = 0;
            if (showCharacter) showCharacter->alpha = 0;
            descText->alpha = 0;
            descBox->alpha = 0;
            close();
            playSound("cancelMenu");
        }

        const std::string& label = options[static_cast<std::size_t>(curSelected)];
        if (listHas(noCheckbox, label)) {
            const bool left = c->get_UI_LEFT();
            const bool right = c->get_UI_RIGHT();
            if (!left && !right) {
                holdTime = 0;
            } else {
                const int add = left ? -1 : 1;
                // A fresh press changes the value at once; holding then does nothing until
                // holdTime passes 0.5 seconds, after which it changes on every update. At 60
                // updates a second that is about 60 steps a second.
                if (holdTime > 0.5 || c->get_UI_LEFT_P() || c->get_UI_RIGHT_P()) {
                    if (label == "Framerate") {
                        ClientPrefs::framerate =
                            std::clamp(ClientPrefs::framerate + add, ClientPrefs::MIN_FRAMERATE,
                                       ClientPrefs::MAX_FRAMERATE);
                        applyFramerate(ClientPrefs::framerate);
                    } else if (label == "Note Delay") {
                        // After 1.5 seconds the delay moves 2 per update instead of 1, and the
                        // clamp keeps it in 0 to 500: at 499, a step of +2 gives 501, stored as
                        // 500.
                        const int mult = holdTime > 1.5 ? 2 : 1;
                        ClientPrefs::noteOffset = std::clamp(ClientPrefs::noteOffset + add * mult, 0, 500);
                    }
                }
                reloadValues();
                // holdTime is still 0 only on the first update of a hold, so the sound plays once
                // per hold, not on each step.
                if (holdTime <= 0) playSound("scrollMenu");
                holdTime += elapsed;
            }
        } else if (c->get_ACCEPT() && nextAccept <= 0) {
            if (bool* setting = boolSetting(label)) {
                *setting = !*setting;
                if (label == "Anti-Aliasing") {
                    // The flag alone does not touch sprites already on screen, so they are
                    // switched here. Rows go through setAntialiasing() to reach their letters; the
                    // options menu's background is reached through its static pointer, which may
                    // be null.
                    const bool on = ClientPrefs::globalAntialiasing;
                    if (showCharacter) showCharacter->antialiasing = on;
                    for (const auto& item : grpOptions->members)
                        if (item) setAntialiasing(*item, on);
                    for (const auto& checkbox : checkboxArray)
                        if (checkbox) checkbox->antialiasing = on;
                    if (OptionsState::menuBG) OptionsState::menuBG->antialiasing = on;
                } else if (label == "FPS Counter") {
                    if (Main::fpsVar) Main::fpsVar->visible = ClientPrefs::showFPS;
                }
            }
            playSound("scrollMenu");
            reloadValues();
        }
    }

    if (showCharacter && showCharacter->animation.finished()) showCharacter->dance();
    // Counts updates, not seconds. It starts at 5, so accept is ignored for the first five
    // updates, which keeps the key press that opened the page from also toggling a row.
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

void PreferencesSubstate::destroy() {
    checkboxArray.clear();
    showCharacter = nullptr;
    MusicBeatSubstate::destroy();
}

FLX_CLASS(PreferencesSubstate, MusicBeatSubstate) {
    staticField("options", &PreferencesSubstate::options);
    staticField("unselectableOptions", &PreferencesSubstate::unselectableOptions);
    staticField("noCheckbox", &PreferencesSubstate::noCheckbox);
    staticField("curSelected", &PreferencesSubstate::curSelected);
    field("grpOptions", &PreferencesSubstate::grpOptions);
    field("checkboxArray", &PreferencesSubstate::checkboxArray);
    field("checkboxNumber", &PreferencesSubstate::checkboxNumber);
    field("grpTexts", &PreferencesSubstate::grpTexts);
    field("textNumber", &PreferencesSubstate::textNumber);
    field("characterLayer", &PreferencesSubstate::characterLayer);
    field("showCharacter", &PreferencesSubstate::showCharacter);
    field("descText", &PreferencesSubstate::descText);
    field("nextAccept", &PreferencesSubstate::nextAccept);
    field("holdTime", &PreferencesSubstate::holdTime);
    method("changeSelection", &PreferencesSubstate::changeSelection, {flx::Dynamic(0)});
    method("reloadValues", &PreferencesSubstate::reloadValues);
    method("unselectableCheck", &PreferencesSubstate::unselectableCheck);
    constructor<>();
}
