/*
 * Plays a list of dialogue lines as a small state machine driven by update. The constructor builds
 * the scene and shows the first line through startNextDialog, which consumes one list entry, picks
 * the speaker and the bubble animation and starts the text. From then on Accept either completes
 * the text, moves on through startNextDialog or calls closeBox. That sets dialogueEnded, and
 * finishClosing then takes the parts away over the following updates until finished_ stops the
 * box. currentText is the index of the next entry to read, lastCharacter the current speaker's
 * index in arrayCharacters. parseDialogue loads and repairs a file for this use.
 */
#include "cutscenes/DialogueBoxTrelk.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "sound/SoundFrontEnd.hpp"

// These statics are not constants, and they are registered as static fields at the end. The
// portrait values are read only in spawnCharacters, the text values for each new Alphabet, so a
// change to the latter shows with the next text.
double DialogueBoxTrelk::LEFT_CHAR_X = -60;
double DialogueBoxTrelk::RIGHT_CHAR_X = -100;
double DialogueBoxTrelk::DEFAULT_CHAR_Y = 60;
int DialogueBoxTrelk::DEFAULT_TEXT_X = 90;
int DialogueBoxTrelk::DEFAULT_TEXT_Y = 430;

namespace {

std::string text(const flx::Dynamic& v) {
    return flx::fromDynamic<std::string>(v);
}

// A portrait name as a line gives it: a missing one never matches a portrait.
std::optional<std::string> portraitName(const flx::Dynamic& line) {
    const flx::Dynamic p = line.get("portrait");
    if (p.isNull()) return std::nullopt;
    return text(p);
}

// Read from jsonFile on each call, so replacing a portrait's record changes the side it slides to
// from the next update on.
std::string position(const DialogueCharacter& c) {
    return text(c.jsonFile.get("dialogue_pos"));
}

// Bubble animations are named prefix + type + optional "Open", such as "center-angryOpen". A new
// entry in textBoxTypes therefore needs four animations in the constructor: plain and "Open", each
// with and without "center-".
const char* const PREFIXES[] = {"", "center-"};

}  // namespace

// The order of the steps matters: spawnCharacters reads dialogueList, and startNextDialog needs
// the list, the portraits and the box. Order of add is also drawing order: backdrop, portraits,
// bubble, then the text that replaceText adds.
DialogueBoxTrelk::DialogueBoxTrelk(flx::Dynamic list, const std::optional<std::string>& song) {
    if (song && !song->empty() && flx::FlxG::sound) {
        // The music starts at volume 0 because the fade on the next line begins there; another
        // start volume would be heard as a jump.
        flx::FlxG::sound->playMusic(Paths::music(*song), 0);
        flx::FlxG::sound->music->fadeIn(2, 0, 1);
    }

    // Twice the screen size and shifted by 500, so the backdrop reaches past every edge. On a 1280
    // x 720 screen it covers x from -500 to 2060 and y from -500 to 940.
    bgFade = flx::make<flx::FlxSprite>(-500, -500);
    bgFade->makeGraphic(flx::FlxG::width * 2, flx::FlxG::height * 2, flx::FlxColors::WHITE);
    bgFade->scrollFactor.set(0, 0);
    bgFade->visible = true;
    bgFade->alpha = 0;
    add(bgFade);

    dialogueList = list;
    spawnCharacters();

    box = flx::make<flx::FlxSprite>(70, 370);
    box->frames = flx::Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("speech_bubble"));
    box->scrollFactor.set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation.addByPrefix("normal", "speech bubble normal", 24);
    box->animation.addByPrefix("normalOpen", "Speech Bubble Normal Open", 24, false);
    box->animation.addByPrefix("angry", "AHH speech bubble", 24);
    box->animation.addByPrefix("angryOpen", "speech bubble loud open", 24, false);
    box->animation.addByPrefix("center-normal", "speech bubble middle", 24);
    box->animation.addByPrefix("center-normalOpen", "Speech Bubble Middle Open", 24, false);
    box->animation.addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    box->animation.addByPrefix("center-angryOpen", "speech bubble Middle loud open", 24, false);
    // Gives the box a current animation before its width is measured below, and one for closeBox
    // to run back when the list has no line to show. The box stays invisible until startNextDialog
    // finds a record.
    box->animation.play("normal", true);
    box->visible = false;
    box->setGraphicSize(std::trunc(box->width * 0.9));
    box->updateHitbox();
    add(box);

    // Runs before a caller can set nextDialogueThing, so that callback is not called for the first
    // line. finishThing is called from update, so it can still be set after construction.
    startNextDialog();
}

// Counts the entries that are not records too, because currentText is an index into the same raw
// list.
int DialogueBoxTrelk::lineCount() const {
    return dialogueList.get("dialogue").size();
}

// Makes one portrait per distinct name, in order of first appearance, so arrayCharacters[0]
// belongs to the first record of the list. That is also the portrait that speaks for a line whose
// name matches none.
void DialogueBoxTrelk::spawnCharacters() {
    std::vector<std::optional<std::string>> names;
    for (const flx::Dynamic& line : dialogueList.get("dialogue").items()) {
        if (!line.isRecord()) continue;
        std::optional<std::string> name = portraitName(line);
        // Names are compared as optionals, so all lines without a portrait share one entry.
        // DialogueCharacter shows that entry as DEFAULT_CHARACTER.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    for (const auto& name : names) {
        auto character = flx::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
        // scaleOf gives 0 for a missing or unusable scale, and a graphic size of 0 leaves the
        // sprite at its natural size. Otherwise a frame 501 wide at scale 1 becomes trunc(501 *
        // 0.7) = 350.
        const double scale = DialogueCharacter::scaleOf(character->jsonFile);
        character->setGraphicSize(
            std::trunc(character->frameWidth * DialogueCharacter::DEFAULT_SCALE * scale));
        // Must come before the placing below, which needs the scaled width.
        character->updateHitbox();
        character->antialiasing = ClientPrefs::globalAntialiasing;
        character->scrollFactor.set(0, 0);
        character->alpha = 0;
        add(character);

        // startingPos is the resting place while speaking: an x for left and right, a y for
        // center. Before the record's own offset, a left portrait waits at -660 and rests at -60.
        // On a 1280 wide screen a right portrait 400 wide rests at 1280 - 400 - 100 = 780 and
        // waits at 780 + 600 = 1380.
        const std::string pos = position(*character);
        if (pos == "center") {
            character->x = flx::FlxG::width * 0.5 - character->width * 0.5;
            character->startingPos = character->y;
            character->y = flx::FlxG::height + 50;
        } else if (pos == "right") {
            character->startingPos = flx::FlxG::width - character->width + RIGHT_CHAR_X;
            character->x = character->startingPos - offsetPos;
        } else {
            character->startingPos = LEFT_CHAR_X;
        }
        const flx::FlxPoint offsets = DialogueCharacter::positionOf(character->jsonFile);
        character->x += offsets.x;
        character->y += offsets.y;
        arrayCharacters.push_back(character);
    }
}

// Swaps the shown text; null just takes the old one away. The old text's timer is stopped before
// it is destroyed, so it cannot go on typing into a dead object.
void DialogueBoxTrelk::replaceText(flx::Ref<Alphabet> next) {
    if (daText) {
        daText->killTheTimer();
        // true also drops the slot in the group, so the member list does not grow with each line,
        // and the new text is added behind the box in the list, which draws it on top.
        remove(daText, true);
        daText->destroy();
    }
    daText = std::move(next);
    if (daText) add(daText);
}

// Shows the next record at or after currentText and leaves currentText one past it. Missing values
// get their defaults here, so a list that did not come through parseDialogue works too.
void DialogueBoxTrelk::startNextDialog() {
    const flx::Dynamic lines = dialogueList.get("dialogue");
    flx::Dynamic line;
    while (currentText < lines.size() && !(line = lines.at(currentText)).isRecord()) ++currentText;
    if (!line.isRecord()) {
        // Nothing left that can be shown: close as after a last line.
        closeBox();
        return;
    }

    // An empty line still gets a text object, holding one blank, so the Accept logic in update is
    // the same for it.
    const flx::Dynamic lineText = line.get("text");
    if (lineText.isNull() || (lineText.isString() && lineText.str().empty())) line.set("text", " ");
    if (line.get("boxState").isNull()) line.set("boxState", "normal");
    const flx::Dynamic speedValue = line.get("speed");
    if (!speedValue.isNumber() || std::isnan(speedValue.asFloat())) line.set("speed", 0.05);
    const double speed = line.get("speed").asFloat();

    // A boxState that is not in textBoxTypes falls back to the first type, because only those
    // types have animations.
    std::string type = textBoxTypes.front();
    const std::string state = text(line.get("boxState"));
    if (std::find(textBoxTypes.begin(), textBoxTypes.end(), state) != textBoxTypes.end()) type = state;

    box->visible = true;

    // Index 0 stands in when no portrait matches. With no portraits at all it is past the end,
    // speaker stays null and the line is shown without one.
    int character = 0;
    const std::optional<std::string> name = portraitName(line);
    for (std::size_t i = 0; i < arrayCharacters.size(); ++i)
        if (name && arrayCharacters[i]->curCharacter == *name) {
            character = static_cast<int>(i);
            break;
        }
    flx::Ref<DialogueCharacter> speaker = character < static_cast<int>(arrayCharacters.size())
                                              ? arrayCharacters[std::size_t(character)]
                                              : nullptr;
    const std::string pos = speaker ? position(*speaker) : std::string();
    const std::string prefix = pos == "center" ? "center-" : "";

    // lastCharacter starts at -1, so the first line takes this branch and the bubble opens. A new
    // speaker replays the opening; the same speaker with another type switches straight to that
    // type's running animation, and with the same type the bubble is left alone.
    if (character != lastCharacter) {
        box->animation.play(prefix + type + "Open", true);
        updateBoxOffsets(*box);
        box->flipX = pos == "left";
    } else if (type != lastBoxType) {
        box->animation.play(prefix + type, true);
        updateBoxOffsets(*box);
    }
    lastBoxType = type;
    lastCharacter = character;

    // Kept so that update can build the same text again at speed 0 when Accept completes the line.
    textToType = text(line.get("text"));
    replaceText(flx::make<Alphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, textToType, false, true, speed, 0.7));

    if (speaker) {
        std::optional<std::string> expression;
        if (!line.get("expression").isNull()) expression = text(line.get("expression"));
        speaker->playAnim(expression, daText->finishedText);
        // Slower typing gives a slower mouth. Speed 0.05 gives 24 frames per second, 0.1 gives 24
        // - 0.05 / 5 * 480 = 19.2, and from 0.175 up the lower bound of 12 holds.
        if (speaker->animation.curAnim)
            speaker->animation.curAnim->frameRate = std::clamp(24 - (speed - 0.05) / 5 * 480, 12.0, 48.0);
    }
    // Moved on before the callback, which therefore sees the index of the entry after the one now
    // shown.
    ++currentText;
    if (nextDialogueThing) nextDialogueThing();
}

// The offset is set after updateHitbox because that call resets it. Call this after each change of
// animation, since the values depend on its name.
void DialogueBoxTrelk::updateBoxOffsets(flx::FlxSprite& bubble) {
    bubble.centerOffsets();
    bubble.updateHitbox();
    // Prefix tests let one case serve both the plain and the "Open" animation: "angry" and
    // "angryOpen" get (50, 65), or (50, 75) when the bubble is not flipped.
    const std::string name = bubble.animation.name();
    if (name.starts_with("angry"))
        bubble.offset.set(50, 65);
    else if (name.starts_with("center-angry"))
        bubble.offset.set(50, 30);
    else
        bubble.offset.set(10, 0);
    if (!bubble.flipX) bubble.offset.y += 10;
}

// Starts the closing and returns at once; finishClosing does the rest. The box keeps existing
// until its animation has run back.
void DialogueBoxTrelk::closeBox() {
    dialogueEnded = true;
    if (box) {
        // Taken before the loop, so that the play call inside cannot make a later pair match.
        const std::string current = box->animation.name();
        for (const std::string& type : textBoxTypes)
            for (const char* prefix : PREFIXES) {
                const std::string anim = prefix + type;
                if (current == anim || current == anim + "Open") box->animation.play(anim + "Open", true);
            }
        // The opening animation runs back from its last frame.
        if (flx::FlxAnimation* a = box->animation.curAnim) a->play(true, true, 0);
    }
    replaceText(nullptr);
    if (box) updateBoxOffsets(*box);
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->fadeOut(1, 0);
}

void DialogueBoxTrelk::update(double elapsed) {
    // After the closing, box and bgFade are null and the portraits are gone, so a further update
    // must not reach the code below.
    if (finished_) return;
    if (dialogueEnded) {
        // Runs before the base update advances the animations, so the bubble is removed in the
        // update after the one that brought it to frame 0.
        finishClosing(elapsed);
        flx::FlxTypedSpriteGroup<flx::FlxSprite>::update(elapsed);
        return;
    }

    // Rises by 0.5 per second up to 0.5, so the backdrop is half opaque after one second.
    bgFade->alpha = std::min(0.5, bgFade->alpha + 0.5 * elapsed);

    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_ACCEPT()) {
        // Accept does one thing per press: finish the typing, go to the next entry, or close.
        // Entries left over may all be non-records; startNextDialog then closes the box itself.
        if (daText && !daText->finishedText) {
            replaceText(flx::make<Alphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, textToType, false, true, 0, 0.7));
        } else if (currentText < lineCount()) {
            startNextDialog();
        } else {
            closeBox();
        }
        if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("dialogueClose"));
    } else if (lastCharacter >= 0 && lastCharacter < static_cast<int>(arrayCharacters.size())) {
        DialogueCharacter* speaker = arrayCharacters[std::size_t(lastCharacter)].get();
        if (speaker && speaker->animation.curAnim) {
            flx::FlxAnimation* anim = speaker->animation.curAnim;
            // While the text types, a finished talking animation is started again. Once the text
            // is done the talking animation plays to its end and gives way to the idle one, for
            // which animationIsLoop is false, so this happens once.
            if (!daText || daText->finishedText) {
                if (speaker->animationIsLoop() && anim->finished) speaker->playAnim(anim->name, true);
            } else if (anim->finished) {
                anim->play(true);
            }
        }
    }

    // An opening animation that has ended is followed by the plain animation of the same type, and
    // the offsets are set again for it.
    if (box && box->animation.finished()) {
        const std::string current = box->animation.name();
        for (const std::string& type : textBoxTypes)
            for (const char* prefix : PREFIXES) {
                const std::string anim = prefix + type;
                if (current == anim || current == anim + "Open") box->animation.play(anim, true);
            }
        updateBoxOffsets(*box);
    }

    if (lastCharacter != -1) {
        // At 4500 pixels per second the 600 pixels between waiting and resting place take about
        // 0.13 s. The min and max calls stop a portrait exactly at its goal however long the frame
        // was.
        const double v = scrollSpeed * elapsed;
        for (std::size_t i = 0; i < arrayCharacters.size(); ++i) {
            DialogueCharacter& c = *arrayCharacters[i];
            const std::string pos = position(c);
            if (static_cast<int>(i) == lastCharacter) {
                if (pos == "left")
                    c.x = std::min(c.startingPos, c.x + v);
                else if (pos == "right")
                    c.x = std::max(c.startingPos, c.x - v);
                else if (pos == "center")
                    c.y = std::max(c.startingPos, c.y - v);
                // From 0 to 1 in a third of a second; the portraits that do not speak lose alpha
                // at the same rate.
                c.alpha += 3 * elapsed;
            } else {
                if (pos == "left")
                    c.x = std::max(c.startingPos + offsetPos, c.x - v);
                else if (pos == "right")
                    c.x = std::min(c.startingPos - offsetPos, c.x + v);
                else if (pos == "center")
                    c.y = std::min(flx::FlxG::height + 50.0, c.y + v);
                c.alpha -= 3 * elapsed;
            }
        }
    }
    flx::FlxTypedSpriteGroup<flx::FlxSprite>::update(elapsed);
}

// One step of the closing, called on each update after dialogueEnded. Bubble and backdrop go
// independently, and the end waits for both.
void DialogueBoxTrelk::finishClosing(double elapsed) {
    if (box && (!box->animation.curAnim || box->animation.curAnim->curFrame <= 0)) {
        remove(box, true);
        box->destroy();
        box = nullptr;
    }
    if (bgFade) {
        // A full backdrop at 0.5 takes one second to go; one that had only reached 0.2 takes 0.4
        // s.
        bgFade->alpha -= 0.5 * elapsed;
        if (bgFade->alpha <= 0) {
            remove(bgFade, true);
            bgFade->destroy();
            bgFade = nullptr;
        }
    }
    // No limit is applied to the movement here, as the portraits are destroyed at the end of the
    // closing.
    const double v = scrollSpeed * elapsed;
    for (auto& c : arrayCharacters) {
        const std::string pos = position(*c);
        if (pos == "left")
            c->x -= v;
        else if (pos == "right")
            c->x += v;
        else if (pos == "center")
            c->y += v;
        c->alpha -= 10 * elapsed;
    }
    if (!box && !bgFade) {
        for (auto& c : arrayCharacters) {
            remove(c, true);
            c->destroy();
        }
        arrayCharacters.clear();
        // Set before the callback, so an update reached from inside it returns at once. The box is
        // still used after finishThing returns, by kill and by update's call of the base class.
        finished_ = true;
        if (finishThing) finishThing();
        kill();
    }
}

// Stops the typing timer and empties the callbacks, which releases whatever they captured, before
// the base class destroys the members.
void DialogueBoxTrelk::destroy() {
    if (daText) daText->killTheTimer();
    finishThing = nullptr;
    nextDialogueThing = nullptr;
    flx::FlxTypedSpriteGroup<flx::FlxSprite>::destroy();
}

flx::Dynamic DialogueBoxTrelk::parseDialogue(const std::string& path) {
    // A file on disk; song play may also hand over a packaged asset's id
    // ("shared:assets/shared/data/..."), which is read through its library.
    std::optional<std::string> content;
    // A file on disk wins over a packaged asset of the same path.
    if (flx::Assets::exists(path, flx::AssetType::TEXT) && !flx::FileSystem::isFile(path)) {
        content = flx::Assets::getText(path);
    } else {
        flx::AssetPath::check(path);
        content = flx::FileSystem::getContent(path);
    }
    if (!content) throw std::runtime_error("Missing dialogue file: " + path);
    flx::Dynamic parsed = flx::Json::parse(*content, path);
    // Repairs the parsed record before it is returned, so callers get text or nothing in the text
    // fields. A missing or unparsable file ends in an exception instead.
    auditDialogue(parsed, path);
    return parsed;
}

// Works on the caller's value: a file that is not a record is replaced as a whole, a bad
// "dialogue" by an empty list. Bad entries stay in the list, so the indexes in the messages match
// the file.
void DialogueBoxTrelk::auditDialogue(flx::Dynamic& file, const std::string& path) {
    if (!file.isRecord()) {
        FLX_TRACE(path << ": a dialogue file holds an object, not " << file.typeName() << "; no lines");
        file = flx::Dynamic::record({{"dialogue", flx::Dynamic::array()}});
        return;
    }
    flx::Dynamic lines = file.get("dialogue");
    if (!lines.isArray()) {
        FLX_TRACE(path << ": \"dialogue\" is " << lines.typeName() << ", not a list; no lines");
        file.set("dialogue", flx::Dynamic::array());
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        flx::Dynamic line = lines.at(i);
        const std::string where = "\"dialogue\"[" + std::to_string(i) + "]";
        if (!line.isRecord()) {
            // Null entries are a known way to leave a gap; anything else is a mistake.
            if (!line.isNull()) FLX_TRACE(path << ": " << where << " is " << line.typeName() << ", not an object; skipped");
            continue;
        }
        for (const auto& [key, fallback] : {std::pair{"portrait", "the first portrait speaks"},
                                            std::pair{"expression", "a random expression"},
                                            std::pair{"text", "a blank"}, std::pair{"boxState", "\"normal\""}}) {
            const flx::Dynamic v = line.get(key);
            if (v.isNull() || v.isString()) continue;
            // Numbers and bools have an obvious written form and are kept as text; lists and
            // records do not, and are removed below.
            if (v.isNumber() || v.isBool()) {
                FLX_TRACE(path << ": " << where << "." << key << " is " << v.typeName() << ", read as the text \""
                               << v.toString() << "\"");
                line.set(key, v.toString());
                continue;
            }
            FLX_TRACE(path << ": " << where << "." << key << " is " << v.typeName() << ", not a text; " << fallback
                           << " instead");
            // Removing the key makes the value look missing, which is the case the readers already
            // have a default for. The fallback string above is only for the message.
            line.remove(key);
        }
        const flx::Dynamic speed = line.get("speed");
        if (!speed.isNull() && !(speed.isNumber() && std::isfinite(speed.asFloat()))) {
            FLX_TRACE(path << ": " << where << ".speed is not a finite number; 0.05 instead");
            line.remove("speed");
        }
    }
}

// The strings are the names under which members are reached from outside C++, so they must stay
// the same when a C++ member is renamed.
FLX_CLASS(DialogueBoxTrelk, flx::FlxSpriteGroupBase) {
    staticField("LEFT_CHAR_X", &DialogueBoxTrelk::LEFT_CHAR_X);
    staticField("RIGHT_CHAR_X", &DialogueBoxTrelk::RIGHT_CHAR_X);
    staticField("DEFAULT_CHAR_Y", &DialogueBoxTrelk::DEFAULT_CHAR_Y);
    staticField("DEFAULT_TEXT_X", &DialogueBoxTrelk::DEFAULT_TEXT_X);
    staticField("DEFAULT_TEXT_Y", &DialogueBoxTrelk::DEFAULT_TEXT_Y);
    field("dialogueList", &DialogueBoxTrelk::dialogueList);
    field("finishThing", &DialogueBoxTrelk::finishThing);
    field("nextDialogueThing", &DialogueBoxTrelk::nextDialogueThing);
    field("bgFade", &DialogueBoxTrelk::bgFade);
    field("box", &DialogueBoxTrelk::box);
    field("textToType", &DialogueBoxTrelk::textToType);
    field("arrayCharacters", &DialogueBoxTrelk::arrayCharacters);
    field("currentText", &DialogueBoxTrelk::currentText);
    field("offsetPos", &DialogueBoxTrelk::offsetPos);
    field("textBoxTypes", &DialogueBoxTrelk::textBoxTypes);
    field("dialogueEnded", &DialogueBoxTrelk::dialogueEnded);
    field("scrollSpeed", &DialogueBoxTrelk::scrollSpeed);
    field("daText", &DialogueBoxTrelk::daText);
    field("lastCharacter", &DialogueBoxTrelk::lastCharacter);
    field("lastBoxType", &DialogueBoxTrelk::lastBoxType);
    method("spawnCharacters", &DialogueBoxTrelk::spawnCharacters);
    method("startNextDialog", &DialogueBoxTrelk::startNextDialog);
    staticMethod("parseDialogue", &DialogueBoxTrelk::parseDialogue);
    // Adapts the reference parameter to a Ref and ignores null, which the C++ function cannot be
    // given.
    staticMethod("updateBoxOffsets", [](flx::Ref<flx::FlxSprite> s) {
        if (s) DialogueBoxTrelk::updateBoxOffsets(*s);
    });
}
