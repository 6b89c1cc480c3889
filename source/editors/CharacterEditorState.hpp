#pragma once
// The character editor: one character file edited through the live Character
// it builds (debug mode, never dancing by itself), on a stage background in
// the place song play gives it, with a ghost copy behind it, its camera point,
// its health bar and icon, and the list of its animation offsets. Saving
// writes the file's ten keys from that sprite through the save dialog.
//
// Unlike song play, a character file that cannot be read is reported on the
// screen and the editor keeps the character it had.
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "editors/FlxUIDropDownMenuCustom.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

class CharacterEditorState : public MusicBeatState {
public:
    explicit CharacterEditorState(const std::string& daAnim = "ghastel", bool goToPlayState = true);

    flx::Ref<Character> char_;  // "char" by name
    flx::Ref<Character> ghostChar;
    flx::Ref<flx::FlxText> textAnim;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> bgLayer;
    flx::Ref<flx::FlxTypedGroup<Character>> charLayer;
    flx::Ref<flx::FlxTypedGroup<flx::FlxText>> dumbTexts;
    int curAnim = 0;
    std::string daAnim;
    bool goToPlayState;
    flx::Ref<flx::FlxObject> camFollow;

    flx::Ref<flx::FlxUITabMenu> UI_box;
    flx::Ref<flx::FlxUITabMenu> UI_characterbox;
    flx::Ref<flx::FlxCamera> camEditor, camHUD, camMenu;
    flx::Ref<flx::FlxButton> changeBGbutton;
    flx::Ref<HealthIcon> leHealthIcon;
    std::vector<std::string> characterList;
    flx::Ref<flx::FlxSprite> cameraFollowPointer;
    flx::Ref<flx::FlxSprite> healthBarBG;
    bool onPixelBG = false;
    double OFFSET_X = 300;

    // Settings tab.
    flx::Ref<FlxUIDropDownMenuCustom> charDropDown;
    flx::Ref<flx::FlxUICheckBox> check_player;
    // Character tab.
    flx::Ref<flx::FlxUIInputText> imageInputText, healthIconInputText;
    flx::Ref<flx::FlxUINumericStepper> singDurationStepper, scaleStepper;
    flx::Ref<flx::FlxUICheckBox> flipXCheckBox, noAntialiasingCheckBox;
    flx::Ref<flx::FlxUINumericStepper> positionXStepper, positionYStepper, positionCameraXStepper,
        positionCameraYStepper;
    flx::Ref<flx::FlxUINumericStepper> healthColorStepperR, healthColorStepperG, healthColorStepperB;
    // Animations tab.
    flx::Ref<FlxUIDropDownMenuCustom> animationDropDown, ghostDropDown;
    flx::Ref<flx::FlxUIInputText> animationInputText, animationNameInputText, animationIndicesInputText;
    flx::Ref<flx::FlxUINumericStepper> animationNameFramerate;
    flx::Ref<flx::FlxUICheckBox> animationLoopCheckBox;

    flx::Ref<flx::FileReference> _file;

    void create() override;
    void update(double elapsed) override;
    // Lets go of an open dialog: its listeners hold the editor, which holds it.
    void destroy() override;
    void getEvent(const std::string& name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    // Rebuilds the ghost and the character from daAnim; false (with the
    // error shown, the old character kept) when its file cannot be read.
    bool loadChar(bool isDad, bool blahBlahBlah = true);
    void reloadBGs();
    void updatePresence();
    void genBoyOffsets();
    void updatePointerPos();

    void reloadCharacterOptions();
    void resetHealthBarColor();
    void reloadCharacterDropDown();
    void reloadCharacterImage();
    void reloadAnimationDropDown();
    void reloadGhost();

    // The widget actions.
    void onCharacterChosen(const std::string& id);
    void onPlayableClicked();
    void onReloadChar();
    void onReloadImage();
    void onFlipXClicked();
    void onNoAntialiasingClicked();
    void onAnimationChosen(const std::string& id);
    void onGhostChosen(const std::string& id);
    void onAddUpdateAnimation();
    void onRemoveAnimation();

    void saveCharacter();
    // The file saveCharacter writes: the ten keys in their order.
    flx::Dynamic characterRecord() const;

    // The text of the last load error shown ("" when none).
    std::string lastError;

private:
    void addSettingsUI();
    void addCharacterUI();
    void addAnimationsUI();
    void leave();
    void showError(const std::string& text);
    // The five inputs the typing guard watches, in its order.
    std::vector<flx::Ref<flx::FlxUIInputText>> watchedInputs() const;
    // The character's animations from its records (as the file reader does).
    static void addAnimations(Character& target, const flx::Dynamic& records);
    static void addAnimation(Character& target, const flx::Dynamic& record);
    void tintHealthBar();
    void onSaveComplete(const flx::FileReference::Event& e);
    void onSaveError(const flx::FileReference::Event& e);

    flx::Ref<flx::FlxText> errorText_;
    double errorTime_ = 0;
};
