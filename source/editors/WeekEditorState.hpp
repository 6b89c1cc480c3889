#pragma once
// The week editor: two pages that hand one week record to each other.
//
// WeekEditorState, the story page, shows the week as the story menu will
// (title image and lock, the yellow band with background and characters,
// track list, story name) and edits it through the "Week" and "Lock" tabs.
// WeekEditorFreeplayState, the free-play page, shows the songs as free play
// lists them and edits each song's icon and colour and the free-play flag.
//
// Both load and save through the statics below: a file taken by the open
// dialog waits in `loadedWeek` for whichever page shows when the dialog ends.
// Showing a record never changes it; only the user's edits do.
#include <functional>
#include <string>
#include <vector>

#include "chart/WeekSpec.hpp"
#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxText.hpp"
#include "menus/MenuCharacter.hpp"
#include "menus/MenuItem.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxButton.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

class WeekEditorState : public MusicBeatState {
public:
    // The record itself is edited (not a copy); none starts a new week "week1".
    explicit WeekEditorState(const WeekSpec& weekFile = WeekSpec());

    flx::Ref<flx::FlxText> txtWeekTitle;
    flx::Ref<flx::FlxSprite> bgSprite;
    flx::Ref<flx::FlxSprite> lock;
    flx::Ref<flx::FlxText> txtTracklist;
    flx::Ref<flx::FlxTypedGroup<MenuCharacter>> grpWeekCharacters;
    flx::Ref<MenuItem> weekThing;
    flx::Ref<flx::FlxText> missingFileText;
    WeekSpec weekFile;

    flx::Ref<flx::FlxUITabMenu> UI_box;
    std::vector<flx::Ref<flx::FlxUIInputText>> blockPressWhileTypingOn;
    flx::Ref<flx::FlxUIInputText> songsInputText, opponentInputText, boyfriendInputText, girlfriendInputText,
        backgroundInputText, displayNameInputText, weekNameInputText, weekFileInputText, weekBeforeInputText;
    flx::Ref<flx::FlxUICheckBox> hideCheckbox, lockedCheckbox;

    // The edited file's name without ".json": title image, presence, proposed save name.
    static std::string weekFileName;
    // A record the open dialog accepted, waiting for the showing page.
    static WeekSpec loadedWeek;
    // The open dialog of either page.
    static flx::Ref<flx::FileReference> _file;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    void addEditorBox();
    void addWeekUI();
    void addLockUI();
    void reloadAllShit();
    void reloadBG();
    void reloadWeekThing();
    void recalculateStuffPosition();
    void updateText();

    static void loadWeek();
    static void onLoadComplete(const flx::FileReference::Event& event);
    static void onLoadCancel(const flx::FileReference::Event& event);
    static void onLoadError(const flx::FileReference::Event& event);
    static void saveWeek(const WeekSpec& weekFile);
    static void onSaveComplete(const flx::FileReference::Event& event);
    static void onSaveCancel(const flx::FileReference::Event& event);
    static void onSaveError(const flx::FileReference::Event& event);

    // The song input's text made into the week's rows, matched by position:
    // a kept row keeps its icon and colour unless its icon is null or reads as
    // a non-zero whole number; a new row gets "dad" and [146, 113, 253].
    static void applySongList(WeekSpec& week, const std::string& text);
    // The icon test of that rule.
    static bool iconNeedsReset(const flx::Dynamic& icon);
    // Ends the open dialog and drops a week it left waiting (on leaving).
    static void forgetDialog();
    // Shows a message at the foot of the showing page for a few seconds.
    static void showMessage(const std::string& text);
};

class WeekEditorFreeplayState : public MusicBeatState {
public:
    explicit WeekEditorFreeplayState(const WeekSpec& weekFile = WeekSpec());

    WeekSpec weekFile;
    flx::Ref<flx::FlxSprite> bg;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpSongs;
    std::vector<flx::Ref<HealthIcon>> iconArray;
    int curSelected = 0;

    flx::Ref<flx::FlxUITabMenu> UI_box;
    flx::Ref<flx::FlxUINumericStepper> bgColorStepperR, bgColorStepperG, bgColorStepperB;
    flx::Ref<flx::FlxUIInputText> iconInputText;
    flx::Ref<flx::FlxUICheckBox> hideCheckbox;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    void addEditorBox();
    void addFreeplayUI();
    void changeSelection(int change = 0);
    void updateBG();
    void copyColor();
    void pasteColor();

    // The clipboard text of "Paste Color" as numbers: split at ",", each piece
    // read as a whole number (sign, decimal digits or "0x" hex, up to the first
    // other character; 0 when none), a negative one by its size, each held at 255.
    static std::vector<int> parsePastedColor(const std::string& text);
    // Where "Copy Color" puts its text (the system clipboard; tests replace it).
    static std::function<bool(const std::string&)> clipboardWrite;

private:
    // The selected row when it is a list, else null.
    flx::Dynamic selectedRow() const;
};
