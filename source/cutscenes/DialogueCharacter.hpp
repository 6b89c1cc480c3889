#pragma once
// A dialogue portrait: a sprite built from images/dialogue/<name>.json, whose
// expressions each have a talking animation (named after the expression) and
// an idle one (the name + IDLE_SUFFIX).
#include <map>
#include <optional>
#include <string>

#include "core/Dynamic.hpp"
#include "display/FlxSprite.hpp"

class DialogueCharacter : public flx::FlxSprite {
public:
    static std::string IDLE_SUFFIX;        // "-IDLE"
    static std::string DEFAULT_CHARACTER;  // "bf"
    static double DEFAULT_SCALE;           // 0.7

    // The portrait file's record; the editors replace it and call reloadAnimations.
    flx::Dynamic jsonFile;
    // Expression name -> its animation entry of jsonFile.
    std::map<std::string, flx::Dynamic> dialogueAnimations;
    // Resting coordinate on the axis the dialogue box slides the portrait along.
    double startingPos = 0;
    // Talking animations loop (the portrait editor's reference copies).
    bool isGhost = false;
    // The requested name, even when its file fell back to the default one.
    std::string curCharacter = "bf";

    // A null character means DEFAULT_CHARACTER. A file that cannot be read,
    // is not valid JSON or not an object gives a portrait without image or
    // expressions, with a trace naming the file.
    explicit DialogueCharacter(double x = 0, double y = 0,
                               const std::optional<std::string>& character = std::nullopt);

    // Reads the portrait file of that name (mods/, then assets/, then the
    // default portrait's file) into jsonFile.
    void reloadCharacterJson(const std::string& character);
    void reloadAnimations();
    // A null or unknown name plays a random expression of the portrait.
    void playAnim(const std::optional<std::string>& animName = std::nullopt, bool playIdle = false);
    // True while a talking (not an idle) animation is current.
    bool animationIsLoop() const;

    // The file a portrait name reads: mods/ first, then assets/, else the
    // default portrait's. A name the safe path rules refuse (a half-typed
    // ".." or "/") gives the default portrait's file, with a trace.
    static std::string portraitFile(const std::string& character);

    // A portrait file's values as the portrait uses them, whatever the file
    // holds: "scale" a positive finite number, else 0 (the natural size);
    // "position" and offsets finite numbers within reach of the screen, a
    // missing or wrong item 0.
    static double scaleOf(const flx::Dynamic& record);
    static flx::FlxPoint positionOf(const flx::Dynamic& record);
    static flx::FlxPoint pointOf(const flx::Dynamic& list);
    // Traces every value of a portrait record that the portrait cannot use as
    // written (wrong type, out of range, unsafe image name), naming the file
    // and the field, with what is used instead. Returns the number of problems.
    static int auditPortrait(const flx::Dynamic& record, const std::string& file);
};
