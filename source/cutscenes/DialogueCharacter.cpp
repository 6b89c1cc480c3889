#include "cutscenes/DialogueCharacter.hpp"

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

std::string DialogueCharacter::IDLE_SUFFIX = "-IDLE";
std::string DialogueCharacter::DEFAULT_CHARACTER = "bf";
double DialogueCharacter::DEFAULT_SCALE = 0.7;

namespace {

std::string text(const flx::Dynamic& v) {
    return flx::fromDynamic<std::string>(v);
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

DialogueCharacter::DialogueCharacter(double x_, double y_, const std::optional<std::string>& character)
    : flx::FlxSprite(x_, y_) {
    curCharacter = character.value_or(DEFAULT_CHARACTER);
    reloadCharacterJson(curCharacter);
    const std::string image = text(jsonFile.get("image"));
    if (image.empty())
        FLX_TRACE("Dialogue portrait " << curCharacter << " names no image");
    else
        frames = flx::Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas("dialogue/" + image));
    reloadAnimations();
}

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

void DialogueCharacter::reloadCharacterJson(const std::string& character) {
    const std::string path = portraitFile(character);
    const std::optional<std::string> content = flx::FileSystem::getContent(path);
    if (!content) throw std::runtime_error("Missing dialogue portrait file: " + path);
    jsonFile = flx::Json::parse(*content, path);
}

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
        animation.addByPrefix(name, text(entry.get("loop_name")), 24, isGhost);
        animation.addByPrefix(name + IDLE_SUFFIX, text(entry.get("idle_name")), 24, true);
        dialogueAnimations[name] = entry;
    }
}

void DialogueCharacter::playAnim(const std::optional<std::string>& animName, bool playIdle) {
    std::optional<std::string> chosen = animName;
    if (!chosen || !dialogueAnimations.count(*chosen)) {
        std::vector<std::string> names;
        for (const auto& [name, entry] : dialogueAnimations) names.push_back(text(entry.get("anim")));
        if (!names.empty())
            chosen = names[static_cast<std::size_t>(flx::FlxG::random.int_(0, int(names.size()) - 1))];
    }
    const std::string shown = chosen.value_or("null");
    animation.play(playIdle ? shown + IDLE_SUFFIX : shown);

    auto it = chosen ? dialogueAnimations.find(*chosen) : dialogueAnimations.end();
    if (it != dialogueAnimations.end()) {
        const flx::Dynamic offsets = it->second.get(playIdle ? "idle_offsets" : "loop_offsets");
        offset.set(offsets.at(0).asFloat(), offsets.at(1).asFloat());
    } else {
        offset.set(0, 0);
        FLX_TRACE("Offsets not found! Dialogue character is badly formatted, anim: "
                  << shown << ", " << (playIdle ? "idle anim" : "loop anim"));
    }
}

bool DialogueCharacter::animationIsLoop() const {
    if (!animation.curAnim) return false;
    return !endsWith(animation.curAnim->name, IDLE_SUFFIX);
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
    method("playAnim", [](DialogueCharacter& c, const std::vector<flx::Dynamic>& args) {
        std::optional<std::string> name;
        if (!args.empty() && !args[0].isNull()) name = text(args[0]);
        c.playAnim(name, args.size() > 1 && args[1].asBool());
        return flx::Dynamic();
    });
    method("animationIsLoop", &DialogueCharacter::animationIsLoop);
    constructor<double, double, std::optional<std::string>>(
        {flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic()});
}
