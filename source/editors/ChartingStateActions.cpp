// What the tabs' buttons, drop-downs and check boxes do, and the UI events of
// their steppers, check boxes and inputs (getEvent).
#include <cmath>
#include <cstdlib>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "chart/Song.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "play/PlayState.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "ui/FlxUIText.hpp"

using flx::Dynamic;

namespace {

// Must produce the same form as create() does for currentSongName: lower case, spaces turned into
// dashes, nothing else changed.
std::string songPathName(const std::string& song) {
    std::string name = flx::toLowerAscii(song);
    for (char& c : name)
        if (c == ' ') c = '-';
    return name;
}

// A lane of 0 or more marks a note; anything else in element 1 marks an event. [1200, 3, 0] gives
// false and [1200, -1, "Hey!", "", ""] gives true. A null entry, meaning no selection, is neither.
bool isEventEntry(const Dynamic& e) {
    return !e.isNull() && !(e.at(1).isNumber() && e.at(1).asFloat() > -1);
}

int idNumber(const std::string& id) {
    return Dynamic(id).asInt();
}

// The id-th name of a list; nothing for an id outside it.
const std::string* listEntry(const std::vector<std::string>& list, const std::string& id) {
    // The result points into the caller's list and is valid only until that list changes, so the
    // handlers use it at once.
    const int i = idNumber(id);
    return i >= 0 && i < int(list.size()) ? &list[std::size_t(i)] : nullptr;
}

}  // namespace

void ChartingState::onVoiceTrackToggle(bool checked) {
    _song.set("needsVoices", checked);
    FLX_TRACE("CHECKED!");
}

// The typed title only selects the audio to load; the chart's own song field is not written here.
void ChartingState::onReloadAudio() {
    currentSongName = songPathName(UI_songTitle ? UI_songTitle->text() : _song.get("song").asString());
    loadSong();
}

void ChartingState::onReloadJson() {
    // A title without a chart file is no reason to lose the chart being edited.
    const std::string name = flx::toLowerAscii(_song.get("song").asString());
    try {
        // If loading throws, the assignment never happens and PlayState::SONG still holds the
        // chart being edited.
        PlayState::SONG = Song::loadFromJson(name, name);
    } catch (const std::exception& e) {
        notice(std::string("Could not reload the chart: ") + e.what());
        return;
    }
    // Restarting the state runs create() again, which picks up the new PlayState::SONG and
    // rebuilds every widget from it.
    MusicBeatState::resetState();
}

void ChartingState::onLoadAutosave() {
    const Dynamic saved = flx::FlxG::save ? flx::FlxG::save->data.get("autosave") : Dynamic();
    try {
        // With no save at all, saved is null and also ends here. Throwing sends a missing autosave
        // down the same path as an unreadable one, with the chart untouched.
        if (!saved.isString()) throw std::runtime_error("there is no autosave");
        PlayState::SONG = Song::parseJSONshit(saved.str(), "autosave");
    } catch (const std::exception& e) {
        notice(std::string("Could not load the autosave: ") + e.what());
        return;
    }
    MusicBeatState::resetState();
}

void ChartingState::onLoadEvents() {
    const std::string name = songPathName(_song.get("song").asString());
    // The title becomes part of a file path, so a name that the path check refuses ends the action
    // without a message.
    if (!flx::AssetPath::isSafe(name + "/events.json")) return;
    const std::string file = "data/" + name + "/events.json";
    // The file may sit in the mods folder or among the game's assets. Its absence from both is
    // silent, as a song need not have one; only a file that exists but cannot be read brings up a
    // notice.
    if (!flx::FileSystem::exists("mods/" + file) &&
        !flx::FileSystem::exists(flx::Assets::parseId(Paths::getPath(file, flx::AssetType::TEXT)).id))
        return;
    // Read first: a broken file must not cost the chart its events.
    Dynamic events;
    try {
        events = Song::loadFromJson("events", name).get("notes");
    } catch (const std::exception& e) {
        notice(std::string("Could not load the events: ") + e.what());
        return;
    }
    clearEvents();
    const Dynamic notes = _song.get("notes");
    for (int sec = 0; sec < events.size(); ++sec) {
        // Events of sections this chart does not have are left out.
        if (sec >= notes.size()) break;
        Dynamic target = notes.at(sec).get("sectionNotes");
        if (!target.isArray()) continue;
        // Ordinary notes in the events file are skipped. Each event is rebuilt as a new list of
        // five elements: time, lane, name and two values.
        for (const Dynamic& e : events.at(sec).get("sectionNotes").items())
            if (!e.isNull() && e.at(1).isNumber() && e.at(1).asFloat() < 0)
                target.push(Dynamic::array({e.at(0), e.at(1), e.at(2), e.at(3), e.at(4)}));
    }
    // Refreshes the current section without moving the music, as the second argument is false.
    changeSection(curSection, false);
}

void ChartingState::onClearNotes() {
    for (const Dynamic& sec : _song.get("notes").items()) {
        Dynamic notes = sec.get("sectionNotes");
        // The index advances only when an entry is kept, because a removal shifts the next one
        // into its place. Lanes 2, -1, 5 lose the 2 at index 0, keep the -1, then lose the 5 at
        // index 1.
        for (int i = 0; i < notes.size();) {
            const Dynamic e = notes.at(i);
            if (!e.isNull() && e.at(1).asFloat() > -1)
                notes.removeAt(i);
            else
                ++i;
        }
    }
    updateGrid();
}

// An id outside the list leaves the chart's character as it was. The same holds for the other two
// players and the stage.
void ChartingState::onPlayer1Select(const std::string& id) {
    if (const std::string* c = listEntry(characterList, id)) _song.set("player1", *c);
    updateHeads();
}
void ChartingState::onPlayer2Select(const std::string& id) {
    if (const std::string* c = listEntry(characterList, id)) _song.set("player2", *c);
    updateHeads();
}
void ChartingState::onPlayer3Select(const std::string& id) {
    if (const std::string* c = listEntry(characterList, id)) _song.set("player3", *c);
    updateHeads();
}
void ChartingState::onStageSelect(const std::string& id) {
    if (const std::string* s = listEntry(stageList, id)) _song.set("stage", *s);
}

// The note skin is stored only when this action runs, unlike the splash skin, which getEvent
// stores on each change of its input.
void ChartingState::onChangeNotes() {
    _song.set("arrowSkin", noteSkinInputText ? noteSkinInputText->text() : std::string());
    updateGrid();
}

// The copied list is new but its entries are the chart's own. Clearing the section therefore does
// not empty the copy, while a note edited before pasting is pasted as edited.
void ChartingState::onCopySection() {
    notesCopied = Dynamic::array();
    sectionToCopy = curSection;
    for (const Dynamic& e : section(curSection).get("sectionNotes").items()) notesCopied.push(e);
}

void ChartingState::onPasteSection() {
    Dynamic target = section(curSection).get("sectionNotes");
    if (notesCopied.isNull() || !target.isArray()) {
        updateGrid();
        return;
    }
    // Moves times by the distance between the sections, taking the copied section's length for
    // each one. With 100 ms steps and 16 steps, going from section 2 to 5 adds 4800 ms; pasting
    // into an earlier section gives a negative shift.
    const double shift = Conductor::stepCrochet * section(sectionToCopy).get("lengthInSteps").asFloat() *
                         (curSection - sectionToCopy);
    for (const Dynamic& note : notesCopied.items()) {
        Dynamic copied = Dynamic::array({note.at(0).asFloat() + shift, note.at(1), note.at(2), note.at(3)});
        // Only entries that have a fifth element, an event's second value, get one, so pasted
        // notes stay four long.
        if (!note.at(4).isNull()) copied.push(note.at(4));
        target.push(copied);
    }
    updateGrid();
}

void ChartingState::onClearSection() {
    Dynamic sec = section(curSection);
    // Puts in a new list and leaves the old one alone; section() may return null, hence the check.
    if (sec.isRecord()) sec.set("sectionNotes", Dynamic::array());
    updateGrid();
}

void ChartingState::onSwapSection() {
    for (const Dynamic& e : section(curSection).get("sectionNotes").items()) {
        if (e.isNull() || !(e.at(1).asFloat() > -1)) continue;
        // The loop variable is const, but this copy refers to the same entry, so setAt changes the
        // chart.
        Dynamic note = e;
        // Swaps the two halves of the eight lanes: 1 becomes 5 and 6 becomes 2. A second swap
        // restores them.
        note.setAt(1, std::fmod(e.at(1).asFloat() + 4, 8));
    }
    updateGrid();
}

void ChartingState::onCopyLastSection() {
    const int value = copyLastStepper ? int(copyLastStepper->value()) : 1;
    // Keeps the source index from going below 0. At section 1 with a distance of 3, the target
    // becomes section 3 and the source section 0; if the chart has no section 3, the check below
    // ends the action.
    const int daSec = std::max(curSection, value);
    const Dynamic from = section(daSec - value).get("sectionNotes");
    Dynamic to = section(daSec).get("sectionNotes");
    if (!from.isArray() || !to.isArray()) return;
    const double shift = Conductor::stepCrochet * section(daSec).get("lengthInSteps").asFloat() * value;
    // Only the entries present now: with a distance of 0 the list being
    // walked is the one that grows.
    const Dynamic::Items present = from.items();
    const std::vector<Dynamic> entries(present.begin(), present.end());
    for (const Dynamic& note : entries) {
        Dynamic copied = Dynamic::array({note.at(0).asFloat() + shift, note.at(1), note.at(2), note.at(3)});
        if (note.at(1).asFloat() < 0) copied.push(note.at(4));
        to.push(copied);
    }
    updateGrid();
}

void ChartingState::onNoteTypeSelect(const std::string& id) {
    // Remembered even when no note is selected.
    currentType = idNumber(id);
    if (!curSelectedNote.isNull() && curSelectedNote.at(1).asFloat() > -1) {
        const auto found = noteTypeIntMap.find(currentType);
        // The chart stores the type by name, or null when the id has no entry in the map. Events
        // are excluded above because their element 3 is a value.
        curSelectedNote.setAt(3, found == noteTypeIntMap.end() ? Dynamic() : Dynamic(found->second));
        updateGrid();
    }
}

void ChartingState::onEventSelect(const std::string& id) {
    const int row = idNumber(id);
    if (row < 0 || row >= int(eventStuff.size())) return;
    // The description follows the drop-down even when no event is selected.
    if (descText) descText->setText(eventStuff[std::size_t(row)][1]);
    // Element 2 of a note is its sustain: only an event takes the name.
    if (isEventEntry(curSelectedNote)) {
        curSelectedNote.setAt(2, eventStuff[std::size_t(row)][0]);
        updateGrid();
    }
}

// Writes the same volume as the inst_volume stepper, so whichever was used last decides. The
// vocals work the same way with voices_volume.
void ChartingState::onMuteInstToggle(bool checked) {
    if (flx::FlxSound* m = music()) m->setVolume(checked ? 0 : 1);
}

void ChartingState::onMuteVocalsToggle(bool checked) {
    if (vocals) vocals->setVolume(checked ? 0 : 1);
}

// Check boxes are told apart by label text, steppers by name and inputs by identity. A label or
// name changed where the tabs are built must be changed here too, or its events are silently
// ignored.
void ChartingState::getEvent(const std::string& id, flx::FlxBasic* sender, const Dynamic&,
                             const std::vector<Dynamic>&) {
    if (id == flx::FlxUICheckBox::CLICK_EVENT) {
        auto* check = dynamic_cast<flx::FlxUICheckBox*>(sender);
        if (!check || !check->getLabel()) return;
        const std::string& label = check->getLabel()->text();
        Dynamic sec = section(curSection);
        // All three labels handled below write to the current section, so without one there is
        // nothing to do.
        if (!sec.isRecord()) return;
        if (label == "Alt Animation") {
            sec.set("altAnim", check->checked());
        } else if (label == "Change BPM") {
            sec.set("changeBPM", check->checked());
        } else if (label == "Must hit section") {
            sec.set("mustHitSection", check->checked());
            updateGrid();
            updateHeads();
        }
    } else if (id == flx::FlxUINumericStepper::CHANGE_EVENT) {
        auto* nums = dynamic_cast<flx::FlxUINumericStepper*>(sender);
        if (!nums) return;
        const std::string& wname = nums->name;
        const double value = nums->value();
        Dynamic sec = section(curSection);
        if (wname == "section_length") {
            if (sec.isRecord()) sec.set("lengthInSteps", int(value));
            updateGrid();
        } else if (wname == "song_speed") {
            _song.set("speed", value);
        } else if (wname == "song_bpm") {
            tempBpm = value;
            Conductor::mapBPMChanges(_song);
            Conductor::changeBPM(value);
        } else if (wname == "note_susLength") {
            // Element 2 is a length only for notes; in an event it is the name. With no note
            // selected, the stepper goes back to 0 instead of showing a length that belongs to
            // nothing.
            if (!curSelectedNote.isNull() && curSelectedNote.at(1).asFloat() > -1) {
                curSelectedNote.setAt(2, value);
                updateGrid();
            } else {
                nums->setValue(0);
            }
        } else if (wname == "section_bpm") {
            if (sec.isRecord()) sec.set("bpm", value);
            updateGrid();
        } else if (wname == "inst_volume") {
            if (flx::FlxSound* m = music()) m->setVolume(value);
        } else if (wname == "voices_volume") {
            if (vocals) vocals->setVolume(value);
        }
    } else if (id == flx::FlxUIInputText::CHANGE_EVENT) {
        auto* input = dynamic_cast<flx::FlxUIInputText*>(sender);
        if (!input) return;
        // Handled before the selection check below, since the splash skin belongs to the whole
        // song and can be typed with nothing selected.
        if (input == noteSplashesInputText.get()) {
            _song.set("splashSkin", input->text());
            return;
        }
        if (curSelectedNote.isNull()) return;
        if (input == value1InputText.get() || input == value2InputText.get()) {
            // Elements 3 and 4 are an event's values; element 3 of a note is
            // its type, which typing here must not overwrite.
            if (!isEventEntry(curSelectedNote)) return;
            curSelectedNote.setAt(input == value1InputText.get() ? 3 : 4, input->text());
            updateGrid();
        } else if (input == strumTimeInputText.get()) {
            const std::string& text = input->text();
            char* end = nullptr;
            double value = std::strtod(text.c_str(), &end);
            // Text that does not start with a number, an empty box and an infinite or NaN value
            // all count as 0. "1500.5" gives 1500.5, and "12ab" gives 12 because strtod stops at
            // the first character it cannot use.
            if (end == text.c_str() || !std::isfinite(value)) value = 0;
            curSelectedNote.setAt(0, value);
            updateGrid();
        }
    }
}
