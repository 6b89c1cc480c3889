/*
 * Turns a portrait's JSON file into a sprite with a talking and an idle animation per expression.
 * portraitFile picks the file, reloadCharacterJson parses it into jsonFile, the constructor loads
 * the atlas it names, and reloadAnimations registers the animations that playAnim chooses from.
 * Load problems are traced and leave an empty record, so the dialogue goes on without the picture.
 * The audit only reports; the readers scaleOf, pointOf and positionOf apply the same limits when a
 * value is used.
 */
#include "cutscenes/DialogueCharacter.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "assets/AssetPath.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

// Joined to an expression's name when its idle animation is registered and played, and looked for
// by animationIsLoop. After a change the animations must be registered again with
// reloadAnimations. An expression whose own name ends in it would count as idle.
std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";
std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
double DialogueCharacter::DEFAULT_SCALE = 0.7;

namespace {

std::string text(const flx::Dynamic& v) {
    return flx::fromDynamic<std::string>(v);
}

}  // namespace

// The record comes first because it names the image, and the frames come before reloadAnimations,
// which looks up its prefixes in them.
DialogueCharacter::DialogueCharacter(double x_, double y_, const std::optional<std::string>& character)
    : flx::FlxSprite(x_, y_) {
    // Stays the name asked for even when portraitFile falls back to another file, since the
    // dialogue box finds a line's speaker by it.
    curCharacter = character.value_or(DEFAULT_CHARACTER);
    reloadCharacterJson(curCharacter);
    const std::string image = text(jsonFile.get("image"));
    if (image.empty())
        FLX_TRACE("Dialogue portrait " << curCharacter << " names no image");
    else if (auto why = flx::AssetPath::problem("dialogue/" + image))
        FLX_TRACE("Dialogue portrait " << curCharacter << ": image \"" << image << "\" refused (" << *why
                                       << "); no picture");
    else
        frames = flx::Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("dialogue/" + image));
    reloadAnimations();
}

// Tries the mod's file, then the packaged one, then the default portrait, so a mod can replace a
// packaged portrait of the same name. The default path is returned without a check that it exists;
// reloadCharacterJson deals with a missing file.
std::string DialogueCharacter::portraitFile(const std::string& character) {
    const std::string rel = "images/dialogue/" + character + ".json";
    const std::string fallback =
        flx::AssetPath::join("assets", "images/dialogue/" + DEFAULT_CHARACTER + ".json");
    // The portrait editor reloads on every key of a typed name.
    if (auto why = flx::AssetPath::problem(rel)) {
        FLX_TRACE("Dialogue portrait \"" << character << "\" refused (" << *why << "); showing "
                                         << DEFAULT_CHARACTER);
        return fallback;
    }
    const std::string modFile = Paths::mods(rel);
    if (flx::FileSystem::isFile(modFile)) return modFile;
    const std::string packaged = flx::AssetPath::join("assets", rel);
    if (flx::FileSystem::isFile(packaged)) return packaged;
    return fallback;
}

// Leaves a record in jsonFile on each path, empty after a failure, so later reads by key find a
// record. The sprite's frames and animations are not touched; reloadAnimations has to follow for
// new expressions to show.
void DialogueCharacter::reloadCharacterJson(const std::string& character) {
    const std::string path = portraitFile(character);
    // A broken portrait costs its picture, never the dialogue or the editor.
    const std::optional<std::string> content = flx::FileSystem::getContent(path);
    if (!content) {
        FLX_TRACE("Missing dialogue portrait file: " << path << "; the portrait is left empty");
        jsonFile = flx::Dynamic::record();
        return;
    }
    // Only parse errors are caught here; another exception goes on to the caller.
    try {
        jsonFile = flx::Json::parse(*content, path);
    } catch (const flx::JsonError& e) {
        FLX_TRACE(e.what() << "; the portrait is left empty");
        jsonFile = flx::Dynamic::record();
        return;
    }
    if (!jsonFile.isRecord()) {
        FLX_TRACE(path << ": a portrait file holds an object, not " << jsonFile.typeName()
                       << "; the portrait is left empty");
        jsonFile = flx::Dynamic::record();
        return;
    }
    auditPortrait(jsonFile, path);
}

namespace {

// Far beyond any screen, still far from what a float-to-int conversion cannot hold.
constexpr double MAX_COORDINATE = 100000;
// The largest scale accepted, itself included; scaleOf and the audit's message both use it.
constexpr double MAX_SCALE = 100;

// Rejects non-numbers, NaN, infinities and values beyond the limit in either direction; exactly
// 100000 still passes.
bool usableCoordinate(const flx::Dynamic& v) {
    return v.isNumber() && std::isfinite(v.asFloat()) && std::abs(v.asFloat()) <= MAX_COORDINATE;
}

double coordinate(const flx::Dynamic& v) {
    return usableCoordinate(v) ? v.asFloat() : 0;
}

// Traces what of a [x, y] list cannot be used.
int auditPoint(const flx::Dynamic& v, const std::string& file, const std::string& field) {
    if (v.isNull()) return 0;  // a missing list counts [0, 0]
    if (!v.isArray()) {
        FLX_TRACE(file << ": \"" << field << "\" is " << v.typeName()
                       << ", not a list [x, y]; [0, 0] is used");
        return 1;
    }
    int problems = 0;
    // Looks at the first two entries only: further ones are ignored, and a list that is too short
    // is not reported.
    for (int i = 0; i < std::min(v.size(), 2); ++i)
        if (!usableCoordinate(v.at(i))) {
            FLX_TRACE(file << ": \"" << field << "\"[" << i << "] is not a number within +-" << MAX_COORDINATE
                           << "; 0 is used");
            ++problems;
        }
    return problems;
}

}  // namespace

// 0 means "no usable scale", which the caller passes on as a size of 0. So 1.5 and 100 come back
// unchanged, while -2, 101, NaN and a text give 0.
double DialogueCharacter::scaleOf(const flx::Dynamic& record) {
    const flx::Dynamic v = record.get("scale");
    if (!v.isNumber()) return 0;
    const double s = v.asFloat();
    return std::isfinite(s) && s > 0 && s <= MAX_SCALE ? s : 0;
}

// Each coordinate is judged by itself: ["a", 30] gives (0, 30), not (0, 0).
flx::FlxPoint DialogueCharacter::pointOf(const flx::Dynamic& list) {
    return {coordinate(list.at(0)), coordinate(list.at(1))};
}

flx::FlxPoint DialogueCharacter::positionOf(const flx::Dynamic& record) {
    return pointOf(record.get("position"));
}

// Changes nothing in the record and returns the number of problems traced. Missing "dialogue_pos",
// "scale", "position" and "animations" are accepted, but a missing "image" counts as a problem.
int DialogueCharacter::auditPortrait(const flx::Dynamic& record, const std::string& file) {
    int problems = 0;
    auto report = [&](const std::string& message) {
        FLX_TRACE(file << ": " << message);
        ++problems;
    };
    const flx::Dynamic image = record.get("image");
    if (!image.isString())
        report("\"image\" is " + std::string(image.typeName()) + ", not a text; no picture");
    else if (auto why = flx::AssetPath::problem("dialogue/" + image.str()))
        report("\"image\" refused (" + *why + "); no picture");
    const flx::Dynamic side = record.get("dialogue_pos");
    if (!side.isNull() && !side.isString())
        report("\"dialogue_pos\" is " + std::string(side.typeName()) +
               ", not a text; the portrait stays in place");
    const flx::Dynamic scale = record.get("scale");
    // scaleOf's 0 marks each unusable value, so a scale written as 0 is reported too.
    if (!scale.isNull() && scaleOf(record) == 0)
        report("\"scale\" is not a number above 0 and up to " + std::to_string(int(MAX_SCALE)) +
               "; the natural size is used");
    problems += auditPoint(record.get("position"), file, "position");
    const flx::Dynamic anims = record.get("animations");
    if (!anims.isNull() && !anims.isArray()) {
        report("\"animations\" is " + std::string(anims.typeName()) + ", not a list; no expressions");
        return problems;
    }
    for (int i = 0; i < anims.size(); ++i) {
        const flx::Dynamic entry = anims.at(i);
        const std::string where = "\"animations\"[" + std::to_string(i) + "]";
        if (!entry.isRecord()) {
            report(where + " is not an object; skipped");
            continue;
        }
        // A missing name is reported as well, since null is not a string. The entry is still a
        // record, so reloadAnimations does not skip it.
        for (const char* key : {"anim", "loop_name", "idle_name"})
            if (!entry.get(key).isString())
                report(where + "." + key + " is " + entry.get(key).typeName() + ", not a text");
        problems += auditPoint(entry.get("loop_offsets"), file, where + ".loop_offsets");
        problems += auditPoint(entry.get("idle_offsets"), file, where + ".idle_offsets");
    }
    return problems;
}

// Each expression gives two animations: "smile" from its loop_name and, with the default suffix,
// "smile-IDLE" from its idle_name. The whole entry is kept by name so that playAnim can read the
// offsets. If a name occurs twice, the later entry replaces the earlier one.
void DialogueCharacter::reloadAnimations() {
    dialogueAnimations.clear();
    const flx::Dynamic anims = jsonFile.get("animations");
    for (const flx::Dynamic& entry : anims.items()) {
        if (!entry.isRecord()) {
            FLX_TRACE("Dialogue portrait " << curCharacter
                                           << ": an expression that is not a record is skipped");
            continue;
        }
        const std::string name = text(entry.get("anim"));
        // Loops only when isGhost is set. Otherwise it ends after one run, and the dialogue box
        // restarts it for as long as the text is typing. The idle animation always loops.
        animation.addByPrefix(name, text(entry.get("loop_name")), 24, isGhost);
        animation.addByPrefix(name + IDLE_SUFFIX, text(entry.get("idle_name")), 24, true);
        dialogueAnimations[name] = entry;
    }
}

// Takes the expression's name without the suffix; playIdle adds it. A missing or unknown name is
// replaced by a random expression, so each such call may show a different one.
void DialogueCharacter::playAnim(const std::optional<std::string>& animName, bool playIdle) {
    std::optional<std::string> chosen = animName;
    if (!chosen || !dialogueAnimations.count(*chosen)) {
        std::vector<std::string> names;
        for (const auto& [name, entry] : dialogueAnimations) names.push_back(text(entry.get("anim")));
        if (!names.empty())
            chosen = names[static_cast<std::size_t>(flx::FlxG::random.int_(0, int(names.size()) - 1))];
    }
    // Without any expression nothing can be chosen, and "null" serves as the name to play and to
    // trace; the offset then becomes 0, 0 below.
    const std::string shown = chosen.value_or("null");
    animation.play(playIdle ? shown + IDLE_SUFFIX : shown);

    auto it = chosen ? dialogueAnimations.find(*chosen) : dialogueAnimations.end();
    if (it != dialogueAnimations.end()) {
        // Talking and idle animations have separate offsets, so the offset is set on each call and
        // not once per expression.
        const flx::FlxPoint at = pointOf(it->second.get(playIdle ? "idle_offsets" : "loop_offsets"));
        offset.set(at.x, at.y);
    } else {
        offset.set(0, 0);
        FLX_TRACE("Offsets not found! Dialogue character is badly formatted, anim: "
                  << shown << ", " << (playIdle ? "idle anim" : "loop anim"));
    }
}

// Tells talking from idle by the name alone, whether or not the animation repeats. Without a
// current animation the answer is false.
bool DialogueCharacter::animationIsLoop() const {
    if (!animation.curAnim) return false;
    return !animation.curAnim->name.ends_with(IDLE_SUFFIX);
}

FLX_CLASS(DialogueCharacter, flx::FlxSprite) {
    staticField("IDLE_SUFFIX", &DialogueCharacter::IDLE_SUFFIX);
    staticField("DEFAULT_CHARACTER", &DialogueCharacter::DEFAULT_CHARACTER);
    staticField("DEFAULT_SCALE", &DialogueCharacter::DEFAULT_SCALE);
    field("jsonFile", &DialogueCharacter::jsonFile);
    field("dialogueAnimations", &DialogueCharacter::dialogueAnimations);
    field("startingPos", &DialogueCharacter::startingPos);
    field("isGhost", &DialogueCharacter::isGhost);
    field("curCharacter", &DialogueCharacter::curCharacter);
    method("reloadCharacterJson", &DialogueCharacter::reloadCharacterJson);
    method("reloadAnimations", &DialogueCharacter::reloadAnimations);
    // Both arguments may be left out: without a name, or with null, a random expression is chosen,
    // and without the second argument the talking animation plays.
    method("playAnim", [](DialogueCharacter& c, const std::vector<flx::Dynamic>& args) {
        std::optional<std::string> name;
        if (!args.empty() && !args[0].isNull()) name = text(args[0]);
        c.playAnim(name, args.size() > 1 && args[1].asBool());
        return flx::Dynamic();
    });
    method("animationIsLoop", &DialogueCharacter::animationIsLoop);
    // The defaults place the portrait at 0, 0, and the null name becomes DEFAULT_CHARACTER in the
    // constructor.
    constructor<double, double, std::optional<std::string>>(
        {flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic()});
}
