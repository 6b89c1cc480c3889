/*
 * Keeps the player's options in static fields, moves them to and from saved data, and hands the
 * key bindings to player 1's controls. Options go into the game's main save, bindings into a
 * separate one as a flat list of key codes. That list is read against keyBinds, where row i owns
 * codes 2i and 2i + 1, so the order of the rows is part of the saved format. lastControls has to
 * mirror what is bound at the moment, since unbinding works from it.
 */
#include "core/ClientPrefs.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/FlxG.hpp"
#include "core/Main.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "input/FlxKey.hpp"
#include "save/FlxSave.hpp"

namespace Key = flx::FlxKey;

// These starting values are also the defaults: loadPrefs leaves a setting alone when the save
// holds no usable value for it.
bool ClientPrefs::downScroll = false;
bool ClientPrefs::plimsy = false;
bool ClientPrefs::middleScroll = false;
bool ClientPrefs::showFPS = true;
bool ClientPrefs::flashing = true;
bool ClientPrefs::globalAntialiasing = true;
bool ClientPrefs::noteSplashes = true;
bool ClientPrefs::subtitles = false;
bool ClientPrefs::lowQuality = false;
int ClientPrefs::framerate = 60;
bool ClientPrefs::cursing = true;
bool ClientPrefs::violence = true;
bool ClientPrefs::camZooms = true;
bool ClientPrefs::hideHud = false;
int ClientPrefs::noteOffset = 0;
// Four rows of three numbers, the one shape readHsv accepts from a save.
std::vector<std::vector<int>> ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
bool ClientPrefs::ghostTapping = true;
bool ClientPrefs::hideTime = false;

// Moving a row here gives its saved keys to another control, because codes are matched by position
// and not by name. The trailing blank in the UI labels keeps them distinct from the note labels,
// "Left " against "Left".
std::vector<ClientPrefs::KeyBind> ClientPrefs::keyBinds = {
    {Control::NOTE_LEFT, "Left"},   {Control::NOTE_DOWN, "Down"},  {Control::NOTE_UP, "Up"},
    {Control::NOTE_RIGHT, "Right"}, {Control::UI_LEFT, "Left "},   {Control::UI_DOWN, "Down "},
    {Control::UI_UP, "Up "},        {Control::UI_RIGHT, "Right "}, {Control::RESET, "Reset"},
    {Control::ACCEPT, "Accept"},    {Control::BACK, "Back"},       {Control::PAUSE, "Pause"},
};
// Two codes for each keyBinds row, in the same order, 24 in all. A -1 marks an empty slot: RESET
// is row 8, so it owns codes 16 and 17, which are R and nothing.
std::vector<int> ClientPrefs::defaultKeys = {
    Key::A, Key::LEFT, Key::S,     Key::DOWN,  Key::W,         Key::UP,     Key::D,     Key::RIGHT,
    Key::A, Key::LEFT, Key::S,     Key::DOWN,  Key::W,         Key::UP,     Key::D,     Key::RIGHT,
    Key::R, -1,        Key::SPACE, Key::ENTER, Key::BACKSPACE, Key::ESCAPE, Key::ENTER, Key::ESCAPE,
};
// Has to stay below defaultKeys, since statics in one source file are initialised from top to
// bottom and this one copies the other.
std::vector<int> ClientPrefs::lastControls = ClientPrefs::defaultKeys;

namespace {

const char* const kMainSlot = "jamble";
const char* const kControlsSlot = "controls";
const char* const kSavePath = "harlowpine77";

// Builds the nested lists that readHsv takes apart again, so the two must agree on the layout.
flx::Dynamic hsvToDynamic() {
    flx::Dynamic rows = flx::Dynamic::array();
    for (const auto& row : ClientPrefs::arrowHSV) {
        flx::Dynamic r = flx::Dynamic::array();
        for (int v : row) r.push(v);
        rows.push(r);
    }
    return rows;
}

// A saved value of the wrong kind (a hand-edited or foreign save) leaves the
// setting as it is.
bool readBool(const flx::Dynamic& data, const char* key, bool& out) {
    // Returns true only when out was written, so a caller can tie a side effect to a value that
    // really came from the save.
    const flx::Dynamic v = data.get(key);
    if (v.isNull()) return false;
    if (!v.isBool()) {
        FLX_TRACE("Ignoring saved \"" << key << "\": not a boolean (" << v << ")");
        return false;
    }
    out = v.asBool();
    return true;
}

bool readInt(const flx::Dynamic& data, const char* key, int& out) {
    const flx::Dynamic v = data.get(key);
    // An absent key is normal, for example in a new save, and so is not traced.
    if (v.isNull()) return false;
    // NaN and infinity count as numbers but have no int value, so they are turned away before the
    // conversion.
    if (!v.isNumber() || !std::isfinite(v.asFloat())) {
        FLX_TRACE("Ignoring saved \"" << key << "\": not a number (" << v << ")");
        return false;
    }
    out = v.asInt();
    return true;
}

bool readHsv(const flx::Dynamic& data) {
    const flx::Dynamic v = data.get("arrowHSV");
    if (v.isNull()) return false;
    // The flag guards both loops: a row is opened only after the outer list has passed, its
    // numbers only after the row has, and checking stops at the first fault.
    bool ok = v.isArray() && v.size() == 4;
    for (int i = 0; ok && i < 4; ++i) {
        const flx::Dynamic row = v.at(i);
        ok = row.isArray() && row.size() == 3;
        for (int j = 0; ok && j < 3; ++j) ok = row.at(j).isNumber();
    }
    if (!ok) {
        FLX_TRACE("Ignoring saved \"arrowHSV\": not four rows of three numbers");
        return false;
    }
    // Copied only once all twelve numbers have passed, so a damaged save cannot leave the rows
    // half changed.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) ClientPrefs::arrowHSV[i][j] = v.at(i).at(j).asInt();
    return true;
}

// Binding and unbinding both go through here, so they read a code list in the same way. Codes
// beyond the last keyBinds row are ignored.
template <class Fn>
void forEachRow(const std::vector<int>& codes, Fn fn) {
    for (std::size_t i = 0; i < ClientPrefs::keyBinds.size(); ++i) {
        std::vector<int> keys;
        for (std::size_t k = i * 2; k <= i * 2 + 1; ++k) {
            // A short array reads 0 past its end, which names no key.
            const int code = k < codes.size() ? codes[k] : 0;
            if (code != -1) keys.push_back(code);
        }
        // A row with -1 in both slots is skipped, so fn does not have to deal with an empty list.
        if (!keys.empty()) fn(ClientPrefs::keyBinds[i].control, keys);
    }
}

Controls* player1Controls() {
    // Null until player 1 exists. Loading and removing then do nothing, while lastControls still
    // takes the new codes in reloadControls and loadPrefs.
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

}  // namespace

void ClientPrefs::applyFramerate(int rate) {
    // The order keeps the draw rate from passing the update rate between the two calls. Going from
    // 60 to 120 raises updates first; going from 120 to 60 lowers drawing first.
    if (rate > flx::FlxG::drawFramerate()) {
        flx::FlxG::setUpdateFramerate(rate);
        flx::FlxG::setDrawFramerate(rate);
    } else {
        flx::FlxG::setDrawFramerate(rate);
        flx::FlxG::setUpdateFramerate(rate);
    }
}

// The two saves are independent: without a main save the options are skipped, but the bindings are
// still written.
void ClientPrefs::saveSettings() {
    if (flx::FlxG::save) {
        // A reference, so the values set below land in the save itself and the flush writes them.
        flx::Dynamic& data = flx::FlxG::save->data;
        data.set("downScroll", downScroll);
        data.set("plimsy", plimsy);
        data.set("middleScroll", middleScroll);
        data.set("showFPS", showFPS);
        data.set("flashing", flashing);
        data.set("globalAntialiasing", globalAntialiasing);
        data.set("noteSplashes", noteSplashes);
        data.set("lowQuality", lowQuality);
        data.set("framerate", framerate);
        data.set("cursing", cursing);
        data.set("violence", violence);
        data.set("camZooms", camZooms);
        data.set("noteOffset", noteOffset);
        data.set("hideHud", hideHud);
        data.set("arrowHSV", hsvToDynamic());
        data.set("ghostTapping", ghostTapping);
        data.set("hideTime", hideTime);
        // Flushed now, so that a crash does not lose the settings while the
        // bindings (flushed below) survive.
        flx::FlxG::save->flush();
    }

    flx::Ref<flx::FlxSave> save = flx::make<flx::FlxSave>();
    // Slot and path must be the same pair that loadPrefs binds, or the bindings would be written
    // where they are not read.
    save->bind(kControlsSlot, kSavePath);
    flx::Dynamic codes = flx::Dynamic::array();
    for (int c : lastControls) codes.push(c);
    save->data.set("customControls", codes);
    save->flush();
}

// Options come first and bindings last, because the early returns for absent or bad bindings leave
// the function and would skip whatever stood after them.
void ClientPrefs::loadPrefs() {
    if (flx::FlxG::save) {
        const flx::Dynamic& data = flx::FlxG::save->data;
        readBool(data, "downScroll", downScroll);
        readBool(data, "plimsy", plimsy);
        readBool(data, "middleScroll", middleScroll);
        // The counter is touched only when a saved value was read, and only if it has been created
        // by then.
        if (readBool(data, "showFPS", showFPS) && Main::fpsVar) Main::fpsVar->visible = showFPS;
        readBool(data, "flashing", flashing);
        readBool(data, "globalAntialiasing", globalAntialiasing);
        readBool(data, "noteSplashes", noteSplashes);
        readBool(data, "lowQuality", lowQuality);
        // Read into a local first, so that framerate itself does not hold an unclamped value.
        int rate = framerate;
        if (readInt(data, "framerate", rate)) {
            // Out of range would stall or spin the frame loop.
            framerate = std::clamp(rate, MIN_FRAMERATE, MAX_FRAMERATE);
            // Applied only for a rate found in the save; without one the frame rates stay as they
            // are.
            applyFramerate(framerate);
        }
        // Read back like the others, so the options hold across a restart.
        readBool(data, "cursing", cursing);
        readBool(data, "violence", violence);
        readBool(data, "camZooms", camZooms);
        readBool(data, "hideHud", hideHud);
        readInt(data, "noteOffset", noteOffset);
        readHsv(data);
        readBool(data, "ghostTapping", ghostTapping);
        readBool(data, "hideTime", hideTime);
    }

    flx::Ref<flx::FlxSave> save = flx::make<flx::FlxSave>();
    save->bind(kControlsSlot, kSavePath);
    const flx::Dynamic custom = save->data.get("customControls");
    // No saved bindings, so those in force stay.
    if (custom.isNull()) return;
    if (!custom.isArray()) {
        FLX_TRACE("Ignoring saved \"customControls\": not an array");
        return;
    }
    // Collected aside, so one element that is not a number drops the whole saved list and leaves
    // the present bindings alone.
    std::vector<int> codes;
    for (const flx::Dynamic& c : custom.items()) {
        if (!c.isNumber()) {
            FLX_TRACE("Ignoring saved \"customControls\": holds " << c);
            return;
        }
        codes.push_back(c.asInt());
    }
    // Must run before lastControls is replaced, as the old codes are the record of what to unbind.
    // In the other order the old keys would stay bound beside the new ones.
    removeControls(lastControls);
    lastControls = codes;
    loadControls(lastControls);
}

// Swaps the bindings in memory only; saveSettings is what writes lastControls out.
void ClientPrefs::reloadControls(const std::vector<int>& newKeys) {
    removeControls(lastControls);
    lastControls = newKeys;
    loadControls(lastControls);
}

// Binds without recording the codes. A caller that passes anything but lastControls has to store
// it there too, or a later removal will miss these keys.
void ClientPrefs::loadControls(const std::vector<int>& controlArray) {
    Controls* controls = player1Controls();
    if (!controls) return;
    forEachRow(controlArray,
               [controls](Control c, const std::vector<int>& keys) { controls->bindKeys(c, keys); });
}

// Takes the codes that were bound, not the ones about to be, and leaves lastControls unchanged.
void ClientPrefs::removeControls(const std::vector<int>& controlArray) {
    Controls* controls = player1Controls();
    if (!controls) return;
    forEachRow(controlArray,
               [controls](Control c, const std::vector<int>& keys) { controls->unbindKeys(c, keys); });
}

FLX_STATICS(ClientPrefs) {
    staticField("downScroll", &ClientPrefs::downScroll);
    staticField("plimsy", &ClientPrefs::plimsy);
    staticField("middleScroll", &ClientPrefs::middleScroll);
    staticField("showFPS", &ClientPrefs::showFPS);
    staticField("flashing", &ClientPrefs::flashing);
    staticField("globalAntialiasing", &ClientPrefs::globalAntialiasing);
    staticField("noteSplashes", &ClientPrefs::noteSplashes);
    staticField("subtitles", &ClientPrefs::subtitles);
    staticField("lowQuality", &ClientPrefs::lowQuality);
    staticField("framerate", &ClientPrefs::framerate);
    staticField("cursing", &ClientPrefs::cursing);
    staticField("violence", &ClientPrefs::violence);
    staticField("camZooms", &ClientPrefs::camZooms);
    staticField("hideHud", &ClientPrefs::hideHud);
    staticField("noteOffset", &ClientPrefs::noteOffset);
    staticField("arrowHSV", &ClientPrefs::arrowHSV);
    staticField("ghostTapping", &ClientPrefs::ghostTapping);
    staticField("hideTime", &ClientPrefs::hideTime);
    // Rows of [control name, label]. A write must keep the twelve rows the
    // saved bindings (two codes a row) and the key-binding page are laid out by;
    // anything else is refused whole.
    staticField(
        "keyBinds",
        [] {
            flx::Dynamic rows = flx::Dynamic::array();
            for (const auto& bind : ClientPrefs::keyBinds)
                rows.push(flx::Dynamic::array(
                    {flx::Dynamic(ControlNames::toString(bind.control)), flx::Dynamic(bind.label)}));
            return rows;
        },
        [](const flx::Dynamic& rows) {
            // The size is compared with the present table, so a write can rename or reassign rows
            // but not add or drop them.
            if (!rows.isArray() || rows.size() != static_cast<int>(ClientPrefs::keyBinds.size()))
                throw std::invalid_argument("keyBinds takes " + std::to_string(ClientPrefs::keyBinds.size()) +
                                            " rows of [control, label]");
            // Built aside and moved in at the end, so an exception at a bad row leaves the old
            // table whole.
            std::vector<ClientPrefs::KeyBind> binds;
            for (const flx::Dynamic& row : rows.items()) {
                if (!row.isArray() || row.size() != 2 || !row.at(0).isString() || !row.at(1).isString())
                    throw std::invalid_argument("A keyBinds row is [control name, label]");
                binds.push_back({ControlNames::fromString(row.at(0).str()), row.at(1).str()});
            }
            ClientPrefs::keyBinds = std::move(binds);
        });
    staticField("defaultKeys", &ClientPrefs::defaultKeys);
    staticField("lastControls", &ClientPrefs::lastControls);
    staticMethod("saveSettings", &ClientPrefs::saveSettings);
    staticMethod("loadPrefs", &ClientPrefs::loadPrefs);
    staticMethod("reloadControls", &ClientPrefs::reloadControls);
    staticMethod("loadControls", &ClientPrefs::loadControls);
    staticMethod("removeControls", &ClientPrefs::removeControls);
    staticMethod("applyFramerate", &ClientPrefs::applyFramerate);
    // The two limits are given a getter and no setter, unlike the plain fields above, which are
    // registered by address.
    staticField("MIN_FRAMERATE", [] { return ClientPrefs::MIN_FRAMERATE; });
    staticField("MAX_FRAMERATE", [] { return ClientPrefs::MAX_FRAMERATE; });
}
