#pragma once
// The dialogue-portrait editor: one portrait file (images/dialogue/<name>.json)
// edited in memory and previewed as song play shows it, the portrait placed
// for its side with the bubble and a typed sample sentence beside it. On the
// "Animations" tab two tinted copies of the portrait (the ghosts) show the
// talking and the idle frames of one expression over each other, so that
// their offsets can be matched with the keys.
//
// The edited record is the portrait's own jsonFile; the ghosts hold the same
// record, so every change is seen by all three sprites, and keys the editor
// does not know are written back by the save.
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSpriteGroup.hpp"
#include "display/FlxText.hpp"
#include "editors/FlxUIDropDownMenuCustom.hpp"
#include "objects/Alphabet.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

class DialogueCharacterEditorState : public MusicBeatState {
public:
    static std::string DEFAULT_TEXT;     // "Lorem ipsum dolor sit amet"
    static std::string TIP_TEXT_MAIN;    // the "Character" and "Character Type" keys
    static std::string TIP_TEXT_OFFSET;  // the "Animations" keys

    flx::Ref<flx::FlxSprite> box;
    flx::Ref<Alphabet> daText;
    flx::Ref<flx::FlxText> tipText;
    flx::Ref<flx::FlxText> offsetLoopText;
    flx::Ref<flx::FlxText> offsetIdleText;
    flx::Ref<flx::FlxCamera> camGame;
    flx::Ref<flx::FlxCamera> camOther;
    flx::Ref<flx::FlxSpriteGroup> mainGroup;
    flx::Ref<flx::FlxSpriteGroup> hudGroup;
    flx::Ref<DialogueCharacter> character;
    flx::Ref<DialogueCharacter> ghostLoop;
    flx::Ref<DialogueCharacter> ghostIdle;
    flx::Ref<flx::FlxUITabMenu> UI_typebox;
    flx::Ref<flx::FlxUITabMenu> UI_mainbox;
    flx::Ref<flx::FlxUICheckBox> leftCheckbox, centerCheckbox, rightCheckbox;
    std::string curSelectedAnim;
    std::vector<std::string> animationArray;
    flx::Ref<FlxUIDropDownMenuCustom> animationDropDown;
    flx::Ref<flx::FlxUIInputText> animationInputText, loopInputText, idleInputText, imageInputText;
    flx::Ref<flx::FlxUINumericStepper> scaleStepper, xStepper, yStepper;
    std::vector<flx::Ref<flx::FlxUIInputText>> blockPressWhileTypingOn;
    int currentGhosts = 0;
    std::string lastTab = "Character";
    flx::Ref<flx::FileReference> _file;

    DialogueCharacterEditorState();

    void update(double elapsed) override;
    // Lets go of an open dialog: its listeners hold the editor, which holds it.
    void destroy() override;
    void create() override;
    void getEvent(const std::string& id, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    void reloadCharacter();
    void reloadText();
    void updateTextBox();
    void updateCharTypeBox();

    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    void addAnimationsUI();
    void reloadAnimationsDropDown();

    void loadCharacter();
    void onLoadComplete(const flx::FileReference::Event& e);
    void onLoadCancel(const flx::FileReference::Event& e);
    void onLoadError(const flx::FileReference::Event& e);
    void saveCharacter();
    void onSaveComplete(const flx::FileReference::Event& e);
    void onSaveCancel(const flx::FileReference::Event& e);
    void onSaveError(const flx::FileReference::Event& e);

    static std::string ClipboardAdd(const std::string& prefix = "");

    // The edited record (the portrait's jsonFile).
    flx::Dynamic& record() { return character->jsonFile; }
    // Shows the record's image, position, scale, side and expressions in the
    // widgets (after a load, so that no widget holds a stale value).
    void refreshWidgets();

private:
    void selectAnimation(const std::string& id);
    void addOrUpdateAnimation();
    void removeAnimation();
    void showOffsets(const flx::Dynamic& entry);
    // The entry's offsets list of that key as two whole numbers, made so in place.
    flx::Dynamic integerOffsets(flx::Dynamic& entry, const char* key);
    void setPosition(int index, double value);
};
