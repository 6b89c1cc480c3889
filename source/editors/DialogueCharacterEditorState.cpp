/*
 * Runs an editor state around one shared record, the portrait's jsonFile, which widget callbacks
 * and the offset keys change in place. After a change that affects the picture, reloadCharacter
 * rebuilds the portrait and both ghosts from that record and places the portrait. create builds
 * cameras, sprites and offset texts before the first reloadCharacter, and the check boxes before
 * updateCharTypeBox, since those calls use them. Each frame, update lets the typing guard decide
 * whether shortcuts are read, then applies pan, offset, zoom and tab changes. Loading swaps in a
 * new record and refreshes the widgets, while saving writes out the record as it stands.
 */
#include "editors/DialogueCharacterEditorState.hpp"

#include <algorithm>
#include <cmath>

#include "assets/AssetPath.hpp"
#include "core/ClientPrefs.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/DialogueEditorState.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxUI.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::make;
using flx::Ref;
namespace FlxKey = flx::FlxKey;

namespace {

using flx::trim;

// Joins the lines with a line between them that holds only a tab. The separator depends on the
// text gathered so far being non-empty, so empty strings at the start add nothing.
std::string join(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) {
        if (!out.empty()) out += "\n\t\n";
        out += l;
    }
    return out;
}

// Turns a loosely typed record value into a string: a string as it is, null as "", and anything
// else through toString. A missing "dialogue_pos" therefore becomes "" and matches none of the
// side names.
std::string text(const Dynamic& v) {
    return v.isString() ? v.str() : v.isNull() ? std::string() : v.toString();
}

// A finite number of the record, else the fallback.
double number(const Dynamic& v, double fallback = 0) {
    if (!v.isNumber()) return fallback;
    // A value can be numeric and still be infinite or not a number; passing that on would spoil
    // positions and sizes computed from it.
    const double d = v.asFloat();
    return std::isfinite(d) ? d : fallback;
}

// "[a,b]", as the offset texts show a list.
std::string listText(const Dynamic& v) {
    // A missing list is shown as "null", which keeps it distinct from a stored [0,0].
    if (!v.isArray()) return v.isNull() ? "null" : v.toString();
    std::string out = "[";
    // The comma goes before every element but the first, so an empty list gives "[]" and 3, -2
    // gives "[3,-2]".
    for (int i = 0; i < v.size(); ++i) {
        if (i) out += ",";
        out += v.at(i).toString();
    }
    return out + "]";
}

// A field width of 0 lets the text size itself to its content instead of wrapping.
Ref<flx::FlxText> label(double x, double y, const std::string& s) {
    return make<flx::FlxText>(x, y, 0, s);
}

}  // namespace

// These strings are read at the time of use, DEFAULT_TEXT by each reloadText and the tips on a tab
// change, so a new value shows up at the next such call.
std::string DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";
std::string DialogueCharacterEditorState::TIP_TEXT_MAIN =
    join({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
          "H - Toggle Speech Bubble", "Space - Reset text"});
std::string DialogueCharacterEditorState::TIP_TEXT_OFFSET = join(
    {"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
     "H - Toggle Ghosts", "WASD - Move Looping animation offset (Red)",
     "Arrow Keys - Move Idle/Finished animation offset (Blue)", "Hold Shift to move offsets 10x faster"});

DialogueCharacterEditorState::DialogueCharacterEditorState() {}

std::string DialogueCharacterEditorState::ClipboardAdd(const std::string& prefix) {
    // The leading :: picks the free function; without it the name would find this member and call
    // itself without end.
    return ::ClipboardAdd(prefix);
}

void DialogueCharacterEditorState::create() {
    persistentUpdate = true;
    persistentDraw = true;

    camGame = make<flx::FlxCamera>();
    camOther = make<flx::FlxCamera>();
    camGame->bgColor = 0xFF808080;
    // Clears only the alpha byte, so this camera draws its texts over camGame without covering it
    // with a background.
    camOther->bgColor &= 0x00FFFFFFu;
    if (FlxG::cameras) {
        FlxG::cameras->reset(camGame.get());
        // The camera is added as a non-default one and then made the sole default on the next
        // line, so an object without cameras of its own is drawn here and not on camGame.
        FlxG::cameras->add(camOther, false);
        FlxG::cameras->defaults = {camOther};
    }

    mainGroup = make<flx::FlxSpriteGroup>();
    mainGroup->cameras = {camGame};
    hudGroup = make<flx::FlxSpriteGroup>();
    hudGroup->cameras = {camGame};
    add(mainGroup);
    add(hudGroup);

    character = make<DialogueCharacter>();
    mainGroup->add(character);

    // Pairs each ghost field with its tint, red for the talking frames and blue for the idle ones.
    // Storing the field's address lets the loop create the sprite straight into the member.
    const std::pair<Ref<DialogueCharacter>*, flx::FlxColor> ghosts[] = {{&ghostLoop, 0xFFFF0000},
                                                                        {&ghostIdle, 0xFF0000FF}};
    for (const auto& [ghost, tint] : ghosts) {
        *ghost = make<DialogueCharacter>();
        (*ghost)->alpha = 0;
        (*ghost)->color = tint;
        (*ghost)->isGhost = true;
        (*ghost)->jsonFile = character->jsonFile;
        (*ghost)->cameras = {camGame};
        // The ghosts join the state and not mainGroup. That lets the "Animations" tab fade the
        // group to 0 while they stay visible, but it also means that update must copy the
        // portrait's position to them.
        add(*ghost);
    }

    box = make<flx::FlxSprite>(70, 370);
    box->frames = Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("speech_bubble"));
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation.addByPrefix("normal", "speech bubble normal", 24);
    box->animation.addByPrefix("center", "speech bubble middle", 24);
    box->animation.play("normal", true);
    // The size is taken from the animation just started, 90 percent of its width cut to a whole
    // pixel, and the hitbox is then recomputed to match the new scale.
    box->setGraphicSize(std::trunc(box->width * 0.9));
    box->updateHitbox();
    hudGroup->add(box);

    tipText = make<flx::FlxText>(10, 10, FlxG::width - 20, TIP_TEXT_MAIN, 16);
    tipText->setFormat(Paths::font("vcr.ttf"), 16, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    tipText->cameras = {camOther};
    tipText->scrollFactor.set(0, 0);
    add(tipText);

    for (auto [text_, y] : {std::pair{&offsetLoopText, 10.0}, std::pair{&offsetIdleText, 46.0}}) {
        *text_ = make<flx::FlxText>(10, y, 0, "", 32);
        (*text_)->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, flx::FlxTextAlign::LEFT,
                            flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
        (*text_)->cameras = {camOther};
        (*text_)->scrollFactor.set(0, 0);
        add(*text_);
        (*text_)->visible = false;
    }

    // The order matters from here: reloadCharacter writes into the offset texts made above, and
    // updateCharTypeBox needs the check boxes that addEditorBox makes. That last call runs
    // reloadCharacter and updateTextBox once more.
    reloadCharacter();
    updateTextBox();
    reloadText();
    addEditorBox();
    if (FlxG::mouse) FlxG::mouse->visible = true;
    updateCharTypeBox();
    MusicBeatState::create();
}

// Brings the portrait and both ghosts in line with the record: atlas, shared record, animations,
// size, then the portrait's place. It also returns the selection to the first expression, so a
// step of the scale while the second one is selected puts the ghosts back on the first.
void DialogueCharacterEditorState::reloadCharacter() {
    Dynamic& rec = record();
    const std::string image = text(rec.get("image"));
    // The image comes from typing or from a file: only a safe name reaches the atlas reader.
    Ref<flx::FlxFramesCollection> frames;
    if (auto why = flx::AssetPath::problem("dialogue/" + image))
        FLX_TRACE("Dialogue portrait image \"" << image << "\" refused (" << *why << ")");
    else
        frames = Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("dialogue/" + image));
    const double scale = DialogueCharacter::scaleOf(rec);
    // Frames and record are set before reloadAnimations, which takes no arguments and has to work
    // from what the sprite holds. After a refused name the loop still runs, with null frames.
    // Assigning the record here is also what hands a freshly loaded one to the ghosts.
    for (DialogueCharacter* s : {character.get(), ghostLoop.get(), ghostIdle.get()}) {
        s->setFrames(frames);
        s->jsonFile = rec;
        s->reloadAnimations();
        // The drawn width is the sprite's width times the default scale and the record's own
        // scale, cut to whole pixels. A result below 1 skips the resize instead of asking for a
        // size of zero or less.
        const double target = std::trunc(s->width * DialogueCharacter::DEFAULT_SCALE * scale);
        if (target >= 1) s->setGraphicSize(target);
        s->updateHitbox();
    }

    // The side sets the base x and needs the width after scaling, hence its place after the loop.
    // On a 1280 wide screen a 400 wide portrait gets 640 - 200 = 440 for "center" and 880 +
    // RIGHT_CHAR_X for "right". Anything else, a missing side included, uses LEFT_CHAR_X.
    const std::string side = text(rec.get("dialogue_pos"));
    double x = DialogueBoxTrelk::LEFT_CHAR_X;
    const double y = DialogueBoxTrelk::DEFAULT_CHAR_Y;
    if (side == "center") {
        x = FlxG::width * 0.5;
        x -= character->width * 0.5;
    } else if (side == "right") {
        x = FlxG::width - character->width + DialogueBoxTrelk::RIGHT_CHAR_X;
    }
    const flx::FlxPoint position = DialogueCharacter::positionOf(rec);
    // Members of a sprite group hold absolute coordinates, so the group's own shift is added;
    // without it a reload would undo the pan for the portrait alone.
    character->x = x + position.x + mainGroup->x;
    character->y = y + position.y + mainGroup->y;
    character->playAnim();

    const Dynamic anims = rec.get("animations");
    // With no expressions curSelectedAnim keeps its former value, which is why update checks the
    // name against the animation table before using it.
    if (anims.isArray() && anims.size() > 0) {
        curSelectedAnim = text(anims.at(0).get("anim"));
        auto it = character->dialogueAnimations.find(curSelectedAnim);
        if (it != character->dialogueAnimations.end()) {
            ghostLoop->playAnim(curSelectedAnim);
            // The second argument true selects the idle frames, so the two ghosts show both halves
            // of the same expression.
            ghostIdle->playAnim(curSelectedAnim, true);
            showOffsets(it->second);
        }
    }
    DiscordClient::changePresence("Dialogue Character Editor", "Editting: " + image);
}

void DialogueCharacterEditorState::showOffsets(const Dynamic& entry) {
    offsetLoopText->setText("Loop: " + listText(entry.get("loop_offsets")));
    offsetIdleText->setText("Idle: " + listText(entry.get("idle_offsets")));
}

// Starts the sample sentence again by replacing the text object. The old one has its timer stopped
// before it leaves the group and is destroyed, so that no later tick types into it.
void DialogueCharacterEditorState::reloadText() {
    if (daText) {
        daText->killTheTimer();
        daText->kill();
        hudGroup->remove(daText, true);
        daText->destroy();
    }
    daText = make<Alphabet>(0, 0, DEFAULT_TEXT, false, true, 0.05, 0.7);
    // The position is set before the add because a sprite group shifts a new member by its own x
    // and y; the text thus lands beside the bubble even when the view is panned.
    daText->x = DialogueBoxTrelk::DEFAULT_TEXT_X;
    daText->y = DialogueBoxTrelk::DEFAULT_TEXT_Y;
    hudGroup->add(daText);
}

// Starts from the unflipped "normal" bubble, which serves "right" and unknown sides, then flips it
// for "left" or takes the middle one for "center". The offsets come last, as they are worked out
// on the box in its final flip and animation.
void DialogueCharacterEditorState::updateTextBox() {
    box->flipX = false;
    std::string anim = "normal";
    const std::string side = text(record().get("dialogue_pos"));
    if (side == "left")
        box->flipX = true;
    else if (side == "center")
        anim = "center";
    box->animation.play(anim, true);
    DialogueBoxTrelk::updateBoxOffsets(*box);
}

// Makes the three boxes act as a radio group by setting each from the record, whatever a click did
// to it. An unknown side leaves all three unchecked.
void DialogueCharacterEditorState::updateCharTypeBox() {
    const std::string side = text(record().get("dialogue_pos"));
    leftCheckbox->setChecked(side == "left");
    centerCheckbox->setChecked(side == "center");
    rightCheckbox->setChecked(side == "right");
    reloadCharacter();
    updateTextBox();
}

void DialogueCharacterEditorState::addEditorBox() {
    UI_typebox = make<flx::FlxUITabMenu>(nullptr, std::vector<Ref<flx::FlxUIButton>>{},
                                         std::vector<flx::FlxUITabDef>{{"Character Type", "Character Type"}},
                                         flx::FlxPoint(), true);
    UI_typebox->resize(120, 180);
    UI_typebox->x = 900;
    // Both menus end 50 pixels above the bottom edge: at a height of 720 this one runs from 490 to
    // 670 and the 250 high one from 420 to 670.
    UI_typebox->y = FlxG::height - 180 - 50;
    UI_typebox->scrollFactor.set(0, 0);
    UI_typebox->cameras = {camGame};
    addTypeUI();
    add(UI_typebox);

    UI_mainbox = make<flx::FlxUITabMenu>(
        nullptr, std::vector<Ref<flx::FlxUIButton>>{},
        std::vector<flx::FlxUITabDef>{{"Animations", "Animations"}, {"Character", "Character"}},
        flx::FlxPoint(), true);
    UI_mainbox->resize(200, 250);
    UI_mainbox->x = UI_typebox->x + 120;
    UI_mainbox->y = FlxG::height - 250 - 50;
    UI_mainbox->scrollFactor.set(0, 0);
    UI_mainbox->cameras = {camGame};
    addAnimationsUI();
    addCharacterUI();
    add(UI_mainbox);
    // "Character" is the second tab, so it has to be selected explicitly. Taking lastTab from the
    // menu right after keeps the first update from seeing a tab change.
    UI_mainbox->set_selected_tab_id("Character");
    lastTab = UI_mainbox->selected_tab_id();
}

void DialogueCharacterEditorState::addTypeUI() {
    auto tab = make<flx::FlxUI>(Dynamic(), UI_typebox.get());
    // The menu matches a group to its tab by this name, so it must be spelled as in the tab
    // definition.
    tab->name = "Character Type";
    const std::pair<Ref<flx::FlxUICheckBox>*, std::pair<const char*, const char*>> boxes[] = {
        {&leftCheckbox, {"Left", "left"}},
        {&centerCheckbox, {"Center", "center"}},
        {&rightCheckbox, {"Right", "right"}}};
    double y = 20;
    for (const auto& [checkBox, names] : boxes) {
        // A copy of the side, captured by value, because the callback runs long after this loop
        // has ended.
        const std::string side = names.second;
        *checkBox =
            make<flx::FlxUICheckBox>(10, y, "", "", names.first, 100, std::vector<Dynamic>{}, [this, side] {
                if (record().isRecord()) record().set("dialogue_pos", side);
                // Runs even when the record could not be written, so the clicked box falls back to
                // what the record says.
                updateCharTypeBox();
            });
        tab->add(*checkBox);
        y += 40;
    }
    UI_typebox->addGroup(tab);
}

void DialogueCharacterEditorState::addCharacterUI() {
    auto tab = make<flx::FlxUI>(Dynamic(), UI_mainbox.get());
    tab->name = "Character";
    const Dynamic rec = record();
    imageInputText = make<flx::FlxUIInputText>(10, 30, 80, text(rec.get("image")), 8);
    // Each text input must be in this list, or its letters would also act as editor shortcuts
    // while it is being typed in.
    blockPressWhileTypingOn.push_back(imageInputText);
    const Dynamic position = rec.get("position");
    xStepper = make<flx::FlxUINumericStepper>(10, 80, 10, number(position.at(0)), -2000, 2000, 0);
    yStepper = make<flx::FlxUINumericStepper>(90, 80, 10, number(position.at(1)), -2000, 2000, 0);
    scaleStepper = make<flx::FlxUINumericStepper>(10, 130, 0.05, number(rec.get("scale")), 0.1, 10, 2);

    tab->add(label(10, 12, "Image file name:"));
    tab->add(label(10, 62, "Position Offset:"));
    tab->add(label(10, 112, "Scale:"));
    tab->add(imageInputText);
    tab->add(xStepper);
    tab->add(yStepper);
    tab->add(scaleStepper);
    // Typing a name only stores it in the record; the atlas is read when this button, or another
    // change that reloads the portrait, asks for it.
    tab->add(make<flx::FlxButton>(10, 190, "Reload Image", [this] { reloadCharacter(); }));
    tab->add(make<flx::FlxButton>(110, 190, "Load Character", [this] { loadCharacter(); }));
    tab->add(make<flx::FlxButton>(110, 160, "Save Character", [this] { saveCharacter(); }));
    UI_mainbox->addGroup(tab);
}

void DialogueCharacterEditorState::addAnimationsUI() {
    auto tab = make<flx::FlxUI>(Dynamic(), UI_mainbox.get());
    tab->name = "Animations";
    animationInputText = make<flx::FlxUIInputText>(15, 85, 80, "", 8);
    blockPressWhileTypingOn.push_back(animationInputText);
    loopInputText = make<flx::FlxUIInputText>(15, 120, 150, "", 8);
    blockPressWhileTypingOn.push_back(loopInputText);
    idleInputText = make<flx::FlxUIInputText>(15, 160, 150, "", 8);
    blockPressWhileTypingOn.push_back(idleInputText);
    animationDropDown =
        make<FlxUIDropDownMenuCustom>(10, 30, FlxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                      [this](const std::string& id) { selectAnimation(id); });

    tab->add(label(10, 12, "Animations:"));
    tab->add(label(15, 67, "Animation name:"));
    tab->add(label(15, 102, "Loop name on .XML file:"));
    tab->add(label(15, 142, "Idle/Finished name on .XML file:"));
    tab->add(animationInputText);
    tab->add(loopInputText);
    tab->add(idleInputText);
    tab->add(make<flx::FlxButton>(10, 190, "Add/Update", [this] { addOrUpdateAnimation(); }));
    tab->add(make<flx::FlxButton>(100, 190, "Remove", [this] { removeAnimation(); }));
    // Added after the inputs and buttons so that the opened list is drawn over them.
    tab->add(animationDropDown);
    UI_mainbox->addGroup(tab);
    reloadAnimationsDropDown();
}

// Rebuilds animationArray and the list from the record together, because the list's ids are
// indices into that array. With no expressions both get one blank entry, so the list is not empty.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
    animationArray.clear();
    for (const Dynamic& entry : record().get("animations").items())
        animationArray.push_back(text(entry.get("anim")));
    if (animationArray.empty()) animationArray.push_back("");
    animationDropDown->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(animationArray, true));
}

// Turns the list's id back into an index of animationArray and shows that expression in the
// ghosts, offset texts and inputs. An id that is no number, is out of range, or leads to a name
// without a loaded animation changes nothing.
void DialogueCharacterEditorState::selectAnimation(const std::string& id) {
    int index = -1;
    try {
        index = std::stoi(id);
    } catch (const std::exception&) {
        return;
    }
    if (index < 0 || index >= int(animationArray.size())) return;
    const std::string name = animationArray[std::size_t(index)];
    auto it = character->dialogueAnimations.find(name);
    if (it == character->dialogueAnimations.end()) return;
    ghostLoop->playAnim(name);
    ghostIdle->playAnim(name, true);
    curSelectedAnim = name;
    showOffsets(it->second);
    animationInputText->setText(text(it->second.get("anim")));
    loopInputText->setText(text(it->second.get("loop_name")));
    idleInputText->setText(text(it->second.get("idle_name")));
}

// Uses the trimmed name to choose between two cases: a name already loaded gets new atlas names
// and keeps its offsets, while a new one is appended with both offsets at [0,0].
void DialogueCharacterEditorState::addOrUpdateAnimation() {
    Dynamic& rec = record();
    if (!rec.isRecord()) return;
    const std::string name = trim(animationInputText->text());
    Dynamic anims = rec.get("animations");
    if (!anims.isArray()) {
        anims = Dynamic::array();
        // The new array goes into the record before it is filled; the local value and the stored
        // one are the same array, so the later push reaches the record.
        rec.set("animations", anims);
    }
    if (character->dialogueAnimations.count(name)) {
        // Each entry is a handle to the record's own data, so set writes through although the loop
        // variable is a copy. Only the first entry of that name is changed.
        for (Dynamic entry : anims.items()) {
            if (!entry.isRecord() || trim(text(entry.get("anim"))) != name) continue;
            entry.set("loop_name", loopInputText->text());
            entry.set("idle_name", idleInputText->text());
            break;
        }
        for (DialogueCharacter* s : {character.get(), ghostLoop.get(), ghostIdle.get()})
            s->reloadAnimations();
        // Reloading rebuilds the animations, so ghosts that show the edited expression are started
        // again to pick up its new frames.
        if (curSelectedAnim == name) {
            ghostLoop->playAnim(name);
            ghostIdle->playAnim(name, true);
        }
        return;
    }
    anims.push(Dynamic::record({{"anim", name},
                                {"loop_name", loopInputText->text()},
                                {"loop_offsets", Dynamic::array({0, 0})},
                                {"idle_name", idleInputText->text()},
                                {"idle_offsets", Dynamic::array({0, 0})}}));
    // Read before the list is rebuilt, so that adding an expression leaves the user's selection
    // where it was.
    const std::string lastSelected = animationDropDown->selectedLabel();
    for (DialogueCharacter* s : {character.get(), ghostLoop.get(), ghostIdle.get()}) s->reloadAnimations();
    reloadAnimationsDropDown();
    animationDropDown->set_selectedLabel(lastSelected);
}

// Removes the first expression whose trimmed name equals the typed one, which need not be the one
// selected in the list. No match leaves everything as it is.
void DialogueCharacterEditorState::removeAnimation() {
    Dynamic anims = record().get("animations");
    const std::string name = trim(animationInputText->text());
    for (int i = 0; i < anims.size(); ++i) {
        const Dynamic entry = anims.at(i);
        if (!entry.isRecord() || trim(text(entry.get("anim"))) != name) continue;
        const std::string lastSelected = animationDropDown->selectedLabel();
        // Removing shifts the later entries down by one, which does no harm here because the
        // method returns without going on with the loop.
        anims.removeAt(i);
        for (DialogueCharacter* s : {character.get(), ghostLoop.get(), ghostIdle.get()})
            s->reloadAnimations();
        reloadAnimationsDropDown();
        // When the expression selected in the list is the one removed, the ghosts move to the
        // first that remains; when none remains they are left alone.
        if (anims.size() > 0 && lastSelected == name) {
            const std::string first = text(anims.at(0).get("anim"));
            ghostLoop->playAnim(first);
            ghostIdle->playAnim(first, true);
        }
        animationDropDown->set_selectedLabel(lastSelected);
        animationInputText->setText("");
        loopInputText->setText("");
        idleInputText->setText("");
        return;
    }
}

// Writes one coordinate of "position", 0 for x and 1 for y. A value that is not a list is replaced
// by [0,0] and a short list is padded, so setting y to -30 on a record without a position stores
// [0,-30].
void DialogueCharacterEditorState::setPosition(int index, double value) {
    Dynamic& rec = record();
    if (!rec.isRecord()) return;
    Dynamic position = rec.get("position");
    if (!position.isArray()) {
        position = Dynamic::array({0, 0});
        rec.set("position", position);
    }
    while (position.size() < 2) position.push(0);
    position.setAt(index, value);
}

// Carries widget changes into the record. An image name is stored without a reload, while a step
// of scale, x or y is stored and shown at once.
void DialogueCharacterEditorState::getEvent(const std::string& id, flx::FlxBasic* sender, const Dynamic&,
                                            const std::vector<Dynamic>&) {
    if (id == flx::FlxUIInputText::CHANGE_EVENT) {
        if (sender == imageInputText.get() && record().isRecord())
            record().set("image", imageInputText->text());
    } else if (id == flx::FlxUINumericStepper::CHANGE_EVENT) {
        if (sender == scaleStepper.get()) {
            if (record().isRecord()) record().set("scale", scaleStepper->value());
        } else if (sender == xStepper.get()) {
            setPosition(0, xStepper->value());
        } else if (sender == yStepper.get()) {
            setPosition(1, yStepper->value());
        } else {
            // A stepper that is not one of the three leaves before the reload below.
            return;
        }
        reloadCharacter();
    }
}

void DialogueCharacterEditorState::refreshWidgets() {
    const Dynamic rec = record();
    const Dynamic position = rec.get("position");
    imageInputText->setText(text(rec.get("image")));
    xStepper->setValue(number(position.at(0)));
    yStepper->setValue(number(position.at(1)));
    scaleStepper->setValue(number(rec.get("scale")));
    const std::string side = text(rec.get("dialogue_pos"));
    // Set directly and not through updateCharTypeBox, which would reload the portrait a second
    // time after a load.
    leftCheckbox->setChecked(side == "left");
    centerCheckbox->setChecked(side == "center");
    rightCheckbox->setChecked(side == "right");
    reloadAnimationsDropDown();
    animationInputText->setText("");
    loopInputText->setText("");
    idleInputText->setText("");
}

void DialogueCharacterEditorState::loadCharacter() {
    EditorFileDialog::load(
        _file, this, [this](const auto& e) { onLoadComplete(e); }, [this](const auto& e) { onLoadCancel(e); },
        [this](const auto& e) { onLoadError(e); });
}

void DialogueCharacterEditorState::onLoadComplete(const flx::FileReference::Event& e) {
    // Takes its own reference to the chosen file before endLoad is given _file, so the file stays
    // alive while it is read below.
    Ref<flx::FileReference> chosen(e.target ? e.target : _file.get());
    EditorFileDialog::endLoad(_file);
    if (!chosen) return;
    Dynamic loaded = DialogueEditorState::readChosenFile(*chosen, *this);
    // A file that is not a portrait ends here, before the editor has changed anything, and the
    // current record stays in place.
    if (!EditorFileDialog::acceptsDialoguePortrait(loaded)) return;
    EditorFileDialog::traceLoaded(*chosen);
    DialogueCharacter::auditPortrait(loaded, chosen->path);
    // Only the portrait gets the new record at this point; reloadCharacter then passes it to the
    // ghosts, so it has to follow directly.
    character->jsonFile = loaded;
    reloadCharacter();
    updateTextBox();
    reloadText();
    // Widgets showing the old record would write stale values into this one.
    refreshWidgets();
}

void DialogueCharacterEditorState::onLoadCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Cancelled file loading.");
}

void DialogueCharacterEditorState::onLoadError(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Problem loading file");
}

void DialogueCharacterEditorState::saveCharacter() {
    // The text is made before the dialog opens, so edits made while it is open are not part of
    // this save.
    const std::string data = flx::Json::stringifyPretty(record());
    EditorFileDialog::save(
        _file, data, EditorFileDialog::portraitFileName(imageInputText->text()), this,
        [this](const auto& e) { onSaveComplete(e); }, [this](const auto& e) { onSaveCancel(e); },
        [this](const auto& e) { onSaveError(e); });
}

void DialogueCharacterEditorState::onSaveComplete(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void DialogueCharacterEditorState::onSaveCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void DialogueCharacterEditorState::onSaveError(const flx::FileReference::Event& e) {
    EditorFileDialog::endSave(_file);
    EditorFileDialog::reportSaveError(*this, e);
}

// Repairs the list inside the entry and returns a handle to that same list, so the caller's setAt
// changes the record. A missing list is created; [2.7] becomes [2,0].
Dynamic DialogueCharacterEditorState::integerOffsets(Dynamic& entry, const char* key) {
    Dynamic list = entry.get(key);
    if (!list.isArray()) {
        list = Dynamic::array();
        entry.set(key, list);
    }
    for (int i = 0; i < list.size(); ++i) {
        const double v = number(list.at(i));
        // The clamp keeps the value within what an int can hold, since converting a larger double
        // is undefined. A non-number counts as 0, and fractions are cut toward zero, so -2.7 gives
        // -2.
        list.setAt(i, int(std::trunc(std::clamp(v, -1e6, 1e6))));
    }
    while (list.size() < 2) list.push(0);
    return list;
}

void DialogueCharacterEditorState::update(double elapsed) {
    if (flx::FlxAnimation* anim = character->animation.curAnim) {
        // While the sentence is being typed a finished animation is restarted; once the text is
        // complete, the talking frames give way to the idle ones of the same expression.
        if (daText && daText->finishedText) {
            if (character->animationIsLoop()) character->playAnim(anim->name, true);
        } else if (anim->finished) {
            anim->play(true);
        }
    }

    const bool listOpen =
        animationDropDown && animationDropDown->dropPanel && animationDropDown->dropPanel->visible;
    // The guard comes first in the condition so that it runs every frame, even with the list open.
    // An open list also blocks the shortcuts, and then the sound keys are left as they are. A tab
    // change made meanwhile is not lost, since lastTab keeps the old name until a later frame gets
    // past this point.
    if (EditorTypingGuard::run(blockPressWhileTypingOn, this, true, EditorTypingGuard::Enter::ReleaseFocused,
                               nullptr, !listOpen) ||
        listOpen || !FlxG::keys) {
        MusicBeatState::update(elapsed);
        return;
    }
    flx::FlxKeyboard& keys = *FlxG::keys;
    const std::string tab = UI_mainbox->selected_tab_id();

    if (keys.justPressed(FlxKey::SPACE) && tab == "Character") {
        character->playAnim();
        updateTextBox();
        reloadText();
    }

    const bool shift = keys.pressed(FlxKey::SHIFT);
    const double speed = shift ? 1200 : 300;
    const int step = shift ? 10 : 1;
    // Shared by all the key groups below, each ordered x, y, x, y: the first two keys add and the
    // last two subtract, and i % 2 gives the axis.
    const int factors[] = {1, 1, -1, -1};

    const int viewKeys[] = {FlxKey::J, FlxKey::I, FlxKey::L, FlxKey::K};
    for (int i = 0; i < 4; ++i) {
        if (!keys.pressed(viewKeys[i])) continue;
        // The groups move and the camera stays, so J, which looks left, pushes the picture right.
        // At 0.02 seconds a frame that is 6 pixels, or 24 with Shift.
        if (i % 2 == 0)
            mainGroup->x += factors[i] * speed * elapsed;
        else
            mainGroup->y += factors[i] * speed * elapsed;
    }

    // The count check matters because indexing the table with an unknown name would insert an
    // empty entry.
    if (tab == "Animations" && !curSelectedAnim.empty() &&
        character->dialogueAnimations.count(curSelectedAnim)) {
        Dynamic entry = character->dialogueAnimations[curSelectedAnim];
        const int loopKeys[] = {FlxKey::A, FlxKey::W, FlxKey::D, FlxKey::S};
        const int idleKeys[] = {FlxKey::LEFT, FlxKey::UP, FlxKey::RIGHT, FlxKey::DOWN};
        bool moved = false;
        for (const auto& [keyGroup, key] :
             {std::pair{loopKeys, "loop_offsets"}, std::pair{idleKeys, "idle_offsets"}}) {
            for (int i = 0; i < 4; ++i) {
                if (!keys.justPressed(keyGroup[i])) continue;
                Dynamic list = integerOffsets(entry, key);
                // Shift+W on [3,0] has i = 1, so index 1 gains 10 and the list becomes [3,10]. A
                // sprite's offset is subtracted when it is drawn, so adding moves it left or up.
                list.setAt(i % 2, list.at(i % 2).asInt() + factors[i] * step);
                moved = true;
            }
        }
        if (moved) {
            showOffsets(entry);
            const Dynamic loop = entry.get("loop_offsets"), idle = entry.get("idle_offsets");
            // Applied straight to the ghosts, so the shift shows at once without restarting their
            // animations.
            ghostLoop->offset.set(number(loop.at(0)), number(loop.at(1)));
            ghostIdle->offset.set(number(idle.at(0)), number(idle.at(1)));
        }
    }

    // The step is proportional to the current zoom, so zooming feels even: 0.5 at 0.02 seconds
    // becomes 0.49. The limits keep the zoom between 0.1 and 1.
    if (keys.pressed(FlxKey::Q) && camGame->zoom > 0.1)
        camGame->zoom = std::max(0.1, camGame->zoom - elapsed * camGame->zoom);
    if (keys.pressed(FlxKey::E) && camGame->zoom < 1)
        camGame->zoom = std::min(1.0, camGame->zoom + elapsed * camGame->zoom);

    if (keys.justPressed(FlxKey::H)) {
        if (tab == "Animations") {
            // Steps through 0, both ghosts at 0.6; 1, only the idle one at full alpha; and 2, only
            // the talking one at full alpha.
            currentGhosts = (currentGhosts + 1) % 3;
            ghostLoop->visible = currentGhosts != 1;
            ghostIdle->visible = currentGhosts != 2;
            ghostLoop->alpha = currentGhosts == 2 ? 1 : 0.6;
            ghostIdle->alpha = currentGhosts == 1 ? 1 : 0.6;
        } else {
            hudGroup->visible = !hudGroup->visible;
        }
    }
    if (keys.justPressed(FlxKey::R)) {
        camGame->zoom = 1;
        mainGroup->x = 0;
        mainGroup->y = 0;
        // This undoes H but not the tab's fade, which works through alpha, so the bubble stays
        // unseen on the "Animations" tab.
        hudGroup->visible = true;
    }

    // Runs once per change of the main menu's tab. "Animations" fades out portrait and bubble in
    // favour of the ghosts and offset texts; going back reverses that and restarts the portrait
    // and the sentence.
    if (tab != lastTab) {
        if (tab == "Animations") {
            hudGroup->alpha = 0;
            mainGroup->alpha = 0;
            ghostLoop->alpha = 0.6;
            ghostIdle->alpha = 0.6;
            tipText->setText(TIP_TEXT_OFFSET);
            offsetLoopText->visible = true;
            offsetIdleText->visible = true;
        } else {
            hudGroup->alpha = 1;
            mainGroup->alpha = 1;
            ghostLoop->alpha = 0;
            ghostIdle->alpha = 0;
            tipText->setText(TIP_TEXT_MAIN);
            offsetLoopText->visible = false;
            offsetIdleText->visible = false;
            character->playAnim();
            updateTextBox();
            reloadText();
        }
        lastTab = tab;
        currentGhosts = 0;
    }

    // There is no return here, so the rest of this frame still runs after the switch is requested.
    if (keys.justPressed(FlxKey::ESCAPE)) {
        MusicBeatState::switchState(make<MasterEditorMenu>());
        if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1);
    }

    // Done after the pan above, so ghosts and bubble follow the portrait in the same frame and do
    // not trail one behind.
    ghostLoop->x = ghostIdle->x = character->x;
    ghostLoop->y = ghostIdle->y = character->y;
    hudGroup->x = mainGroup->x;
    hudGroup->y = mainGroup->y;
    MusicBeatState::update(elapsed);
}

// Registers members under string names for access by name. Static fields are passed by address, so
// a write through the registered name changes the very strings that reloadText and update read.
FLX_CLASS(DialogueCharacterEditorState, MusicBeatState) {
    staticField("DEFAULT_TEXT", &DialogueCharacterEditorState::DEFAULT_TEXT);
    staticField("TIP_TEXT_MAIN", &DialogueCharacterEditorState::TIP_TEXT_MAIN);
    staticField("TIP_TEXT_OFFSET", &DialogueCharacterEditorState::TIP_TEXT_OFFSET);
    field("box", &DialogueCharacterEditorState::box);
    field("daText", &DialogueCharacterEditorState::daText);
    field("tipText", &DialogueCharacterEditorState::tipText);
    field("camGame", &DialogueCharacterEditorState::camGame);
    field("camOther", &DialogueCharacterEditorState::camOther);
    field("mainGroup", &DialogueCharacterEditorState::mainGroup);
    field("hudGroup", &DialogueCharacterEditorState::hudGroup);
    field("character", &DialogueCharacterEditorState::character);
    field("ghostLoop", &DialogueCharacterEditorState::ghostLoop);
    field("ghostIdle", &DialogueCharacterEditorState::ghostIdle);
    field("curSelectedAnim", &DialogueCharacterEditorState::curSelectedAnim);
    field("animationArray", &DialogueCharacterEditorState::animationArray);
    field("currentGhosts", &DialogueCharacterEditorState::currentGhosts);
    field("lastTab", &DialogueCharacterEditorState::lastTab);
    method("reloadCharacter", &DialogueCharacterEditorState::reloadCharacter);
    method("reloadText", &DialogueCharacterEditorState::reloadText);
    method("updateTextBox", &DialogueCharacterEditorState::updateTextBox);
    method("updateCharTypeBox", &DialogueCharacterEditorState::updateCharTypeBox);
    method("reloadAnimationsDropDown", &DialogueCharacterEditorState::reloadAnimationsDropDown);
    method("loadCharacter", &DialogueCharacterEditorState::loadCharacter);
    method("saveCharacter", &DialogueCharacterEditorState::saveCharacter);
    constructor<>();
}

void DialogueCharacterEditorState::destroy() {
    _file = nullptr;
    MusicBeatState::destroy();
}
