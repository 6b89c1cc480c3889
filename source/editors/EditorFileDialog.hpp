#pragma once
// What every editor does with files, told once: the save-dialog and load-dialog
// patterns around the editor's one `_file`, the file names each editor
// proposes, and the key tests by which a loading editor accepts a chosen file.
//
// A save that fails is traced and shown on the editor's screen; the edited
// record is never touched by a dialog's answer.
#include <string>

#include "core/Dynamic.hpp"
#include "ui/FileReference.hpp"

namespace flx {
class FlxState;
}

struct EditorFileDialog {
    using Listener = flx::FileReference::Listener;

    // The save-dialog pattern: no dialog for empty text (false); else a new
    // reference in `file` (replacing the one held) with the three listeners,
    // owned by `owner`, and the save dialog opened on the text.
    static bool save(flx::Ref<flx::FileReference>& file, const std::string& text,
                     const std::string& proposedName, flx::FlxBasic* owner, Listener onSaveComplete,
                     Listener onSaveCancel, Listener onSaveError);
    // The load-dialog pattern: a new reference with the three listeners and
    // the open dialog on the JSON filter.
    static void load(flx::Ref<flx::FileReference>& file, flx::FlxBasic* owner, Listener onLoadComplete,
                     Listener onLoadCancel, Listener onLoadError);

    // What each save listener ends with: the three listeners removed, `file` null.
    static void endSave(flx::Ref<flx::FileReference>& file);
    // The same for the load listeners.
    static void endLoad(flx::Ref<flx::FileReference>& file);
    // onSaveError: traces the reason and shows it on the editor's screen for a
    // few seconds; returns the text shown.
    static std::string reportSaveError(flx::FlxState& editor, const flx::FileReference::Event& event);

    // onLoadComplete's reading: the chosen file's record, or null when the
    // reference has no path, the file cannot be read or is not JSON. Never throws.
    static flx::Dynamic readChosenFile(const flx::FileReference& file);
    // The chosen file's name without its last five characters (".json").
    static std::string loadedName(const flx::FileReference& file);
    // The trace of an accepted file: "Successfully loaded file: <name>".
    static void traceLoaded(const flx::FileReference& file);

    // The acceptance tests.
    static bool acceptsMenuCharacter(const flx::Dynamic& record);     // idle_anim and confirm_anim
    static bool acceptsDialoguePortrait(const flx::Dynamic& record);  // dialogue_pos
    static bool acceptsDialogue(const flx::Dynamic& record);          // dialogue, one line at least
    static bool acceptsWeek(const flx::Dynamic& record);              // weekCharacters and weekName

    // The proposed names, each a bare file name.
    static std::string chartFileName(const std::string& song);           // "my-song.json"
    static std::string characterFileName(const std::string& character);  // "<name>.json"
    static std::string portraitFileName(const std::string& image);       // first "_" piece
    static std::string menuCharacterFileName(const std::string& image);  // last "_" piece
    static std::string weekFileName(const std::string& weekFileName);    // "<name>.json"
    static constexpr const char* EVENTS_FILE_NAME = "events.json";
    static constexpr const char* DIALOGUE_FILE_NAME = "dialogue.json";
};
