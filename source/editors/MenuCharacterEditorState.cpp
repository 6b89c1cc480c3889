/*
 * Edits one story-menu character record while showing it in one of three slots. characterFile is
 * the single source: text fields, the stepper, arrow keys and a loaded file write to it, and
 * reloadSelectedCharacter() rebuilds the chosen slot's sprite from it. The slot number
 * curTypeSelected links the checkboxes, the group's members and defaultCharacters, so all three
 * must keep the same order. Loading and saving go through a dialog held in _file, whose answers
 * arrive later in the listeners.
 */
#include "editors/MenuCharacterEditorState.hpp"

#include <cmath>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxUI.hpp"

namespace {

using flx::Dynamic;
using flx::FileReference;

// Null becomes empty text and a value that is not a string is converted, so a loaded record with a
// missing or odd field can still fill the inputs.
std::string textOf(const Dynamic& v) {
    if (v.isNull()) return "";
    return v.isString() ? v.str() : v.asString();
}

// A whole number stays an int in the file; anything else as it is.
Dynamic number(double v) {
    // 3.0 becomes 3 and 0.05 stays a fraction. The bound keeps the cast within int, whose largest
    // value is 2147483647.
    if (v == std::floor(v) && std::abs(v) < 2e9) return Dynamic(static_cast<int>(v));
    return Dynamic(v);
}

std::string numberText(double v) {
    return number(v).asString();
}

flx::Ref<flx::FlxText> caption(double x, double y, const std::string& text) {
    return flx::make<flx::FlxText>(x, y, 0, text);
}

// A load that failed, said at the foot of the editor for a few seconds.
void showMessage(flx::FlxState& editor, const std::string& text) {
    auto message = flx::make<flx::FlxText>(20, 0, flx::FlxG::width - 40, text, 16);
    message->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    message->scrollFactor.set(0, 0);
    // Placed after the format is set, since the height depends on the font and on how the text
    // wraps.
    message->y = flx::FlxG::height - message->height - 20;
    editor.add(message);
    // The timer's callback holds the editor by reference, so it still exists after 5 seconds even
    // if another state has been opened meanwhile.
    flx::Ref<flx::FlxState> owner(&editor);
    flx::make<flx::FlxTimer>()->start(5, [owner, message](flx::FlxTimer*) {
        owner->remove(message);
        message->destroy();
    });
}

}  // namespace

// The order is that of the types: 0 opponent, 1 boyfriend, 2 girlfriend.
MenuCharacterEditorState::MenuCharacterEditorState() : defaultCharacters{"dad", "bf", "gf"} {}

// The order matters: the record must exist before addEditorBox() fills the inputs from it, and the
// slots, the offset text and the boxes must exist before updateCharTypeBox() touches them.
void MenuCharacterEditorState::create() {
    const double W = flx::FlxG::width;
    characterFile = Dynamic::record({
        {"idle_anim", "M Dad Idle"},
        {"image", "Menu_Dad"},
        {"position", Dynamic::array({0, 0})},
        {"scale", 1},
        {"confirm_anim", "M Dad Idle"},
    });
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + textOf(characterFile.get("image")));

    grpWeekCharacters = flx::make<flx::FlxTypedGroup<MenuCharacter>>();
    for (int i = 0; i < 3; ++i) {
        // On a screen 1280 wide the slots stand at x 170, 490 and 810.
        auto weekCharacterThing =
            flx::make<MenuCharacter>(W * 0.25 * (1 + i) - 150, defaultCharacters[static_cast<std::size_t>(i)]);
        weekCharacterThing->y += 70;
        // This exact value also marks a slot that is not being edited; updateCharacters() compares
        // against it, so the two places must change together.
        weekCharacterThing->alpha = 0.2;
        grpWeekCharacters->add(weekCharacterThing);
    }

    auto band = flx::make<flx::FlxSprite>(0, 56);
    band->makeGraphic(static_cast<int>(W), 386, 0xFFF9CF51);
    // The band is added before the characters so that they are drawn on top of it.
    add(band);
    add(grpWeekCharacters);

    txtOffsets = flx::make<flx::FlxText>(20, 10, 0, "[0, 0]", 32);
    txtOffsets->setFormat("VCR OSD Mono", 32, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER);
    txtOffsets->alpha = 0.7;
    add(txtOffsets);

    auto tipText = flx::make<flx::FlxText>(
        0, 540, W,
        "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\nSpace - Play \"Start Press\" animation "
        "(Boyfriend Character Type)",
        16);
    tipText->setFormat(Paths::font("vcr.ttf"), 16, flx::FlxColors::WHITE, flx::FlxTextAlign::CENTER);
    tipText->scrollFactor.set(0, 0);
    add(tipText);

    addEditorBox();
    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = true;
    updateCharTypeBox();
    MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
    const double W = flx::FlxG::width, H = flx::FlxG::height;

    UI_typebox = flx::make<flx::FlxUITabMenu>(nullptr, std::vector<flx::Ref<flx::FlxUIButton>>{},
                                              std::vector<flx::FlxUITabDef>{{"Character Type", "Character Type"}},
                                              flx::FlxPoint(), true);
    UI_typebox->resize(120, 180);
    UI_typebox->x = 100;
    // Leaves 50 under the box: on a screen 720 high it starts at 490 and ends at 670.
    UI_typebox->y = H - 180 - 50;
    UI_typebox->scrollFactor.set(0, 0);
    addTypeUI();
    add(UI_typebox);

    UI_mainbox = flx::make<flx::FlxUITabMenu>(nullptr, std::vector<flx::Ref<flx::FlxUIButton>>{},
                                              std::vector<flx::FlxUITabDef>{{"Character", "Character"}},
                                              flx::FlxPoint(), true);
    UI_mainbox->resize(240, 180);
    UI_mainbox->x = W - 240 - 100;
    UI_mainbox->y = H - 180 - 50;
    UI_mainbox->scrollFactor.set(0, 0);
    addCharacterUI();
    add(UI_mainbox);

    auto loadButton = flx::make<flx::FlxButton>(0, 480, "Load Character", [this] { loadCharacter(); });
    loadButton->screenCenter(flx::FlxAxes::X);
    // Centred first and then moved 60 left; the save button moves 60 right, so the pair stays
    // centred.
    loadButton->x -= 60;
    add(loadButton);

    auto saveButton = flx::make<flx::FlxButton>(0, 480, "Save Character", [this] { saveCharacter(); });
    saveButton->screenCenter(flx::FlxAxes::X);
    saveButton->x += 60;
    add(saveButton);
}

void MenuCharacterEditorState::addTypeUI() {
    auto tab_group = flx::make<flx::FlxUI>(Dynamic(), UI_typebox.get());
    // The tab menu matches a group to its tab by this name, so it must equal the one in the tab's
    // definition.
    tab_group->name = "Character Type";

    auto typeBox = [this](double y, const char* label, int type) {
        auto box = flx::make<flx::FlxUICheckBox>(10, y, "", "", label, 100);
        // Makes the three boxes act as radio buttons: whatever the click did to this box,
        // updateCharTypeBox() sets all three anew, so clicking the checked one leaves it checked.
        box->callback = [this, type] {
            curTypeSelected = type;
            updateCharTypeBox();
        };
        return box;
    };
    opponentCheckbox = typeBox(20, "Opponent", 0);
    boyfriendCheckbox = typeBox(opponentCheckbox->y + 40, "Boyfriend", 1);
    girlfriendCheckbox = typeBox(boyfriendCheckbox->y + 40, "Girlfriend", 2);

    tab_group->add(opponentCheckbox);
    tab_group->add(boyfriendCheckbox);
    tab_group->add(girlfriendCheckbox);
    UI_typebox->addGroup(tab_group);
}

void MenuCharacterEditorState::addCharacterUI() {
    auto tab_group = flx::make<flx::FlxUI>(Dynamic(), UI_mainbox.get());
    tab_group->name = "Character";

    imageInputText = flx::make<flx::FlxUIInputText>(10, 20, 80, textOf(characterFile.get("image")), 8);
    // Listed for the typing guard in update(), so that arrows, Space and Escape are not taken as
    // shortcuts while this field is being typed in.
    blockPressWhileTypingOn.push_back(imageInputText);
    // Each y builds on the field above: 20, 55 and 90, with the reload button at 120.
    idleInputText =
        flx::make<flx::FlxUIInputText>(10, imageInputText->y + 35, 100, textOf(characterFile.get("idle_anim")), 8);
    blockPressWhileTypingOn.push_back(idleInputText);
    confirmInputText = flx::make<flx::FlxUIInputText>(10, idleInputText->y + 35, 100,
                                                      textOf(characterFile.get("confirm_anim")), 8);
    blockPressWhileTypingOn.push_back(confirmInputText);

    auto reloadImageButton = flx::make<flx::FlxButton>(10, confirmInputText->y + 30, "Reload Char",
                                                       [this] { reloadSelectedCharacter(); });

    // Steps of 0.05 from a starting value of 1, held between 0.1 and 30 and shown with two
    // decimals.
    scaleStepper = flx::make<flx::FlxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

    // Kept as a member because reloadSelectedCharacter() hides it, with its input, for types other
    // than the boyfriend.
    confirmDescText = caption(10, confirmInputText->y - 18, "Start Press animation on the .XML:");
    tab_group->add(caption(10, imageInputText->y - 18, "Image file name:"));
    tab_group->add(caption(10, idleInputText->y - 18, "Idle animation on the .XML:"));
    tab_group->add(caption(scaleStepper->x, scaleStepper->y - 18, "Scale:"));
    tab_group->add(reloadImageButton);
    tab_group->add(confirmDescText);
    tab_group->add(imageInputText);
    tab_group->add(idleInputText);
    tab_group->add(confirmInputText);
    tab_group->add(scaleStepper);
    UI_mainbox->addGroup(tab_group);
}

// Brings the boxes in line with curTypeSelected, then the slots.
void MenuCharacterEditorState::updateCharTypeBox() {
    opponentCheckbox->setChecked(false);
    boyfriendCheckbox->setChecked(false);
    girlfriendCheckbox->setChecked(false);
    switch (curTypeSelected) {
        case 0: opponentCheckbox->setChecked(true); break;
        case 1: boyfriendCheckbox->setChecked(true); break;
        case 2: girlfriendCheckbox->setChecked(true); break;
    }
    updateCharacters();
}

// First gives each slot its default character, then lets reloadSelectedCharacter() put the edited
// record over the chosen one.
void MenuCharacterEditorState::updateCharacters() {
    for (int i = 0; i < 3 && i < grpWeekCharacters->length(); ++i) {
        auto& slot = grpWeekCharacters->members[static_cast<std::size_t>(i)];
        if (!slot) continue;
        // A slot the edited file has left goes back to its own character,
        // faded, so only the chosen type shows the file.
        if (i != curTypeSelected && slot->alpha != 0.2) {
            // Forgets the character name before changeCharacter() is asked for the same default
            // the slot was created with.
            slot->character.reset();
            slot->alpha = 0.2;
        }
        slot->changeCharacter(defaultCharacters[static_cast<std::size_t>(i)]);
    }
    reloadSelectedCharacter();
}

// Rebuilds the chosen slot from the record. Frames come first, as animations are looked up by
// prefix among them, then scale and hitbox, and the offset last. A type outside the group leaves
// everything untouched.
void MenuCharacterEditorState::reloadSelectedCharacter() {
    if (curTypeSelected < 0 || curTypeSelected >= grpWeekCharacters->length()) return;
    MenuCharacter* s = grpWeekCharacters->members[static_cast<std::size_t>(curTypeSelected)].get();
    if (!s) return;

    s->alpha = 1;
    const std::string image = textOf(characterFile.get("image"));
    if (const auto why = flx::AssetPath::problem("menucharacters/" + image)) {
        // A name that would leave images/: shown as a missing image is.
        FLX_TRACE("Menu character image \"" << image << "\" refused: " << *why);
        s->setFrames(nullptr);
    } else {
        s->setFrames(Paths::getSparrowAtlas("menucharacters/" + image));
    }
    s->animation.addByPrefix("idle", textOf(characterFile.get("idle_anim")), 24, true);
    // Only the boyfriend has this animation. It does not loop, so it can finish and let update()
    // return to idle.
    if (curTypeSelected == 1)
        s->animation.addByPrefix("confirm", textOf(characterFile.get("confirm_anim")), 24, false);

    // The scale the story menu will show, 1 included (a slot rebuilt after
    // another scale does not keep that one).
    const double scale = MenuCharacter::scaleOf(characterFile, recordSource);
    s->scale.set(scale, scale);
    // Flixel's updateHitbox() also resets the sprite's offset, so updateOffset() has to come after
    // it.
    s->updateHitbox();

    s->animation.play("idle");
    confirmDescText->visible = curTypeSelected == 1;
    confirmInputText->visible = curTypeSelected == 1;
    updateOffset();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + image);
}

// Applies the record's position as the sprite's offset and shows it, for example as "[10,-5]".
// Flixel subtracts the offset when drawing, so a positive x moves the picture left.
void MenuCharacterEditorState::updateOffset() {
    const flx::FlxPoint pos = MenuCharacter::positionOf(characterFile, recordSource);
    if (curTypeSelected >= 0 && curTypeSelected < grpWeekCharacters->length())
        if (auto& s = grpWeekCharacters->members[static_cast<std::size_t>(curTypeSelected)])
            s->offset.set(pos.x, pos.y);
    txtOffsets->setText("[" + numberText(pos.x) + "," + numberText(pos.y) + "]");
}

// Text changes only go into the record; the sprite follows when "Reload Char" is pressed, so
// half-typed image names are not looked up. A scale change rebuilds it at once.
void MenuCharacterEditorState::getEvent(const std::string& name, flx::FlxBasic* sender, const Dynamic&,
                                        const std::vector<Dynamic>&) {
    if (name == flx::FlxUIInputText::CHANGE_EVENT) {
        // The event name is shared by all text inputs, so the sender's identity decides which
        // field is written.
        auto* input = dynamic_cast<flx::FlxUIInputText*>(sender);
        if (!input) return;
        if (input == imageInputText.get())
            characterFile.set("image", input->text());
        else if (input == idleInputText.get())
            characterFile.set("idle_anim", input->text());
        else if (input == confirmInputText.get())
            characterFile.set("confirm_anim", input->text());
    } else if (name == flx::FlxUINumericStepper::CHANGE_EVENT && sender == scaleStepper.get()) {
        characterFile.set("scale", number(scaleStepper->value()));
        reloadSelectedCharacter();
    }
}

void MenuCharacterEditorState::update(double elapsed) {
    // While the guard reports a field in use, the shortcuts below are skipped, but the animation
    // check and the base update still run.
    if (!EditorTypingGuard::run(blockPressWhileTypingOn, this, false)) {
        flx::FlxKeyboard* keys = flx::FlxG::keys;
        if (keys && keys->justPressed(flx::FlxKey::ESCAPE)) {
            if (flx::FlxG::mouse) flx::FlxG::mouse->visible = false;
            MusicBeatState::switchState(flx::make<MasterEditorMenu>());
            if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("fmenu_variation_0"));
        }

        if (keys) {
            const double shiftMult = keys->pressed(flx::FlxKey::SHIFT) ? 10 : 1;
            double dx = 0, dy = 0;
            // Left raises x because the offset is subtracted: from [0, 0], Shift and Left give
            // [10, 0] and the picture moves 10 to the left. Opposite keys pressed together cancel
            // out.
            if (keys->justPressed(flx::FlxKey::LEFT)) dx += shiftMult;
            if (keys->justPressed(flx::FlxKey::RIGHT)) dx -= shiftMult;
            if (keys->justPressed(flx::FlxKey::UP)) dy += shiftMult;
            if (keys->justPressed(flx::FlxKey::DOWN)) dy -= shiftMult;
            if (dx != 0 || dy != 0) {
                // An offset the file lacks (or holds as something else) starts from [0, 0].
                const flx::FlxPoint pos = MenuCharacter::positionOf(characterFile, recordSource);
                Dynamic position = characterFile.get("position");
                if (!position.isArray()) {
                    // The new array is put into the record before it is filled; the writes below
                    // reach the record through this shared value.
                    position = Dynamic::array();
                    characterFile.set("position", position);
                }
                position.setAt(0, number(pos.x + dx));
                position.setAt(1, number(pos.y + dy));
                updateOffset();
            }

            if (keys->justPressed(flx::FlxKey::SPACE) && curTypeSelected == 1)
                if (auto& s = grpWeekCharacters->members[static_cast<std::size_t>(curTypeSelected)])
                    s->animation.play("confirm", true);
        }
    }

    // Returns the boyfriend slot to idle once its confirm animation has ended, whichever type is
    // selected now.
    if (grpWeekCharacters->length() > 1)
        if (auto& player = grpWeekCharacters->members[1])
            if (player->animation.name() == "confirm" && player->animation.finished())
                player->animation.play("idle", true);

    MusicBeatState::update(elapsed);
}

// ---------------------------------------------------------------- files

void MenuCharacterEditorState::loadCharacter() {
    // Returns before the user has chosen; one of the three listeners carries on, and each of them
    // lets go of _file through endLoad().
    EditorFileDialog::load(
        _file, this, [this](const FileReference::Event& e) { onLoadComplete(e); },
        [this](const FileReference::Event& e) { onLoadCancel(e); },
        [this](const FileReference::Event& e) { onLoadError(e); });
}

// Replaces the record only after the file has been read, parsed and accepted. Every earlier return
// leaves the edited character as it was.
void MenuCharacterEditorState::onLoadComplete(const FileReference::Event&) {
    if (!_file) return;
    // A second reference, because endLoad() sets _file to null while the path and name are still
    // needed.
    const flx::Ref<FileReference> file = _file;
    EditorFileDialog::endLoad(_file);
    if (file->path.empty()) return;

    const std::optional<std::string> text = flx::FileSystem::getContent(file->path);
    if (!text) {
        FLX_TRACE("Could not read the file " << file->path);
        showMessage(*this, "Could not read the file " + file->path);
        return;
    }
    Dynamic loaded;
    try {
        loaded = flx::Json::parse(*text, file->path);
    } catch (const flx::JsonError& e) {
        // The character being edited stays as it was.
        FLX_TRACE("Could not load the menu character: " << e.what());
        showMessage(*this, std::string("Could not load the menu character: ") + e.what());
        return;
    }
    // Valid JSON is not enough: without both idle_anim and confirm_anim the file is ignored, with
    // no message on screen.
    if (!EditorFileDialog::acceptsMenuCharacter(loaded)) return;

    EditorFileDialog::traceLoaded(*file);
    // The record and its source change together and before the reload, which passes both to
    // scaleOf() and positionOf().
    characterFile = loaded;
    recordSource = file->path;
    reloadSelectedCharacter();
    imageInputText->setText(textOf(characterFile.get("image")));
    idleInputText->setText(textOf(characterFile.get("idle_anim")));
    confirmInputText->setText(textOf(characterFile.get("confirm_anim")));
    // Takes the scale as scaleOf() reads it, the same value the sprite was just given, not the raw
    // field.
    scaleStepper->setValue(MenuCharacter::scaleOf(characterFile, recordSource));
    updateOffset();
}

void MenuCharacterEditorState::onLoadCancel(const FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Cancelled file loading.");
}

void MenuCharacterEditorState::onLoadError(const FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Problem loading file");
}

// Writes the record, not the inputs; the image input only supplies the proposed name, taken from
// its last "_" piece, which for "Menu_Dad" is the "Dad" part.
void MenuCharacterEditorState::saveCharacter() {
    const std::string data = flx::Json::stringifyPretty(characterFile);
    EditorFileDialog::save(
        _file, data, EditorFileDialog::menuCharacterFileName(imageInputText->text()), this,
        [this](const FileReference::Event& e) { onSaveComplete(e); },
        [this](const FileReference::Event& e) { onSaveCancel(e); },
        [this](const FileReference::Event& e) { onSaveError(e); });
}

void MenuCharacterEditorState::onSaveComplete(const FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void MenuCharacterEditorState::onSaveCancel(const FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

// The record is untouched and _file is free again, so the user can simply save once more.
void MenuCharacterEditorState::onSaveError(const FileReference::Event& event) {
    EditorFileDialog::endSave(_file);
    EditorFileDialog::reportSaveError(*this, event);
}

FLX_CLASS(MenuCharacterEditorState, MusicBeatState) {
    field("grpWeekCharacters", &MenuCharacterEditorState::grpWeekCharacters);
    // Replacing the record by name does not redraw anything; reloadSelectedCharacter() has to be
    // called afterwards.
    field("characterFile", &MenuCharacterEditorState::characterFile);
    field("txtOffsets", &MenuCharacterEditorState::txtOffsets);
    field("defaultCharacters", &MenuCharacterEditorState::defaultCharacters);
    field("curTypeSelected", &MenuCharacterEditorState::curTypeSelected);
    method("updateCharTypeBox", &MenuCharacterEditorState::updateCharTypeBox);
    method("updateCharacters", &MenuCharacterEditorState::updateCharacters);
    method("reloadSelectedCharacter", &MenuCharacterEditorState::reloadSelectedCharacter);
    method("updateOffset", &MenuCharacterEditorState::updateOffset);
    constructor<>();
}

void MenuCharacterEditorState::destroy() {
    // Lets go of a dialog that may still be open, since its listeners capture this editor.
    _file = nullptr;
    MusicBeatState::destroy();
}
