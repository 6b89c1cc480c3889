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
    // empty name hides the sprite. Never throws: a file that cannot be read,
    // is too large, is not JSON or not an object is traced with its path and
    // the default character's file is shown in its place (nothing, when that
    // one is broken too); a field of the wrong type, missing or out of range
    // is traced with the file and the field and takes its neutral value.
    void changeCharacter(const std::optional<std::string>& character = DEFAULT_CHARACTER);

    // The file changeCharacter reads for a name (relative to the working folder).
    static std::string characterFile(const std::string& name);
    // Reads and parses a character file: the record, or null after a trace
    // naming the file.
    static MenuCharacterSpec readCharacterFile(const std::string& path);

    // What a file's "scale" and "position" come to, each checked as above;
    // `source` names the file in the traces.
    static constexpr double MAX_SCALE = 30;
    static constexpr double MAX_OFFSET = 10000;
    static double scaleOf(const MenuCharacterSpec& file, const std::string& source);
    static flx::FlxPoint positionOf(const MenuCharacterSpec& file, const std::string& source);
};
