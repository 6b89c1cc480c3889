#pragma once
// One of the three characters above the story menu's week list, built from a
// story-menu character file (MenuCharacterSpec): mods/ first, then assets/,
// else the packaged file of DEFAULT_CHARACTER.
#include <optional>
#include <string>

#include "chart/MenuCharacterSpec.hpp"
#include "display/FlxSprite.hpp"

class MenuCharacter : public flx::FlxSprite {
public:
    static std::string DEFAULT_CHARACTER;  // "bf"

    // The name last asked for (null before the first change).
    std::optional<std::string> character;

    // A null name counts as DEFAULT_CHARACTER.
    explicit MenuCharacter(double x, const std::optional<std::string>& character = DEFAULT_CHARACTER);

    // Loads the named character; the same name again changes nothing, the
    // empty name hides the sprite. Throws flx::AssetError when not even the
    // fallback file exists, flx::JsonError (file, line, column) on bad JSON.
    void changeCharacter(const std::optional<std::string>& character = DEFAULT_CHARACTER);

    // The file changeCharacter reads for a name (relative to the working folder).
    static std::string characterFile(const std::string& name);
    // Reads and parses a character file.
    static MenuCharacterSpec readCharacterFile(const std::string& path);
};
