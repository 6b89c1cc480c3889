// The chart editor's writers: the whole chart and its events-only copy through
// the save dialog (tab-indented), and the compact autosave in the main save
// slot after every placed note.
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "editors/EditorFileDialog.hpp"
#include "save/FlxSave.hpp"

using flx::Dynamic;

namespace {

using flx::trim;

}  // namespace

// The song is wrapped in an outer record under "song"; eventsText and autosaveSong use the same
// wrapper, so all three texts have one shape.
std::string ChartingState::chartText() const {
    return flx::Json::stringifyPretty(Dynamic::record({{"song", _song}}));
}

// Builds a reduced chart in new records and leaves _song as it is. The event entries themselves
// are put into the new lists unchanged.
std::string ChartingState::eventsText() const {
    Dynamic eventSections = Dynamic::array();
    for (const Dynamic& sec : _song.get("notes").items()) {
        if (sec.isNull()) continue;
        Dynamic events = Dynamic::array();
        // A negative lane marks an event, the same test clearEvents uses. Entries without a lane
        // are left out.
        for (const Dynamic& e : sec.get("sectionNotes").items())
            if (!e.isNull() && !e.at(1).isNull() && e.at(1).asFloat() < 0) events.push(e);
        // A section without events still gets a record, so the events stay grouped by section. The
        // other fields are fixed values, not those of the chart: the bpm of 0 goes with changeBPM
        // false, and the length is 16 whatever the section had.
        eventSections.push(Dynamic::record({{"lengthInSteps", 16},
                                            {"altAnim", false},
                                            {"typeOfSection", 0},
                                            {"sectionNotes", events},
                                            {"bpm", 0},
                                            {"changeBPM", false},
                                            {"mustHitSection", false}}));
    }
    // The song's own settings are copied over, while the sections are the reduced ones and
    // validScore is written as false.
    const Dynamic eventsSong = Dynamic::record({{"speed", _song.get("speed")},
                                                {"stage", _song.get("stage")},
                                                {"player1", _song.get("player1")},
                                                {"player2", _song.get("player2")},
                                                {"player3", _song.get("player3")},
                                                {"notes", eventSections},
                                                {"splashSkin", _song.get("splashSkin")},
                                                {"validScore", false},
                                                {"bpm", _song.get("bpm")},
                                                {"arrowSkin", _song.get("arrowSkin")},
                                                {"needsVoices", _song.get("needsVoices")},
                                                {"song", _song.get("song")}});
    return flx::Json::stringifyPretty(Dynamic::record({{"song", eventsSong}}));
}

// The suggested file name comes from the song title. The call hands _file to the dialog, and
// whichever of the three callbacks arrives calls endSave on it.
void ChartingState::saveLevel() {
    const std::string data = chartText();
    if (data.empty()) return;
    EditorFileDialog::save(
        _file, trim(data), EditorFileDialog::chartFileName(_song.get("song").asString()), this,
        [this](const flx::FileReference::Event& e) { onSaveComplete(e); },
        [this](const flx::FileReference::Event& e) { onSaveCancel(e); },
        [this](const flx::FileReference::Event& e) { onSaveError(e); });
}

// Works like saveLevel, but with the reduced text and a fixed file name.
void ChartingState::saveEvents() {
    const std::string data = eventsText();
    if (data.empty()) return;
    EditorFileDialog::save(
        _file, trim(data), EditorFileDialog::EVENTS_FILE_NAME, this,
        [this](const flx::FileReference::Event& e) { onSaveComplete(e); },
        [this](const flx::FileReference::Event& e) { onSaveCancel(e); },
        [this](const flx::FileReference::Event& e) { onSaveError(e); });
}

void ChartingState::autosaveSong() {
    // Without a save slot the autosave is skipped silently, and addNote goes on as usual.
    if (!flx::FlxG::save) return;
    // The chart is stored as text, not as the live record, so later edits do not reach the stored
    // copy until the next autosave. The key is overwritten, so one autosave is held at a time.
    flx::FlxG::save->data.set("autosave", flx::Json::stringify(Dynamic::record({{"song", _song}})));
    flx::FlxG::save->flush();
}

void ChartingState::onSaveComplete(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

// Cancelling ends the save just as completing does, and the chart is untouched by either.
void ChartingState::onSaveCancel(const flx::FileReference::Event&) {
    EditorFileDialog::endSave(_file);
}

void ChartingState::onSaveError(const flx::FileReference::Event& e) {
    // A failed write is not a completed save: the user is told.
    EditorFileDialog::endSave(_file);
    // The returned notice is kept in lastNotice, after the dialog has been closed off above.
    lastNotice = EditorFileDialog::reportSaveError(*this, e);
}
