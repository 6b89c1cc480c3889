#include "menus/MenuCharacter.hpp"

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

MenuCharacterSpec MenuCharacter::readCharacterFile(const std::string& path) {
    std::optional<std::string> text = flx::FileSystem::getContent(path);
    if (!text) throw flx::AssetError("Menu character file not found: " + path);
    return flx::Json::parse(*text, path);
}

void MenuCharacter::changeCharacter(const std::optional<std::string>& requested) {
    const std::string name = requested ? *requested : DEFAULT_CHARACTER;
    if (character && *character == name) return;

    character = name;
    antialiasing = ClientPrefs::globalAntialiasing;
    visible = true;
    scale.set(1, 1);
    updateHitbox();

    if (name.empty()) {
        visible = false;
        return;
    }

    const std::string path = characterFile(name);
    const MenuCharacterSpec charFile = readCharacterFile(path);

    const std::string image = charFile.get("image").str();
    if (!image.empty() && flx::AssetPath::isSafe("menucharacters/" + image))
        setFrames(Paths::getSparrowAtlas("menucharacters/" + image));
    else
        FLX_TRACE("Menu character file " << path << " names no usable image");

    // A file without a prefix gets no such animation rather than every frame.
    const flx::Dynamic idle = charFile.get("idle_anim"), confirm = charFile.get("confirm_anim");
    if (idle.isString()) animation.addByPrefix("idle", idle.str(), 24, true);
    if (confirm.isString()) animation.addByPrefix("confirm", confirm.str(), 24, false);

    // An incomplete file keeps the neutral scale and offset.
    const flx::Dynamic s = charFile.get("scale");
    if (s.isNumber() && s.asFloat() != 1) {
        scale.set(s.asFloat(), s.asFloat());
        updateHitbox();
    }
    const flx::Dynamic pos = charFile.get("position");
    const double ox = pos.isArray() && pos.size() > 0 ? pos.at(0).asFloat() : 0;
    const double oy = pos.isArray() && pos.size() > 1 ? pos.at(1).asFloat() : 0;
    offset.set(ox, oy);

    animation.play("idle", true);
}

FLX_CLASS(MenuCharacter, flx::FlxSprite) {
    field("character", &MenuCharacter::character);
    method("changeCharacter", &MenuCharacter::changeCharacter, {flx::Dynamic("bf")});
    staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
    constructor<double, std::optional<std::string>>({flx::Dynamic(0), flx::Dynamic("bf")});
}
