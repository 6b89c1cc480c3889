/*
 * Handles the keyboard for an editor while one of its text inputs has focus, including pasting.
 * EditorTypingGuard::run finds the focused input, empties the volume key lists and, on Control+V,
 * passes its text through ClipboardAdd, which reads the clipboard through editorClipboardText. The
 * input it returns tells the caller to hold back its own shortcuts. A later idle call puts the
 * volume keys back if restoreWhenIdle is set.
 */
#include "editors/ClipboardAdd.hpp"

#include <cctype>

#include "core/FlxG.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/TitleState.hpp"
#include "platform/Desktop.hpp"
#include "sound/SoundFrontEnd.hpp"

using namespace flx;

std::function<std::optional<std::string>()> editorClipboardText = []() -> std::optional<std::string> {
    std::string t = getClipboardText();
    // An empty clipboard counts as no clipboard, so run then changes no text and sends no event.
    if (t.empty()) return std::nullopt;
    return t;
};

std::string ClipboardAdd(const std::string& prefix) {
    std::string out = prefix;
    // Drops one trailing v of either case: "abcv" with "12" on the clipboard gives "abc12".
    if (!out.empty() && std::tolower(static_cast<unsigned char>(out.back())) == 'v') out.pop_back();
    if (auto clip = editorClipboardText ? editorClipboardText() : std::nullopt)
        for (char c : *clip)
            if (c != '\n') out += c;
    return out;
}

FlxUIInputText* EditorTypingGuard::run(const std::vector<Ref<FlxUIInputText>>& watched, FlxUIState* editor,
                                       bool paste, Enter enter, const FlxUIInputText* keepOnEnter,
                                       bool restoreWhenIdle) {
    FlxUIInputText* focused = nullptr;
    for (auto& in : watched)
        if (in && in->hasFocus) {
            focused = in.get();
            break;
        }
    SoundFrontEnd* sound = FlxG::sound;
    FlxKeyboard* keys = FlxG::keys;
    if (!focused) {
        if (sound && restoreWhenIdle) {
            sound->muteKeys = TitleState::muteKeys;
            sound->volumeDownKeys = TitleState::volumeDownKeys;
            sound->volumeUpKeys = TitleState::volumeUpKeys;
        }
        return nullptr;
    }
    if (sound) {
        sound->muteKeys.clear();
        sound->volumeDownKeys.clear();
        sound->volumeUpKeys.clear();
    }
    if (!keys) return focused;
    if (paste && keys->pressed(FlxKey::CONTROL) && keys->justPressed(FlxKey::V)) {
        if (auto clip = editorClipboardText ? editorClipboardText() : std::nullopt) {
            focused->setText(ClipboardAdd(focused->text()));
            focused->setCaretIndex(focused->length());
            if (editor) editor->getEvent(FlxUIInputText::CHANGE_EVENT, focused, Dynamic(), {});
        }
    }
    // Only the focus flags change here; focused is still returned, so the caller treats this frame
    // as typing.
    if (keys->justPressed(FlxKey::ENTER) && focused != keepOnEnter) {
        if (enter == Enter::ReleaseAll) {
            for (auto& in : watched)
                if (in) in->hasFocus = false;
        } else {
            focused->hasFocus = false;
        }
    }
    return focused;
}
