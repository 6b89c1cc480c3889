/*
 * Builds the chart editor's screen, holds its small lookups and registers its members by name.
 * create() takes the chart from PlayState::SONG or a default, settles curSection, then loads
 * types, audio and grid before it builds the widgets, because later steps read what earlier ones
 * set up. Sprites and groups are drawn in the order they are added, so the sequence of add calls
 * is also the layering. Two statics, curSection and lastSong, carry the editor's place from one
 * opening to the next.
 */
#include "editors/ChartingState.hpp"

#include <cmath>

#include "app/FlxState.hpp"
#include "core/Conductor.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "input/FlxMouse.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "play/PlayState.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"

using flx::Dynamic;
using flx::make;
using flx::Ref;

// Outlives the editor object, so it may point past the end of the next chart opened; create()
// brings it back into range.
int ChartingState::curSection = 0;
// The song name of the previous opening. create() compares it with the new name before overwriting
// it.
std::string ChartingState::lastSong;

namespace {

// Works on its own copy of the string, so a chart field passed in stays as it was.
std::string replaceAll(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// Stands in when PlayState::SONG is not a record. Its section list is empty, so it relies on
// create() to append the first section.
ChartSong defaultChart() {
    return Dynamic::record({{"song", "Test"},
                            {"notes", Dynamic::array()},
                            {"bpm", 150.0},
                            {"needsVoices", true},
                            {"arrowSkin", ""},
                            {"splashSkin", ""},
                            {"player1", "bf"},
                            {"player2", "dad"},
                            {"player3", "gf"},
                            {"stage", "stage"},
                            {"speed", 1},
                            {"validScore", false}});
}

// create() joins these into one text. The empty entry leaves a wider gap between the editing keys
// and the playback keys.
const char* const kHelpLines[] = {
    "W/S or Mouse Wheel - Change Conductor's strum time",
    "A or Left/D or Right - Go to the previous/next section",
    "Hold Shift to move 4x faster",
    "Hold Control and click on an arrow to select it",
    "Z/X - Zoom in/out",
    "",
    "Enter - Test your chart",
    "Q/E - Decrease/Increase Note Sustain Length",
    "Space - Stop/Resume song",
    "R - Reset section",
};

}  // namespace

// Each row must have both columns: onEventSelect writes column 0 into the event entry and shows
// column 1 as its description, both picked by row index. Reordering rows changes which event an
// index means. The table is built once, on the first call.
const std::vector<std::vector<std::string>>& ChartingState::builtInEvents() {
    static const std::vector<std::vector<std::string>> events = {
        {"", "Nothing. Yep, that's right."},
        {"Hey!",
         "Plays the \"Hey!\" animation from Vorlimp,\nValue 1: 0 = Only Boyfriend, 1 = Only Girlfriend,\n"
         "Something else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
        {"Set GF Speed",
         "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
         "Used on Glisk during the beatbox parts.\n\nWarning: Value must be integer!"},
        {"Kabrim Lights",
         "Value 1: 0 = Turn off, 1 = Blue, 2 = Green,\n3 = Pink, 4 = Red, 5 = Orange, Anything else = Random."},
        {"Kill Henchmen", "For Drelvina's songs, don't use this please, i love them :("},
        {"Add Camera Zoom",
         "Used on BRISP on that one \"hard\" part\nValue 1: Camera zoom add (Default: 0.015)\n"
         "Value 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
        {"BG Freaks Expression", "Should be used only in \"lannet\" Stage!"},
        {"Trigger BG Ghouls", "Should be used only in \"lannetEvil\" Stage!"},
        {"Play Animation",
         "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to "
         "Idle\n\nValue 1: Animation to play.\nValue 2: Character (0 = Dad, 1 = BF, 2 = GF)"},
        {"Camera Follow Pos",
         "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting "
         "it back\nto normal, leave both values blank."},
        {"Alt Idle Animation",
         "Sets a speciied suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if "
         "you set\nValue 2 to -alt\n\nValue 1: Character to set (0 = Dad, 1 = BF, 2 = GF)\nValue 2: New "
         "suffix (Leave it blank to disable)"},
        {"Screen Shake",
         "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, "
         "0.05\".\nThe first number (1) is the duration.\nThe second number (0.05) is the intensity."},
        {"Change Character",
         "Value 1: Character to change\nValue 2: New character's name\n\nOn Value 1, Boyfriend is 0,\nDad is "
         "1 and Girlfriend is 2"},
        {"Silly Cam Zooms", "camera go zoom zoom"},
        {"Health Drain", "Value 1: 1 = true, 0 = false"},
        {"Dodge", "Value 1: 1 = true, 0 = false"},
    };
    return events;
}

// eventStuff is a copy, so user events appended to it do not pile up in the shared static table
// when the editor is opened again.
ChartingState::ChartingState() : eventStuff(builtInEvents()) {}

// An index outside the list gives null instead of failing, which lets callers chain get() or test
// isRecord(). The result refers to the section inside the chart, so a set() on it edits the chart
// itself.
Dynamic ChartingState::section(int i) const {
    const Dynamic notes = _song.get("notes");
    if (i < 0 || i >= notes.size()) return Dynamic();
    return notes.at(i);
}

int ChartingState::sectionLength(int i) const {
    const int steps = section(i).get("lengthInSteps").asInt();
    return steps < 1 ? 16 : steps;
}

// Returns a borrowed pointer, null when there is no sound front end or no music. Fetch it again
// for each use, since loading a song can replace the sound behind it.
flx::FlxSound* ChartingState::music() const {
    return flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
}

void ChartingState::notice(const std::string& text) {
    FLX_TRACE(text);
    lastNotice = text;
    auto message = make<flx::FlxText>(0, 0, flx::FlxG::width - 40, text, 16);
    message->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    message->scrollFactor.set(0, 0);
    message->x = 20;
    // The height is read after setFormat, so it is that of the final font. On a screen 720 high, a
    // text 24 high lands at y = 676, leaving 20 pixels below it.
    message->y = flx::FlxG::height - message->height - 20;
    add(message);
    // The timer's callback holds references to both the state and the text, so both still exist
    // when it runs, even if the editor was left within the five seconds.
    Ref<flx::FlxState> owner(this);
    make<flx::FlxTimer>()->start(5, [owner, message](flx::FlxTimer*) {
        owner->remove(message);
        message->destroy();
    });
}

void ChartingState::create() {
    using flx::FlxG;
    // _song is not set yet at this point, so the name comes from PlayState::SONG, with the same
    // fallback title that defaultChart() uses.
    const std::string presenceName =
        PlayState::SONG.isRecord() ? PlayState::SONG.get("song").asString() : std::string("Test");
    DiscordClient::changePresence("Chart Editor", replaceAll(presenceName, '-', ' '));

    auto bg = make<flx::FlxSprite>(0, 0, Paths::image("menuDesat"));
    bg->scrollFactor.set(0, 0);
    bg->color = 0xFF222222;
    add(bg);

    // Added while still empty to fix its place in the draw order; whatever reloadGridLayer puts in
    // it later stays beneath the sprites added after it.
    gridLayer = make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(gridLayer);

    waveformSprite = make<flx::FlxSprite>(GRID_SIZE, 0);
    // The last argument asks for a bitmap of its own. With a shared cached one, drawing the
    // waveform would also show on any other sprite using the same graphic. The colour has zero
    // alpha, so the sprite starts invisible.
    waveformSprite->makeGraphic(FlxG::width, FlxG::height, 0x00FFFFFF, true);
    add(waveformSprite);

    auto eventIcon = make<flx::FlxSprite>(-GRID_SIZE - 5, -90, Paths::image("eventArrow"));
    leftIcon = make<HealthIcon>("bf");
    rightIcon = make<HealthIcon>("dad");
    // A scroll factor of 1 makes the icons move with the grid, while the texts and the background
    // use 0 and stay fixed on the screen.
    eventIcon->scrollFactor.set(1, 1);
    leftIcon->scrollFactor.set(1, 1);
    rightIcon->scrollFactor.set(1, 1);
    eventIcon->setGraphicSize(30, 30);
    // A width of 0 means the width follows from the height of 45, keeping the icon's proportions.
    leftIcon->setGraphicSize(0, 45);
    rightIcon->setGraphicSize(0, 45);
    add(eventIcon);
    add(leftIcon);
    add(rightIcon);
    leftIcon->setPosition(GRID_SIZE + 10, -100);
    rightIcon->setPosition(GRID_SIZE * 5.2, -100);

    // The five groups are created here so that redraws have something to fill, but they are added
    // to the state only after the tabs, which places them above the earlier layers.
    curRenderedSustains = make<flx::FlxTypedGroup<flx::FlxSprite>>();
    curRenderedNotes = make<flx::FlxTypedGroup<Note>>();
    curRenderedNoteType = make<flx::FlxTypedGroup<AttachedFlxText>>();
    nextRenderedSustains = make<flx::FlxTypedGroup<flx::FlxSprite>>();
    nextRenderedNotes = make<flx::FlxTypedGroup<Note>>();

    _song = PlayState::SONG.isRecord() ? PlayState::SONG : defaultChart();
    // A record without a section list gets an empty one: the editor always
    // works on a list.
    if (!_song.get("notes").isArray()) _song.set("notes", Dynamic::array());

    // The count is taken before the append below. With 5 sections a remembered 9 becomes 4; with
    // none it becomes -1, which is put right once a section exists.
    const int sections = _song.get("notes").size();
    if (curSection >= sections) curSection = sections - 1;

    FlxG::mouse->visible = true;
    // onLoadAutosave reads its chart from this save's data, so the save is bound before any button
    // can be pressed.
    FlxG::save->bind("jamble", "harlowpine77");

    tempBpm = _song.get("bpm").asFloat();
    addSection();
    // A chart that came without sections now has the one just appended.
    if (curSection < 0) curSection = 0;

    // "My Song" becomes "my-song". This form must be ready before loadSong() and must match
    // songPathName in the actions file, which sets the same field.
    currentSongName = flx::toLowerAscii(_song.get("song").asString());
    currentSongName = replaceAll(currentSongName, ' ', '-');

    // The type maps are filled before the first redraw, which turns numeric
    // types into names and would drop them against empty maps.
    loadNoteTypes();
    loadAudioBuffer();
    reloadGridLayer();
    loadSong();
    // The Conductor is shared by the whole program and may still hold another song's tempo. It has
    // to follow this chart before the section change and the final redraw below.
    Conductor::changeBPM(_song.get("bpm").asFloat());
    Conductor::mapBPMChanges(_song);

    bpmTxt = make<flx::FlxText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor.set(0, 0);
    add(bpmTxt);

    strumLine = make<flx::FlxSprite>(0, 50);
    // Nine cells wide: one column for events and eight note lanes.
    strumLine->makeGraphic(GRID_SIZE * 9, 4);
    add(strumLine);

    camPos = make<flx::FlxObject>(0, 0, 1, 1);
    // Placed relative to the strum line, so that has to exist first. With the default CAM_OFFSET
    // the point starts at (360, 50).
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

    dummyArrow = make<flx::FlxSprite>(0, 0);
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow);

    const std::vector<flx::FlxUITabDef> tabs = {
        {"Song", "Song"}, {"Section", "Section"}, {"Note", "Note"}, {"Events", "Events"}, {"Charting", "Charting"}};
    UI_box = make<flx::FlxUITabMenu>(nullptr, std::vector<Ref<flx::FlxUIButton>>{}, tabs, flx::FlxPoint{}, true);
    UI_box->resize(300, 400);
    UI_box->x = FlxG::width / 2.0 + GRID_SIZE / 2.0;
    UI_box->y = 25;
    UI_box->sync();  // measures the resized box before the help text is placed under it

    std::string help;
    // A separator goes before every entry but the first, so the empty entry yields two separators
    // in a row.
    for (std::size_t i = 0; i < std::size(kHelpLines); ++i) {
        if (i > 0) help += "\n\t\t\t\n";
        help += kHelpLines[i];
    }
    help += "\n";
    auto tipText = make<flx::FlxText>(UI_box->x, UI_box->y + UI_box->height + 6, 0, help, 16);
    tipText->setFormat(Paths::font("vcr.ttf"), 16, flx::FlxColors::WHITE, "left");
    tipText->scrollFactor.set(0, 0);
    add(tipText);
    // Added after the help text so that an opened drop-down covers it.
    add(UI_box);

    // The widget members are null until these calls have built them, so the refreshes below come
    // afterwards.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addEventsUI();
    addChartingUI();
    updateHeads();
    updateWaveform();
    // Tabs count from zero, so 4 opens the last one, Charting.
    UI_box->set_selected_tab(4);

    add(curRenderedSustains);
    add(curRenderedNotes);
    add(curRenderedNoteType);
    add(nextRenderedSustains);
    add(nextRenderedNotes);

    // A different song starts again at section 0, the default argument; reopening the same song
    // keeps curSection where it was.
    if (lastSong != currentSongName) changeSection();
    lastSong = currentSongName;

    zoomTxt = make<flx::FlxText>(10, 10, 0, "Zoom: 1x", 16);
    zoomTxt->scrollFactor.set(0, 0);
    add(zoomTxt);

    updateGrid();
    MusicBeatState::create();
}

// The strings are the names by which members are reached from outside C++. If a member is renamed,
// its string should stay, or lookups by the old name stop matching.
FLX_CLASS(ChartingState, MusicBeatState) {
    alias("editors.ChartingState");
    // noteTypeList and GRID_SIZE are references to ChartNoteEntry's statics, so a write through
    // these names changes the values there as well.
    staticField("noteTypeList", &ChartingState::noteTypeList);
    staticField("GRID_SIZE", &ChartingState::GRID_SIZE);
    staticField("curSection", &ChartingState::curSection);
    staticField("lastSong", &ChartingState::lastSong);
    field("eventStuff", &ChartingState::eventStuff);
    field("noteTypeMap", &ChartingState::noteTypeMap);
    field("UI_box", &ChartingState::UI_box);
    field("bpmTxt", &ChartingState::bpmTxt);
    field("camPos", &ChartingState::camPos);
    field("strumLine", &ChartingState::strumLine);
    field("CAM_OFFSET", &ChartingState::CAM_OFFSET);
    field("dummyArrow", &ChartingState::dummyArrow);
    field("curRenderedSustains", &ChartingState::curRenderedSustains);
    field("curRenderedNotes", &ChartingState::curRenderedNotes);
    field("curRenderedNoteType", &ChartingState::curRenderedNoteType);
    field("nextRenderedSustains", &ChartingState::nextRenderedSustains);
    field("nextRenderedNotes", &ChartingState::nextRenderedNotes);
    field("gridBG", &ChartingState::gridBG);
    field("gridMult", &ChartingState::gridMult);
    field("curZoom", &ChartingState::curZoom);
    field("_song", &ChartingState::_song);
    field("curSelectedNote", &ChartingState::curSelectedNote);
    field("tempBpm", &ChartingState::tempBpm);
    field("vocals", &ChartingState::vocals);
    field("leftIcon", &ChartingState::leftIcon);
    field("rightIcon", &ChartingState::rightIcon);
    field("currentSongName", &ChartingState::currentSongName);
    field("zoomMult", &ChartingState::zoomMult);
    field("zoomTxt", &ChartingState::zoomTxt);
    field("waveformSprite", &ChartingState::waveformSprite);
    field("gridLayer", &ChartingState::gridLayer);
    field("sectionToCopy", &ChartingState::sectionToCopy);
    field("notesCopied", &ChartingState::notesCopied);
    field("currentType", &ChartingState::currentType);
    field("lastConductorPos", &ChartingState::lastConductorPos);
    field("colorSine", &ChartingState::colorSine);
    method("updateGrid", &ChartingState::updateGrid);
    method("updateHeads", &ChartingState::updateHeads);
    method("updateSectionUI", &ChartingState::updateSectionUI);
    method("updateNoteUI", &ChartingState::updateNoteUI);
    method("updateWaveform", &ChartingState::updateWaveform);
    method("loadSong", &ChartingState::loadSong);
    method("generateSong", &ChartingState::generateSong);
    method("clearEvents", &ChartingState::clearEvents);
    method("clearSong", &ChartingState::clearSong);
    method("getNotes", &ChartingState::getNotes);
    method("saveLevel", &ChartingState::saveLevel);
    method("saveEvents", &ChartingState::saveEvents);
    method("autosaveSong", &ChartingState::autosaveSong);
    // A member pointer carries no default arguments, so they are repeated here. Keep them equal to
    // the ones in the class declaration.
    method("changeSection", &ChartingState::changeSection, {Dynamic(0), Dynamic(true)});
    method("sectionStartTime", &ChartingState::sectionStartTime, {Dynamic(0)});
    constructor<>();
}

void ChartingState::destroy() {
    // Without this, the editor and the dialog would keep each other's reference counts above zero
    // and neither would be freed.
    _file = nullptr;
    MusicBeatState::destroy();
}
