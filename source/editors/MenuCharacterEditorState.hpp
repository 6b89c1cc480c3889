#pragma once
// The story-menu character editor: the story menu's row of three characters
// on its yellow band, one of them (the chosen type) showing the edited file.
// Image, idle and confirm prefixes and scale are edited in the "Character"
// tab, the offset with the arrow keys; Space previews the player's confirm.
// The file has no flip key: menu characters are never flipped.
#include <string>
#include <vector>

#include "chart/MenuCharacterSpec.hpp"
#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "menus/MenuCharacter.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

class MenuCharacterEditorState : public MusicBeatState {
public:
    MenuCharacterEditorState();

    flx::Ref<flx::FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    MenuCharacterSpec characterFile;
    flx::Ref<flx::FlxText> txtOffsets;
    std::vector<std::string> defaultCharacters;

    flx::Ref<flx::FlxUITabMenu> UI_typebox;
    flx::Ref<flx::FlxUITabMenu> UI_mainbox;
    std::vector<flx::Ref<flx::FlxUIInputText>> blockPressWhileTypingOn;

    flx::Ref<flx::FlxUICheckBox> opponentCheckbox, boyfriendCheckbox, girlfriendCheckbox;
    int curTypeSelected = 0;  // 0 opponent, 1 player, 2 girlfriend

    flx::Ref<flx::FlxUIInputText> imageInputText, idleInputText, confirmInputText;
    flx::Ref<flx::FlxText> confirmDescText;
    flx::Ref<flx::FlxUINumericStepper> scaleStepper;

    flx::Ref<flx::FileReference> _file;

    void create() override;
    void update(double elapsed) override;
    // Lets go of an open dialog: its listeners hold the editor, which holds it.
    void destroy() override;
    void getEvent(const std::string& name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    void updateCharTypeBox();
    void updateCharacters();
    void reloadSelectedCharacter();
    void updateOffset();

    void loadCharacter();
    void onLoadComplete(const flx::FileReference::Event& event);
    void onLoadCancel(const flx::FileReference::Event& event);
    void onLoadError(const flx::FileReference::Event& event);
    void saveCharacter();
    void onSaveComplete(const flx::FileReference::Event& event);
    void onSaveCancel(const flx::FileReference::Event& event);
    void onSaveError(const flx::FileReference::Event& event);

    // Where the traces of the edited record's values say it comes from.
    std::string recordSource = "the edited menu character";
};
