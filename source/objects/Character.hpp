#pragma once
// One singer: the sheet, animations and offsets of its character file, a dance
// (an idle, or two halves played alternately), sing and special poses, and for
// the opponent the return from a sing pose after singDuration steps.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chart/CharacterSpec.hpp"
#include "display/FlxSprite.hpp"
#include "tween/FlxTween.hpp"

class Character : public flx::FlxSprite {
public:
    // Whose file stands in for a missing one.
    static std::string DEFAULT_CHARACTER;

    std::map<std::string, std::vector<double>> animOffsets;
    bool debugMode = false;  // the character editor: no dancing, no frame step

    bool isPlayer = false;
    std::string curCharacter = DEFAULT_CHARACTER;

    flx::Ref<flx::FlxTween> colorTween;
    double holdTimer = 0;
    double heyTimer = 0;
    bool specialAnim = false;
    flx::Dynamic animationNotes = flx::Dynamic::array();
    bool stunned = false;
    double singDuration = 4;  // song steps
    std::string idleSuffix;
    bool danceIdle = false;

    std::string healthIcon = "face";
    flx::Dynamic animationsArray = flx::Dynamic::array();  // the file's entries as read

    std::vector<double> positionArray{0, 0};
    std::vector<double> cameraPosition{0, 0};

    std::string imageFile;
    double jsonScale = 1;
    bool noAntialiasing = false;
    bool originalFlipX = false;
    std::vector<int> healthColorArray{255, 0, 0};

    bool danced = false;

    Character(double x, double y, const std::string& character = DEFAULT_CHARACTER, bool isPlayer = false);
    // Built from a file already read (the editor reads it first to report its errors).
    Character(double x, double y, const std::string& character, bool isPlayer, const CharacterSpec& file,
              const std::string& sourceName);

    void addOffset(const std::string& name, double x = 0, double y = 0);
    void quickAnimAdd(const std::string& name, const std::string& anim);
    void recalculateDanceIdle();
    void dance();
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int frame = 0);

    void update(double elapsed) override;

    // The character file for an id: mods/characters/ first, then
    // assets/characters/, else DEFAULT_CHARACTER's file. A file that is
    // malformed, or an id that would leave those folders, also falls back
    // (traced); when even the default file cannot be read the result is an
    // empty record, so a character is always built.
    static CharacterSpec loadCharacterFile(const std::string& character);

    // One read of the file for an id, reporting what went wrong instead of
    // falling back: `json` is a record only when `error` is empty. An id with
    // no file reads DEFAULT_CHARACTER's file (`fellBack`), as the game does.
    struct FileRead {
        CharacterSpec json;
        std::string path;
        std::string error;
        bool fellBack = false;
    };
    static FileRead readCharacterFile(const std::string& character);

    // Character files larger than this are refused unread.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;

private:
    Character(double x, double y, const std::string& character, bool isPlayer, const FileRead& file);
    static FileRead loadWithFallback(const std::string& character);
    // `source` names the file in the traces of unusable fields.
    void applyFile(const CharacterSpec& json, const std::string& source);
};
