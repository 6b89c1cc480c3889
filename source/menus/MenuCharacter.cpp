/*
 * Resolves a character name to a file, reads it into a record and applies its image, animations,
 * scale and position in that order. The static helpers hold no state and answer bad input with
 * null or a neutral value after a trace, so changeCharacter only has to test for a null record.
 * The name is stored before loading starts, so asking for it again returns at once even if the
 * first load failed.
 */
#include "menus/MenuCharacter.hpp"

#include <cmath>
#include <filesystem>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"

std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

MenuCharacter::MenuCharacter(double x_, const std::optional<std::string>& name) : flx::FlxSprite(x_, 0) {
    changeCharacter(name);
}

// The default's path is returned without a test that it exists, so a caller has to cope with a
// missing file. For "guard" the order is guard.json under mods/, guard.json under assets/, then
// bf.json.
std::string MenuCharacter::characterFile(const std::string& name) {
    const std::string fallback = "assets/images/menucharacters/" + DEFAULT_CHARACTER + ".json";
    if (!flx::AssetPath::isSafe(name)) {
        FLX_TRACE("Menu character name refused: \"" << name << "\"");
        return fallback;
    }
    const std::string file = name + ".json";
    const std::string mod = flx::AssetPath::join("mods/images/menucharacters", file);
    if (flx::FileSystem::isFile(mod)) return mod;
    const std::string packaged = flx::AssetPath::join("assets/images/menucharacters", file);
    if (flx::FileSystem::isFile(packaged)) return packaged;
    return fallback;
}

namespace {

// A story-menu character file is a few hundred bytes.
constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;

std::string shown(const flx::Dynamic& v) {
    return v.isString() ? "\"" + v.str() + "\"" : flx::Json::stringify(v);
}

// A text field, or nothing after a trace naming the file and the field.
std::optional<std::string> textField(const MenuCharacterSpec& file, const char* key, const std::string& source,
                                     const char* without) {
    const flx::Dynamic v = file.get(key);
    if (v.isString()) return v.str();
    if (v.isNull())
        FLX_TRACE(source << ": \"" << key << "\" is missing; " << without);
    else
        FLX_TRACE(source << ": \"" << key << "\" is " << v.typeName() << ", not text; " << without);
    return std::nullopt;
}

}  // namespace

MenuCharacterSpec MenuCharacter::readCharacterFile(const std::string& path) {
    std::error_code ec;
    // The size is asked for before the content is loaded, so an oversized file is never read into
    // memory. A failed query is passed over here, because getContent reports an unreadable file
    // itself.
    const std::uintmax_t bytes = std::filesystem::file_size(flx::FileSystem::absolutePath(path), ec);
    if (!ec && bytes > MAX_FILE_BYTES) {
        FLX_TRACE("Menu character file " << path << " is too large (" << bytes << " bytes); skipped");
        return {};
    }
    std::optional<std::string> text = flx::FileSystem::getContent(path);
    if (!text) {
        FLX_TRACE("Menu character file " << path << " could not be read");
        return {};
    }
    try {
        MenuCharacterSpec file = flx::Json::parse(*text, path);
        // Valid JSON can also be an array or a bare number, so the type needs its own test;
        // callers count on a record or null.
        if (file.isRecord()) return file;
        FLX_TRACE("Menu character file " << path << ": not a JSON object");
    } catch (const flx::JsonError& e) {
        FLX_TRACE("Menu character file " << e.what());
    }
    return {};
}

double MenuCharacter::scaleOf(const MenuCharacterSpec& file, const std::string& source) {
    const flx::Dynamic s = file.get("scale");
    if (s.isNull()) {
        FLX_TRACE(source << ": \"scale\" is missing; using 1");
        return 1;
    }
    if (!s.isNumber()) {
        FLX_TRACE(source << ": \"scale\" is " << s.typeName() << ", not a number; using 1");
        return 1;
    }
    // The range test below is negated so that NaN, which fails every ordered comparison, also ends
    // up as 1. A scale of 30 passes; 0 and 30.5 do not.
    const double v = s.asFloat();
    // Menu characters are never flipped: no negative scale either.
    if (!(v > 0 && v <= MAX_SCALE)) {
        FLX_TRACE(source << ": \"scale\" " << shown(s) << " is out of range (above 0, at most " << MAX_SCALE
                         << "); using 1");
        return 1;
    }
    return v;
}

// The two elements are judged separately, so one bad value does not cost the other: [12, "a"]
// gives (12, 0) and [5] gives (5, 0). Elements after the second are not looked at.
flx::FlxPoint MenuCharacter::positionOf(const MenuCharacterSpec& file, const std::string& source) {
    const flx::Dynamic pos = file.get("position");
    if (!pos.isArray()) {
        if (pos.isNull())
            FLX_TRACE(source << ": \"position\" is missing; using [0, 0]");
        else
            FLX_TRACE(source << ": \"position\" is " << pos.typeName() << ", not a list; using [0, 0]");
        return {0, 0};
    }
    double xy[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const flx::Dynamic v = pos.at(i);
        if (v.isNull()) continue;  // a missing element counts as 0
        if (!v.isNumber()) {
            FLX_TRACE(source << ": \"position\"[" << i << "] is " << v.typeName() << ", not a number; using 0");
        } else if (!(std::abs(v.asFloat()) <= MAX_OFFSET)) {
            FLX_TRACE(source << ": \"position\"[" << i << "] " << shown(v) << " is out of range (-" << MAX_OFFSET
                             << " to " << MAX_OFFSET << "); using 0");
        } else {
            xy[i] = v.asFloat();
        }
    }
    return {xy[0], xy[1]};
}

void MenuCharacter::changeCharacter(const std::optional<std::string>& requested) {
    const std::string name = requested ? *requested : DEFAULT_CHARACTER;
    if (character && *character == name) return;

    character = name;
    antialiasing = ClientPrefs::globalAntialiasing;
    visible = true;
    // The file's scale is applied further down only when it is not 1, so without this reset a
    // character of scale 1 would keep the size of the one before.
    scale.set(1, 1);
    updateHitbox();

    // The old frames stay loaded behind the hidden sprite. As `character` is now empty, asking for
    // the previous name again loads it in full.
    if (name.empty()) {
        visible = false;
        return;
    }

    std::string path = characterFile(name);
    MenuCharacterSpec charFile = readCharacterFile(path);
    // The fallback is the packaged default, as for a name without a file.
    const std::string fallback = "assets/images/menucharacters/" + DEFAULT_CHARACTER + ".json";
    // The path test keeps a broken default file from being read and traced twice.
    if (charFile.isNull() && path != fallback) {
        FLX_TRACE("Menu character \"" << name << "\" shows the default character instead");
        path = fallback;
        charFile = readCharacterFile(path);
    }
    if (charFile.isNull()) {
        FLX_TRACE("Menu character \"" << name << "\" has no file that can be shown; hidden");
        visible = false;
        return;
    }

    // Without an image of its own the sprite drops the last character's frames
    // and animations rather than show them under this name.
    flx::Ref<flx::FlxAtlasFrames> frames_;
    if (const auto image = textField(charFile, "image", path, "no frames")) {
        if (const auto why = flx::AssetPath::problem("menucharacters/" + *image))
            FLX_TRACE(path << ": \"image\" \"" << *image << "\" refused: " << *why);
        else
            frames_ = Paths::getSparrowAtlas("menucharacters/" + *image);
    }
    // The frames go in before the animations because addByPrefix searches the sprite's current
    // frames for matching names.
    setFrames(frames_);

    // A file without a prefix gets no such animation rather than every frame.
    if (const auto idle = textField(charFile, "idle_anim", path, "no idle animation"))
        animation.addByPrefix("idle", *idle, 24, true);
    if (const auto confirm = textField(charFile, "confirm_anim", path, "no confirm animation"))
        animation.addByPrefix("confirm", *confirm, 24, false);

    // updateHitbox works out the offset anew from the scale, so the file's position has to be
    // written to `offset` after it; the other way round, a file with scale 2 would lose its
    // position.
    const double s = scaleOf(charFile, path);
    if (s != 1) {
        scale.set(s, s);
        updateHitbox();
    }
    const flx::FlxPoint pos = positionOf(charFile, path);
    offset.set(pos.x, pos.y);

    animation.play("idle", true);
}

FLX_CLASS(MenuCharacter, flx::FlxSprite) {
    field("character", &MenuCharacter::character);
    // The defaults for calls by name are literals and do not follow DEFAULT_CHARACTER as the C++
    // defaults do.
    method("changeCharacter", &MenuCharacter::changeCharacter, {flx::Dynamic("bf")});
    staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
    constructor<double, std::optional<std::string>>({flx::Dynamic(0), flx::Dynamic("bf")});
}
