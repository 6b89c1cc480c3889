#pragma once
// The dialogue box with portraits: over a white backdrop the speakers'
// portraits slide in, a speech bubble opens beside the speaker and each line
// types itself in the bitmap font. Accept completes a line, then shows the
// next; after the last one the bubble closes, the portraits leave and
// finishThing runs once.
//
// The dialogue record is {"dialogue": [line, ...]}, each line a record with
// "portrait", "expression", "text", "boxState" and "speed". Entries that are
// not records are skipped; with no line left to show the box closes at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "display/FlxSpriteGroup.hpp"
#include "objects/Alphabet.hpp"

class DialogueBoxTrelk : public flx::FlxTypedSpriteGroup<flx::FlxSprite> {
public:
    static double LEFT_CHAR_X;     // -60
    static double RIGHT_CHAR_X;    // -100, from the right edge less the portrait's width
    static double DEFAULT_CHAR_Y;  // 60
    static int DEFAULT_TEXT_X;     // 90
    static int DEFAULT_TEXT_Y;     // 430

    flx::Dynamic dialogueList;
    std::function<void()> finishThing;
    std::function<void()> nextDialogueThing;
    flx::Ref<flx::FlxSprite> bgFade;
    flx::Ref<flx::FlxSprite> box;
    std::string textToType;
    std::vector<flx::Ref<DialogueCharacter>> arrayCharacters;
    int currentText = 0;
    double offsetPos = -600;
    std::vector<std::string> textBoxTypes{"normal", "angry"};
    bool dialogueEnded = false;
    int scrollSpeed = 4500;
    flx::Ref<Alphabet> daText;
    int lastCharacter = -1;
    std::string lastBoxType;

    // Shows the first line before returning. A music name starts that music,
    // fading in over 2 s.
    explicit DialogueBoxTrelk(flx::Dynamic dialogueList,
                              const std::optional<std::string>& song = std::nullopt);

    void update(double elapsed) override;
    void destroy() override;

    void spawnCharacters();
    void startNextDialog();

    // The dialogue file at that path, parsed (errors name the file).
    static flx::Dynamic parseDialogue(const std::string& path);
    // Traces every value of a dialogue file the box cannot use as written,
    // naming the file and the field, and puts what the box falls back to in
    // its place: no lines for a file that holds no list, the reader's
    // defaults for a line's value of the wrong type.
    static void auditDialogue(flx::Dynamic& file, const std::string& path);
    // The bubble's offset for its current animation.
    static void updateBoxOffsets(flx::FlxSprite& box);

private:
    int lineCount() const;
    void closeBox();
    void replaceText(flx::Ref<Alphabet> text);
    void finishClosing(double elapsed);
    bool finished_ = false;
};
