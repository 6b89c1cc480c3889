#pragma once
// The chart editor: the chart of song play (PlayState.SONG itself, not a
// copy) laid out on a grid of the shown section and the next, played under a
// strum line, edited with the mouse and keys, tested in song play (Enter) and
// saved through the save dialog.
//
// One class in several files, one per concern:
//   ChartingState.cpp          record, tables, create, the by-name table
//   ChartingStateUpdate.cpp    the per-frame loop and the rendered-note passes
//   ChartingStateSong.cpp      section times, section turns, heads, audio
//   ChartingStateGrid.cpp      the grid, zoom, time <-> y, the redraw
//   ChartingStateEdit.cpp      placing, selecting, deleting, sections, clears
//   ChartingStateSave.cpp      the writers and the save-dialog listeners
//   ChartingStateTabs.cpp      the five tabs and their widgets
//   ChartingStateActions.cpp   the tabs' actions and getEvent
//   ChartingStateWaveform.cpp  the waveform behind the grid
#include <array>
#include <map>
#include <string>
#include <vector>

#include "chart/ChartNoteEntry.hpp"
#include "chart/ChartSong.hpp"
#include "core/MusicBeatState.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "editors/AttachedFlxText.hpp"
#include "editors/FlxUIDropDownMenuCustom.hpp"
#include "sound/AudioBuffer.hpp"
#include "sound/FlxSound.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

class HealthIcon;
class Note;

class ChartingState : public MusicBeatState {
public:
    ChartingState();

    // ---- statics: kept for the whole run, across every opening ----
    static inline std::vector<std::string>& noteTypeList = ChartNoteEntry::noteTypeList;
    static int curSection;
    static std::string lastSong;
    static inline int& GRID_SIZE = ChartNoteEntry::GRID_SIZE;

    // The sixteen built-in events, [name, description].
    static const std::vector<std::vector<std::string>>& builtInEvents();

    // ---- the record, in declaration order ----
    std::map<int, std::string> noteTypeIntMap;
    std::map<std::string, int> noteTypeMap;
    std::vector<std::vector<std::string>> eventStuff;
    flx::Ref<flx::FileReference> _file;
    flx::Ref<flx::FlxUITabMenu> UI_box;
    flx::Ref<flx::FlxText> bpmTxt;
    flx::Ref<flx::FlxObject> camPos;
    flx::Ref<flx::FlxSprite> strumLine;
    int CAM_OFFSET = 360;
    flx::Ref<flx::FlxSprite> dummyArrow;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> curRenderedSustains;
    flx::Ref<flx::FlxTypedGroup<Note>> curRenderedNotes;
    flx::Ref<flx::FlxTypedGroup<AttachedFlxText>> curRenderedNoteType;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> nextRenderedSustains;
    flx::Ref<flx::FlxTypedGroup<Note>> nextRenderedNotes;
    flx::Ref<flx::FlxSprite> gridBG;
    int gridMult = 2;
    double curZoom = 1;
    ChartSong _song;
    flx::Dynamic curSelectedNote;  // one entry list of the chart, or null
    double tempBpm = 0;
    flx::Ref<flx::FlxSound> vocals;
    flx::Ref<HealthIcon> leftIcon;
    flx::Ref<HealthIcon> rightIcon;
    flx::Ref<flx::FlxUIInputText> value1InputText;
    flx::Ref<flx::FlxUIInputText> value2InputText;
    std::string currentSongName;
    int zoomMult = 1;
    flx::Ref<flx::FlxText> zoomTxt;
    std::vector<flx::Ref<flx::FlxUIInputText>> blockPressWhileTypingOn;
    std::vector<flx::Ref<FlxUIDropDownMenuCustom>> blockPressWhileScrolling;
    flx::Ref<flx::FlxSprite> waveformSprite;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> gridLayer;
    flx::Ref<flx::FlxUICheckBox> check_mute_inst;
    flx::Ref<flx::FlxUICheckBox> playSoundBf;
    flx::Ref<flx::FlxUICheckBox> playSoundDad;
    flx::Ref<flx::FlxUIInputText> UI_songTitle;
    flx::Ref<flx::FlxUIInputText> noteSkinInputText;
    flx::Ref<flx::FlxUIInputText> noteSplashesInputText;
    flx::Ref<FlxUIDropDownMenuCustom> stageDropDown;
    flx::Ref<flx::FlxUINumericStepper> stepperLength;
    flx::Ref<flx::FlxUICheckBox> check_mustHitSection;
    flx::Ref<flx::FlxUICheckBox> check_changeBPM;
    flx::Ref<flx::FlxUINumericStepper> stepperSectionBPM;
    flx::Ref<flx::FlxUICheckBox> check_altAnim;
    int sectionToCopy = 0;
    flx::Dynamic notesCopied;  // null until the first copy
    flx::Ref<flx::FlxUINumericStepper> stepperSusLength;
    flx::Ref<flx::FlxUIInputText> strumTimeInputText;
    flx::Ref<FlxUIDropDownMenuCustom> noteTypeDropDown;
    int currentType = 0;
    flx::Ref<FlxUIDropDownMenuCustom> eventDropDown;
    flx::Ref<flx::FlxText> descText;
    flx::Ref<flx::FlxUICheckBox> metronome;
    flx::Ref<flx::FlxUINumericStepper> metronomeStepper;
    flx::Ref<flx::FlxUINumericStepper> metronomeOffsetStepper;
    flx::Ref<flx::FlxUICheckBox> waveformEnabled;
    flx::Ref<flx::FlxUICheckBox> waveformUseInstrumental;
    flx::Ref<flx::FlxUINumericStepper> instVolume;
    flx::Ref<flx::FlxUINumericStepper> voicesVolume;
    double lastConductorPos = 0;
    double colorSine = 0;
    std::array<flx::Ref<flx::AudioBuffer>, 2> audioBuffers;

    // The Song tab's lists (kept for the drop-downs' callbacks) and the copy
    // stepper of the Section tab.
    std::vector<std::string> characterList;
    std::vector<std::string> stageList;
    flx::Ref<flx::FlxUINumericStepper> copyLastStepper;
    // The last message shown on the screen (audio that failed, a chart that
    // could not be read, a save that failed).
    std::string lastNotice;

    // ---- state ----
    void create() override;
    void update(double elapsed) override;
    // Lets go of an open dialog: its listeners hold the editor, which holds it.
    void destroy() override;
    void getEvent(const std::string& name, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    // ---- song position, sections, audio ----
    double sectionStartTime(int ahead = 0) const;
    int recalculateSteps(double extraMs = 0);
    void changeSection(int sec = 0, bool updateMusic = true);
    void resetSection(bool songBeginning = false);
    void updateHeads();
    std::string loadHealthIconFromCharacter(const std::string& character) const;
    void generateSong();
    void loadSong();
    void onInstrumentalComplete();

    // ---- the grid ----
    void reloadGridLayer();
    void updateZoom();
    double getYfromStrum(double strumTime, bool doZoomCalc = true) const;
    double getStrumTime(double yPos, bool doZoomCalc = true) const;
    void updateGrid();
    flx::Ref<Note> setupNoteData(flx::Dynamic i, bool isNextSection);
    flx::Ref<flx::FlxSprite> setupSusNote(const Note& note) const;

    // ---- note and event editing ----
    void addNote();
    void selectNote(const Note& note);
    void deleteNote(const Note& note);
    void changeNoteSustain(double value);
    void addSection(int lengthInSteps = 16);
    void clearEvents();
    void clearSong();
    flx::Dynamic getNotes() const;

    // ---- the per-frame note passes ----
    void noteClickPass();
    void noteHitSoundPass(std::array<bool, 4>& playedSound, double elapsed);

    // ---- writers and the save dialog ----
    void saveLevel();
    void saveEvents();
    void autosaveSong();
    void onSaveComplete(const flx::FileReference::Event& e);
    void onSaveCancel(const flx::FileReference::Event& e);
    void onSaveError(const flx::FileReference::Event& e);
    // The texts the two writers hand to the dialog.
    std::string chartText() const;
    std::string eventsText() const;

    // ---- the tabs ----
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    void addEventsUI();
    void addChartingUI();
    void updateSectionUI();
    void updateNoteUI();
    // The note types (built-ins, then mods/custom_notetypes/*.lua) into the two maps.
    void loadNoteTypes();
    // The user's events (mods/custom_events/*.txt) appended to eventStuff.
    void loadCustomEvents();
    std::vector<std::string> noteTypeLabels() const;
    static std::vector<std::string> readCharacterList();
    static std::vector<std::string> readStageList();

    // ---- the tabs' actions ----
    void onVoiceTrackToggle(bool checked);
    void onReloadAudio();
    void onReloadJson();
    void onLoadAutosave();
    void onLoadEvents();
    void onClearNotes();
    void onPlayer1Select(const std::string& id);
    void onPlayer2Select(const std::string& id);
    void onPlayer3Select(const std::string& id);
    void onStageSelect(const std::string& id);
    void onChangeNotes();
    void onCopySection();
    void onPasteSection();
    void onClearSection();
    void onSwapSection();
    void onCopyLastSection();
    void onNoteTypeSelect(const std::string& id);
    void onEventSelect(const std::string& id);
    void onMuteInstToggle(bool checked);
    void onMuteVocalsToggle(bool checked);

    // ---- the waveform ----
    void loadAudioBuffer();
    void updateWaveform();

    // ---- helpers ----
    // The section at index i of the chart, or null.
    flx::Dynamic section(int i) const;
    // A section's lengthInSteps as an integer; a length below 1 (or none)
    // counts as 16, so no position divides by zero.
    int sectionLength(int i) const;
    // Shows a line of text for a few seconds at the bottom of the screen and
    // traces it.
    void notice(const std::string& text);
    // Testing the chart: back to song play on the edited chart.
    void testChart();

private:
    void musicBounds();
    void placeStrumLine();
    flx::FlxSound* music() const;
};
