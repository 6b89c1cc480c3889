/*
 * Lists the key binds in rows and lets the player change two keys for each. The constructor builds
 * the rows and copies the saved keys into controlArray; update then either moves the selection or,
 * while rebindingKey is zero or above, waits for a key. Slots tie the parts together: bind k owns
 * slots 2k and 2k + 1 in controlArray, and grpInputs holds the key texts in that same order.
 * Changes stay in controlArray until the back control hands them to ClientPrefs.
 */
#include "menus/ControlsSubstate.hpp"

#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/InputFormatter.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "input/FlxKeyboard.hpp"
#include "sound/SoundFrontEnd.hpp"

// Static, so the row and column chosen last are still selected when the page opens again; row 1 is
// the first bind below "NOTES".
int ControlsSubstate::curSelected = 1;
bool ControlsSubstate::curAlt = false;
std::string ControlsSubstate::defaultKey = "Reset to Default Keys";

namespace {

void playSound(const char* key) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key));
}

const std::string& bindLabel(std::size_t row) {
    return ClientPrefs::keyBinds[row].label;
}

}  // namespace

// Rows must keep the order of keyBinds, because slots are counted from it. Binds 0 to 3 take rows
// 1 to 4, binds 4 to 7 take rows 7 to 10, and the rest start at row 12. The first two loops need
// at least eight binds.
ControlsSubstate::ControlsSubstate() {
    const auto& binds = ClientPrefs::keyBinds;
    optionShit = {"NOTES"};
    for (std::size_t i = 0; i < 4; ++i) optionShit.push_back(bindLabel(i));
    optionShit.insert(optionShit.end(), {"", "UI"});
    for (std::size_t i = 4; i < 8; ++i) optionShit.push_back(bindLabel(i));
    optionShit.push_back("");
    for (std::size_t i = 8; i < binds.size(); ++i) optionShit.push_back(bindLabel(i));
    optionShit.insert(optionShit.end(), {"", defaultKey});

    grpOptions = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpOptions);

    controlArray = ClientPrefs::lastControls;
    // A saved list of another length would leave rows without a slot to edit.
    controlArray.resize(ClientPrefs::keyBinds.size() * 2, -1);

    for (std::size_t i = 0; i < optionShit.size(); ++i) {
        const bool isDefaultKey = optionShit[i] == defaultKey;
        const bool isCentered = unselectableCheck(static_cast<int>(i), true);

        auto optionText = flx::make<Alphabet>(0, 10.0 * static_cast<double>(i), optionShit[i],
                                              !isCentered || isDefaultKey, false);
        optionText->isMenuItem = true;
        if (isCentered) {
            optionText->screenCenter(flx::FlxAxes::X);
            // Must follow screenCenter, which sets the x kept here.
            optionText->forceX = optionText->x;
            optionText->yAdd = -55;
        } else {
            optionText->forceX = 200;
        }
        optionText->yMult = 60;
        optionText->targetY = static_cast<double>(i);
        grpOptions->add(optionText);

        if (!isCentered) addBindTexts(optionText);
    }
    // Needs the finished rows and key texts. With no change it keeps a selectable row, or moves
    // down to the next one.
    changeSelection();
}

// True for headings, blank rows and numbers outside the list. The reset row counts as unselectable
// only with checkDefaultKey: the layout asks that way to centre it and give it no key texts, while
// navigation can still reach it.
bool ControlsSubstate::unselectableCheck(int num, bool checkDefaultKey) const {
    if (num < 0 || num >= static_cast<int>(optionShit.size())) return true;
    const std::string& label = optionShit[static_cast<std::size_t>(num)];
    if (label == defaultKey) return checkDefaultKey;
    for (const auto& bind : ClientPrefs::keyBinds)
        if (bind.label == label) return false;
    return true;
}

// Slot of the selected key, or -1 on a row without a bind. The third bind gives 4, or 5 with
// curAlt set.
int ControlsSubstate::getSelectedKey() const {
    if (curSelected < 0 || curSelected >= static_cast<int>(optionShit.size())) return -1;
    const std::string& label = optionShit[static_cast<std::size_t>(curSelected)];
    for (std::size_t k = 0; k < ClientPrefs::keyBinds.size(); ++k)
        if (ClientPrefs::keyBinds[k].label == label) return static_cast<int>(k * 2 + (curAlt ? 1 : 0));
    return -1;
}

void ControlsSubstate::changeSelection(int change) {
    const int count = static_cast<int>(optionShit.size());
    if (count == 0) return;
    // The selection is a static anyone may have written: a value no row has
    // starts again from the top, and the search for a selectable row visits
    // each row at most once.
    if (curSelected < 0 || curSelected >= count) curSelected = 0;
    const int step = change < 0 ? -1 : 1;
    // The first move is the full change, later ones a single row the same way. Going down from row
    // 4 passes the blank 5 and "UI" at 6 and stops at 7; going up from row 1 passes 0 and wraps to
    // the reset row.
    int move = change;
    for (int tries = 0; tries <= count; ++tries) {
        curSelected += move;
        if (curSelected < 0) curSelected = count - 1;
        if (curSelected >= count) curSelected = 0;
        if (!unselectableCheck(curSelected)) break;
        move = step;
    }
    updateAlphas();
    playSound("scrollMenu");
}

void ControlsSubstate::updateAlphas() {
    for (const auto& text : grpInputs) text->alpha = 0.6;

    for (std::size_t i = 0; i < grpOptions->members.size(); ++i) {
        const auto& item = grpOptions->members[i];
        if (!item) continue;
        item->targetY = static_cast<double>(static_cast<int>(i) - curSelected);
        if (unselectableCheck(static_cast<int>(i))) continue;
        item->alpha = 0.6;
        if (static_cast<int>(i) != curSelected) continue;
        item->alpha = 1;
        for (const auto& text : grpInputs)
            if (text->sprTracker.get() == item.get() && text->isAlt == curAlt) text->alpha = 1;
    }
}

// Only the selected row's pair needs new alphas, since updateAlphas has already dimmed the other
// texts.
void ControlsSubstate::changeAlt() {
    curAlt = !curAlt;
    const flx::FlxSprite* selected = nullptr;
    if (curSelected >= 0 && curSelected < grpOptions->length())
        selected = grpOptions->members[static_cast<std::size_t>(curSelected)].get();
    for (const auto& text : grpInputs)
        if (selected && text->sprTracker.get() == selected) text->alpha = text->isAlt == curAlt ? 1.0 : 0.6;
    playSound("scrollMenu");
}

void ControlsSubstate::addBindTexts(const flx::Ref<Alphabet>& tracker) {
    if (!tracker) return;

    const auto keyText = [this](std::size_t n) {
        return InputFormatter::getKeyName(n < controlArray.size() ? controlArray[n] : -1);
    };

    // The number of texts so far is the slot to read: even here, odd for the second text because
    // the first has been pushed by then. The third bind reads slots 4 and 5.
    auto first = flx::make<AttachedText>(keyText(grpInputs.size()), 400, -55);
    first->setPosition(tracker->x + 400, tracker->y - 55);
    first->sprTracker = tracker;
    grpInputs.push_back(first);
    add(first);

    auto second = flx::make<AttachedText>(keyText(grpInputs.size()), 650, -55);
    second->setPosition(tracker->x + 650, tracker->y - 55);
    second->sprTracker = tracker;
    second->isAlt = true;
    grpInputs.push_back(second);
    add(second);
}

void ControlsSubstate::removeKeyTexts() {
    for (const auto& text : grpInputs) {
        remove(text, true);
        text->destroy();
    }
    grpInputs.clear();
}

// Rebuilds the key texts from controlArray. The old ones must go first, as addBindTexts takes
// slots from the length of grpInputs; updateAlphas then marks the selected text among the new
// ones.
void ControlsSubstate::reloadKeys() {
    removeKeyTexts();
    for (std::size_t i = 0; i < optionShit.size(); ++i)
        if (!unselectableCheck(static_cast<int>(i), true) && i < grpOptions->members.size())
            addBindTexts(grpOptions->members[i]);
    updateAlphas();
}

void ControlsSubstate::update(double elapsed) {
    // The menu controls aren't read while waiting, so a key that normally goes back or moves the
    // selection can be bound too.
    if (rebindingKey >= 0) {
        const int key = flx::FlxG::keys ? flx::FlxG::keys->firstJustPressed() : -1;
        if (key >= 0) {
            controlArray[static_cast<std::size_t>(rebindingKey)] = key;
            // Slot 4 pairs with 5, and 5 with 4. If the other slot of the same bind already holds
            // the key, it is emptied; other binds sharing the key are left as they are.
            const int opposite = rebindingKey % 2 == 1 ? rebindingKey - 1 : rebindingKey + 1;
            FLX_TRACE("Rebinded key with ID: " << rebindingKey << ", Opposite is: " << opposite);
            if (controlArray[static_cast<std::size_t>(opposite)] == key)
                controlArray[static_cast<std::size_t>(opposite)] = -1;
            reloadKeys();
            playSound("confirmMenu");
            rebindingKey = -1;
        } else {
            bindingTime += elapsed;
            if (bindingTime > BINDING_TIMEOUT) {
                // On timeout the hidden text returns with its old key, as controlArray wasn't
                // touched.
                grpInputs[static_cast<std::size_t>(rebindingKey)]->visible = true;
                playSound("scrollMenu");
                rebindingKey = -1;
                bindingTime = 0;
            }
        }
    } else if (Controls* c = controls()) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);
        // Evaluated once each so that both firing still switches only once.
        const bool left = c->get_UI_LEFT_P();
        const bool right = c->get_UI_RIGHT_P();
        if (left || right) changeAlt();

        if (c->get_BACK()) {
            ClientPrefs::reloadControls(controlArray);
            grpOptions->forEachAlive([](const flx::Ref<Alphabet>& item) { item->alpha = 0; });
            for (const auto& text : grpInputs) text->alpha = 0;
            close();
            playSound("cancelMenu");
        }

        if (c->get_ACCEPT() && nextAccept <= 0) {
            if (optionShit[static_cast<std::size_t>(curSelected)] == defaultKey) {
                controlArray = ClientPrefs::defaultKeys;
                controlArray.resize(ClientPrefs::keyBinds.size() * 2, -1);
                reloadKeys();
                changeSelection();
                playSound("confirmMenu");
            } else {
                bindingTime = 0;
                rebindingKey = getSelectedKey();
                if (rebindingKey >= 0) {
                    // Hidden while waiting; a new key brings it back as a fresh text through
                    // reloadKeys.
                    grpInputs[static_cast<std::size_t>(rebindingKey)]->visible = false;
                    playSound("scrollMenu");
                }
            }
        }
    }

    // Counts update calls, not seconds; ACCEPT is ignored while it is above zero.
    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

void ControlsSubstate::destroy() {
    // Drops only these extra references; the texts were also added to the substate itself.
    grpInputs.clear();
    MusicBeatSubstate::destroy();
}

FLX_CLASS(ControlsSubstate, MusicBeatSubstate) {
    staticField("curSelected", &ControlsSubstate::curSelected);
    staticField("curAlt", &ControlsSubstate::curAlt);
    staticField("defaultKey", &ControlsSubstate::defaultKey);
    // defaultKey is left out: the reset row is recognised by comparing its text, so a new value
    // would no longer match the row already built.
    scriptWritable({"curSelected", "curAlt"});
    field("optionShit", &ControlsSubstate::optionShit);
    field("grpOptions", &ControlsSubstate::grpOptions);
    field("grpInputs", &ControlsSubstate::grpInputs);
    field("controlArray", &ControlsSubstate::controlArray);
    field("rebindingKey", &ControlsSubstate::rebindingKey);
    field("nextAccept", &ControlsSubstate::nextAccept);
    field("bindingTime", &ControlsSubstate::bindingTime);
    method("unselectableCheck", &ControlsSubstate::unselectableCheck, {flx::Dynamic(false)});
    method("getSelectedKey", &ControlsSubstate::getSelectedKey);
    method("changeSelection", &ControlsSubstate::changeSelection, {flx::Dynamic(0)});
    method("changeAlt", &ControlsSubstate::changeAlt);
    method("addBindTexts", &ControlsSubstate::addBindTexts);
    method("reloadKeys", &ControlsSubstate::reloadKeys);
    constructor<>();
}
