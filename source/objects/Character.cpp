/*
 * Builds an animated character from a JSON file and runs its poses. A character id goes through
 * loadWithFallback, which yields a record even when the file is missing or broken, and applyFile
 * turns that record into a sheet, scale, colours, animations and offsets, tracing unusable fields.
 * From then on poses start through playAnim: dance picks the idle for it, and update decides when
 * to go back to dancing. danceIdle depends on the loaded animations and on idleSuffix, so
 * recalculateDanceIdle has to run after either changes.
 */
#include "objects/Character.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>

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

// Positions, offsets and the like beyond this are no placement a sheet can
// use, and far past what an int (or the renderer's floats) can hold.
constexpr double MAX_COORDINATE = 1e6;
// Sheets are drawn at most this many times their size.
constexpr double MAX_SCALE = 1000;
// Applied in both directions, so a negative rate down to -1000 is accepted too.
constexpr double MAX_FPS = 1000;

// Traces one unusable field of a character file and what is used instead.
struct FieldCheck {
    // A reference, so the checker must not outlive the string it was given; applyFile makes one
    // per call.
    const std::string& source;

    void bad(const std::string& field, const std::string& what, const std::string& instead) const {
        FLX_TRACE("Character file " << source << ": field \"" << field << "\" " << what << "; using "
                                    << instead);
    }

    // "loop" and similar flags: true, or any number other than 0.
    bool flag(const flx::Dynamic& v, const std::string& field) const {
        // A missing flag is false without a trace, while text such as "true" is traced and also
        // read as false.
        if (v.isBool()) return v.asBool();
        if (v.isNumber()) return v.asFloat() != 0;
        if (!v.isNull()) bad(field, std::string("is of type ") + v.typeName() + ", not a flag", "false");
        return false;
    }

    std::string text(const flx::Dynamic& v, const std::string& field,
                     const std::string& fallback = {}) const {
        if (v.isString()) return v.str();
        if (!v.isNull())
            bad(field, std::string("is of type ") + v.typeName() + ", not text", "\"" + fallback + "\"");
        return fallback;
    }

    // A number within [lo, hi]; a missing one is `absent` without a trace.
    double number(const flx::Dynamic& v, const std::string& field, double lo, double hi, double absent,
                  double fallback) const {
        // `absent` and `fallback` are separate because a missing field and a wrong one can need
        // different values: a missing scale gives 0, a scale that is text gives 1.
        if (v.isNull()) return absent;
        if (!v.isNumber()) {
            bad(field, std::string("is of type ") + v.typeName() + ", not a number",
                flx::Dynamic(fallback).asString());
            return fallback;
        }
        const double d = v.asFloat();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // as well.
        if (!(d >= lo && d <= hi)) {
            bad(field, "is out of range", flx::Dynamic(fallback).asString());
            return fallback;
        }
        return d;
    }

    // The file's [x, y] as it stands (any length, so a save writes it back
    // unchanged); unusable elements read 0, a missing list `fallback`.
    std::vector<double> coordinates(const flx::Dynamic& v, const std::string& field,
                                    std::vector<double> fallback) const {
        if (v.isNull()) return fallback;
        if (!v.isArray()) {
            bad(field, std::string("is of type ") + v.typeName() + ", not a list", "[0, 0]");
            return fallback;
        }
        std::vector<double> out;
        // A bad element becomes 0 instead of being dropped, so the others keep their index: ["a",
        // 5] reads as [0, 5].
        for (int i = 0; i < v.size(); ++i)
            out.push_back(number(v.at(i), field + "[" + std::to_string(i) + "]", -MAX_COORDINATE,
                                 MAX_COORDINATE, 0, 0));
        return out;
    }
};

std::optional<std::string> characterPath(const std::string& character) {
    // The mods folder is tried first, so a file there takes the place of one with the same name in
    // assets.
    for (const char* base : {"mods/characters", "assets/characters"}) {
        std::string path = flx::AssetPath::join(base, character + ".json");
        if (flx::FileSystem::isFile(path)) return path;
    }
    return std::nullopt;
}

std::string defaultFile() {
    return flx::AssetPath::join("assets/characters", Character::DEFAULT_CHARACTER + ".json");
}

// Reads and parses one file; the reason it cannot be used, or "".
std::string readRecord(const std::string& path, CharacterSpec& out) {
    // The size is checked before the content is read into memory. If the size can't be found, the
    // error is passed over here and the read below reports the file as missing.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > Character::MAX_FILE_BYTES) return "too large (" + std::to_string(bytes) + " bytes)";
    std::optional<std::string> raw = flx::FileSystem::getContent(path);
    if (!raw) return "missing";
    try {
        CharacterSpec json = flx::Json::parse(*raw, path);
        // `out` is written only once the value has proved to be a record, so a failed read leaves
        // the caller's value as it was.
        if (!json.isRecord()) return std::string("not an object (a ") + json.typeName() + ")";
        out = json;
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

// Reads the file of one character and reports what went wrong instead of replacing it. A character
// without a file gets the default character's file with fellBack set and no error; a refused id or
// an unusable file sets error and leaves json without a record.
Character::FileRead Character::readCharacterFile(const std::string& character) {
    FileRead r;
    // Tested before any path is built, so a refused id never reaches the file lookup and r.path
    // stays empty.
    if (const auto problem = flx::AssetPath::problem(character + ".json")) {
        r.error = "Character id refused: \"" + character + "\" (" + *problem + ")";
        return r;
    }
    std::optional<std::string> path = characterPath(character);
    if (!path) {
        r.fellBack = true;
        path = defaultFile();
    }
    r.path = *path;
    const std::string problem = readRecord(r.path, r.json);
    if (!problem.empty()) {
        r.json = flx::Dynamic();
        // A parse error already names the file.
        r.error = problem.rfind(r.path, 0) == 0 ? problem : "Character file " + r.path + ": " + problem;
    }
    return r;
}

// The quiet fallback of song play: the json is always a record, `path` the
// file it came from ("" for the empty record).
Character::FileRead Character::loadWithFallback(const std::string& character) {
    // Three results are possible: the file as read, the default character's file if the first one
    // failed, or an empty record if that one fails too.
    FileRead r = readCharacterFile(character);
    if (r.error.empty()) {
        if (r.fellBack) FLX_TRACE("No character file for \"" << character << "\"; using " << r.path);
        return r;
    }
    const std::string fallback = defaultFile();
    FileRead out;
    out.json = flx::Dynamic::record();
    out.fellBack = true;
    // The file that just failed was the default itself, so reading it again would only fail the
    // same way.
    if (r.path == fallback) {
        FLX_TRACE(r.error << "; building \"" << character << "\" with no file");
        return out;
    }
    FLX_TRACE(r.error << "; using " << fallback);
    CharacterSpec json;
    const std::string problem = readRecord(fallback, json);
    if (problem.empty()) {
        out.json = json;
        out.path = fallback;
        return out;
    }
    FLX_TRACE("Character file " << fallback << ": " << problem << "; building \"" << character
                                << "\" with no file");
    return out;
}

CharacterSpec Character::loadCharacterFile(const std::string& character) {
    return loadWithFallback(character).json;
}

Character::Character(double x_, double y_, const std::string& character, bool isPlayer_)
    : Character(x_, y_, character, isPlayer_, loadWithFallback(character)) {}

Character::Character(double x_, double y_, const std::string& character, bool isPlayer_, const FileRead& file)
    : Character(x_, y_, character, isPlayer_, file.json, file.path.empty() ? "(none)" : file.path) {}

// The other two constructors end up here: one loads the file by id, the next unpacks the FileRead.
// Passing a record directly builds a character without reading a character file.
Character::Character(double x_, double y_, const std::string& character, bool isPlayer_,
                     const CharacterSpec& file, const std::string& sourceName)
    : flx::FlxSprite(x_, y_) {
    curCharacter = character;
    isPlayer = isPlayer_;
    antialiasing = ClientPrefs::globalAntialiasing;

    // Something other than a record is swapped for an empty one, so applyFile can look up its
    // fields without testing for that.
    applyFile(file.isRecord() ? file : flx::Dynamic::record(), sourceName);

    // Taken before the player's mirroring below, so it holds the direction given by the file. With
    // flip_x true, a player ends up with originalFlipX true and flipX false.
    originalFlipX = flipX;
    // Needs the animations that applyFile has added, and must come before dance(), which chooses
    // between the two idle styles by its result.
    recalculateDanceIdle();
    dance();

    if (isPlayer) flipX = !flipX;
}

// Takes the fields in a fixed order: the sheet comes first because the scale works on its width
// and the animations on its frames. Nearly every bad value is traced and replaced, so one broken
// field doesn't stop the rest from loading.
void Character::applyFile(const CharacterSpec& json, const std::string& source) {
    const FieldCheck check{source};
    const flx::Dynamic image = json.get("image");
    imageFile = check.text(image, "image");
    if (image.isNull()) check.bad("image", "is missing", "no sheet");
    if (const auto problem = imageFile.empty() ? std::nullopt : flx::AssetPath::problem(imageFile)) {
        check.bad("image", "is refused (" + *problem + ")", "no sheet");
    } else if (image.isString()) {
        try {
            // A .txt file beside the image marks a packer atlas; without one the sheet is read as
            // a Sparrow atlas.
            const std::string packerId = Paths::getPath("images/" + imageFile + ".txt", flx::AssetType::TEXT);
            if (flx::Assets::exists(packerId, flx::AssetType::TEXT))
                frames = Paths::getPackerAtlas(imageFile);
            else
                frames = Paths::getSparrowAtlas(imageFile);
        } catch (const std::exception& e) {
            // A broken sheet: the character stays without frames.
            FLX_TRACE("Character \"" << curCharacter << "\" sheet: " << e.what());
        }
    }

    const flx::Dynamic scale = json.get("scale");
    if (!(scale.isNumber() && scale.asFloat() == 1)) {
        // Absent: 0, and the sprite keeps its natural size.
        jsonScale = check.number(scale, "scale", 0, MAX_SCALE, 0, 1);
        // A sheet frame 101 wide at scale 1.5 gives 151.5, cut to 151. A result below 1 skips the
        // resize, which is how a scale of 0 leaves the size alone.
        const double w = width * jsonScale;
        if (w >= 1) {
            setGraphicSize(std::trunc(w));
            updateHitbox();
        }
    }

    // The current members serve as fallbacks, so a file without these lists keeps the values the
    // object already has.
    positionArray = check.coordinates(json.get("position"), "position", positionArray);
    cameraPosition = check.coordinates(json.get("camera_position"), "camera_position", cameraPosition);
    healthIcon = check.text(json.get("healthicon"), "healthicon");
    if (const auto problem = healthIcon.empty() ? std::nullopt : flx::AssetPath::problem(healthIcon)) {
        check.bad("healthicon", "is refused (" + *problem + ")", "\"face\"");
        healthIcon = "face";
    }
    // A missing value gives 0 but one of the wrong type or out of range gives 4; update turns this
    // into the time a sung pose is held.
    singDuration = check.number(json.get("sing_duration"), "sing_duration", 0, 1e9, 0, 4);
    flipX = check.flag(json.get("flip_x"), "flip_x");
    if (check.flag(json.get("no_antialiasing"), "no_antialiasing")) noAntialiasing = true;
    const flx::Dynamic colors = json.get("healthbar_colors");
    // Needs at least three entries, and further ones are kept. Any other value leaves
    // healthColorArray as it was.
    if (colors.isArray() && colors.size() >= 3) {
        std::vector<int> rgb;
        for (int i = 0; i < colors.size(); ++i) {
            const flx::Dynamic c = colors.at(i);
            const std::string field = "healthbar_colors[" + std::to_string(i) + "]";
            if (!c.isNumber()) {
                check.bad(field, std::string("is of type ") + c.typeName() + ", not a number", "0");
                rgb.push_back(0);
            } else {
                const double d = c.asFloat();
                // Clamps to 0..255: 300 becomes 255 and -5 becomes 0. NaN fails both tests and
                // becomes 0, and since it differs from everything it is traced too. A value such
                // as 12.7 is in range and is cut to 12 without a trace.
                const double kept = d >= 0 && d <= 255 ? d : (d > 255 ? 255 : 0);
                if (kept != d) check.bad(field, "is out of range", std::to_string(int(kept)));
                rgb.push_back(static_cast<int>(kept));
            }
        }
        healthColorArray = rgb;
    } else if (!colors.isNull()) {
        check.bad("healthbar_colors", "is not a list of three numbers", "[255, 0, 0]");
    }

    // The file can only switch smoothing off for its character; the global setting then overrides
    // it when it is off.
    antialiasing = !noAntialiasing;
    if (!ClientPrefs::globalAntialiasing) antialiasing = false;

    const flx::Dynamic anims = json.get("animations");
    // Not an array (absent): an empty list, so the editor can add to it.
    animationsArray = flx::Dynamic::array();
    if (!anims.isNull() && !anims.isArray()) check.bad("animations", "is not a list", "none");
    if (anims.isArray()) {
        // One bad entry is enough to make animationsArray a new list, which the loop below fills
        // with just the usable records.
        bool allRecords = true;
        for (const flx::Dynamic& a : anims.items()) allRecords = allRecords && a.isRecord();
        // The file's own list, so its records stay the ones the editor edits.
        if (allRecords) animationsArray = anims;
        for (int k = 0; k < anims.size(); ++k) {
            const CharacterAnimSpec anim = anims.at(k);
            const std::string at = "animations[" + std::to_string(k) + "]";
            if (!anim.isRecord()) {
                check.bad(at, std::string("is of type ") + anim.typeName() + ", not an animation", "nothing");
                continue;
            }
            if (!allRecords) animationsArray.push(anim);
            // Only traces the gap: the animation is still added, with an empty string for the
            // missing key.
            for (const char* key : {"anim", "name"})
                if (anim.get(key).isNull()) check.bad(at + "." + key, "is missing", "\"\"");
            const std::string animAnim = check.text(anim.get("anim"), at + ".anim");
            const std::string animName = check.text(anim.get("name"), at + ".name");
            // The range test comes before the cast, so the conversion to int can't overflow. A
            // missing rate is 0, an unusable one 24.
            const int animFps = int(check.number(anim.get("fps"), at + ".fps", -MAX_FPS, MAX_FPS, 0, 24));
            const bool animLoop = check.flag(anim.get("loop"), at + ".loop");
            const flx::Dynamic indices = anim.get("indices");
            std::vector<int> frameIndices;
            if (indices.isArray()) {
                for (int i = 0; i < indices.size(); ++i) {
                    const flx::Dynamic v = indices.at(i);
                    const std::string field = at + ".indices[" + std::to_string(i) + "]";
                    // Bad indices are left out rather than set to 0, so [3, -1, 4] plays frames 3
                    // and 4. If none remain, the animation takes all the frames of its prefix.
                    if (!v.isNumber() || !(v.asFloat() >= 0 && v.asFloat() <= 1e7))
                        check.bad(field, "is not a frame number", "nothing");
                    else
                        frameIndices.push_back(v.asInt());
                }
            } else if (!indices.isNull()) {
                check.bad(at + ".indices", "is not a list", "the prefix's frames");
            }
            if (!frameIndices.empty())
                animation.addByIndices(animAnim, animName, frameIndices, "", animFps, animLoop);
            else
                animation.addByPrefix(animAnim, animName, animFps, animLoop);
            const flx::Dynamic offsets = anim.get("offsets");
            if (offsets.isArray() && offsets.size() > 1) {
                // coordinates keeps the length of the list, so the test for more than one entry
                // above is what makes xy[1] valid.
                const std::vector<double> xy = check.coordinates(offsets, at + ".offsets", {});
                addOffset(animAnim, xy[0], xy[1]);
            } else if (!offsets.isNull() && !offsets.isArray()) {
                check.bad(at + ".offsets", "is not a list", "no offset");
            }
        }
    }
    // Also reached when every listed entry was unusable. The added idle is not put into
    // animationsArray, which stays empty.
    if (animationsArray.size() == 0) quickAnimAdd("idle", "BF idle dance");
}

// A second call with the same name replaces the earlier offset.
void Character::addOffset(const std::string& name, double x_, double y_) {
    animOffsets[name] = {x_, y_};
}

void Character::quickAnimAdd(const std::string& name, const std::string& anim) {
    animation.addByPrefix(name, anim, 24, false);
}

void Character::recalculateDanceIdle() {
    // Both halves must exist under the current suffix: with "-alt" that means "danceLeft-alt" and
    // "danceRight-alt". Otherwise dance falls back to a single idle.
    danceIdle = animation.exists("danceLeft" + idleSuffix) && animation.exists("danceRight" + idleSuffix);
}

void Character::dance() {
    // A special animation is left to finish; update clears the flag before it calls here.
    if (debugMode || specialAnim) return;
    if (danceIdle) {
        // Flipped before playing, so danced names the half now on screen. If no idle exists for
        // the suffix either, the current pose stays.
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (animation.exists("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame) {
    // Cleared on every call, so code that wants a protected pose has to set specialAnim after
    // playAnim, not before.
    specialAnim = false;
    animation.play(animName, force, reversed, frame);
    auto it = animOffsets.find(animName);
    // An animation without an entry gets a zero offset, otherwise it would keep the shift of the
    // pose before it.
    if (it != animOffsets.end())
        offset.set(it->second[0], it->second[1]);
    else
        offset.set(0, 0);

    // Sets up which half follows a sung note. After singLEFT danced is true, so the next dance()
    // flips it to false and plays danceLeft; after singRIGHT it plays danceRight.
    if (curCharacter.starts_with("gf")) {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        if (animName == "singUP" || animName == "singDOWN") danced = !danced;
    }
}

void Character::update(double elapsed) {
    if (!debugMode && animation.curAnim) {
        // While heyTimer runs, the check for a finished special animation is skipped, so the pose
        // lasts as long as the timer says.
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                const std::string name = animation.name();
                // Dances only if the greeting is still showing; a pose that has replaced it in the
                // meantime is not cut short.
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
            // stepCrochet is in milliseconds, hence the 0.001: steps of 150 ms with a singDuration
            // of 4 give a hold of 0.6 seconds before the character dances again.
            if (animation.name().starts_with("sing")) holdTimer += elapsed;
            // With no "sing_duration" the limit is 0: such a character
            // re-dances on every frame.
            if (holdTimer >= Conductor::stepCrochet * 0.001 * singDuration) {
                dance();
                holdTimer = 0;
            }
        }

        // Asks for the current animation again because dance() above may have changed it. A
        // finished "hey" goes on to "hey-loop" if the sheet has one.
        if (animation.curAnim && animation.finished() && animation.exists(animation.name() + "-loop"))
            playAnim(animation.name() + "-loop");
    }
    // Runs in debug mode too, so only the automatic pose changes above are switched off there.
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
    // Scripts can reassign this; defaultFile() reads it on each call, so the change applies from
    // the next load.
    staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER);
    method("addOffset", &Character::addOffset, {flx::Dynamic(0), flx::Dynamic(0)});
    method("quickAnimAdd", &Character::quickAnimAdd);
    method("recalculateDanceIdle", &Character::recalculateDanceIdle);
    method("dance", &Character::dance);
    method("playAnim", &Character::playAnim, {flx::Dynamic(false), flx::Dynamic(false), flx::Dynamic(0)});
    // Scripts get the constructor that loads by id, so the characters they build go through the
    // same fallbacks.
    constructor<double, double, std::string, bool>(
        {flx::Dynamic(0), flx::Dynamic(0), flx::Dynamic("bf"), flx::Dynamic(false)});
}
