/*
 * Keeps a dialogue file in dialogueFile and writes edits straight into the entry at curSelected,
 * rebuilding the portrait, bubble and typed text to match. create() sets up a one-line default
 * file and the widgets, then ends in changeText(), which fills the widgets from the selected line
 * and drives reloadCharacter, updateTextBox and reloadText. Later changes come from keys in
 * update(), widget events in getEvent() and the checkbox callback. Loading replaces dialogueFile
 * only after its checks pass, and saving writes it as it stands. curAnim indexes the animations of
 * the loaded portrait, so its meaning changes with the portrait.
 */
#include "editors/DialogueEditorState.hpp"

#include <algorithm>
#include <cmath>

#include "app/FlxState.hpp"
#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "display/FlxCamera.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxUI.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::make;
using flx::Ref;
namespace FlxKey = flx::FlxKey;

namespace {

// Missing keys read as an empty string and other non-string values in their printed form, so a
// hand-written file with a number as its text can still be shown.
std::string text(const Dynamic& v) {
    return v.isString() ? v.str() : v.isNull() ? std::string() : v.toString();
}

// A typing interval as the preview and the file take it: below 0.001 (or
// not a number) the whole line shows at once.
double interval(double speed) {
    return std::isfinite(speed) && speed >= 0.001 ? speed : 0;
}

Ref<flx::FlxText> label(double x, double y, const std::string& s) {
    return make<flx::FlxText>(x, y, 0, s);
}

}  // namespace

// create() copies these into defaultLine, so a change made before the editor opens shapes every
// line it adds. changeText also falls back to DEFAULT_SPEED when a line has no numeric speed.
std::string DialogueEditorState::DEFAULT_TEXT = "coolswag";
double DialogueEditorState::DEFAULT_SPEED = 0.05;
std::string DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";

DialogueEditorState::DialogueEditorState() {}

// The leading :: picks the free function; without it the method would call itself without end.
std::string DialogueEditorState::ClipboardAdd(const std::string& prefix) {
    return ::ClipboardAdd(prefix);
}

// Builds a new record on each call. Pushing defaultLine itself would make the added lines share
// one record, and an edit to one would show up in the others and in the default.
Dynamic DialogueEditorState::copyDefaultLine() const {
    return Dynamic::record({{"portrait", defaultLine.get("portrait")},
                            {"expression", defaultLine.get("expression")},
                            {"text", defaultLine.get("text")},
                            {"boxState", defaultLine.get("boxState")},
                            {"speed", defaultLine.get("speed")}});
}

// The result is a handle on the entry within dialogueFile: callers use set() on it to edit the
// file. It relies on curSelected being in range, which changeText restores after each change to
// the list.
Dynamic DialogueEditorState::currentLine() const {
    return dialogueFile.get("dialogue").at(curSelected);
}

// A portrait file without an animations array counts as having none, which callers test before
// indexing with curAnim.
int DialogueEditorState::animationCount() const {
    const Dynamic anims = character->jsonFile.get("animations");
    return anims.isArray() ? anims.size() : 0;
}

void DialogueEditorState::create() {
    persistentUpdate = true;
    persistentDraw = true;
    if (FlxG::cameras && FlxG::cameras->main()) FlxG::cameras->main()->bgColor = 0xFF808080;

    // Has to be filled before copyDefaultLine is called for the first file below.
    defaultLine = Dynamic::record({{"portrait", DialogueCharacter::DEFAULT_CHARACTER},
                                   {"expression", "talk"},
                                   {"text", DEFAULT_TEXT},
                                   {"boxState", DEFAULT_BUBBLETYPE},
                                   {"speed", DEFAULT_SPEED}});
    dialogueFile = Dynamic::record({{"dialogue", Dynamic::array({copyDefaultLine()})}});

    character = make<DialogueCharacter>(0, 0);
    character->scrollFactor.set(0, 0);
    add(character);

    // Added after the character so that the bubble is drawn over the portrait. The typed text is
    // added later still, by reloadText, and lands on top of both.
    box = make<flx::FlxSprite>(70, 370);
    box->frames = Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("speech_bubble"));
    box->scrollFactor.set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation.addByPrefix("normal", "speech bubble normal", 24);
    box->animation.addByPrefix("angry", "AHH speech bubble", 24);
    box->animation.addByPrefix("center", "speech bubble middle", 24);
    box->animation.addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    box->animation.play("normal", true);
    // Sized to 90 percent of the frame width, cut to whole pixels; updateHitbox then brings the
    // box's width and height in line with the drawn size.
    box->setGraphicSize(std::trunc(box->width * 0.9));
    box->updateHitbox();
    add(box);

    addEditorBox();
    if (FlxG::mouse) FlxG::mouse->visible = true;

    auto makeText = [this](double y, int size, const std::string& s) {
        auto t = make<flx::FlxText>(10, y, FlxG::width - 20, s, size);
        t->setFormat(Paths::font("vcr.ttf"), size, flx::FlxColors::WHITE, flx::FlxTextAlign::LEFT,
                     flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
        t->scrollFactor.set(0, 0);
        add(t);
        return t;
    };
    makeText(
        10, 16,
        "Press O to remove the current dialogue line, Press P to add another line after the current one.");
    // Both texts must exist before changeText() runs, because it writes to selectedText, and
    // reloadCharacter, which it calls, writes to animText.
    selectedText = makeText(32, 24, "");
    animText = makeText(62, 24, "");

    // Needs the character, the box and all the input widgets in place. It also makes the first
    // daText, which changeAnim and getEvent use without a null check.
    changeText();
    MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
    UI_box = make<flx::FlxUITabMenu>(nullptr, std::vector<Ref<flx::FlxUIButton>>{},
                                     std::vector<flx::FlxUITabDef>{{"Dialogue Line", "Dialogue Line"}},
                                     flx::FlxPoint(), true);
    UI_box->resize(250, 190);
    // Leaves a 10 pixel margin at the right edge: on a 1280 pixel wide screen the panel starts at
    // 1020.
    UI_box->x = FlxG::width - 250 - 10;
    UI_box->y = 10;
    UI_box->scrollFactor.set(0, 0);
    UI_box->alpha = 0.8;
    addDialogueLineUI();
    add(UI_box);
}

// Stacks the widgets downwards from the first input, each placed relative to the one before: the
// name input at y 20, the stepper at 60, the line input at 105 and the buttons at 135. Labels sit
// 18 pixels above their widget, so moving one widget moves what follows it.
void DialogueEditorState::addDialogueLineUI() {
    auto tab = make<flx::FlxUI>(Dynamic(), UI_box.get());
    // The same string as the tab's name in addEditorBox, which is how the menu matches this group
    // to its tab.
    tab->name = "Dialogue Line";

    characterInputText = make<flx::FlxUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
    // update() passes this list to the typing guard. An input left out of it would let letters
    // such as O and P act as editor shortcuts while the user types.
    blockPressWhileTypingOn.push_back(characterInputText);
    // Steps by 0.005 from a start of 0.05, within 0 to 0.5 and shown with 3 decimals.
    // characterAnimSpeed reads its value too.
    speedStepper = make<flx::FlxUINumericStepper>(10, characterInputText->y + 40, 0.005, 0.05, 0, 0.5, 3);
    angryCheckbox = make<flx::FlxUICheckBox>(
        speedStepper->x + 120, speedStepper->y, "", "", "Angry Textbox", 200, std::vector<Dynamic>{}, [this] {
            // The bubble is redrawn from the checkbox first; the state is then stored in the line,
            // so it survives moving to another line.
            updateTextBox();
            Dynamic line = currentLine();
            if (line.isRecord()) line.set("boxState", angryCheckbox->checked() ? "angry" : "normal");
        });
    lineInputText = make<flx::FlxUIInputText>(10, speedStepper->y + 45, 200, DEFAULT_TEXT, 8);
    blockPressWhileTypingOn.push_back(lineInputText);

    tab->add(label(10, speedStepper->y - 18, "Interval/Speed (ms):"));
    tab->add(label(10, characterInputText->y - 18, "Character:"));
    tab->add(label(10, lineInputText->y - 18, "Text:"));
    tab->add(characterInputText);
    tab->add(angryCheckbox);
    tab->add(speedStepper);
    tab->add(lineInputText);
    auto loadButton =
        make<flx::FlxButton>(20, lineInputText->y + 30, "Load Dialogue", [this] { loadDialogue(); });
    tab->add(loadButton);
    tab->add(make<flx::FlxButton>(loadButton->x + 120, loadButton->y, "Save Dialogue",
                                  [this] { saveDialogue(); }));
    UI_box->addGroup(tab);
}

// curAnim counts from 0 and is shown from 1, so it must be set before this is called.
void DialogueEditorState::setAnimText(const std::string& name) {
    animText->setText("Animation: " + name + " (" + std::to_string(curAnim + 1) + " / " +
                      std::to_string(animationCount()) + ") - Press W or S to scroll");
}

// Moves the selection by add and shows the line found there; 0 shows the current position again
// after the list itself has changed. Leaving either end wraps round: with 3 lines, index 2 plus 1
// gives 0, and index 0 minus 1 gives 2.
void DialogueEditorState::changeText(int add) {
    Dynamic lines = dialogueFile.get("dialogue");
    curSelected += add;
    if (curSelected < 0)
        curSelected = lines.size() - 1;
    else if (curSelected >= lines.size())
        curSelected = 0;

    const Dynamic line = currentLine();
    characterInputText->setText(text(line.get("portrait")));
    lineInputText->setText(text(line.get("text")));
    angryCheckbox->setChecked(text(line.get("boxState")) == "angry");
    const Dynamic speed = line.get("speed");
    // Without a numeric speed the stepper shows 0, while the preview below types at DEFAULT_SPEED.
    speedStepper->setValue(speed.isNumber() ? speed.asFloat() : 0);

    // Reset before the reloads, since reloadCharacter and reloadText both index the animations
    // with it and the new portrait may have fewer than the last one.
    curAnim = 0;
    // The JSON comes first because reloadCharacter takes image, scale and side from it, and
    // updateTextBox takes the side. reloadText follows, as it plays an animation of the new
    // portrait.
    character->reloadCharacterJson(characterInputText->text());
    reloadCharacter();
    updateTextBox();
    reloadText(speed.isNumber() ? speed.asFloat() : DEFAULT_SPEED);

    const Dynamic anims = character->jsonFile.get("animations");
    // Finds the line's expression by name. If the portrait has no such animation, curAnim stays 0
    // and the first one is previewed, while the line keeps the expression it had.
    if (animationCount() > 0) {
        const std::string expression = text(line.get("expression"));
        for (int i = 0; i < anims.size(); ++i) {
            const Dynamic entry = anims.at(i);
            if (entry.isRecord() && text(entry.get("anim")) == expression) {
                curAnim = i;
                break;
            }
        }
        const std::string name = text(anims.at(curAnim).get("anim"));
        character->playAnim(name, daText->finishedText);
        setAnimText(name);
    } else {
        animText->setText("ERROR! NO ANIMATIONS FOUND");
    }
    characterAnimSpeed();
    selectedText->setText("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(lines.size()) +
                          ") - Press A or D to scroll");
}

// Replaces the typed text with a new one built from the line input. A speed that interval() turns
// into 0 shows the whole line at once; a larger one types it out and starts the current expression
// again.
void DialogueEditorState::reloadText(double speed) {
    if (daText) {
        // The typing timer is stopped before the object goes, so that it cannot fire on destroyed
        // text.
        daText->killTheTimer();
        daText->kill();
        remove(daText, true);
        daText->destroy();
    }
    speed = interval(speed);
    const std::string typed = lineInputText->text();
    // An empty line is passed on as a single space, so the text object is not given an empty
    // string.
    daText = make<Alphabet>(DialogueBoxTrelk::DEFAULT_TEXT_X, DialogueBoxTrelk::DEFAULT_TEXT_Y,
                            typed.empty() ? std::string(" ") : typed, false, true, speed, 0.7);
    add(daText);

    if (speed > 0) {
        const Dynamic entry = character->jsonFile.get("animations").at(curAnim);
        if (entry.isRecord()) character->playAnim(text(entry.get("anim")));
        characterAnimSpeed();
    }

    // Presence text of one or two characters is padded with two spaces, so "a" is sent as three
    // characters. Discord does not accept a state that is too short.
    std::string state = typed;
    if (typed.empty())
        state = "(Empty)";
    else if (typed.size() < 3)
        state = typed + "  ";
    DiscordClient::changePresence("Dialogue Editor", state);
}

// Rebuilds the portrait from character->jsonFile, which reloadCharacterJson must have filled
// already. Frames come first, then animations, size and position, because each step uses the
// result of the one before.
void DialogueEditorState::reloadCharacter() {
    const Dynamic& rec = character->jsonFile;
    const std::string image = text(rec.get("image"));
    Ref<flx::FlxFramesCollection> frames;
    // The image name comes from a file, so it is checked as an asset path before any lookup. A
    // refused name leaves frames null and the portrait is set up without them.
    if (auto why = flx::AssetPath::problem("dialogue/" + image))
        FLX_TRACE("Dialogue portrait image \"" << image << "\" refused (" << *why << ")");
    else
        frames = Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("dialogue/" + image));
    character->setFrames(frames);
    character->reloadAnimations();
    const double scale = DialogueCharacter::scaleOf(rec);
    const double target = std::trunc(character->width * DialogueCharacter::DEFAULT_SCALE * scale);
    // A target below one pixel, as from a scale of 0, is skipped and the portrait keeps its size.
    if (target >= 1) character->setGraphicSize(target);
    // Must come before the placing below, which uses the scaled width to centre the portrait or
    // set it against the right edge.
    character->updateHitbox();

    const std::string side = text(rec.get("dialogue_pos"));
    // The left position is the starting point and also serves a missing or unknown side. The
    // file's own offset is added last, so it is relative to the side chosen.
    character->x = DialogueBoxTrelk::LEFT_CHAR_X;
    character->y = DialogueBoxTrelk::DEFAULT_CHAR_Y;
    if (side == "center")
        character->x = FlxG::width * 0.5 - character->width * 0.5;
    else if (side == "right")
        character->x = FlxG::width - character->width + DialogueBoxTrelk::RIGHT_CHAR_X;
    const flx::FlxPoint position = DialogueCharacter::positionOf(rec);
    character->x += position.x;
    character->y += position.y;

    character->playAnim();
    characterAnimSpeed();
    // This is the animation the sprite is playing, null if none started. The curAnim on the next
    // line is the editor's own index.
    if (character->animation.curAnim)
        setAnimText(text(rec.get("animations").at(curAnim).get("anim")));
    else
        animText->setText("ERROR! NO ANIMATIONS FOUND");
}

// Picks the bubble from the checkbox and the portrait's side: an angry line with a centred speaker
// gives "center-angry". The flip is cleared first so that it does not stay on after a left-side
// speaker. Offsets are updated last, once the new animation and flip are set.
void DialogueEditorState::updateTextBox() {
    box->flipX = false;
    const bool angry = angryCheckbox->checked();
    std::string anim = angry ? "angry" : "normal";
    const std::string side = text(character->jsonFile.get("dialogue_pos"));
    if (side == "center")
        anim = angry ? "center-angry" : "center";
    else if (side == "left")
        box->flipX = true;
    box->animation.play(anim, true);
    DialogueBoxTrelk::updateBoxOffsets(*box);
}

// Longer typing intervals slow the portrait down. An interval of 0.05 gives 24 frames a second, 0
// gives 28.8 and 0.1 gives 19.2; from 0.175 upwards the lower limit of 12 holds.
void DialogueEditorState::characterAnimSpeed() {
    if (flx::FlxAnimation* anim = character->animation.curAnim) {
        const double v = speedStepper->value();
        anim->frameRate = std::clamp(24 - (v - 0.05) / 5 * 480, 12.0, 48.0);
    }
}

// Steps through the portrait's animations with wrap-around and stores the choice in the line. A
// name missing from dialogueAnimations is still displayed, but it is neither played nor stored.
void DialogueEditorState::changeAnim(int add) {
    const int count = animationCount();
    if (count <= 0) return;
    curAnim += add;
    if (curAnim < 0)
        curAnim = count - 1;
    else if (curAnim >= count)
        curAnim = 0;
    const std::string name = text(character->jsonFile.get("animations").at(curAnim).get("anim"));
    if (character->dialogueAnimations.count(name)) {
        character->playAnim(name, daText->finishedText);
        Dynamic line = currentLine();
        if (line.isRecord()) line.set("expression", name);
    }
    setAnimText(name);
}

void DialogueEditorState::removeLine() {
    Dynamic lines = dialogueFile.get("dialogue");
    lines.removeValue(currentLine());
    // The list must keep at least one entry, because currentLine and changeText index into it
    // without checking for an empty list.
    if (lines.size() == 0) lines.push(copyDefaultLine());
    // The next line moves into the freed index. If the last of 3 lines was removed, index 2 is now
    // past the end and the selection wraps to 0.
    changeText();
}

void DialogueEditorState::addLineAfter() {
    dialogueFile.get("dialogue").insert(curSelected + 1, copyDefaultLine());
    // The list has just grown by one after curSelected, so this step lands on the new line and
    // cannot wrap.
    changeText(1);
}

void DialogueEditorState::update(double elapsed) {
    if (flx::FlxAnimation* anim = character->animation.curAnim) {
        // While text is still being typed, a finished animation is restarted so the speaker keeps
        // talking. Afterwards only a looping expression is played again, through playAnim.
        if (daText && !daText->finishedText) {
            if (anim->finished) anim->play(true);
        } else if (character->animationIsLoop() && anim->finished) {
            character->playAnim(anim->name, true);
        }
    }

    // With an input focused, the shortcuts below are skipped for this frame; the base update still
    // runs so that the widgets keep working.
    if (flx::FlxUIInputText* focused =
            EditorTypingGuard::run(blockPressWhileTypingOn, this, true,
                                   EditorTypingGuard::Enter::ReleaseFocused, lineInputText.get())) {
        // In the line input Enter writes the two characters \n, which the
        // bitmap font shows as a line break.
        if (focused == lineInputText.get() && FlxG::keys && FlxG::keys->justPressed(FlxKey::ENTER)) {
            const int caret = focused->caretIndex();
            focused->setText(focused->text() + "\\n");
            focused->setCaretIndex(caret + 2);
        }
        MusicBeatState::update(elapsed);
        return;
    }
    if (!FlxG::keys) {
        MusicBeatState::update(elapsed);
        return;
    }
    flx::FlxKeyboard& keys = *FlxG::keys;
    // Replays the typing at the stepper's speed without changing the line.
    if (keys.justPressed(FlxKey::SPACE)) reloadText(speedStepper->value());
    if (keys.justPressed(FlxKey::ESCAPE)) {
        MusicBeatState::switchState(make<MasterEditorMenu>());
        if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1);
    }
    if (keys.justPressed(FlxKey::W)) changeAnim(1);
    if (keys.justPressed(FlxKey::D)) changeText(1);
    if (keys.justPressed(FlxKey::S)) changeAnim(-1);
    if (keys.justPressed(FlxKey::A)) changeText(-1);
    const bool removed = keys.justPressed(FlxKey::O);
    if (removed) removeLine();
    // O wins when both keys go down in the same frame: the line is removed and none is added.
    if (!removed && keys.justPressed(FlxKey::P)) addLineAfter();
    MusicBeatState::update(elapsed);
}

// Receives widget changes by event id and tells the inputs apart by comparing sender. Each branch
// refreshes the preview and then writes the new value into the current line, provided that line is
// a record.
void DialogueEditorState::getEvent(const std::string& id, flx::FlxBasic* sender, const Dynamic&,
                                   const std::vector<Dynamic>&) {
    Dynamic line = currentLine();
    if (id == flx::FlxUIInputText::CHANGE_EVENT) {
        if (sender == characterInputText.get()) {
            character->reloadCharacterJson(characterInputText->text());
            reloadCharacter();
            // The new portrait may stand on another side, which changes the bubble's animation and
            // flip.
            updateTextBox();
            const int count = animationCount();
            if (count > 0) {
                curAnim = 0;
                const Dynamic first = character->jsonFile.get("animations").at(0);
                if (first.isRecord()) {
                    const std::string name = text(first.get("anim"));
                    character->playAnim(name, daText->finishedText);
                    setAnimText(name);
                } else {
                    animText->setText("ERROR! NO ANIMATIONS FOUND");
                }
                characterAnimSpeed();
            }
            if (line.isRecord()) line.set("portrait", characterInputText->text());
        } else if (sender == lineInputText.get()) {
            // Speed 0 shows the whole text after each keystroke instead of typing it out again
            // from the start.
            reloadText(0);
            if (line.isRecord()) line.set("text", lineInputText->text());
        }
    } else if (id == flx::FlxUINumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
        reloadText(speedStepper->value());
        // Stored as the preview uses it, so a value below 0.001 goes into the file as 0.
        if (line.isRecord()) line.set("speed", interval(speedStepper->value()));
    }
}

void DialogueEditorState::loadDialogue() {
    EditorFileDialog::load(
        _file, this, [this](const auto& e) { onLoadComplete(e); }, [this](const auto& e) { onLoadCancel(e); },
        [this](const auto& e) { onLoadError(e); });
}

void DialogueEditorState::onLoadComplete(const flx::FileReference::Event& e) {
    // Takes its own reference before endLoad clears _file, since the chosen file is still read and
    // named in messages further down.
    Ref<flx::FileReference> chosen(e.target ? e.target : _file.get());
    EditorFileDialog::endLoad(_file);
    if (!chosen) return;
    Dynamic loaded = readChosenFile(*chosen, *this);
    // A failed read arrives here as null and is turned down too; its message has already been
    // shown. The dialogue being edited stays untouched.
    if (!EditorFileDialog::acceptsDialogue(loaded)) return;
    // A line that is not a record has nothing the editor could show.
    Dynamic lines = loaded.get("dialogue");
    // Runs backwards so that a removal does not shift entries still to be visited. The number
    // traced is therefore the line's place in the file as loaded.
    for (int i = lines.size() - 1; i >= 0; --i)
        if (!lines.at(i).isRecord()) {
            FLX_TRACE(chosen->path << ": dialogue line " << i + 1 << " is not a record; skipped");
            lines.removeAt(i);
        }
    if (lines.size() == 0) {
        showMessage(*this, chosen->path + ": no dialogue line is a record; the file was not loaded");
        return;
    }
    EditorFileDialog::traceLoaded(*chosen);
    dialogueFile = loaded;
    // The selected index is kept if the new file reaches that far; otherwise it wraps to the first
    // line.
    changeText();
}

void DialogueEditorState::onLoadCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Cancelled file loading.");
}

void DialogueEditorState::onLoadError(const flx::FileReference::Event&) {
    EditorFileDialog::endLoad(_file);
    FLX_TRACE("Problem loading file");
}

// The three listeners each end in endSave, which releases the dialog whatever its outcome.
void DialogueEditorState::saveDialogue() {
    const std::string data = flx::Json::stringifyPretty(dialogueFile);
    EditorFileDialog::save(
        _file, data, EditorFileDialog::DIALOGUE_FILE_NAME, this, [this](const auto& e) { onSaveComplete(e); },
        [this](const auto& e) { onSaveCancel(e); }, [this](const auto& e) { onSaveError(e); });
}

void DialogueEditorState::onSaveComplete(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void DialogueEditorState::onSaveCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void DialogueEditorState::onSaveError(const flx::FileReference::Event& e) {
    EditorFileDialog::endSave(_file);
    EditorFileDialog::reportSaveError(*this, e);
}

Dynamic DialogueEditorState::readChosenFile(const flx::FileReference& file, flx::FlxState& editor) {
    // An empty path gives null without a message; the two failures below are reported on screen.
    if (file.path.empty()) return Dynamic();
    const std::optional<std::string> content = flx::FileSystem::getContent(file.path);
    if (!content) {
        showMessage(editor, "Could not read " + file.path);
        return Dynamic();
    }
    try {
        return flx::Json::parse(*content, file.path);
    } catch (const flx::JsonError& e) {
        showMessage(editor, std::string("Not a JSON file: ") + e.what());
        return Dynamic();
    }
}

void DialogueEditorState::showMessage(flx::FlxState& editor, const std::string& shown) {
    FLX_TRACE(shown);
    auto message = make<flx::FlxText>(0, 0, FlxG::width - 40, shown, 16);
    message->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    message->scrollFactor.set(0, 0);
    message->x = 20;
    // Placed after setFormat, because the height used here depends on the font and on how the text
    // wraps.
    message->y = FlxG::height - message->height - 20;
    editor.add(message);
    Ref<flx::FlxState> owner(&editor);
    // The callback holds references to both the state and the text, so both still exist when it
    // runs 5 seconds later, even if the editor has been left by then.
    make<flx::FlxTimer>()->start(5, [owner, message](flx::FlxTimer*) {
        owner->remove(message);
        message->destroy();
    });
}

FLX_CLASS(DialogueEditorState, MusicBeatState) {
    staticField("DEFAULT_TEXT", &DialogueEditorState::DEFAULT_TEXT);
    staticField("DEFAULT_SPEED", &DialogueEditorState::DEFAULT_SPEED);
    staticField("DEFAULT_BUBBLETYPE", &DialogueEditorState::DEFAULT_BUBBLETYPE);
    field("character", &DialogueEditorState::character);
    field("box", &DialogueEditorState::box);
    field("daText", &DialogueEditorState::daText);
    field("defaultLine", &DialogueEditorState::defaultLine);
    field("dialogueFile", &DialogueEditorState::dialogueFile);
    field("curSelected", &DialogueEditorState::curSelected);
    field("curAnim", &DialogueEditorState::curAnim);
    // Member pointers carry no default arguments, so the defaults from the header are repeated
    // here and have to be changed together with them.
    method("changeText", &DialogueEditorState::changeText, {Dynamic(0)});
    method("reloadText", &DialogueEditorState::reloadText, {Dynamic(0.05)});
    method("reloadCharacter", &DialogueEditorState::reloadCharacter);
    method("updateTextBox", &DialogueEditorState::updateTextBox);
    method("characterAnimSpeed", &DialogueEditorState::characterAnimSpeed);
    method("copyDefaultLine", &DialogueEditorState::copyDefaultLine);
    method("loadDialogue", &DialogueEditorState::loadDialogue);
    method("saveDialogue", &DialogueEditorState::saveDialogue);
    constructor<>();
}

void DialogueEditorState::destroy() {
    _file = nullptr;
    MusicBeatState::destroy();
}
