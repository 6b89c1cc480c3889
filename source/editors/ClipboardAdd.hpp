#pragma once
// What every editor does with text input: the paste of Ctrl+V and the typing
// guard that quiets the sound keys and the editor's shortcuts while an input
// has the focus.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FlxUIState.hpp"
#include "ui/FlxUIInputText.hpp"

// The clipboard's text; nothing when it is empty or unavailable. Tests put a
// fake here.
extern std::function<std::optional<std::string>()> editorClipboardText;

// The prefix less a trailing "v"/"V" (the key of the Ctrl+V that asked for
// the paste has already typed it), then the clipboard's text with every line
// feed removed.
std::string ClipboardAdd(const std::string& prefix = "");

struct EditorTypingGuard {
    enum class Enter { ReleaseFocused, ReleaseAll };

    // Runs at the start of an editor's frame. Returns the focused input (the
    // first of `watched` with the focus), or null when none has it: only then
    // may the editor read its shortcuts. `keepOnEnter` is an input in which
    // Enter edits the text instead of dropping the focus. `restoreWhenIdle`
    // false leaves the sound keys as they are when nothing has the focus.
    static flx::FlxUIInputText* run(const std::vector<flx::Ref<flx::FlxUIInputText>>& watched,
                                    flx::FlxUIState* editor, bool paste, Enter enter = Enter::ReleaseFocused,
                                    const flx::FlxUIInputText* keepOnEnter = nullptr,
                                    bool restoreWhenIdle = true);
};
