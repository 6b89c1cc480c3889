/*
 * Runs the character editor: it shows one character over a stage next to a translucent ghost, lets
 * keys pick animations and nudge their offsets, and writes the result out as JSON. create builds
 * cameras, layers and boxes around a first loadChar, and update then handles the keys every frame.
 * Offset edits go into the records of char_->animationsArray, which characterRecord later saves,
 * and also to the character itself, whose animOffsets genBoyOffsets lists on screen. Several
 * helpers run while create is still building, so they check for widgets that do not exist yet.
 * Errors meet in showError, and saving goes through the one dialog held in _file.
 */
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

// Both key helpers answer false when there is no keyboard object, so update needs no checks of its
// own.
bool keyPressed(int k) {
    return flx::FlxG::keys && flx::FlxG::keys->pressed(k);
}
bool keyJustPressed(int k) {
    return flx::FlxG::keys && flx::FlxG::keys->justPressed(k);
}

}  // namespace

// Only stores the arguments; the character file is read in create, through loadChar.
CharacterEditorState::CharacterEditorState(const std::string& daAnim_, bool goToPlayState_)
    : daAnim(daAnim_), goToPlayState(goToPlayState_) {}

// The order matters: the cameras come first because the widgets below are assigned to them, and
// the layers come before loadChar, which fills them. Widgets that need a loaded character, such as
// the health icon, follow it.
void CharacterEditorState::create() {
    if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("morvenny"), 0.5);

    camEditor = make<flx::FlxCamera>();
    camHUD = make<flx::FlxCamera>();
    camHUD->bgColor = 0x00000000;
    camMenu = make<flx::FlxCamera>();
    camMenu->bgColor = 0x00000000;
    // camEditor is the sole default, so objects without a camera of their own are drawn in the
    // scene. The HUD and menu cameras are added after it and have transparent backgrounds, so they
    // lie on top without hiding the character.
    if (auto* cams = flx::FlxG::cameras) {
        cams->reset(camEditor.get());
        cams->add(camHUD, false);
        cams->add(camMenu, false);
        cams->defaults = {camEditor};
    }

    // Groups draw in the order they are added, so the background layer must go in before the
    // character layer.
    bgLayer = make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(bgLayer);
    charLayer = make<flx::FlxTypedGroup<Character>>();
    add(charLayer);

    cameraFollowPointer = make<flx::FlxSprite>();
    cameraFollowPointer->loadGraphic("flixel/flixel-ui/img/cursor_cross.png");
    cameraFollowPointer->setGraphicSize(40, 40);
    cameraFollowPointer->updateHitbox();
    cameraFollowPointer->color = flx::FlxColors::WHITE;
    add(cameraFollowPointer);

    // Made before loadChar so that the first reloadBGs can already set its label, but added to the
    // state only after the boxes.
    changeBGbutton = make<flx::FlxButton>(flx::FlxG::width - 360, 25, "", [this] {
        onPixelBG = !onPixelBG;
        reloadBGs();
    });
    changeBGbutton->cameras = {camMenu};

    // Names starting with "bf" load as the player's side: "bf-night" passes isDad = false,
    // anything else true. The second argument skips the offset list, since dumbTexts does not
    // exist yet; genBoyOffsets is called further down instead.
    loadChar(!daAnim.starts_with("bf"), false);

    healthBarBG = make<flx::FlxSprite>(30, flx::FlxG::height - 75, Paths::image("healthBar"));
    healthBarBG->scrollFactor.set(0, 0);
    add(healthBarBG);
    healthBarBG->cameras = {camHUD};

    leHealthIcon = make<HealthIcon>(char_->healthIcon, false);
    leHealthIcon->y = flx::FlxG::height - 150;
    add(leHealthIcon);
    leHealthIcon->cameras = {camHUD};

    dumbTexts = make<flx::FlxTypedGroup<flx::FlxText>>();
    add(dumbTexts);
    dumbTexts->cameras = {camHUD};

    textAnim = make<flx::FlxText>(300, 16);
    textAnim->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT,
                        flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    textAnim->setBorderSize(1);
    textAnim->scrollFactor.set(0, 0);
    textAnim->cameras = {camHUD};
    add(textAnim);

    genBoyOffsets();

    // An invisible point that camEditor follows; the JKLI keys move this point, not the camera.
    camFollow = make<flx::FlxObject>(0, 0, 2, 2);
    camFollow->screenCenter();
    add(camFollow);
    camEditor->follow(camFollow);

    const std::string tipText =
        "ESC - Go back to the Game\n\t\t\t\nE/Q - Camera Zoom In/Out\n\t\t\t\nJKLI - Move Camera\n\t\t\t\n"
        "\t\t\t\nW/S - Previous/Next Animation\n\t\t\t\nSpace - Play Animation\n\t\t\t\nArrow Keys - Move "
        "Character Offset\n\t\t\t\nHold Shift to Move 10x faster\n";
    auto tipTextArray = make<flx::FlxText>(flx::FlxG::width - 20, flx::FlxG::height - 5, 0, tipText, 15);
    tipTextArray->setFormat({}, 15, flx::FlxColors::RED);
    tipTextArray->scrollFactor.set(0, 0);
    // Shifts the text by its own size so its lower right corner ends 20 pixels from the right edge
    // and 5 from the bottom. The size is only right once setFormat has been applied.
    tipTextArray->x -= tipTextArray->width;
    tipTextArray->y -= tipTextArray->height;
    tipTextArray->cameras = {camHUD};
    add(tipTextArray);

    UI_box = make<flx::FlxUITabMenu>(nullptr, std::vector<Ref<flx::FlxUIButton>>{},
                                     std::vector<flx::FlxUITabDef>{{"Settings", "Settings"}}, flx::FlxPoint(),
                                     true);
    UI_box->cameras = {camMenu};
    const double settingsHeight = 120;
    UI_box->resize(250, settingsHeight);
    UI_box->x = flx::FlxG::width - 275;
    UI_box->y = 25;
    UI_box->scrollFactor.set(0, 0);

    UI_characterbox = make<flx::FlxUITabMenu>(
        nullptr, std::vector<Ref<flx::FlxUIButton>>{},
        std::vector<flx::FlxUITabDef>{{"Character", "Character"}, {"Animations", "Animations"}},
        flx::FlxPoint(), true);
    UI_characterbox->cameras = {camMenu};
    UI_characterbox->resize(350, 250);
    // Both boxes end 25 pixels from the right edge: 275 - 250 for the settings, 375 - 350 for this
    // one.
    UI_characterbox->x = UI_box->x - 100;
    // The box's own height: the group's bounds also cover the closed list.
    UI_characterbox->y = UI_box->y + settingsHeight;
    UI_characterbox->scrollFactor.set(0, 0);
    // Added before UI_box, so whatever hangs down from the settings box is drawn over this one.
    add(UI_characterbox);
    add(UI_box);
    add(changeBGbutton);

    addSettingsUI();
    addCharacterUI();
    addAnimationsUI();
    UI_characterbox->set_selected_tab_id("Character");

    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = true;
    // loadChar already called this once, but before the tabs were built, so it runs again now that
    // their widgets are there.
    reloadCharacterOptions();

    MusicBeatState::create();
}

// Replaces both the character and its ghost with fresh instances of daAnim, then refreshes what
// depends on them. Returns false, with the old pair untouched, when the file cannot be read and a
// character is already loaded. On a failed first load it shows the error, builds the pair without
// file data and returns true.
bool CharacterEditorState::loadChar(bool isDad, bool blahBlahBlah) {
    // A file that cannot be read keeps the character on screen; only the
    // first load, with nothing to keep, takes song play's fallback.
    Character::FileRead file = Character::readCharacterFile(daAnim);
    if (!file.error.empty()) {
        showError(file.error);
        if (char_) return false;
    }
    const bool player = !isDad;
    // Each instance keeps records of its own, as if it had read the file itself.
    auto make2 = [&] {
        // Writing the JSON out and parsing it again gives a deep copy. The arrow keys change
        // offset records in place, so a shared tree would let edits to the character reach the
        // ghost's records too.
        return file.error.empty()
                   ? make<Character>(0, 0, daAnim, player, flx::Json::parse(flx::Json::stringify(file.json)),
                                     file.path)
                   : make<Character>(0, 0, daAnim, player);
    };

    charLayer->clear();
    ghostChar = make2();
    ghostChar->screenCenter();
    ghostChar->debugMode = true;
    ghostChar->alpha = 0.6;

    char_ = make2();
    char_->screenCenter();
    char_->debugMode = true;

    // The ghost goes in first so that it is drawn behind the character.
    charLayer->add(ghostChar);
    charLayer->add(char_);

    // OFFSET_X + 100 is a shift for the editor's view only. positionArray itself stays as loaded,
    // and that is what characterRecord saves. The ghost gets this position from update.
    char_->x = at(char_->positionArray, 0) + OFFSET_X + 100;
    char_->y = at(char_->positionArray, 1);

    if (blahBlahBlah) genBoyOffsets();
    reloadCharacterOptions();
    reloadBGs();
    updatePointerPos();
    return true;
}

// Rebuilds the background for the current onPixelBG and the character's side, so it must run after
// either changes. A player character moves the whole scenery left, by 670 pixels on the regular
// stage and 870 on the pixel one.
void CharacterEditorState::reloadBGs() {
    bgLayer->clear();
    double playerXDifference = char_ && char_->isPlayer ? 670 : 0;
    if (onPixelBG) {
        double playerYDifference = 0;
        if (char_ && char_->isPlayer) {
            playerXDifference += 200;
            playerYDifference = 220;
        }
        // For a player the difference is 670 + 200 = 870, so base is OFFSET_X - 1070. The sky
        // shifts by only half of it and starts at OFFSET_X - 735.
        const double base = OFFSET_X - 200 - playerXDifference;

        auto bgSky = make<BGSprite>("zembo/zemboSky", OFFSET_X - (playerXDifference / 2) - 300,
                                    0 - playerYDifference, 0.1, 0.1);
        bgLayer->add(bgSky);
        bgSky->antialiasing = false;

        auto bgSchool = make<BGSprite>("zembo/zemboLannet", base, 6 - playerYDifference, 0.6, 0.90);
        bgLayer->add(bgSchool);
        bgSchool->antialiasing = false;

        auto bgStreet = make<BGSprite>("zembo/zemboStreet", base, 0 - playerYDifference, 0.95, 0.95);
        bgLayer->add(bgStreet);
        bgStreet->antialiasing = false;

        // Taken from the sky before it is resized, since the other layers are scaled to the same
        // width. A sky 300 wide gives 1800 for sky, school and street, and 2520 for the trees.
        const double widShit = std::trunc(bgSky->width * 6);
        auto bgTrees = make<flx::FlxSprite>(base - 380, -800 - playerYDifference);
        // A missing or broken atlas is only traced, so the editor still opens and the rest of the
        // background is built.
        try {
            bgTrees->frames = Paths::getPackerAtlas("zembo/zemboTrees");
        } catch (const std::exception& e) {
            FLX_TRACE("Pixel background trees: " << e.what());
        }
        bgTrees->animation.add("treeLoop", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                               12);
        bgTrees->animation.play("treeLoop");
        bgTrees->scrollFactor.set(0.85, 0.85);
        bgLayer->add(bgTrees);
        bgTrees->antialiasing = false;

        bgSky->setGraphicSize(widShit);
        bgSchool->setGraphicSize(widShit);
        bgStreet->setGraphicSize(widShit);
        bgTrees->setGraphicSize(std::trunc(widShit * 1.4));

        // setGraphicSize changes only the scale; updateHitbox then brings width, height and offset
        // in line with it. Without it the enlarged layers would not start at the positions given
        // above.
        bgSky->updateHitbox();
        bgSchool->updateHitbox();
        bgStreet->updateHitbox();
        bgTrees->updateHitbox();
        // The label names the background the next click brings, not the one now shown.
        if (changeBGbutton) changeBGbutton->setText("Regular BG");
    } else {
        auto bg = make<BGSprite>("stageback", -600 + OFFSET_X - playerXDifference, -300, 0.9, 0.9);
        bgLayer->add(bg);

        auto stageFront = make<BGSprite>("stagefront", -650 + OFFSET_X - playerXDifference, 500, 0.9, 0.9);
        stageFront->setGraphicSize(std::trunc(stageFront->width * 1.1));
        stageFront->updateHitbox();
        bgLayer->add(stageFront);
        if (changeBGbutton) changeBGbutton->setText("Pixel BG");
    }
}

// The text fields that update hands to the typing guard, so that letters typed into them do not
// also act as editor shortcuts. A new text field belongs in this list.
std::vector<Ref<flx::FlxUIInputText>> CharacterEditorState::watchedInputs() const {
    return {animationInputText, imageInputText, healthIconInputText, animationNameInputText,
            animationIndicesInputText};
}

// Works in a fixed order: message timer, animation label, typing guard, shortcuts, then the base
// update. It uses char_ without a check, relying on create having loaded one.
void CharacterEditorState::update(double elapsed) {
    // Counted before the typing guard can return, so a message also runs out while the user types.
    if (errorText_) {
        errorTime_ -= elapsed;
        if (errorTime_ <= 0) {
            remove(errorText_);
            errorText_->destroy();
            errorText_ = nullptr;
        }
    }

    // The label is set before the keys are read, so a change of animation shows up one frame
    // later. A name whose animation is unknown or has no frames gets " (ERROR!)" appended.
    const Dynamic current = char_->animationsArray.at(curAnim);
    if (current.isRecord()) {
        const std::string name = current.get("anim").str();
        const flx::FlxAnimation* a = char_->animation.getByName(name);
        textAnim->setText(name + (a && a->numFrames() > 0 ? "" : " (ERROR!)"));
    } else {
        textAnim->setText("");
    }

    // While the guard reports typing, the widgets still need their update, but the shortcuts and
    // the ghost and zoom syncing below are skipped.
    if (EditorTypingGuard::run(watchedInputs(), this, true)) {
        MusicBeatState::update(elapsed);
        return;
    }

    // The shortcuts, Escape included, rest while the character list is open.
    if (!charDropDown->dropPanel->visible) {
        if (keyJustPressed(FlxKey::ESCAPE)) {
            leave();
            // Leaves without the base update, since a switch to another state has just been
            // requested.
            return;
        }

        flx::FlxCamera* cam = flx::FlxG::cameras ? flx::FlxG::cameras->main() : nullptr;
        if (cam) {
            // The step grows with the zoom, so zooming feels even at any scale: at 0.5 a frame of
            // 0.02 seconds adds 0.01. The keys keep the result between 0.1 and 1.
            if (keyPressed(FlxKey::E) && cam->zoom < 1) {
                cam->zoom += elapsed * cam->zoom;
                if (cam->zoom > 1) cam->zoom = 1;
            }
            if (keyPressed(FlxKey::Q) && cam->zoom > 0.1) {
                cam->zoom -= elapsed * cam->zoom;
                if (cam->zoom < 0.1) cam->zoom = 0.1;
            }
        }

        if (keyPressed(FlxKey::I) || keyPressed(FlxKey::J) || keyPressed(FlxKey::K) ||
            keyPressed(FlxKey::L)) {
            double addToCam = 500 * elapsed;
            if (keyPressed(FlxKey::SHIFT)) addToCam *= 4;
            if (keyPressed(FlxKey::I))
                camFollow->y -= addToCam;
            else if (keyPressed(FlxKey::K))
                camFollow->y += addToCam;
            if (keyPressed(FlxKey::J))
                camFollow->x -= addToCam;
            else if (keyPressed(FlxKey::L))
                camFollow->x += addToCam;
        }

        const int count = char_->animationsArray.size();
        if (count > 0) {
            // The index wraps at both ends: with five animations, W at 0 gives -1 and then 4, S at
            // 4 gives 5 and then 0. The checks run without a key press too, so an index left too
            // high by a shorter list falls back to 0. The count > 0 test keeps an empty list out.
            if (keyJustPressed(FlxKey::W)) curAnim -= 1;
            if (keyJustPressed(FlxKey::S)) curAnim += 1;
            if (curAnim < 0) curAnim = count - 1;
            if (curAnim >= count) curAnim = 0;

            Dynamic record = char_->animationsArray.at(curAnim);
            const std::string name = record.get("anim").str();
            if (keyJustPressed(FlxKey::S) || keyJustPressed(FlxKey::W) || keyJustPressed(FlxKey::SPACE)) {
                // Forced, so Space restarts an animation that is already playing.
                char_->playAnim(name, true);
                genBoyOffsets();
            }

            // The position in this array encodes axis and sign: the last two keys change y, and
            // odd positions subtract. Left and Up therefore add, Right and Down subtract. Shift
            // with Down on [5, 20] gives index 1 and -10, so [5, 10]. Reordering the keys would
            // change their meaning.
            const int controlArray[4] = {FlxKey::LEFT, FlxKey::RIGHT, FlxKey::UP, FlxKey::DOWN};
            for (int i = 0; i < 4; ++i) {
                if (!keyJustPressed(controlArray[i])) continue;
                if (!record.isRecord()) break;
                const int multiplier = keyPressed(FlxKey::SHIFT) ? 10 : 1;
                const int arrayVal = i > 1 ? 1 : 0;
                const int negaMult = i % 2 == 1 ? -1 : 1;
                // A record without a list of offsets gets one; a short one grows.
                Dynamic offsets = record.get("offsets");
                if (!offsets.isArray()) {
                    offsets = Dynamic::array({Dynamic(0), Dynamic(0)});
                    record.set("offsets", offsets);
                }
                const double was = offsets.at(arrayVal).asFloat();
                const double now = was + negaMult * multiplier;
                // Whole numbers go back as int and fractions stay floating: 4 + 1 is stored as 5,
                // 12.5 + 1 as 13.5. The 2e9 limit keeps the cast within the range of a 32-bit int.
                offsets.setAt(arrayVal, now == std::trunc(now) && std::abs(now) < 2e9 ? Dynamic(int(now))
                                                                                      : Dynamic(now));
                // The record above is what gets saved; this call hands the same pair to the
                // character on screen. Both are needed, or the view and the saved file would drift
                // apart. playAnim then runs unforced to show the new offset.
                char_->addOffset(name, offsets.at(0).asFloat(), offsets.at(1).asFloat());
                char_->playAnim(name, false);
                genBoyOffsets();
            }
        }
    }

    // The boxes on the menu camera scale along with the scene, while camHUD is left at its own
    // zoom.
    if (flx::FlxCamera* cam = flx::FlxG::cameras ? flx::FlxG::cameras->main() : nullptr)
        camMenu->zoom = cam->zoom;
    // Keeps the ghost exactly under the character, whatever moved it, so the two differ only in
    // animation and offset.
    ghostChar->setPosition(char_->x, char_->y);
    MusicBeatState::update(elapsed);
}

// Goes back to the song or to the editor menu, as goToPlayState says. Only the menu path starts
// other music here; the mouse cursor is hidden on both.
void CharacterEditorState::leave() {
    if (goToPlayState) {
        MusicBeatState::switchState(make<PlayState>());
    } else {
        MusicBeatState::switchState(make<MasterEditorMenu>());
        if (flx::FlxG::sound) flx::FlxG::sound->playMusic(Paths::music("menu_variation_0"));
    }
    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = false;
}

// Rebuilds the list of offsets from the character's animOffsets, one line each 18 pixels apart:
// the third sits at 20 + 2 * 18 = 56. Does nothing until create has made the group.
void CharacterEditorState::genBoyOffsets() {
    if (!dumbTexts) return;
    // The old texts are destroyed before clear, which only empties the group. Slots in a group can
    // be null, hence the check.
    for (auto& t : dumbTexts->members)
        if (t) t->destroy();
    dumbTexts->clear();
    int daLoop = 0;
    for (const auto& [anim, offsets] : char_->animOffsets) {
        const std::string line = anim + ": [" + number(at(offsets, 0)) + "," + number(at(offsets, 1)) + "]";
        auto text = make<flx::FlxText>(10, 20 + (18 * daLoop), 0, line, 15);
        text->setFormat({}, 15, 0xFF0000FF);
        text->scrollFactor.set(0, 0);
        text->cameras = {camHUD};
        dumbTexts->add(text);
        ++daLoop;
    }
    if (textAnim) textAnim->visible = true;
    // With no offsets at all, a red notice takes the place of the list and the animation label is
    // hidden; the next rebuild that finds some shows the label again.
    if (dumbTexts->length() == 0) {
        auto text = make<flx::FlxText>(10, 38, 0, "ERROR! No animations found.", 15);
        text->setFormat({}, 15, flx::FlxColors::RED);
        text->scrollFactor.set(0, 0);
        text->cameras = {camHUD};
        dumbTexts->add(text);
        if (textAnim) textAnim->visible = false;
    }
}

// Marks the camera target for this character. From a midpoint of (400, 300) and a cameraPosition
// of [10, 20], a player gets x = 400 - 110 = 290, an opponent x = 400 + 160 = 560, and both y =
// 300 - 80 = 220. The x offset thus counts leftwards for players and rightwards for opponents.
void CharacterEditorState::updatePointerPos() {
    if (!char_ || !cameraFollowPointer) return;
    flx::FlxPoint p = char_->getMidpoint();
    if (char_->isPlayer)
        p.x -= 100 + at(char_->cameraPosition, 0);
    else
        p.x += 150 + at(char_->cameraPosition, 0);
    p.y -= 100 - at(char_->cameraPosition, 1);
    // Moves the cross by half its size so that its centre, not its corner, lies on the target.
    cameraFollowPointer->setPosition(p.x - cameraFollowPointer->width / 2,
                                     p.y - cameraFollowPointer->height / 2);
}

// The icon is optional because this can run before create has made leHealthIcon.
void CharacterEditorState::updatePresence() {
    DiscordClient::changePresence(
        "Character Editor", "Character: " + daAnim,
        leHealthIcon ? std::optional<std::string>(leHealthIcon->getCharacter()) : std::nullopt);
}

// Records and traces the message even when there is no HUD camera to show it on. A new message
// replaces the one on screen and starts the six seconds again; update removes it when they are
// over.
void CharacterEditorState::showError(const std::string& text) {
    lastError = text;
    FLX_TRACE(text);
    if (!camHUD) return;
    if (errorText_) {
        remove(errorText_);
        errorText_->destroy();
    }
    errorText_ = make<flx::FlxText>(20, 0, flx::FlxG::width - 40, text, 16);
    errorText_->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                          flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    errorText_->scrollFactor.set(0, 0);
    // The height depends on how the text wraps, so it is read after the format is set. The message
    // ends 90 pixels above the bottom, just over the health bar at 75.
    errorText_->y = flx::FlxG::height - errorText_->height - 90;
    errorText_->cameras = {camHUD};
    add(errorText_);
    errorTime_ = 6;
}

// --- Saving -----------------------------------------------------------------------------

Dynamic CharacterEditorState::characterRecord() const {
    auto numbers = [](const std::vector<double>& v) {
        Dynamic out = Dynamic::array();
        for (double d : v) out.push(Dynamic(d));
        return out;
    };
    Dynamic colors = Dynamic::array();
    for (int c : char_->healthColorArray) colors.push(Dynamic(c));
    return Dynamic::record({{"animations", char_->animationsArray},
                            {"no_antialiasing", Dynamic(char_->noAntialiasing)},
                            {"image", Dynamic(char_->imageFile)},
                            {"position", numbers(char_->positionArray)},
                            {"healthicon", Dynamic(char_->healthIcon)},
                            {"flip_x", Dynamic(char_->originalFlipX)},
                            {"healthbar_colors", colors},
                            {"camera_position", numbers(char_->cameraPosition)},
                            {"sing_duration", Dynamic(char_->singDuration)},
                            {"scale", Dynamic(char_->jsonScale)}});
}

void CharacterEditorState::saveCharacter() {
    const std::string data = flx::Json::stringifyPretty(characterRecord());
    // The first two callbacks share one handler because both outcomes merely end the dialog; the
    // third also reports the error. All three capture this, so they depend on the state still
    // being alive.
    EditorFileDialog::save(
        _file, data, EditorFileDialog::characterFileName(daAnim), this,
        [this](const flx::FileReference::Event& e) { onSaveComplete(e); },
        [this](const flx::FileReference::Event& e) { onSaveComplete(e); },
        [this](const flx::FileReference::Event& e) { onSaveError(e); });
}

void CharacterEditorState::onSaveComplete(const flx::FileReference::Event& e) {
    // Only the dialog still held ends it; a replaced one has nothing to end.
    if (e.target && e.target != _file.get()) return;
    EditorFileDialog::endSave(_file);
}

void CharacterEditorState::onSaveError(const flx::FileReference::Event& e) {
    // An event without a target is taken to belong to the dialog held now; one from a replaced
    // dialog is ignored, so it cannot end its successor.
    if (e.target && e.target != _file.get()) return;
    EditorFileDialog::endSave(_file);
    EditorFileDialog::reportSaveError(*this, e);
}

FLX_CLASS(CharacterEditorState, MusicBeatState) {
    // Registered as "char" although the member is char_, because char is a reserved word in C++.
    field("char", &CharacterEditorState::char_);
    field("ghostChar", &CharacterEditorState::ghostChar);
    field("textAnim", &CharacterEditorState::textAnim);
    field("bgLayer", &CharacterEditorState::bgLayer);
    field("charLayer", &CharacterEditorState::charLayer);
    field("dumbTexts", &CharacterEditorState::dumbTexts);
    field("curAnim", &CharacterEditorState::curAnim);
    field("daAnim", &CharacterEditorState::daAnim);
    field("goToPlayState", &CharacterEditorState::goToPlayState);
    field("camFollow", &CharacterEditorState::camFollow);
    field("UI_box", &CharacterEditorState::UI_box);
    field("UI_characterbox", &CharacterEditorState::UI_characterbox);
    field("camEditor", &CharacterEditorState::camEditor);
    field("camHUD", &CharacterEditorState::camHUD);
    field("camMenu", &CharacterEditorState::camMenu);
    field("changeBGbutton", &CharacterEditorState::changeBGbutton);
    field("leHealthIcon", &CharacterEditorState::leHealthIcon);
    field("characterList", &CharacterEditorState::characterList);
    field("cameraFollowPointer", &CharacterEditorState::cameraFollowPointer);
    field("healthBarBG", &CharacterEditorState::healthBarBG);
    field("onPixelBG", &CharacterEditorState::onPixelBG);
    field("OFFSET_X", &CharacterEditorState::OFFSET_X);
    method("loadChar", &CharacterEditorState::loadChar, {Dynamic(true)});
    method("reloadBGs", &CharacterEditorState::reloadBGs);
    method("updatePresence", &CharacterEditorState::updatePresence);
    method("genBoyOffsets", &CharacterEditorState::genBoyOffsets);
    method("updatePointerPos", &CharacterEditorState::updatePointerPos);
    method("reloadCharacterOptions", &CharacterEditorState::reloadCharacterOptions);
    method("resetHealthBarColor", &CharacterEditorState::resetHealthBarColor);
    method("reloadCharacterDropDown", &CharacterEditorState::reloadCharacterDropDown);
    method("reloadCharacterImage", &CharacterEditorState::reloadCharacterImage);
    method("reloadAnimationDropDown", &CharacterEditorState::reloadAnimationDropDown);
    method("reloadGhost", &CharacterEditorState::reloadGhost);
    method("saveCharacter", &CharacterEditorState::saveCharacter);
    staticMethod("ClipboardAdd", &ClipboardAdd, {Dynamic("")});
    // Built without arguments, the editor opens "ghastel" and Escape leads to PlayState.
    constructor<std::string, bool>({Dynamic("ghastel"), Dynamic(true)});
}

void CharacterEditorState::destroy() {
    // Lets go of the save dialog before the base class tears the state down.
    _file = nullptr;
    MusicBeatState::destroy();
}
