#pragma once
// The dialogue editor: a dialogue file ({"dialogue": [line, ...]}) written
// line by line, the current line previewed as song play shows it (the
// speaker's portrait with the line's expression, the bubble for its side and
// box state, the text typed at the line's speed).
//
// The file is kept whole as loaded, so keys the editor does not know survive
// a load and a save.
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "display/FlxText.hpp"
#include "objects/Alphabet.hpp"
#include "ui/FileReference.hpp"
#include "ui/FlxUICheckBox.hpp"
#include "ui/FlxUIInputText.hpp"
#include "ui/FlxUINumericStepper.hpp"
#include "ui/FlxUITabMenu.hpp"

namespace flx {
class FlxState;
}

class DialogueEditorState : public MusicBeatState {
public:
    static std::string DEFAULT_TEXT;        // "coolswag"
    static double DEFAULT_SPEED;            // 0.05
    static std::string DEFAULT_BUBBLETYPE;  // "normal"

    flx::Ref<DialogueCharacter> character;
    flx::Ref<flx::FlxSprite> box;
    flx::Ref<Alphabet> daText;
    flx::Ref<flx::FlxText> selectedText;
    flx::Ref<flx::FlxText> animText;
    flx::Dynamic defaultLine;
    flx::Dynamic dialogueFile;
    flx::Ref<flx::FlxUITabMenu> UI_box;
    flx::Ref<flx::FlxUIInputText> characterInputText;
    flx::Ref<flx::FlxUIInputText> lineInputText;
    flx::Ref<flx::FlxUICheckBox> angryCheckbox;
    flx::Ref<flx::FlxUINumericStepper> speedStepper;
    int curSelected = 0;
    int curAnim = 0;
    std::vector<flx::Ref<flx::FlxUIInputText>> blockPressWhileTypingOn;
    flx::Ref<flx::FileReference> _file;

    DialogueEditorState();

    void update(double elapsed) override;
    // Lets go of an open dialog: its listeners hold the editor, which holds it.
    void destroy() override;
    void create() override;
    void getEvent(const std::string& id, flx::FlxBasic* sender, const flx::Dynamic& data,
                  const std::vector<flx::Dynamic>& params) override;

    void changeText(int add = 0);
    void reloadText(double speed = 0.05);
    void reloadCharacter();
    void updateTextBox();
    void characterAnimSpeed();
    flx::Dynamic copyDefaultLine() const;

    void addEditorBox();
    void addDialogueLineUI();
    void loadDialogue();
    void onLoadComplete(const flx::FileReference::Event& e);
    void onLoadCancel(const flx::FileReference::Event& e);
    void onLoadError(const flx::FileReference::Event& e);
    void saveDialogue();
    void onSaveComplete(const flx::FileReference::Event& e);
    void onSaveCancel(const flx::FileReference::Event& e);
    void onSaveError(const flx::FileReference::Event& e);

    static std::string ClipboardAdd(const std::string& prefix = "");

    // The line being edited (entry curSelected of the list).
    flx::Dynamic currentLine() const;

    // What both dialogue editors do with a file chosen in the open dialog: the
    // file itself is read (the dialog gives an absolute path, which content
    // names may never be) and parsed. A file that cannot be read or is not
    // JSON gives null, traced and shown on the editor's screen.
    static flx::Dynamic readChosenFile(const flx::FileReference& file, flx::FlxState& editor);
    // A message over the editor's screen for a few seconds, also traced.
    static void showMessage(flx::FlxState& editor, const std::string& message);

private:
    void removeLine();
    void addLineAfter();
    void changeAnim(int add);
    void setAnimText(const std::string& name);
    int animationCount() const;
};
