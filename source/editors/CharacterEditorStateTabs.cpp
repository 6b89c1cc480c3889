// The character editor's Settings, Character and Animations tabs: their
// widgets, events and reloads, and the ghost.
#include "editors/CharacterEditorState.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "editors/CharacterEditorStateHelpers.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "objects/BGSprite.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "ui/FlxUI.hpp"

using flx::Dynamic;
using flx::make;
using flx::Ref;
namespace FlxKey = flx::FlxKey;

using namespace CharacterEditorStateHelpers;

namespace {

// Packs three channels into 0xAARRGGBB with full alpha, so (49, 176, 209) becomes 0xFF31B0D1. Each
// channel is clamped first, because a value above 255 would spill into the bits of its neighbour.
flx::FlxColor opaque(int r, int g, int b) {
    auto c = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// "1,2,3": only with a comma, and only pieces that are whole numbers of 0 or more.
std::vector<int> parseIndices(const std::string& text) {
    // Returns an empty string for blank text; without that test, npos would be passed to substr as
    // a start and throw.
    auto trim = [](const std::string& s) {
        std::size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    };
    std::vector<std::string> pieces;
    const std::string all = trim(text);
    std::size_t start = 0;
    for (std::size_t c; (c = all.find(',', start)) != std::string::npos; start = c + 1)
        pieces.push_back(all.substr(start, c - start));
    // The text after the last comma, or the whole text when there is none, so there is at least
    // one piece here.
    pieces.push_back(all.substr(start));
    std::vector<int> out;
    // One piece means no comma was typed: "7" gives an empty list, while "7," gives {7}. An empty
    // list makes addAnimation use every frame of the prefix.
    if (pieces.size() < 2) return out;
    for (const std::string& raw : pieces) {
        const std::string p = trim(raw);
        // Bad pieces are dropped one by one, not the whole list: "1, x,3" gives {1, 3}. The
        // nine-digit limit keeps std::stoi inside the range of int, so it cannot throw, and the
        // digit test also rejects signs.
        if (p.empty() || p.size() > 9 || p.find_first_not_of("0123456789") != std::string::npos) continue;
        out.push_back(std::stoi(p));
    }
    return out;
}

// Takes the position of the widget it captions and sits 18 pixels above it, so callers pass the
// widget's own x and y.
Ref<flx::FlxText> label(double x, double y, const std::string& text) {
    return make<flx::FlxText>(x, y - 18, 0, text);
}

}  // namespace

// Builds the tab inside UI_box, which must exist by now, and takes its starting state from daAnim.
void CharacterEditorState::addSettingsUI() {
    auto tab_group = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group->name = "Settings";

    auto charLabel = make<flx::FlxText>(10, 12, 0, "Character:");

    check_player = make<flx::FlxUICheckBox>(10, 60, "", "", "Playable Character", 100);
    // The name alone decides the first guess: "bf-car" starts ticked, "dad" does not.
    // onCharacterChosen uses the same test.
    check_player->setChecked(daAnim.starts_with("bf"));
    check_player->callback = [this] { onPlayableClicked(); };

    auto reloadCharacter = make<flx::FlxButton>(140, 30, "Reload Char", [this] { onReloadChar(); });

    // Starts with one blank placeholder item. reloadCharacterDropDown writes into this widget, so
    // it has to be made before that call fills it.
    charDropDown =
        make<FlxUIDropDownMenuCustom>(10, 30, FlxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                      [this](const std::string& id) { onCharacterChosen(id); });
    charDropDown->set_selectedLabel(daAnim);
    reloadCharacterDropDown();

    tab_group->add(charLabel);
    tab_group->add(check_player);
    tab_group->add(reloadCharacter);
    tab_group->add(charDropDown);
    UI_box->addGroup(tab_group);
}

// Reads char_ and leHealthIcon for starting values, so both must exist first. Most positions are
// chained from earlier widgets: the image input at y 30 puts the icon input at 65, the sing
// duration at 110 and the scale at 150. Moving one widget moves those derived from it.
void CharacterEditorState::addCharacterUI() {
    auto tab_group = make<flx::FlxUI>(Dynamic(), UI_characterbox.get());
    tab_group->name = "Character";

    imageInputText = make<flx::FlxUIInputText>(15, 30, 200, "characters/BOYFRIEND", 8);
    auto reloadImage = make<flx::FlxButton>(imageInputText->x + 210, imageInputText->y - 3, "Reload Image",
                                            [this] { onReloadImage(); });

    healthIconInputText =
        make<flx::FlxUIInputText>(15, imageInputText->y + 35, 75, leHealthIcon->getCharacter(), 8);

    // This stepper and the scale stepper start at fixed values (4 and 1), not at the character's.
    // reloadCharacterOptions copies singDuration and jsonScale into them.
    singDurationStepper = make<flx::FlxUINumericStepper>(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
    scaleStepper = make<flx::FlxUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);

    flipXCheckBox =
        make<flx::FlxUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, "", "", "Flip X", 50);
    // The box shows the flip as stored in the file. A playable character is drawn with the
    // opposite flip, so that inversion is undone here: a player drawn with flipX false shows a
    // ticked box.
    flipXCheckBox->setChecked(char_->isPlayer ? !char_->flipX : char_->flipX);
    flipXCheckBox->callback = [this] { onFlipXClicked(); };

    noAntialiasingCheckBox =
        make<flx::FlxUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, "", "", "No Antialiasing", 80);
    noAntialiasingCheckBox->setChecked(char_->noAntialiasing);
    noAntialiasingCheckBox->callback = [this] { onNoAntialiasingClicked(); };

    // at() reads a missing entry as 0, so a character with a short position list still gets usable
    // steppers.
    positionXStepper = make<flx::FlxUINumericStepper>(flipXCheckBox->x + 110, flipXCheckBox->y, 10,
                                                      at(char_->positionArray, 0), -9000, 9000, 0);
    positionYStepper = make<flx::FlxUINumericStepper>(positionXStepper->x + 60, positionXStepper->y, 10,
                                                      at(char_->positionArray, 1), -9000, 9000, 0);
    positionCameraXStepper = make<flx::FlxUINumericStepper>(positionXStepper->x, positionXStepper->y + 40, 10,
                                                            at(char_->cameraPosition, 0), -9000, 9000, 0);
    positionCameraYStepper = make<flx::FlxUINumericStepper>(positionYStepper->x, positionYStepper->y + 40, 10,
                                                            at(char_->cameraPosition, 1), -9000, 9000, 0);

    auto saveCharacterButton = make<flx::FlxButton>(reloadImage->x, noAntialiasingCheckBox->y + 40,
                                                    "Save Character", [this] { saveCharacter(); });

    // A colour list with fewer than three entries reads as 0 for the missing channels.
    auto color = [this](std::size_t i) {
        return i < char_->healthColorArray.size() ? char_->healthColorArray[i] : 0;
    };
    healthColorStepperR = make<flx::FlxUINumericStepper>(singDurationStepper->x, saveCharacterButton->y, 20,
                                                         color(0), 0, 255, 0);
    healthColorStepperG = make<flx::FlxUINumericStepper>(singDurationStepper->x + 65, saveCharacterButton->y,
                                                         20, color(1), 0, 255, 0);
    healthColorStepperB = make<flx::FlxUINumericStepper>(singDurationStepper->x + 130, saveCharacterButton->y,
                                                         20, color(2), 0, 255, 0);

    // Steppers are told apart by name in getEvent.
    singDurationStepper->name = "sing_duration";
    scaleStepper->name = "scale";
    positionXStepper->name = "position_x";
    positionYStepper->name = "position_y";
    positionCameraXStepper->name = "camera_x";
    positionCameraYStepper->name = "camera_y";
    healthColorStepperR->name = "health_r";
    healthColorStepperG->name = "health_g";
    healthColorStepperB->name = "health_b";

    tab_group->add(label(15, imageInputText->y, "Image file name:"));
    tab_group->add(label(15, healthIconInputText->y, "Health icon name:"));
    tab_group->add(label(15, singDurationStepper->y, "Sing Animation length:"));
    tab_group->add(label(15, scaleStepper->y, "Scale:"));
    tab_group->add(label(positionXStepper->x, positionXStepper->y, "Character X/Y:"));
    tab_group->add(label(positionCameraXStepper->x, positionCameraXStepper->y, "Camera X/Y:"));
    tab_group->add(label(healthColorStepperR->x, healthColorStepperR->y, "Health bar R/G/B:"));
    tab_group->add(imageInputText);
    tab_group->add(reloadImage);
    tab_group->add(healthIconInputText);
    tab_group->add(singDurationStepper);
    tab_group->add(scaleStepper);
    tab_group->add(flipXCheckBox);
    tab_group->add(noAntialiasingCheckBox);
    tab_group->add(positionXStepper);
    tab_group->add(positionYStepper);
    tab_group->add(positionCameraXStepper);
    tab_group->add(positionCameraYStepper);
    tab_group->add(healthColorStepperR);
    tab_group->add(healthColorStepperG);
    tab_group->add(healthColorStepperB);
    tab_group->add(saveCharacterButton);
    UI_characterbox->addGroup(tab_group);
}

// Builds the widgets empty; reloadAnimationDropDown fills both lists and onAnimationChosen fills
// the inputs. Every position derives from animationInputText at (15, 85): the drop-downs land at y
// 30 and the buttons at y 190.
void CharacterEditorState::addAnimationsUI() {
    auto tab_group = make<flx::FlxUI>(Dynamic(), UI_characterbox.get());
    tab_group->name = "Animations";

    animationInputText = make<flx::FlxUIInputText>(15, 85, 80, "", 8);
    animationNameInputText =
        make<flx::FlxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
    animationIndicesInputText =
        make<flx::FlxUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, "", 8);
    animationNameFramerate =
        make<flx::FlxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
    animationLoopCheckBox = make<flx::FlxUICheckBox>(
        animationNameInputText->x + 170, animationNameInputText->y - 1, "", "", "Should it Loop?", 100);

    animationDropDown = make<FlxUIDropDownMenuCustom>(
        15, animationInputText->y - 55, FlxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
        [this](const std::string& id) { onAnimationChosen(id); });
    ghostDropDown = make<FlxUIDropDownMenuCustom>(animationDropDown->x + 150, animationDropDown->y,
                                                  FlxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                  [this](const std::string& id) { onGhostChosen(id); });

    auto addUpdateButton = make<flx::FlxButton>(70, animationIndicesInputText->y + 30, "Add/Update",
                                                [this] { onAddUpdateAnimation(); });
    auto removeButton = make<flx::FlxButton>(180, animationIndicesInputText->y + 30, "Remove",
                                             [this] { onRemoveAnimation(); });

    tab_group->add(label(animationDropDown->x, animationDropDown->y, "Animations:"));
    tab_group->add(label(ghostDropDown->x, ghostDropDown->y, "Animation Ghost:"));
    tab_group->add(label(animationInputText->x, animationInputText->y, "Animation name:"));
    tab_group->add(label(animationNameFramerate->x, animationNameFramerate->y, "Framerate:"));
    tab_group->add(
        label(animationNameInputText->x, animationNameInputText->y, "Animation on .XML/.TXT file:"));
    tab_group->add(
        label(animationIndicesInputText->x, animationIndicesInputText->y, "ADVANCED - Animation Indices:"));
    tab_group->add(animationInputText);
    tab_group->add(animationNameInputText);
    tab_group->add(animationIndicesInputText);
    tab_group->add(animationNameFramerate);
    tab_group->add(animationLoopCheckBox);
    tab_group->add(addUpdateButton);
    tab_group->add(removeButton);
    // The two drop-downs go in after the inputs and buttons, as a group draws its members in the
    // order they were added and an open list has to cover what lies below it.
    tab_group->add(ghostDropDown);
    tab_group->add(animationDropDown);
    UI_characterbox->addGroup(tab_group);
}

// --- Settings and Character tab actions ---------------------------------------

void CharacterEditorState::onCharacterChosen(const std::string& id) {
    // The id is the item's index in characterList written as text. std::atoi also returns 0 for
    // empty text, so an empty id needs its own test or it would pick the first character.
    const int i = std::atoi(id.c_str());
    if (id.empty() || i < 0 || i >= static_cast<int>(characterList.size())) return;  // the fallback item
    // loadChar reads daAnim, so the new name must be set before the call. The old one is kept to
    // undo the choice if the load fails.
    const std::string previous = daAnim;
    daAnim = characterList[static_cast<std::size_t>(i)];
    check_player->setChecked(daAnim.starts_with("bf"));
    if (!loadChar(!check_player->checked())) {
        daAnim = previous;
        // After a failed load the old character is still on screen, so the box goes back to that
        // character's own state rather than to a guess from its name.
        check_player->setChecked(char_->isPlayer);
    }
    updatePresence();
    // Reads the folders again and selects daAnim, which also puts the old label back after a
    // failed load.
    reloadCharacterDropDown();
}

// Both flags are toggled together to keep one rule: the drawn flipX equals originalFlipX, inverted
// when isPlayer is set. The box itself is not read, so it has to agree with isPlayer before the
// click.
void CharacterEditorState::onPlayableClicked() {
    char_->isPlayer = !char_->isPlayer;
    char_->flipX = !char_->flipX;
    updatePointerPos();
    reloadBGs();
}

// Loads the same daAnim again, so a failure needs no name restored. The list is refreshed as well,
// which picks up character files added since it was last built.
void CharacterEditorState::onReloadChar() {
    loadChar(!check_player->checked());
    reloadCharacterDropDown();
}

void CharacterEditorState::onReloadImage() {
    char_->imageFile = imageInputText->text();
    reloadCharacterImage();
    // Forces the current animation to restart from its beginning; the test covers a sprite left
    // with no current animation.
    if (char_->animation.curAnim) char_->playAnim(char_->animation.name(), true);
}

// Changes the stored flip first, then derives the drawn one from it. With originalFlipX now true,
// an opponent is drawn flipped and a playable character is not.
void CharacterEditorState::onFlipXClicked() {
    char_->originalFlipX = !char_->originalFlipX;
    char_->flipX = char_->originalFlipX;
    if (char_->isPlayer) char_->flipX = !char_->flipX;
}

// Smoothing is on only when the box is clear and the global preference allows it. noAntialiasing
// follows the box alone, so the preference cannot change the character's own flag.
void CharacterEditorState::onNoAntialiasingClicked() {
    char_->antialiasing = false;
    if (!noAntialiasingCheckBox->checked() && ClientPrefs::globalAntialiasing) char_->antialiasing = true;
    char_->noAntialiasing = noAntialiasingCheckBox->checked();
}

// Carries edits from the widgets to the character as they happen. The branch is chosen by
// comparing the sender with the widget fields, and events of other kinds or from other widgets are
// ignored.
void CharacterEditorState::getEvent(const std::string& id, flx::FlxBasic* sender, const Dynamic& data,
                                    const std::vector<Dynamic>& params) {
    if (id == flx::FlxUIInputText::CHANGE_EVENT) {
        if (sender == healthIconInputText.get()) {
            leHealthIcon->changeIcon(healthIconInputText->text());
            char_->healthIcon = healthIconInputText->text();
            updatePresence();
        } else if (sender == imageInputText.get()) {
            // Only the name is stored while typing. The sheet is loaded by the Reload Image button
            // or a scale change, so a half-typed name does not trigger a load at each key.
            char_->imageFile = imageInputText->text();
        }
    } else if (id == flx::FlxUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<flx::FlxUINumericStepper*>(sender);
        if (!stepper) return;
        const double v = stepper->value();
        if (stepper == scaleStepper.get()) {
            // The reload restores the sheet's unscaled width, which the multiplication below
            // depends on. Scaling an already scaled width would compound: 100 pixels at scale 2
            // and then 3 would give 600 instead of 300. It also clears the ghost selection.
            reloadCharacterImage();
            char_->jsonScale = v;
            char_->setGraphicSize(std::trunc(char_->width * char_->jsonScale));
            char_->updateHitbox();
            updatePointerPos();
            if (char_->animation.curAnim) char_->playAnim(char_->animation.name(), true);
        } else if (stepper == positionXStepper.get()) {
            // setAt lengthens a short list with zeros, so index 0 is valid on the next line. With
            // OFFSET_X at 300, a stored position of -50 puts the sprite at x 350; the list keeps
            // the -50.
            setAt(char_->positionArray, 0, v);
            char_->x = char_->positionArray[0] + OFFSET_X + 100;
            updatePointerPos();
        } else if (stepper == singDurationStepper.get()) {
            char_->singDuration = v;
        } else if (stepper == positionYStepper.get()) {
            setAt(char_->positionArray, 1, v);
            // The vertical position has no editor offset, unlike x.
            char_->y = char_->positionArray[1];
            updatePointerPos();
        } else if (stepper == positionCameraXStepper.get()) {
            setAt(char_->cameraPosition, 0, v);
            updatePointerPos();
        } else if (stepper == positionCameraYStepper.get()) {
            setAt(char_->cameraPosition, 1, v);
            updatePointerPos();
        } else if (stepper == healthColorStepperR.get()) {
            // Stepper values are doubles and the colour list holds ints, so they are rounded here.
            // Setting a later channel on an empty list fills the earlier ones with 0.
            setAt(char_->healthColorArray, 0, roundHalfUp(v));
            tintHealthBar();
        } else if (stepper == healthColorStepperG.get()) {
            setAt(char_->healthColorArray, 1, roundHalfUp(v));
            tintHealthBar();
        } else if (stepper == healthColorStepperB.get()) {
            setAt(char_->healthColorArray, 2, roundHalfUp(v));
            tintHealthBar();
        }
    }
    (void)data;
    (void)params;
}

// Takes the colour from the three steppers, not from healthColorArray, so the steppers must hold
// the new values before this runs.
void CharacterEditorState::tintHealthBar() {
    if (!healthBarBG) return;
    healthBarBG->color =
        opaque(roundHalfUp(healthColorStepperR->value()), roundHalfUp(healthColorStepperG->value()),
               roundHalfUp(healthColorStepperB->value()));
}

// Copies the character's values into the widgets, the opposite direction to getEvent. Nothing
// happens until UI_characterbox exists, since the widgets written here belong to its tabs.
void CharacterEditorState::reloadCharacterOptions() {
    if (!UI_characterbox) return;
    imageInputText->setText(char_->imageFile);
    healthIconInputText->setText(char_->healthIcon);
    singDurationStepper->setValue(char_->singDuration);
    scaleStepper->setValue(char_->jsonScale);
    // Uses the stored flip rather than the drawn one, so no correction for isPlayer is needed
    // here.
    flipXCheckBox->setChecked(char_->originalFlipX);
    noAntialiasingCheckBox->setChecked(char_->noAntialiasing);
    resetHealthBarColor();
    // Reads the name back from the input, so it has to come after the input was given the
    // character's icon.
    leHealthIcon->changeIcon(healthIconInputText->text());
    positionXStepper->setValue(at(char_->positionArray, 0));
    positionYStepper->setValue(at(char_->positionArray, 1));
    positionCameraXStepper->setValue(at(char_->cameraPosition, 0));
    positionCameraYStepper->setValue(at(char_->cameraPosition, 1));
    // Also rebuilds the ghost, because reloadAnimationDropDown ends in reloadGhost.
    reloadAnimationDropDown();
    updatePresence();
}

// Sets all three steppers before tinting, as tintHealthBar reads its colour from them.
void CharacterEditorState::resetHealthBarColor() {
    auto color = [this](std::size_t i) {
        return i < char_->healthColorArray.size() ? char_->healthColorArray[i] : 0;
    };
    healthColorStepperR->setValue(color(0));
    healthColorStepperG->setValue(color(1));
    healthColorStepperB->setValue(color(2));
    tintHealthBar();
}

// Rebuilds characterList and the drop-down together. onCharacterChosen uses an item's id as an
// index into that list, so the two must keep the same order.
void CharacterEditorState::reloadCharacterDropDown() {
    characterList.clear();
    std::set<std::string> seen;
    // The mods folder is read first, so an id found in both folders is listed once, at its place
    // among the mods.
    for (const char* folder : {"mods/characters", "assets/characters"}) {
        if (!flx::FileSystem::isDirectory(folder)) continue;
        for (const std::string& entry : flx::FileSystem::readDirectory(folder)) {
            // Ids from a folder go through the same check as typed ones.
            if (!flx::AssetPath::isSafe(entry)) continue;
            const std::string path = flx::AssetPath::join(folder, entry);
            if (flx::FileSystem::isDirectory(path)) continue;
            // The length test rejects a file named just ".json", which would give an empty id, and
            // keeps the subtraction from wrapping on shorter names. "bf.json" gives "bf"; the
            // match is case-sensitive.
            if (entry.size() <= 5 || entry.compare(entry.size() - 5, 5, ".json") != 0) continue;
            const std::string id = entry.substr(0, entry.size() - 5);
            if (seen.insert(id).second) characterList.push_back(id);
        }
    }
    // A drop-down needs one item: with no file at all, the character edited.
    charDropDown->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(
        characterList.empty() ? std::vector<std::string>{daAnim} : characterList, true));
    charDropDown->set_selectedLabel(daAnim);
}

// Registers one record on the target sprite, which must already have its frames. It serves the
// character and the ghost alike, so both read a record in the same way.
void CharacterEditorState::addAnimation(Character& target, const Dynamic& anim) {
    const std::string animAnim = anim.get("anim").str();
    const std::string animName = anim.get("name").str();
    const int animFps = anim.get("fps").asInt();
    // Accepts a number as well as a boolean: 1 loops, 0 does not.
    const bool animLoop =
        anim.get("loop").asBool() || (anim.get("loop").isNumber() && anim.get("loop").asFloat() != 0);
    std::vector<int> indices;
    // Entries that are negative or not numbers are skipped. If none are left, as with [-1], the
    // animation is built from the whole prefix below.
    for (const Dynamic& i : anim.get("indices").items())
        if (i.isNumber() && i.asFloat() >= 0) indices.push_back(i.asInt());
    if (!indices.empty())
        target.animation.addByIndices(animAnim, animName, indices, "", animFps, animLoop);
    else
        target.animation.addByPrefix(animAnim, animName, animFps, animLoop);
}

void CharacterEditorState::addAnimations(Character& target, const Dynamic& records) {
    for (const Dynamic& anim : records.items())
        if (anim.isRecord()) addAnimation(target, anim);
}

void CharacterEditorState::reloadCharacterImage() {
    // Saved before setFrames, which discards the sprite's animations along with the current one.
    const std::string lastAnim = char_->animation.name();
    // Stays null when the name is refused, the load throws or nothing is found. All three cases
    // then reach setFrames with no sheet instead of leaving the old image in place.
    Ref<flx::FlxFramesCollection> sheet;
    const std::string& image = char_->imageFile;
    if (const auto problem = flx::AssetPath::problem(image)) {
        // A typed name outside the asset folders (or none): an empty sprite.
        FLX_TRACE("Character image \"" << image << "\" refused: " << *problem);
    } else {
        try {
            // A .txt file beside the image selects the packer format; otherwise the sheet is read
            // as a Sparrow atlas.
            if (Paths::fileExists("images/" + image + ".txt", flx::AssetType::TEXT))
                sheet = Paths::getPackerAtlas(image);
            else
                sheet = Paths::getSparrowAtlas(image);
        } catch (const std::exception& e) {
            FLX_TRACE("Character image \"" << image << "\": " << e.what());
        }
        if (!sheet) FLX_TRACE("Character image \"" << image << "\" not found");
    }
    char_->setFrames(sheet);

    // The new frames come without animations, so they are registered again from the records. A
    // character with no records gets a single "idle" as a fallback.
    if (char_->animationsArray.size() > 0)
        addAnimations(*char_, char_->animationsArray);
    else
        char_->quickAnimAdd("idle", "BF idle dance");

    // Resumes the animation that was playing by name; with none, dance() picks the pose.
    if (!lastAnim.empty())
        char_->playAnim(lastAnim, true);
    else
        char_->dance();
    // The label is cleared before reloadGhost because that method reads it: an empty label hides
    // the ghost and makes the character fully opaque.
    ghostDropDown->set_selectedLabel("");
    reloadGhost();
}

// --- Animations tab -------------------------------------------------------------

void CharacterEditorState::onAnimationChosen(const std::string& id) {
    // The id is an index into animationsArray. The record test below also stops the blank item
    // shown when the character has no animations.
    const int i = std::atoi(id.c_str());
    const Dynamic anim = char_->animationsArray.at(i);
    if (id.empty() || !anim.isRecord()) return;
    animationInputText->setText(anim.get("anim").str());
    animationNameInputText->setText(anim.get("name").str());
    animationLoopCheckBox->setChecked(anim.get("loop").asBool());
    animationNameFramerate->setValue(anim.get("fps").asFloat());
    std::string indices;
    // Joins the indices in the form parseIndices reads: [0, 1, 2] becomes "0,1,2".
    for (const Dynamic& v : anim.get("indices").items()) {
        if (!indices.empty()) indices += ",";
        indices += number(v.asFloat());
    }
    animationIndicesInputText->setText(indices);
}

void CharacterEditorState::onGhostChosen(const std::string& id) {
    const int k = std::atoi(id.c_str());
    // Both sprites go back to the state without a ghost first, so each early return below leaves
    // the ghost hidden and the character opaque.
    ghostChar->visible = false;
    char_->alpha = 1;
    if (k < 1) return;
    // Item 0 is the blank "no ghost" entry, so the items sit one past the records: item 3 plays
    // record 2.
    const Dynamic record = ghostChar->animationsArray.at(k - 1);
    if (!record.isRecord()) {
        // Added since the ghost was loaded: the ghost has no record of it to
        // show, so it stays hidden ("Reload Char" gives it the new list).
        FLX_TRACE("Animation Ghost: item " << k << " has no record in the ghost's own list");
        return;
    }
    ghostChar->visible = true;
    ghostChar->playAnim(record.get("anim").str(), true);
    char_->alpha = 0.85;
}

// Adds the typed animation, or replaces the records of the same name. The replacement goes to the
// end of the list: updating "idle" in [idle, singLEFT] gives [singLEFT, idle].
void CharacterEditorState::onAddUpdateAnimation() {
    const std::vector<int> indices = parseIndices(animationIndicesInputText->text());
    const std::string name = animationInputText->text();

    // The selected name is read before the list changes, since removals below can shift what
    // curAnim points at.
    const Dynamic current = char_->animationsArray.at(curAnim);
    const std::string lastAnim = current.isRecord() ? current.get("anim").str() : std::string();

    Dynamic lastOffsets = Dynamic::array({Dynamic(0), Dynamic(0)});
    // The index does not advance after a removal, because the next record slides into the same
    // slot. If several records share the name, all go and the offsets of the last one with a list
    // are kept.
    for (int i = 0; i < char_->animationsArray.size();) {
        const Dynamic anim = char_->animationsArray.at(i);
        if (anim.isRecord() && anim.get("anim").str() == name) {
            // A record read without a list of offsets keeps [0, 0].
            if (anim.get("offsets").isArray()) lastOffsets = anim.get("offsets");
            if (char_->animation.exists(name)) char_->animation.remove(name);
            char_->animationsArray.removeAt(i);
        } else {
            ++i;
        }
    }

    Dynamic indexList = Dynamic::array();
    for (int i : indices) indexList.push(Dynamic(i));
    const Dynamic newAnim = Dynamic::record({{"offsets", lastOffsets},
                                             {"indices", indexList},
                                             {"fps", Dynamic(roundHalfUp(animationNameFramerate->value()))},
                                             {"anim", Dynamic(name)},
                                             {"loop", Dynamic(animationLoopCheckBox->checked())},
                                             {"name", Dynamic(animationNameInputText->text())}});
    addAnimation(*char_, newAnim);
    // An update leaves the existing entry in animOffsets alone, so offsets already set survive;
    // only a new name starts at 0, 0.
    if (!char_->animOffsets.count(name)) char_->addOffset(name, 0, 0);
    char_->animationsArray.push(newAnim);

    // An animation counts as playable only if it was registered and has frames, which fails when
    // the typed prefix matches nothing in the sheet.
    auto playable = [this](const std::string& n) {
        const flx::FlxAnimation* a = char_->animation.getByName(n);
        return a && a->numFrames() > 0;
    };
    // Replacing the selected animation removed the one on the sprite, so it is started again. If
    // the new version has no frames, the first playable record is used and curAnim moves to it.
    if (lastAnim == name) {
        if (playable(lastAnim)) {
            char_->playAnim(lastAnim, true);
        } else {
            for (int i = 0; i < char_->animationsArray.size(); ++i) {
                const std::string n = char_->animationsArray.at(i).get("anim").str();
                if (playable(n)) {
                    char_->playAnim(n, true);
                    curAnim = i;
                    break;
                }
            }
        }
    }

    reloadAnimationDropDown();
    genBoyOffsets();
    FLX_TRACE("Added/Updated animation: " << name);
}

// Removes the first record with the typed name, together with its sprite animation and its
// offsets; a name that matches nothing changes nothing.
void CharacterEditorState::onRemoveAnimation() {
    const std::string name = animationInputText->text();
    for (int i = 0; i < char_->animationsArray.size(); ++i) {
        const Dynamic anim = char_->animationsArray.at(i);
        if (!anim.isRecord() || anim.get("anim").str() != name) continue;
        // Has to be worked out before the removal, while the sprite can still tell which animation
        // is current.
        const bool resetAnim = char_->animation.curAnim && name == char_->animation.name();
        if (char_->animation.exists(name)) char_->animation.remove(name);
        char_->animOffsets.erase(name);
        char_->animationsArray.removeAt(i);
        // If the removed animation was playing, the first remaining record takes over; with an
        // empty list there is nothing to play.
        if (resetAnim && char_->animationsArray.size() > 0)
            char_->playAnim(char_->animationsArray.at(0).get("anim").str(), true);
        reloadAnimationDropDown();
        genBoyOffsets();
        FLX_TRACE("Removed animation: " << name);
        return;
    }
}

// Builds both lists in the order of animationsArray, since the handlers turn item ids back into
// indices. The ghost list begins with a blank item, which shifts its ids up by one.
void CharacterEditorState::reloadAnimationDropDown() {
    std::vector<std::string> anims;
    std::vector<std::string> ghostAnims{""};
    for (const Dynamic& anim : char_->animationsArray.items()) {
        anims.push_back(anim.get("anim").str());
        ghostAnims.push_back(anim.get("anim").str());
    }
    if (anims.empty()) anims.push_back("");
    animationDropDown->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(anims, true));
    ghostDropDown->setData(FlxUIDropDownMenuCustom::makeStrIdLabelArray(ghostAnims, true));
    reloadGhost();
}

// Gives the ghost the character's current sheet and registers the animations and offsets on it
// again. The ghost's own animationsArray is left as it was, and onGhostChosen looks its records up
// there.
void CharacterEditorState::reloadGhost() {
    ghostChar->setFrames(char_->frames.ref());
    for (const Dynamic& anim : char_->animationsArray.items()) {
        if (!anim.isRecord()) continue;
        addAnimation(*ghostChar, anim);
        const Dynamic offsets = anim.get("offsets");
        // Offsets are applied only when both x and y are present.
        if (offsets.isArray() && offsets.size() > 1)
            ghostChar->addOffset(anim.get("anim").str(), offsets.at(0).asFloat(), offsets.at(1).asFloat());
    }
    char_->alpha = 0.85;
    ghostChar->visible = true;
    // The drop-down's label decides the result: with a name selected the ghost shows behind a
    // character at 0.85 alpha, with a blank one it is hidden and the character is opaque.
    if (ghostDropDown->selectedLabel().empty()) {
        ghostChar->visible = false;
        char_->alpha = 1;
    }
    ghostChar->color = 0xFF666688;
}

// --- Per frame --------------------------------------------------------------------
