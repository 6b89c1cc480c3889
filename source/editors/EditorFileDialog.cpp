/*
 * Gives the editors shared steps for saving and loading JSON through a file dialog. save() and
 * load() put a new FileReference into the caller's reference, attach three listeners and open the
 * dialog; the caller's listeners then call endSave() or endLoad() to let it go. The remaining
 * functions read a chosen file, test whether a record has the keys an editor needs, and build the
 * proposed file names.
 */
#include "editors/EditorFileDialog.hpp"

#include <exception>
#include <vector>

#include "app/FlxState.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "display/FlxText.hpp"
#include "tween/FlxTimer.hpp"

namespace {

using flx::split;
using flx::trim;

using flx::FileReference;

std::string withoutBlanks(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

std::string bare(const std::string& name) {
    return flx::FileDialog::safeFileName(name);
}

// A key set to null counts as missing, and a value that is not a record has no keys, so the
// accepts functions can be given a null parse result.
bool present(const flx::Dynamic& record, const char* key) {
    return record.isRecord() && !record.get(key).isNull();
}

void listen(FileReference& file, flx::FlxBasic* owner, const char* a, EditorFileDialog::Listener la,
            const char* b, EditorFileDialog::Listener lb, const char* c, EditorFileDialog::Listener lc) {
    file.addEventListener(a, std::move(la), owner);
    file.addEventListener(b, std::move(lb), owner);
    file.addEventListener(c, std::move(lc), owner);
}

}  // namespace

// With empty text it returns false, opens nothing and leaves file as it was. Otherwise true means
// only that the dialog was asked for; the outcome reaches the listeners.
bool EditorFileDialog::save(flx::Ref<flx::FileReference>& file, const std::string& text,
                            const std::string& proposedName, flx::FlxBasic* owner, Listener onSaveComplete,
                            Listener onSaveCancel, Listener onSaveError) {
    if (text.empty()) return false;
    file = flx::make<FileReference>();
    // Attached before the dialog opens, so that no outcome can be missed.
    listen(*file, owner, FileReference::COMPLETE, std::move(onSaveComplete), FileReference::CANCEL,
           std::move(onSaveCancel), FileReference::IO_ERROR, std::move(onSaveError));
    file->save(text, proposedName);
    return true;
}

void EditorFileDialog::load(flx::Ref<flx::FileReference>& file, flx::FlxBasic* owner, Listener onLoadComplete,
                            Listener onLoadCancel, Listener onLoadError) {
    const flx::FileFilter jsonFilter("JSON", "json");
    file = flx::make<FileReference>();
    // Loading finishes on SELECT where saving finishes on COMPLETE, so endLoad and endSave clear
    // different sets and must be paired with the matching call.
    listen(*file, owner, FileReference::SELECT, std::move(onLoadComplete), FileReference::CANCEL,
           std::move(onLoadCancel), FileReference::IO_ERROR, std::move(onLoadError));
    file->browse({jsonFilter});
}

// May be called with a null reference. The listeners go first, so a FileReference still held
// elsewhere no longer calls back into the editor.
void EditorFileDialog::endSave(flx::Ref<flx::FileReference>& file) {
    if (file)
        for (const char* type : {FileReference::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR})
            file->removeEventListeners(type);
    file = nullptr;
}

void EditorFileDialog::endLoad(flx::Ref<flx::FileReference>& file) {
    if (file)
        for (const char* type : {FileReference::SELECT, FileReference::CANCEL, FileReference::IO_ERROR})
            file->removeEventListeners(type);
    file = nullptr;
}

// Shows the error near the bottom of the editor's screen for 5 seconds and returns the text shown.
// The timer callback keeps the state and the message alive until then.
std::string EditorFileDialog::reportSaveError(flx::FlxState& editor, const flx::FileReference::Event& event) {
    const std::string shown =
        "Could not save the file: " + (event.text.empty() ? "unknown error" : event.text);
    FLX_TRACE(shown);
    auto message = flx::make<flx::FlxText>(0, 0, flx::FlxG::width - 40, shown, 16);
    message->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFF5050, flx::FlxTextAlign::CENTER,
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    message->scrollFactor.set(0, 0);
    message->x = 20;
    message->y = flx::FlxG::height - message->height - 20;
    editor.add(message);
    flx::Ref<flx::FlxState> owner(&editor);
    flx::make<flx::FlxTimer>()->start(5, [owner, message](flx::FlxTimer*) {
        owner->remove(message);
        message->destroy();
    });
    return shown;
}

// An empty path, an unreadable file and invalid JSON all give null without a message, unlike the
// reader in DialogueEditorState.
flx::Dynamic EditorFileDialog::readChosenFile(const flx::FileReference& file) {
    if (file.path.empty()) return flx::Dynamic();
    const std::optional<std::string> text = flx::FileSystem::getContent(file.path);
    if (!text) return flx::Dynamic();
    try {
        return flx::Json::parse(*text, file.path);
    } catch (const flx::JsonError&) {
        return flx::Dynamic();
    }
}

std::string EditorFileDialog::loadedName(const flx::FileReference& file) {
    // Cuts five characters, the length of ".json": "intro.json" gives "intro". Names of five
    // characters or fewer give an empty string.
    return file.name.size() > 5 ? file.name.substr(0, file.name.size() - 5) : std::string();
}

void EditorFileDialog::traceLoaded(const flx::FileReference& file) {
    FLX_TRACE("Successfully loaded file: " << loadedName(file));
}

bool EditorFileDialog::acceptsMenuCharacter(const flx::Dynamic& record) {
    return present(record, "idle_anim") && present(record, "confirm_anim");
}
bool EditorFileDialog::acceptsDialoguePortrait(const flx::Dynamic& record) {
    return present(record, "dialogue_pos");
}
bool EditorFileDialog::acceptsDialogue(const flx::Dynamic& record) {
    if (!present(record, "dialogue")) return false;
    const flx::Dynamic lines = record.get("dialogue");
    // The entries themselves are not checked here; the dialogue editor drops those that are not
    // records.
    return lines.isArray() && lines.size() > 0;
}
bool EditorFileDialog::acceptsWeek(const flx::Dynamic& record) {
    return present(record, "weekCharacters") && present(record, "weekName");
}

// Lower case with dashes for spaces: "My Song" becomes "my-song.json".
std::string EditorFileDialog::chartFileName(const std::string& song) {
    std::string name = flx::toLowerAscii(song);
    for (char& c : name)
        if (c == ' ') c = '-';
    return bare(name + ".json");
}
std::string EditorFileDialog::characterFileName(const std::string& character) {
    return bare(character + ".json");
}
// Uses the part before the first underscore, so "Big Cat_Talk" gives "bigcat.json".
std::string EditorFileDialog::portraitFileName(const std::string& image) {
    return bare(withoutBlanks(flx::toLowerAscii(split(trim(image), '_').front())) + ".json");
}
// Uses the part after the last underscore instead: "Menu_Big Cat" gives "bigcat.json". Without an
// underscore the whole name is used.
std::string EditorFileDialog::menuCharacterFileName(const std::string& image) {
    return bare(withoutBlanks(flx::toLowerAscii(split(trim(image), '_').back())) + ".json");
}
std::string EditorFileDialog::weekFileName(const std::string& name) {
    return bare(name + ".json");
}
