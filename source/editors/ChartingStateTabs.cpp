// The chart editor's five tabs: their widgets and places, the note-type,
// event, character and stage lists, and the two refreshes (section, note).
#include <set>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "editors/ChartingState.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "ui/FlxUI.hpp"
#include "ui/FlxUIButton.hpp"

using flx::Dynamic;
using flx::make;
using flx::Ref;

namespace {

Ref<flx::FlxText> label(double x, double y, const std::string& text) {
    return make<flx::FlxText>(x, y, 0, text);
}

// The lines of a text list of the packaged data (data/<file>), none when missing.
std::vector<std::string> listFile(const std::string& file) {
    // Only the id part of the resolved path is passed on to the reader.
    return CoolUtil::coolTextFile(flx::Assets::parseId(Paths::getPath(file, flx::AssetType::TEXT)).id);
}

// The ".json" files of mods/<folder>/ then assets/<folder>/, in listing order,
// without the extension; `keep` decides and remembers.
template <class Keep>
void scanJsonFolders(const std::string& folder, Keep keep) {
    // Mods come before assets, so a caller that drops repeated names keeps the position of the
    // mod's entry. A folder that does not exist is passed over.
    for (const std::string& base : {"mods/" + folder + "/", "assets/" + folder + "/"}) {
        if (!flx::FileSystem::isDirectory(base)) continue;
        for (const std::string& entry : flx::FileSystem::readDirectory(base)) {
            const std::string path = base + entry;
            // A directory can also have a name ending in .json, so the kind is checked as well as
            // the ending.
            if (flx::FileSystem::isDirectory(path) || !entry.ends_with(".json")) continue;
            // Five is the length of ".json", so "bf.json" is handed on as "bf".
            keep(entry.substr(0, entry.size() - 5));
        }
    }
}

}  // namespace

// Names from the list file come first, in the file's order, followed by those found in the
// folders.
std::vector<std::string> ChartingState::readCharacterList() {
    std::vector<std::string> characters = listFile("data/characterList.txt");
    // Seeding the set with the listed names keeps the scan from adding them a second time.
    std::set<std::string> seen(characters.begin(), characters.end());
    scanJsonFolders("characters", [&](const std::string& name) {
        // Names ending in "-dead" are left out of the scan only; one written in the list file
        // would stay.
        if (name.ends_with("-dead") || seen.count(name)) return;
        seen.insert(name);
        characters.push_back(name);
    });
    // The drop-downs need one item at least.
    if (characters.empty()) characters.push_back("bf");
    return characters;
}

// Stricter than readCharacterList: a listed stage is kept only if its file exists in either
// folder. The scan then adds the stages that the list does not mention.
std::vector<std::string> ChartingState::readStageList() {
    std::vector<std::string> stages = listFile("data/stageList.txt");
    std::set<std::string> seen;
    // The index advances only when the stage is kept, since erasing moves the next name into the
    // same position.
    for (std::size_t i = 0; i < stages.size();) {
        const std::string file = stages[i] + ".json";
        // The safety check stands first in the condition, so an unsafe name is never joined to a
        // folder and is dropped like a missing one.
        const bool exists = flx::AssetPath::isSafe(file) &&
                            (flx::FileSystem::exists(flx::AssetPath::join("mods/stages", file)) ||
                             flx::FileSystem::exists(flx::AssetPath::join("assets/stages", file)));
        if (exists) {
            seen.insert(stages[i]);
            ++i;
        } else {
            stages.erase(stages.begin() + std::ptrdiff_t(i));
        }
    }
    scanJsonFolders("stages", [&](const std::string& name) {
        if (seen.count(name)) return;
        seen.insert(name);
        stages.push_back(name);
    });
    // As with the characters, an empty result gets one entry for the drop-down.
    if (stages.empty()) stages.push_back("stage");
    return stages;
}

// Fills two maps that mirror each other, name to number and number to name. Built-in types are
// numbered from 0 in list order and script types follow. setupNoteData uses these numbers to
// translate older charts, so reordering noteTypeList would change what a stored number means.
void ChartingState::loadNoteTypes() {
    noteTypeMap.clear();
    noteTypeIntMap.clear();
    int key = 0;
    for (const std::string& type : noteTypeList) {
        noteTypeMap[type] = key;
        noteTypeIntMap[key] = type;
        ++key;
    }
    const std::string folder = "mods/custom_notetypes/";
    // Without the folder the built-in types alone remain, already complete in both maps.
    if (!flx::FileSystem::isDirectory(folder)) return;
    for (const std::string& file : flx::FileSystem::readDirectory(folder)) {
        if (flx::FileSystem::isDirectory(folder + file) || !file.ends_with(".lua")) continue;
        // Four is the length of ".lua". The number a script type gets depends on the listing order
        // and so can change when files are added, while its name does not.
        const std::string name = file.substr(0, file.size() - 4);
        // A type names its script file later: a name that is no safe path is left out.
        if (!flx::AssetPath::isSafe(name + ".lua")) {
            FLX_TRACE("Note type skipped: \"" << name << "\"");
            continue;
        }
        // A script named like a type already present adds nothing and uses up no number, so the
        // numbering has no gaps.
        if (noteTypeMap.count(name)) continue;
        noteTypeMap[name] = key;
        noteTypeIntMap[key] = name;
        ++key;
    }
}

std::vector<std::string> ChartingState::noteTypeLabels() const {
    std::vector<std::string> labels;
    // Type 0 gets an empty label and the others a numbered one, such as "2. " followed by the
    // name. updateNoteUI builds the same text to select an item, so the two formats must stay
    // equal.
    for (const auto& [key, name] : noteTypeIntMap)
        labels.push_back(key == 0 ? std::string() : std::to_string(key) + ". " + name);
    return labels;
}

// Appends one row per usable text file to eventStuff: the file name without its ending, then the
// file's contents. addEventsUI shows the first as the item and updateNoteUI the second as the
// description.
void ChartingState::loadCustomEvents() {
    const std::string folder = "mods/custom_events/";
    if (!flx::FileSystem::isDirectory(folder)) return;
    std::set<std::string> added;
    for (const std::string& file : flx::FileSystem::readDirectory(folder)) {
        // The readme in the folder is also a text file, so it is excluded by name.
        if (flx::FileSystem::isDirectory(folder + file) || file == "readme.txt" || !file.ends_with(".txt"))
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        // The name is tested with the script ending, not with the .txt ending it was found under.
        if (!flx::AssetPath::isSafe(name + ".lua")) {
            FLX_TRACE("Event skipped: \"" << name << "\"");
            continue;
        }
        if (added.count(name)) continue;
        const auto text = flx::FileSystem::getContent(folder + file);
        // An event whose description cannot be read is traced and left out entirely, so each added
        // row has both of its parts.
        if (!text) {
            FLX_TRACE("Event file could not be read: " << folder << file);
            continue;
        }
        added.insert(name);
        eventStuff.push_back({name, *text});
    }
}

// Builds the Song tab with its starting values from the loaded chart. Most widgets are placed
// relative to one another, so moving one moves those that follow from it.
void ChartingState::addSongUI() {
    UI_songTitle = make<flx::FlxUIInputText>(10, 10, 70, _song.get("song").asString(), 8);
    // Every text input built for the tabs is also entered in this list, and every drop-down in
    // blockPressWhileScrolling. A new widget of either kind needs the same entry.
    blockPressWhileTypingOn.push_back(UI_songTitle);

    Ref<flx::FlxUICheckBox> check_voices =
        make<flx::FlxUICheckBox>(10, 25, "", "", "Has voice track", 100);
    check_voices->setChecked(_song.get("needsVoices").asBool());
    // The callback captures a plain pointer, so the checkbox does not hold a Ref to itself through
    // its own callback.
    flx::FlxUICheckBox* voices = check_voices.get();
    check_voices->callback = [this, voices] { onVoiceTrackToggle(voices->checked()); };

    auto saveButton = make<flx::FlxUIButton>(110, 8, "Save", [this] { saveLevel(); });
    // The right column hangs from the Save button: x is 110 + 90 = 200, and the rows fall at y 8,
    // 38, 68 and 98.
    auto reloadSong = make<flx::FlxUIButton>(saveButton->x + 90, saveButton->y, "Reload Audio",
                                             [this] { onReloadAudio(); });
    auto reloadSongJson = make<flx::FlxUIButton>(reloadSong->x, saveButton->y + 30, "Reload JSON",
                                                 [this] { onReloadJson(); });
    auto loadAutosaveBtn = make<flx::FlxUIButton>(reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave",
                                                  [this] { onLoadAutosave(); });
    auto loadEventJson = make<flx::FlxUIButton>(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events",
                                                [this] { onLoadEvents(); });
    auto saveEvent = make<flx::FlxUIButton>(110, reloadSongJson->y, "Save Events", [this] { saveEvents(); });
    auto clear_events = make<flx::FlxUIButton>(320, 310, "Clear events", [this] { clearEvents(); });
    // The button goes through onClearNotes, not directly to clearSong.
    auto clear_notes =
        make<flx::FlxUIButton>(320, clear_events->y + 30, "Clear notes", [this] { onClearNotes(); });

    // The allowed range is 1 to 339 in steps of 1. The value shown is the Conductor's current
    // tempo, which can be that of a section and not the song's own.
    auto stepperBPM = make<flx::FlxUINumericStepper>(10, 70, 1, 1, 1, 339, 1);
    stepperBPM->setValue(Conductor::bpm);
    stepperBPM->name = "song_bpm";
    // Speed moves in tenths between 0.1 and 10.
    auto stepperSpeed = make<flx::FlxUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->setValue(_song.get("speed").asFloat());
    stepperSpeed->name = "song_speed";

    // One list serves all three character menus, so they offer the same items in the same order.
    // It is kept in a member, as the stage list is.
    characterList = readCharacterList();
    const auto characterItems = FlxUIDropDownMenuCustom::makeStrIdLabelArray(characterList, true);
    // Following the chain of offsets, 70 + 35 + 45 puts this menu at y 150; player3 is then at 190
    // and player2 at 230.
    auto player1DropDown = make<FlxUIDropDownMenuCustom>(10, stepperSpeed->y + 45, characterItems,
                                                         [this](const std::string& id) { onPlayer1Select(id); });
    player1DropDown->set_selectedLabel(_song.get("player1").asString());
    blockPressWhileScrolling.push_back(player1DropDown);
    auto player3DropDown = make<FlxUIDropDownMenuCustom>(player1DropDown->x, player1DropDown->y + 40, characterItems,
                                                         [this](const std::string& id) { onPlayer3Select(id); });
    player3DropDown->set_selectedLabel(_song.get("player3").asString());
    blockPressWhileScrolling.push_back(player3DropDown);
    auto player2DropDown = make<FlxUIDropDownMenuCustom>(player1DropDown->x, player3DropDown->y + 40, characterItems,
                                                         [this](const std::string& id) { onPlayer2Select(id); });
    player2DropDown->set_selectedLabel(_song.get("player2").asString());
    blockPressWhileScrolling.push_back(player2DropDown);

    // Read anew each time the tab is built, so stages added to the folders since then appear.
    stageList = readStageList();
    stageDropDown = make<FlxUIDropDownMenuCustom>(player1DropDown->x + 140, player1DropDown->y,
                                                  FlxUIDropDownMenuCustom::makeStrIdLabelArray(stageList, true),
                                                  [this](const std::string& id) { onStageSelect(id); });
    stageDropDown->set_selectedLabel(_song.get("stage").asString());
    blockPressWhileScrolling.push_back(stageDropDown);

    std::string skin;
    // The skin is taken from PlayState::SONG, not from _song. If that is no record or names no
    // skin, the field starts empty.
    if (PlayState::SONG.isRecord() && !PlayState::SONG.get("arrowSkin").isNull())
        skin = PlayState::SONG.get("arrowSkin").asString();
    noteSkinInputText = make<flx::FlxUIInputText>(player2DropDown->x, player2DropDown->y + 50, 150, skin, 8);
    blockPressWhileTypingOn.push_back(noteSkinInputText);
    // A chart without a splash skin shows an empty field, not the text of a null.
    const Dynamic splash = _song.get("splashSkin");
    noteSplashesInputText = make<flx::FlxUIInputText>(noteSkinInputText->x, noteSkinInputText->y + 35, 150,
                                                      splash.isNull() ? std::string() : splash.asString(), 8);
    blockPressWhileTypingOn.push_back(noteSplashesInputText);

    auto reloadNotesButton = make<flx::FlxUIButton>(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20,
                                                    "Change Notes", [this] { onChangeNotes(); });

    // The group is tied to UI_box and gets its name before it is added; the name tells the box
    // which tab it belongs to.
    auto tab_group_song = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group_song->name = "Song";
    tab_group_song->add(UI_songTitle);
    tab_group_song->add(check_voices);
    tab_group_song->add(clear_events);
    tab_group_song->add(clear_notes);
    tab_group_song->add(saveButton);
    tab_group_song->add(saveEvent);
    tab_group_song->add(reloadSong);
    tab_group_song->add(reloadSongJson);
    tab_group_song->add(loadAutosaveBtn);
    tab_group_song->add(loadEventJson);
    tab_group_song->add(stepperBPM);
    tab_group_song->add(stepperSpeed);
    tab_group_song->add(reloadNotesButton);
    tab_group_song->add(noteSkinInputText);
    tab_group_song->add(noteSplashesInputText);
    tab_group_song->add(label(stepperBPM->x, stepperBPM->y - 15, "Song BPM:"));
    tab_group_song->add(label(stepperSpeed->x, stepperSpeed->y - 15, "Song Speed:"));
    tab_group_song->add(label(player2DropDown->x, player2DropDown->y - 15, "Opponent:"));
    tab_group_song->add(label(player3DropDown->x, player3DropDown->y - 15, "Girlfriend:"));
    tab_group_song->add(label(player1DropDown->x, player1DropDown->y - 15, "Boyfriend:"));
    tab_group_song->add(label(stageDropDown->x, stageDropDown->y - 15, "Stage:"));
    tab_group_song->add(label(noteSkinInputText->x, noteSkinInputText->y - 15, "Note Texture:"));
    tab_group_song->add(label(noteSplashesInputText->x, noteSplashesInputText->y - 15, "Note Splashes Texture:"));
    // The menus are added last so that an open list is drawn over the other widgets. Among the
    // characters the lowest goes in first, so the list of player1, opening downward, covers the
    // two menus beneath it.
    tab_group_song->add(player2DropDown);
    tab_group_song->add(player3DropDown);
    tab_group_song->add(player1DropDown);
    tab_group_song->add(stageDropDown);

    UI_box->addGroup(tab_group_song);
    // A scroll factor of 0 keeps the box in place on the screen while the camera follows camPos.
    UI_box->scrollFactor.set(0, 0);
    if (flx::FlxG::cameras && flx::FlxG::cameras->main()) flx::FlxG::cameras->main()->follow(camPos);
}

// Builds the Section tab from the shown section. Later turns do not rebuild it; updateSectionUI
// only writes new values into the widgets kept as members.
void ChartingState::addSectionUI() {
    const Dynamic sec = section(curSection);
    // The length moves in steps of 4, one beat at a time, from 0 to 999. A length of 0 is
    // accepted, and setupNoteData treats it as 16.
    stepperLength = make<flx::FlxUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    stepperLength->setValue(sec.get("lengthInSteps").asFloat());
    stepperLength->name = "section_length";

    check_mustHitSection = make<flx::FlxUICheckBox>(10, 30, "", "", "Must hit section", 100);
    check_mustHitSection->name = "check_mustHit";
    check_mustHitSection->setChecked(sec.get("mustHitSection").asBool());
    check_altAnim = make<flx::FlxUICheckBox>(10, 60, "", "", "Alt Animation", 100);
    check_altAnim->setChecked(sec.get("altAnim").asBool());
    check_altAnim->name = "check_altAnim";
    check_changeBPM = make<flx::FlxUICheckBox>(10, 90, "", "", "Change BPM", 100);
    check_changeBPM->setChecked(sec.get("changeBPM").asBool());
    check_changeBPM->name = "check_changeBPM";

    stepperSectionBPM = make<flx::FlxUINumericStepper>(10, 110, 1, Conductor::bpm, 0, 999, 1);
    // The section's own tempo is shown only if it changes the tempo; otherwise the stored number
    // has no effect and the running tempo is shown instead.
    stepperSectionBPM->setValue(check_changeBPM->checked() ? sec.get("bpm").asFloat() : Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";

    // The buttons only forward to handlers, so no chart data is touched while the tab is being
    // built.
    auto copyButton = make<flx::FlxUIButton>(10, 150, "Copy Section", [this] { onCopySection(); });
    auto pasteButton = make<flx::FlxUIButton>(10, 180, "Paste Section", [this] { onPasteSection(); });
    auto clearSectionButton = make<flx::FlxUIButton>(10, 210, "Clear", [this] { onClearSection(); });
    auto swapSection = make<flx::FlxUIButton>(10, 240, "Swap section", [this] { onSwapSection(); });
    // The range runs from -999 to 999 and starts at 1, so zero and negative distances can be
    // entered as well.
    copyLastStepper = make<flx::FlxUINumericStepper>(110, 276, 1, 1, -999, 999, 0);
    auto copyLastButton = make<flx::FlxUIButton>(10, 270, "Copy last section", [this] { onCopyLastSection(); });
    // The hitbox has to be updated after the resize, or clicks would still be tested against the
    // old size.
    copyLastButton->setGraphicSize(80, 30);
    copyLastButton->updateHitbox();

    auto tab_group_section = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group_section->name = "Section";
    tab_group_section->add(stepperLength);
    tab_group_section->add(stepperSectionBPM);
    tab_group_section->add(check_mustHitSection);
    tab_group_section->add(check_altAnim);
    tab_group_section->add(check_changeBPM);
    tab_group_section->add(copyButton);
    tab_group_section->add(pasteButton);
    tab_group_section->add(clearSectionButton);
    tab_group_section->add(swapSection);
    tab_group_section->add(copyLastStepper);
    tab_group_section->add(copyLastButton);
    UI_box->addGroup(tab_group_section);
}

// Builds the Note tab, whose widgets updateNoteUI fills whenever an entry is selected. Until then
// they show a sustain of 0 and a time of 0.
void ChartingState::addNoteUI() {
    // One click is half a step and the limit is 32 steps. At 125 ms per step that is 62.5 ms and
    // 4000 ms. Both numbers come from the tempo at the moment the tab is built.
    stepperSusLength = make<flx::FlxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0,
                                                      Conductor::stepCrochet * 32, 0);
    stepperSusLength->setValue(0);
    stepperSusLength->name = "note_susLength";

    strumTimeInputText = make<flx::FlxUIInputText>(10, 65, 180, "0");
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    // The maps are filled before the first redraw (create); the list shows them.
    if (noteTypeIntMap.empty()) loadNoteTypes();
    // The items come from noteTypeLabels, so the maps must be full by now; types loaded later
    // would not appear in this menu.
    noteTypeDropDown = make<FlxUIDropDownMenuCustom>(
        10, 105, FlxUIDropDownMenuCustom::makeStrIdLabelArray(noteTypeLabels(), true),
        [this](const std::string& id) { onNoteTypeSelect(id); });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    auto tab_group_note = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group_note->name = "Note";
    tab_group_note->add(strumTimeInputText);
    tab_group_note->add(label(10, 10, "Sustain length:"));
    tab_group_note->add(label(10, 50, "Strum time (in miliseconds):"));
    tab_group_note->add(label(10, 90, "Note type:"));
    tab_group_note->add(stepperSusLength);
    // Added last, so the opened list lies over the stepper and the time field.
    tab_group_note->add(noteTypeDropDown);
    UI_box->addGroup(tab_group_note);
}

// Builds the Events tab; addNote reads the chosen row and both value fields from here when an
// entry is placed in the event column.
void ChartingState::addEventsUI() {
    // Must run before the menu is built, because the items are copied from eventStuff just below.
    loadCustomEvents();
    auto tab_group_event = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group_event->name = "Events";

    tab_group_event->add(label(20, 30, "Event:"));
    std::vector<std::string> leEvents;
    // Items are added in table order, so an item's position is also its row. addNote and
    // updateNoteUI rely on this when they use the selected id as an index into eventStuff.
    for (const auto& row : eventStuff) leEvents.push_back(row[0]);
    eventDropDown = make<FlxUIDropDownMenuCustom>(20, 50, FlxUIDropDownMenuCustom::makeStrIdLabelArray(leEvents, true),
                                                  [this](const std::string& id) { onEventSelect(id); });
    blockPressWhileScrolling.push_back(eventDropDown);
    descText = make<flx::FlxText>(20, 200, 0, eventStuff[0][0]);

    tab_group_event->add(label(20, 90, "Value 1:"));
    value1InputText = make<flx::FlxUIInputText>(20, 110, 100, "");
    blockPressWhileTypingOn.push_back(value1InputText);
    tab_group_event->add(label(20, 130, "Value 2:"));
    value2InputText = make<flx::FlxUIInputText>(20, 150, 100, "");
    blockPressWhileTypingOn.push_back(value2InputText);

    tab_group_event->add(descText);
    tab_group_event->add(value1InputText);
    tab_group_event->add(value2InputText);
    // The menu goes in after the fields beneath it, so its open list is drawn on top.
    tab_group_event->add(eventDropDown);
    UI_box->addGroup(tab_group_event);
}

// Builds the Charting tab: waveform, metronome, volumes and mutes. These settings concern the
// editor, and nothing here writes to the chart.
void ChartingState::addChartingUI() {
    auto tab_group_chart = make<flx::FlxUI>(Dynamic(), UI_box.get());
    tab_group_chart->name = "Charting";

    // Once this checkbox exists, reloadGridLayer starts to redraw the waveform along with the
    // grid.
    waveformEnabled = make<flx::FlxUICheckBox>(10, 90, "", "", "Visible Waveform", 100);
    waveformEnabled->callback = [this] { updateWaveform(); };
    waveformUseInstrumental =
        make<flx::FlxUICheckBox>(waveformEnabled->x + 120, waveformEnabled->y, "", "", "Waveform for Instrumental", 100);
    // Both waveform checkboxes lead to the same redraw, which also has to run when one is switched
    // off so that the old picture does not remain.
    waveformUseInstrumental->callback = [this] { updateWaveform(); };

    // Kept as a member because generateSong consults it each time the instrumental is started, so
    // the mute lasts through a reload.
    check_mute_inst = make<flx::FlxUICheckBox>(10, 310, "", "", "Mute Instrumental (in editor)", 100);
    check_mute_inst->callback = [this] { onMuteInstToggle(check_mute_inst->checked()); };
    auto check_mute_vocals =
        make<flx::FlxUICheckBox>(check_mute_inst->x + 120, check_mute_inst->y, "", "", "Mute Vocals (in editor)", 100);
    // This checkbox is a local, so its callback needs a pointer of its own; the instrumental's is
    // reached through `this`.
    flx::FlxUICheckBox* muteVocals = check_mute_vocals.get();
    check_mute_vocals->callback = [this, muteVocals] { onMuteVocalsToggle(muteVocals->checked()); };

    // The second row lies 30 below the mutes, at y 340, with the same two columns, 10 and 130.
    playSoundBf = make<flx::FlxUICheckBox>(check_mute_inst->x, check_mute_vocals->y + 30, "", "",
                                           "Play Sound (Boyfriend notes)", 100);
    playSoundDad = make<flx::FlxUICheckBox>(check_mute_inst->x + 120, playSoundBf->y, "", "",
                                            "Play Sound (Opponent notes)", 100);

    metronome = make<flx::FlxUICheckBox>(15, 15, "", "", "Metronome Enabled", 100);
    // The metronome starts at the song's tempo but has its own value from then on, from 1 to 1500
    // in steps of 5.
    metronomeStepper = make<flx::FlxUINumericStepper>(15, 55, 5, _song.get("bpm").asFloat(), 1, 1500, 1);
    metronomeStepper->setValue(_song.get("bpm").asFloat());
    metronomeOffsetStepper = make<flx::FlxUINumericStepper>(metronomeStepper->x + 100, metronomeStepper->y, 25, 0,
                                                            0, 1000, 1);

    instVolume = make<flx::FlxUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // The stepper takes over the volume the music already has, or 1 when there is no music. From
    // then on generateSong goes the other way and sets new music to the stepper's value.
    instVolume->setValue(music() ? music()->volume() : 1);
    instVolume->name = "inst_volume";
    voicesVolume = make<flx::FlxUINumericStepper>(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
    // The vocals are handled alike: their present volume, or 1 when no sound object exists.
    voicesVolume->setValue(vocals ? vocals->volume() : 1);
    voicesVolume->name = "voices_volume";

    tab_group_chart->add(metronome);
    tab_group_chart->add(label(metronomeStepper->x, metronomeStepper->y - 15, "BPM:"));
    tab_group_chart->add(label(metronomeOffsetStepper->x, metronomeOffsetStepper->y - 15, "Offset (ms):"));
    tab_group_chart->add(label(instVolume->x, instVolume->y - 15, "Inst Volume"));
    tab_group_chart->add(label(voicesVolume->x, voicesVolume->y - 15, "Voices Volume"));
    tab_group_chart->add(metronomeStepper);
    tab_group_chart->add(metronomeOffsetStepper);
    tab_group_chart->add(waveformEnabled);
    tab_group_chart->add(waveformUseInstrumental);
    tab_group_chart->add(instVolume);
    tab_group_chart->add(voicesVolume);
    tab_group_chart->add(check_mute_inst);
    tab_group_chart->add(check_mute_vocals);
    tab_group_chart->add(playSoundBf);
    tab_group_chart->add(playSoundDad);
    UI_box->addGroup(tab_group_chart);
}

// Copies the shown section's fields into the widgets after a turn or a rewind. It only reads the
// chart.
void ChartingState::updateSectionUI() {
    // The audio and the grid can be set up before the tabs. The length stepper stands for the
    // whole Section tab, whose widgets are made together in addSectionUI.
    if (!stepperLength) return;
    const Dynamic sec = section(curSection);
    stepperLength->setValue(sec.get("lengthInSteps").asFloat());
    check_mustHitSection->setChecked(sec.get("mustHitSection").asBool());
    check_altAnim->setChecked(sec.get("altAnim").asBool());
    check_changeBPM->setChecked(sec.get("changeBPM").asBool());
    stepperSectionBPM->setValue(sec.get("bpm").asFloat());
    // The heads depend on the must-hit flag of the section, so they are refreshed along with its
    // checkbox.
    updateHeads();
}

// Shows the selected entry in the Note tab or the Events tab, depending on its lane. Without a
// selection the widgets keep what they showed last.
void ChartingState::updateNoteUI() {
    if (curSelectedNote.isNull() || !stepperSusLength) return;
    const Dynamic e = curSelectedNote;
    // Lane 0 and above is a note. Everything else, including an entry without a lane, is read as
    // an event.
    if (!e.at(1).isNull() && e.at(1).asFloat() > -1) {
        stepperSusLength->setValue(e.at(2).asFloat());
        // A note without a type leaves both currentType and the menu as they were, so the type
        // picked for the next note survives selecting a plain one.
        if (!e.at(3).isNull()) {
            const auto found = noteTypeMap.find(e.at(3).asString());
            // A name missing from the map counts as type 0, and the menu then gets the empty label
            // that noteTypeLabels gives to key 0.
            currentType = found == noteTypeMap.end() ? 0 : found->second;
            noteTypeDropDown->set_selectedLabel(
                currentType <= 0 ? std::string() : std::to_string(currentType) + ". " + e.at(3).asString());
        }
    } else {
        eventDropDown->set_selectedLabel(e.at(2).asString());
        // Read after the label has been set, so the id belongs to the event just selected and
        // serves as its row in eventStuff.
        const int selected = Dynamic(eventDropDown->selectedId()).asInt();
        // The description changes only for a row above 0 that lies inside the table; for row 0 the
        // previous text stays.
        if (selected > 0 && selected < int(eventStuff.size()))
            descText->setText(eventStuff[std::size_t(selected)][1]);
        value1InputText->setText(e.at(3).asString());
        value2InputText->setText(e.at(4).asString());
    }
    // The time is the first element of notes and events alike, so it is written for both.
    strumTimeInputText->setText(e.at(0).asString());
}
