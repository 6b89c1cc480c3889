#include "objects/Character.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

std::string Character::DEFAULT_CHARACTER = "bf";

namespace {

bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// "loop" and similar flags: true, or any number other than 0.
bool truthy(const flx::Dynamic& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asFloat() != 0;
    return false;
}

std::string text(const flx::Dynamic& v) {
    return v.isNull() ? std::string() : v.asString();
}

// [x, y] from the file; elements that are missing read as 0, so owners can
// always read both.
std::vector<double> pair(const flx::Dynamic& v, std::vector<double> fallback) {
    if (!v.isArray()) return fallback;
    return {v.at(0).asFloat(), v.at(1).asFloat()};
}

std::optional<std::string> characterPath(const std::string& character) {
    const std::string file = character + ".json";
    if (!flx::AssetPath::isSafe(file)) {
        FLX_TRACE("Character id refused: \"" << character << "\"");
        return std::nullopt;
    }
    for (const char* base : {"mods/characters", "assets/characters"}) {
        std::string path = flx::AssetPath::join(base, file);
        if (flx::FileSystem::isFile(path)) return path;
    }
    return std::nullopt;
}

}  // namespace

CharacterSpec Character::loadCharacterFile(const std::string& character) {
    const std::string fallback = flx::AssetPath::join("assets/characters", DEFAULT_CHARACTER + ".json");
    std::optional<std::string> path = characterPath(character);
    if (!path) {
        FLX_TRACE("No character file for \"" << character << "\"; using " << fallback);
        path = fallback;
    }
    for (;;) {
        std::optional<std::string> raw = flx::FileSystem::getContent(*path);
        std::string problem;
        if (!raw) {
            problem = "missing";
        } else {
            try {
                CharacterSpec json = flx::Json::parse(*raw, *path);
                if (json.isRecord()) return json;
                problem = "not an object";
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
        if (*path == fallback) {
            FLX_TRACE("Character file " << *path << ": " << problem << "; building \"" << character
                                        << "\" with no file");
            return flx::Dynamic::record();
        }
        FLX_TRACE("Character file " << *path << ": " << problem << "; using " << fallback);
        path = fallback;
    }
}

Character::Character(double x_, double y_, const std::string& character, bool isPlayer_)
    : flx::FlxSprite(x_, y_) {
    curCharacter = character;
    isPlayer = isPlayer_;
    antialiasing = ClientPrefs::globalAntialiasing;

    applyFile(loadCharacterFile(character));

    originalFlipX = flipX;
    recalculateDanceIdle();
    dance();

    if (isPlayer) flipX = !flipX;
}

void Character::applyFile(const CharacterSpec& json) {
    const flx::Dynamic image = json.get("image");
    try {
        if (image.isString()) {
            const std::string packerId =
                Paths::getPath("images/" + image.str() + ".txt", flx::AssetType::TEXT);
            if (flx::Assets::exists(packerId, flx::AssetType::TEXT))
                frames = Paths::getPackerAtlas(image.str());
            else
                frames = Paths::getSparrowAtlas(image.str());
        }
    } catch (const std::exception& e) {
        // An unsafe key or a broken sheet: the character stays without frames.
        FLX_TRACE("Character \"" << curCharacter << "\" sheet: " << e.what());
    }
    imageFile = text(image);

    const flx::Dynamic scale = json.get("scale");
    if (!(scale.isNumber() && scale.asFloat() == 1)) {
        jsonScale = scale.asFloat();
        // The file's scale is any number: NaN and huge products stay in int range.
        const double w = width * jsonScale;
        setGraphicSize(w == w ? std::trunc(std::clamp(w, -1e9, 1e9)) : 0);
        updateHitbox();
    }

    positionArray = pair(json.get("position"), positionArray);
    cameraPosition = pair(json.get("camera_position"), cameraPosition);
    healthIcon = text(json.get("healthicon"));
    singDuration = json.get("sing_duration").asFloat();
    flipX = truthy(json.get("flip_x"));
    if (truthy(json.get("no_antialiasing"))) noAntialiasing = true;
    const flx::Dynamic colors = json.get("healthbar_colors");
    if (colors.isArray() && colors.size() >= 3) {
        healthColorArray.clear();
        for (const flx::Dynamic& c : colors.items()) healthColorArray.push_back(c.asInt());
    }

    antialiasing = !noAntialiasing;
    if (!ClientPrefs::globalAntialiasing) antialiasing = false;

    const flx::Dynamic anims = json.get("animations");
    // Not an array (absent): an empty list, so the editor can add to it.
    animationsArray = anims.isArray() ? anims : flx::Dynamic::array();
    if (anims.isArray() && anims.size() > 0) {
        for (const CharacterAnimSpec& anim : anims.items()) {
            const std::string animAnim = text(anim.get("anim"));
            const std::string animName = text(anim.get("name"));
            const int animFps = anim.get("fps").asInt();
            const bool animLoop = truthy(anim.get("loop"));
            const flx::Dynamic indices = anim.get("indices");
            if (indices.isArray() && indices.size() > 0) {
                std::vector<int> frameIndices;
                for (const flx::Dynamic& i : indices.items()) frameIndices.push_back(i.asInt());
                animation.addByIndices(animAnim, animName, frameIndices, "", animFps, animLoop);
            } else {
                animation.addByPrefix(animAnim, animName, animFps, animLoop);
            }
            const flx::Dynamic offsets = anim.get("offsets");
            if (offsets.isArray() && offsets.size() > 1)
                addOffset(animAnim, offsets.at(0).asFloat(), offsets.at(1).asFloat());
        }
    } else {
        quickAnimAdd("idle", "BF idle dance");
    }
}

void Character::addOffset(const std::string& name, double x_, double y_) {
    animOffsets[name] = {x_, y_};
}

void Character::quickAnimAdd(const std::string& name, const std::string& anim) {
    animation.addByPrefix(name, anim, 24, false);
}

void Character::recalculateDanceIdle() {
    danceIdle = animation.exists("danceLeft" + idleSuffix) && animation.exists("danceRight" + idleSuffix);
}

void Character::dance() {
    if (debugMode || specialAnim) return;
    if (danceIdle) {
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (animation.exists("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame) {
    specialAnim = false;
    animation.play(animName, force, reversed, frame);
    auto it = animOffsets.find(animName);
    if (it != animOffsets.end())
        offset.set(it->second[0], it->second[1]);
    else
        offset.set(0, 0);

    if (startsWith(curCharacter, "gf")) {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        if (animName == "singUP" || animName == "singDOWN") danced = !danced;
    }
}

void Character::update(double elapsed) {
    if (!debugMode && animation.curAnim) {
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                const std::string name = animation.name();
                if ((specialAnim && name == "hey") || name == "cheer") {
                    specialAnim = false;
                    dance();
                }
                heyTimer = 0;
            }
        } else if (specialAnim && animation.finished()) {
            specialAnim = false;
            dance();
        }

        if (!isPlayer) {
            if (startsWith(animation.name(), "sing")) holdTimer += elapsed;
            // With no "sing_duration" the limit is 0: such a character
            // re-dances on every frame.
            if (holdTimer >= Conductor::stepCrochet * 0.001 * singDuration) {
                dance();
                holdTimer = 0;
            }
        }

        if (animation.curAnim && animation.finished() && animation.exists(animation.name() + "-loop"))
            playAnim(animation.name() + "-loop");
    }
    flx::FlxSprite::update(elapsed);
}

FLX_CLASS(Character, flx::FlxSprite) {
    field("animOffsets", &Character::animOffsets);
    field("debugMode", &Character::debugMode);
    field("isPlayer", &Character::isPlayer);
    field("curCharacter", &Character::curCharacter);
    field("colorTween", &Character::colorTween);
    field("holdTimer", &Character::holdTimer);
    field("heyTimer", &Character::heyTimer);
    field("specialAnim", &Character::specialAnim);
    field("animationNotes", &Character::animationNotes);
    field("stunned", &Character::stunned);
    field("singDuration", &Character::singDuration);
    field("idleSuffix", &Character::idleSuffix);
    field("danceIdle", &Character::danceIdle);
    field("healthIcon", &Character::healthIcon);
    field("animationsArray", &Character::animationsArray);
    field("positionArray", &Character::positionArray);
    field("cameraPosition", &Character::cameraPosition);
    field("imageFile", &Character::imageFile);
    field("jsonScale", &Character::jsonScale);
    field("noAntialiasing", &Character::noAntialiasing);
    field("originalFlipX", &Character::originalFlipX);
    field("healthColorArray", &Character::healthColorArray);
    field("danced", &Character::danced);
    staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER);
    method("addOffset", &Character::addOffset, {flx::Dynamic(0), flx::Dynamic(0)});
    method("quickAnimAdd", &Character::quickAnimAdd);
    method("recalculateDanceIdle", &Character::recalculateDanceIdle);
    method("dance", &Character::dance);
    method("playAnim", &Character::playAnim, {flx::Dynamic(false), flx::Dynamic(false), flx::Dynamic(0)});
    constructor<double, double, std::string, bool>(
        {flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic("bf"), flx::Dynamic(false)});
}
