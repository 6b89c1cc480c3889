/*
 * Runs an editor with two modes, told apart by changingNote: choosing one of twelve values, and
 * changing the chosen one. curSelected and typeSelected name the current cell, and curValue is its
 * working copy, so both selection methods reload curValue before calling updateValue, which writes
 * the rounded result to the settings, the arrow's shader and the number on screen. Highlighting is
 * done through alpha, which changeSelection restores when editing ends. Positions are eased in
 * update, after the input has been handled.
 */
#include "menus/NotesSubstate.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "sound/SoundFrontEnd.hpp"

int NotesSubstate::curSelected = 0;
int NotesSubstate::typeSelected = 0;

namespace {

// Stays silent when there is no sound front end.
void playSound(const char* key) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key));
}

const char* const kArrowPrefixes[4] = {"purple0", "blue0", "green0", "red0"};

// Scripts can assign the setting by name; the page needs four rows of three.
void ensureShape() {
    // Surplus rows and columns are cut off and missing ones filled with 0, so the fixed indexes
    // used on this page exist.
    auto& hsv = ClientPrefs::arrowHSV;
    hsv.resize(4);
    for (auto& row : hsv) row.resize(3, 0);
}

// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round would
// give -3.
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

}  // namespace

NotesSubstate::NotesSubstate() {
    ensureShape();

    grpNotes = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(grpNotes);
    grpNumbers = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpNumbers);

    for (int i = 0; i < 4; ++i) {
        const double yPos = 165.0 * i + 35;
        const auto& row = ClientPrefs::arrowHSV[static_cast<std::size_t>(i)];
        // Numbers are added lane by lane, which is what makes the index 3 * lane + type hold: lane
        // 2's brightness is member 8. Their x of 0 is provisional, as update places them beside
        // the arrow.
        for (int j = 0; j < 3; ++j)
            grpNumbers->add(
                flx::make<Alphabet>(0, yPos, std::to_string(row[static_cast<std::size_t>(j)]), false, false));

        auto item = flx::make<flx::FlxSprite>(posX - 70, yPos);
        item->frames = Paths::getSparrowAtlas("NOTE_assets");
        item->animation.addByPrefix("idle", kArrowPrefixes[i]);
        item->animation.play("idle");
        item->antialiasing = ClientPrefs::globalAntialiasing;
        grpNotes->add(item);

        // The sprite draws with the swap's own shader, and shaderArray keeps the swap under its
        // lane number so that setShift can recolour the arrow later.
        auto newShader = flx::make<ColorSwap>();
        item->shader = newShader->shader;
        // Stored degrees and percents become fractions: a hue of 90 is passed as 0.25, a
        // saturation of -50 as -0.5. setShift has to use the same divisors.
        newShader->set_hue(row[0] / 360.0);
        newShader->set_saturation(row[1] / 100.0);
        newShader->set_brightness(row[2] / 100.0);
        shaderArray.push_back(newShader);
    }

    hsvText = flx::make<Alphabet>(0, 0, "Hue    Saturation  Brightness", false, false, 0, 0.65);
    add(hsvText);
    // Statics scripts may write: a row or column the page does not have starts
    // from the first.
    if (curSelected < 0 || curSelected >= 4) curSelected = 0;
    if (typeSelected < 0 || typeSelected > 2) typeSelected = 0;
    // Comes last because it uses both groups, the shaders and hsvText.
    changeSelection();
}

void NotesSubstate::updateNumberAlphas() {
    const int selected = curSelected * 3 + typeSelected;
    for (std::size_t i = 0; i < grpNumbers->members.size(); ++i)
        if (const auto& n = grpNumbers->members[i]) n->alpha = static_cast<int>(i) == selected ? 1.0 : 0.6;
}

// A step past either end lands on the opposite end whatever its size: -1 from lane 0 gives 3. A
// change of 0 moves nothing but reloads the value and the highlights.
void NotesSubstate::changeSelection(int change) {
    curSelected += change;
    if (curSelected < 0) curSelected = 3;
    if (curSelected >= 4) curSelected = 0;

    // Must precede updateValue, which stores curValue in the selected cell; otherwise the previous
    // cell's value would be copied into this one. A stored value beyond its bound is also pulled
    // in here, so a hue of 500 becomes 180 once selected.
    curValue =
        ClientPrefs::arrowHSV[static_cast<std::size_t>(curSelected)][static_cast<std::size_t>(typeSelected)];
    updateValue();
    updateNumberAlphas();

    for (std::size_t i = 0; i < grpNotes->members.size(); ++i) {
        const auto& item = grpNotes->members[i];
        if (!item) continue;
        item->alpha = 0.6;
        item->scale.set(1, 1);
        if (static_cast<int>(i) == curSelected) {
            item->alpha = 1;
            item->scale.set(1.2, 1.2);
            hsvText->setPosition(item->x + hsvTextOffsets[0], item->y - hsvTextOffsets[1]);
        }
    }
    playSound("scrollMenu");
}

void NotesSubstate::changeType(int change) {
    typeSelected += change;
    if (typeSelected < 0) typeSelected = 2;
    if (typeSelected > 2) typeSelected = 0;

    curValue =
        ClientPrefs::arrowHSV[static_cast<std::size_t>(curSelected)][static_cast<std::size_t>(typeSelected)];
    updateValue();
    updateNumberAlphas();
}

// Changes the preview only; callers store the setting themselves and pass a lane from 0 to 3.
void NotesSubstate::setShift(int lane, int type, double value) {
    ColorSwap& swap = *shaderArray[static_cast<std::size_t>(lane)];
    switch (type) {
        case 0:
            swap.set_hue(value / 360);
            break;
        case 1:
            swap.set_saturation(value / 100);
            break;
        default:
            swap.set_brightness(value / 100);
            break;
    }
}

// The fraction is kept in curValue so that small steps add up: at 50 per second and 120 updates,
// 10 goes to 10.42 (shown as 10) and then to 10.83 (shown as 11). The limit is tested on the
// rounded value, so a hue of 180.6 is set back to 180 while 180.4 stays as it is.
void NotesSubstate::updateValue(double change) {
    curValue += change;
    const int max = bound(typeSelected);
    int roundedValue = roundHalfUp(curValue);
    if (roundedValue < -max)
        curValue = -max;
    else if (roundedValue > max)
        curValue = max;
    roundedValue = roundHalfUp(curValue);

    ClientPrefs::arrowHSV[static_cast<std::size_t>(curSelected)][static_cast<std::size_t>(typeSelected)] =
        roundedValue;
    setShift(curSelected, typeSelected, roundedValue);

    const std::size_t index = static_cast<std::size_t>(curSelected * 3 + typeSelected);
    if (index < grpNumbers->members.size() && grpNumbers->members[index])
        grpNumbers->members[index]->changeText(std::to_string(roundedValue));
}

// Indexes outside the page are ignored. curValue is zeroed too, so that the next step starts from
// 0 and not from the old value.
void NotesSubstate::resetValue(int selected, int type) {
    if (selected < 0 || selected > 3 || type < 0 || type > 2) return;
    curValue = 0;
    ClientPrefs::arrowHSV[static_cast<std::size_t>(selected)][static_cast<std::size_t>(type)] = 0;
    setShift(selected, type, 0);
    const std::size_t index = static_cast<std::size_t>(selected * 3 + type);
    if (index < grpNumbers->members.size() && grpNumbers->members[index])
        grpNumbers->members[index]->changeText("0");
}

void NotesSubstate::update(double elapsed) {
    Controls* c = controls();
    if (!c) {
        MusicBeatSubstate::update(elapsed);
        return;
    }

    if (changingNote) {
        // During the first half second each press moves the value by one; after that a held
        // direction moves it continuously.
        if (holdTime < 0.5) {
            if (c->get_UI_LEFT_P()) {
                updateValue(-1);
                playSound("scrollMenu");
            } else if (c->get_UI_RIGHT_P()) {
                updateValue(1);
                playSound("scrollMenu");
            } else if (c->get_RESET()) {
                resetValue(curSelected, typeSelected);
                playSound("scrollMenu");
            }
            // A release clears the time, so quick taps never add up to a hold.
            if (c->get_UI_LEFT_R() || c->get_UI_RIGHT_R())
                holdTime = 0;
            else if (c->get_UI_LEFT() || c->get_UI_RIGHT())
                holdTime += elapsed;
        } else {
            // Either speed takes two seconds from 0 to the bound: 180 at 90 per second, 100 at 50.
            const double add = typeSelected == 0 ? 90 : 50;
            if (c->get_UI_LEFT())
                updateValue(-add * elapsed);
            else if (c->get_UI_RIGHT())
                updateValue(add * elapsed);
            if (c->get_UI_LEFT_R() || c->get_UI_RIGHT_R()) {
                playSound("scrollMenu");
                holdTime = 0;
            }
        }
    } else {
        if (c->get_UI_UP_P()) {
            changeSelection(-1);
            playSound("scrollMenu");
        }
        if (c->get_UI_DOWN_P()) {
            changeSelection(1);
            playSound("scrollMenu");
        }
        if (c->get_UI_LEFT_P()) {
            changeType(-1);
            playSound("scrollMenu");
        }
        if (c->get_UI_RIGHT_P()) {
            changeType(1);
            playSound("scrollMenu");
        }
        if (c->get_RESET()) {
            // Outside editing, reset clears the lane's three values; while editing it clears just
            // the selected one.
            for (int i = 0; i < 3; ++i) resetValue(curSelected, i);
            playSound("scrollMenu");
        }
        // nextAccept starts at 5 and drops by one per update, so accept is ignored for the first
        // five.
        if (c->get_ACCEPT() && nextAccept <= 0) {
            playSound("scrollMenu");
            changingNote = true;
            holdTime = 0;
            const int selected = curSelected * 3 + typeSelected;
            for (std::size_t i = 0; i < grpNumbers->members.size(); ++i)
                if (const auto& n = grpNumbers->members[i])
                    n->alpha = static_cast<int>(i) == selected ? 1.0 : 0.0;
            for (std::size_t i = 0; i < grpNotes->members.size(); ++i)
                if (const auto& n = grpNotes->members[i])
                    n->alpha = static_cast<int>(i) == curSelected ? 1.0 : 0.0;
            // Leaves early because the same accept press would meet the exit test below, now that
            // changingNote is set, and end editing at once.
            MusicBeatSubstate::update(elapsed);
            return;
        }
    }

    // Clamped so that a frame longer than about 0.1 s lands on the target instead of passing it.
    const double lerpVal = std::clamp(elapsed * 9.6, 0.0, 1.0);
    for (std::size_t i = 0; i < grpNotes->members.size(); ++i) {
        const auto& item = grpNotes->members[i];
        if (!item) continue;
        const bool selected = static_cast<int>(i) == curSelected;
        const double targetX = selected ? posX + 30 : posX - 70;
        item->x += (targetX - item->x) * lerpVal;
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t index = i * 3 + j;
            if (index >= grpNumbers->members.size() || !grpNumbers->members[index]) continue;
            Alphabet& item2 = *grpNumbers->members[index];
            // Each character shifts the number 15 to the left, which keeps it roughly centred in
            // its column, and a minus sign adds 20. For "-45" as saturation beside an arrow at x
            // 280: 280 + 265 + 225 - 45 - 20 = 705.
            double x = item->x + 265 + 225.0 * static_cast<double>(j) -
                       15.0 * static_cast<double>(item2.text.size());
            if (ClientPrefs::arrowHSV[i][j] < 0) x -= 20;
            item2.setX(x);
        }
        if (selected) hsvText->setPosition(item->x + hsvTextOffsets[0], item->y - hsvTextOffsets[1]);
    }

    if (c->get_BACK() || (changingNote && c->get_ACCEPT())) {
        // Runs before the alphas are cleared for closing, since it would make the arrows and
        // numbers visible again. After editing, its restored highlights are what brings back the
        // hidden ones.
        changeSelection();
        if (!changingNote) {
            grpNumbers->forEachAlive([](const flx::Ref<Alphabet>& n) { n->alpha = 0; });
            grpNotes->forEachAlive([](const flx::Ref<flx::FlxSprite>& n) { n->alpha = 0; });
            close();
        }
        changingNote = false;
        playSound("cancelMenu");
    }

    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

void NotesSubstate::destroy() {
    // The page's references to the swaps are dropped here, so setShift has no lane to work on
    // afterwards.
    shaderArray.clear();
    MusicBeatSubstate::destroy();
}

FLX_CLASS(NotesSubstate, MusicBeatSubstate) {
    staticField("curSelected", &NotesSubstate::curSelected);
    staticField("typeSelected", &NotesSubstate::typeSelected);
    scriptWritable({"curSelected", "typeSelected"});
    field("grpNumbers", &NotesSubstate::grpNumbers);
    field("grpNotes", &NotesSubstate::grpNotes);
    field("shaderArray", &NotesSubstate::shaderArray);
    field("curValue", &NotesSubstate::curValue);
    field("holdTime", &NotesSubstate::holdTime);
    field("hsvText", &NotesSubstate::hsvText);
    field("nextAccept", &NotesSubstate::nextAccept);
    field("posX", &NotesSubstate::posX);
    field("changingNote", &NotesSubstate::changingNote);
    field("hsvTextOffsets", &NotesSubstate::hsvTextOffsets);
    // With the default of 0, a bare call by name acts as a refresh of the current cell.
    method("changeSelection", &NotesSubstate::changeSelection, {flx::Dynamic(0)});
    method("changeType", &NotesSubstate::changeType, {flx::Dynamic(0)});
    method("updateValue", &NotesSubstate::updateValue, {flx::Dynamic(0)});
    method("resetValue", &NotesSubstate::resetValue);
    constructor<>();
}
