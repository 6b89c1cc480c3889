/*
 * Drives the dialogue editor and checks the JSON record it edits, the preview it shows and the
 * files it reads and writes. One line of the record is current, chosen by curSelected; the widgets
 * write into that line, and the portrait, bubble and text are shown again from it. Keys add,
 * remove and scroll lines and expressions unless an input has the focus. Loading replaces the
 * record only when the file has at least one usable line. The last test carries a portrait and a
 * dialogue from both editors through saved files into the game's dialogue box.
 */
#include "editors/DialogueEditorState.hpp"

#include <gtest/gtest.h>

#include "cutscenes/DialogueBoxTrelk.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/DialogueCharacterEditorState.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "source/editors/DialogueEditorsFixture.hpp"

namespace {

using namespace flx::FlxKey;
using dialogueeditors::DialogueEditorsFixture;
using dialogueeditors::traces;
using flx::Dynamic;
namespace fs = std::filesystem;

class DialogueEditorStateTest : public DialogueEditorsFixture {
protected:
    DialogueEditorState* open() {
        startGame<DialogueEditorState>();
        settle();
        return state<DialogueEditorState>();
    }
    // Reads the list from dialogueFile at each call, so it also fits after a load has replaced the
    // record.
    static Dynamic lines(DialogueEditorState& e) { return e.dialogueFile.get("dialogue"); }
    static void type(DialogueEditorState& e, flx::FlxUIInputText& in, const std::string& s) {
        in.setText(s);
        e.getEvent(flx::FlxUIInputText::CHANGE_EVENT, &in, Dynamic(), {});
    }
};

// The record of a new line as compact text. It is compared as a string, so the order of the keys
// counts too.
const char* const kDefaultLine =
    R"({"portrait":"bf","expression":"talk","text":"coolswag","boxState":"normal","speed":0.05})";

TEST_F(DialogueEditorStateTest, StartsOnOneDefaultLineAndTheKeysAddRemoveAndWrap) {
    auto* e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(compact(e->dialogueFile), std::string(R"({"dialogue":[)") + kDefaultLine + "]}");
    EXPECT_EQ(e->selectedText->text(), "Line: (1 / 1) - Press A or D to scroll");

    type(*e, *e->lineInputText, "first");
    press(P);  // after line 1
    ASSERT_EQ(lines(*e).size(), 2);
    EXPECT_EQ(e->curSelected, 1);
    EXPECT_EQ(compact(lines(*e).at(1)), kDefaultLine);
    EXPECT_EQ(e->lineInputText->text(), "coolswag");
    type(*e, *e->lineInputText, "third");
    press(A);
    press(P);  // inserted after line 1: "third" moves to line 3
    EXPECT_EQ(e->curSelected, 1);
    EXPECT_EQ(lines(*e).at(2).get("text").str(), "third");
    EXPECT_EQ(e->selectedText->text(), "Line: (2 / 3) - Press A or D to scroll");
    // With one shared record, typing into one new line would change the others as well.
    EXPECT_FALSE(lines(*e).at(1).sameRef(lines(*e).at(0))) << "every new line is a copy";

    press(D);
    press(D);
    EXPECT_EQ(e->curSelected, 0) << "D on the last line shows line 1";
    press(A);
    EXPECT_EQ(e->curSelected, 2) << "A on line 1 shows the last";

    // Three removals for three lines: the third would leave the list empty, and the widgets would
    // have no current line to show.
    for (int i = 0; i < 3; ++i) press(O);
    ASSERT_EQ(lines(*e).size(), 1) << "removing the last line leaves a new default line";
    EXPECT_EQ(compact(lines(*e).at(0)), kDefaultLine);
    EXPECT_EQ(e->selectedText->text(), "Line: (1 / 1) - Press A or D to scroll");
}

TEST_F(DialogueEditorStateTest, TheWidgetsWriteTheLineAndReachThePreview) {
    auto* e = open();
    ASSERT_TRUE(e);
    // The handle is taken once and stays good, because the edits below change this record in
    // place.
    const Dynamic line = lines(*e).at(0);

    // Typing shows the text at once; the record keeps it untrimmed.
    type(*e, *e->lineInputText, "  Hello there ");
    EXPECT_EQ(line.get("text").str(), "  Hello there ");
    EXPECT_TRUE(e->daText->finishedText);
    type(*e, *e->lineInputText, "");
    EXPECT_EQ(e->daText->text, " ") << "an empty line previews as one blank";

    // The talking rate is 24 - (speed - 0.05) / 5 * 480, but not below 12. Speed 0.005 gives 24 +
    // 4.32 = 28.32; speed 0.3 gives 24 - 24 = 0 and is raised to 12. The last row relies on the
    // one before it, whose 12 it keeps.
    struct Case {
        double stepper;
        double written;
        double frameRate;
    } cases[] = {{0.005, 0.005, 24 - (0.005 - 0.05) / 5 * 480},
                 {0.05, 0.05, 24},
                 {0.3, 0.3, 12},
                 {0, 0, 12}};  // speed 0 starts no talking: the rate stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepper);
        e->speedStepper->setValue(c.stepper);
        e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, e->speedStepper.get(), Dynamic(), {});
        EXPECT_DOUBLE_EQ(line.get("speed").asFloat(), c.written);
        EXPECT_EQ(e->daText->finishedText, c.written == 0);
        if (c.written > 0) {
            // typeTimer is looked at after the first letter, when its time is the interval between
            // letters and no longer the opening wait.
            step(7);  // the first letter comes after 0.1 s, then one every interval
            ASSERT_TRUE(e->daText->typeTimer);
            EXPECT_DOUBLE_EQ(e->daText->typeTimer->time, c.written);
        }
        ASSERT_TRUE(e->character->animation.curAnim);
        EXPECT_NEAR(e->character->animation.curAnim->frameRate, c.frameRate, 1e-9);
    }

    // bf speaks from the right: the bubble is not mirrored.
    e->angryCheckbox->setChecked(true);
    // Ticking the box in code and running its handler are two steps here; the line is checked
    // after the handler.
    e->angryCheckbox->callback();
    EXPECT_EQ(line.get("boxState").str(), "angry");
    EXPECT_EQ(e->box->animation.name(), "angry");
    EXPECT_FALSE(e->box->flipX);
    EXPECT_EQ(e->box->offset.y, 75);
    e->angryCheckbox->setChecked(false);
    e->angryCheckbox->callback();
    EXPECT_EQ(line.get("boxState").str(), "normal");
    EXPECT_EQ(e->box->animation.name(), "normal");

    // Another portrait: skellor speaks from the left, over a mirrored bubble;
    // gf from the centre.
    type(*e, *e->characterInputText, "skellor");
    EXPECT_EQ(line.get("portrait").str(), "skellor");
    EXPECT_TRUE(e->box->flipX);
    EXPECT_EQ(e->character->x, -60);
    type(*e, *e->characterInputText, "gf");
    EXPECT_FALSE(e->box->flipX);
    EXPECT_EQ(e->box->animation.name(), "center");
    EXPECT_EQ(e->character->x, 640 - e->character->width * 0.5);
    // Record and preview part here: the line keeps a name that finds no portrait, while the sprite
    // falls back. A name with ".." also shows the default.
    type(*e, *e->characterInputText, "nobody");
    EXPECT_EQ(line.get("portrait").str(), "nobody") << "stored as typed";
    EXPECT_EQ(e->character->jsonFile.get("image").str(), "bf") << "the default portrait is shown";
    type(*e, *e->characterInputText, "../../x");
    EXPECT_EQ(e->character->jsonFile.get("image").str(), "bf");
}

TEST_F(DialogueEditorStateTest, ExpressionsFallBackAndWrapWithWAndS) {
    // The first line lacks a speed and names an expression bf does not have; the second has speed
    // 0, which is a value and not the same as a missing one.
    writeFile("mods/data/x/dialogue.json",
              R"({"dialogue": [{"portrait": "bf", "expression": "unknown", "text": "a"},
                               {"portrait": "bf", "expression": "confused", "text": "b", "speed": 0}]})");
    auto* e = open();
    ASSERT_TRUE(e);
    loadThrough([&] { e->loadDialogue(); }, root / "mods/data/x/dialogue.json");
    ASSERT_EQ(lines(*e).size(), 2);
    EXPECT_EQ(e->curAnim, 0) << "an unknown expression shows the first";
    EXPECT_EQ(e->character->animation.name(), "talk");
    EXPECT_EQ(e->animText->text(), "Animation: talk (1 / 4) - Press W or S to scroll");
    EXPECT_EQ(e->speedStepper->value(), 0) << "no speed: the stepper shows 0";
    step(7);
    ASSERT_TRUE(e->daText->typeTimer);
    EXPECT_DOUBLE_EQ(e->daText->typeTimer->time, 0.05) << "while the preview types at 0.05";
    EXPECT_TRUE(lines(*e).at(0).get("speed").isNull()) << "nothing is written until edited";

    // S steps down and W up through bf's four expressions, wrapping between 0 and 3. Stepping
    // writes the name now shown, so the first press replaces the unknown expression in the record.
    press(S);
    EXPECT_EQ(e->curAnim, 3) << "S on the first shows the last";
    EXPECT_EQ(lines(*e).at(0).get("expression").str(), "angry");
    press(W);
    EXPECT_EQ(e->curAnim, 0);
    EXPECT_EQ(lines(*e).at(0).get("expression").str(), "talk");

    press(D);
    EXPECT_EQ(e->curAnim, 2);
    EXPECT_EQ(e->character->animation.name(), "confused-IDLE") << "speed 0: typed at once, idle at once";
    // 24 - (0 - 0.05) / 5 * 480 = 28.8: on a newly shown line the rate is worked out from speed 0
    // as well, while setting the speed to 0 on a line already shown keeps its old rate.
    EXPECT_EQ(e->character->animation.curAnim->frameRate, 28.8);
}

TEST_F(DialogueEditorStateTest, TheContentPacksDialoguesSurviveLoadSaveLoad) {
    // Holds keys that a default line lacks, a line without expression and boxState, and an escaped
    // backslash beside a line break; a load and a save may not change, fill in or lose any of it.
    writeFile("extra.json",
              "{\"version\": 3, \"dialogue\": [{\"text\": \"Gr\xc3\xbc\xc3\x9f dich\\\\nline\\n2\", "
              "\"portrait\": \"gf\", \"mood\": [1, 2], \"speed\": 0.1}], \"after\": {}}");
    std::vector<fs::path> files{root / "extra.json"};
    for (const auto& d : fs::directory_iterator(pack / "data"))
        if (fs::exists(d.path() / "dialogue.json")) files.push_back(d.path() / "dialogue.json");
    ASSERT_GE(files.size(), 3u);

    auto* e = open();
    ASSERT_TRUE(e);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        const Dynamic original = flx::Json::parse(readFile(f));
        loadThrough([&] { e->loadDialogue(); }, f);
        ASSERT_EQ(compact(e->dialogueFile), compact(original));
        // Named after the parent folder, because the pack's files are all called dialogue.json and
        // would overwrite one another.
        const fs::path out = root / "saved" / (f.parent_path().filename().string() + ".json");
        fs::create_directories(out.parent_path());
        EXPECT_EQ(saveThrough([&] { e->saveDialogue(); }, out), "dialogue.json");
        const std::string written = readFile(out);
        EXPECT_EQ(compact(flx::Json::parse(written)), compact(original));
        EXPECT_NE(written.find("\n\t\"dialogue\": ["), std::string::npos) << "tab-indented";
        EXPECT_TRUE(traced("Successfully loaded file: " + f.stem().string()));
    }
}

TEST_F(DialogueEditorStateTest, BrokenFilesAreShownAndChangeNothing) {
    writeFile("broken.json", "{\"dialogue\": [{\"text\": \"a\"},");
    writeFile("portrait.json", R"({"dialogue_pos": "left"})");
    writeFile("empty.json", R"({"dialogue": []})");
    writeFile("strange.json", R"({"dialogue": ["x", 5, null, [1]]})");
    writeFile("mixed.json", R"({"dialogue": ["x", {"text": "kept", "portrait": "gf"}, 7]})");
    auto* e = open();
    ASSERT_TRUE(e);
    // A null message means that the file is passed over without a trace: it parses, but has no
    // dialogue list or an empty one. missing.json is never written, so reading it fails. In
    // strange.json the list has four items, none of them a record.
    struct Case {
        const char* file;
        const char* message;  // traced (and shown), or nothing
    } cases[] = {{"broken.json", "broken.json: line 1"},
                 {"portrait.json", nullptr},
                 {"empty.json", nullptr},
                 {"missing.json", "Could not read"},
                 {"strange.json", "no dialogue line is a record"}};
    const std::string before = compact(e->dialogueFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        traces().clear();
        loadThrough([&] { e->loadDialogue(); }, root / c.file);
        EXPECT_EQ(compact(e->dialogueFile), before);
        if (c.message) {
            EXPECT_TRUE(traced(c.message));
        } else {
            EXPECT_TRUE(traces().empty());
        }
        EXPECT_FALSE(e->_file);
    }
    loadThrough([&] { e->loadDialogue(); }, root / "mixed.json");
    ASSERT_EQ(lines(*e).size(), 1) << "the lines that are not records are skipped";
    EXPECT_EQ(lines(*e).at(0).get("text").str(), "kept");
    EXPECT_TRUE(traced("mixed.json: dialogue line 1 is not a record; skipped"));
    EXPECT_EQ(e->lineInputText->text(), "kept");

    dialogs->willAnswer(flx::FileDialogAnswer::cancelled());
    e->loadDialogue();
    step(2);
    EXPECT_TRUE(traced("Cancelled file loading."));
}

TEST_F(DialogueEditorStateTest, TypingEditsOnlyTheInputAndEnterWritesABackslashN) {
    auto* e = open();
    ASSERT_TRUE(e);
    e->lineInputText->hasFocus = true;
    // With the focus in an input, P must not add a line, O not remove one and D not scroll.
    for (int k : {P, O, D, ESCAPE}) press(k);
    EXPECT_EQ(lines(*e).size(), 1);
    EXPECT_EQ(e->curSelected, 0);
    EXPECT_TRUE(state<DialogueEditorState>()) << "Escape typed into an input does not leave";
    e->lineInputText->setText("one");
    e->lineInputText->setCaretIndex(3);
    press(ENTER);
    // Two characters go in, a backslash and an n, not a line feed, so the caret moves from 3 to 5.
    EXPECT_EQ(e->lineInputText->text(), "one\\n");
    EXPECT_EQ(e->lineInputText->caretIndex(), 5);
    EXPECT_TRUE(e->lineInputText->hasFocus) << "Enter keeps the line input";

    e->lineInputText->hasFocus = false;
    e->characterInputText->hasFocus = true;
    const auto savedClipboard = editorClipboardText;
    editorClipboardText = [] { return std::optional<std::string>("g\nf"); };
    // The v that Ctrl+V types is put in by hand; the paste drops it and the clipboard's line feed,
    // leaving gf.
    e->characterInputText->setText("v");
    press({CONTROL, V});
    EXPECT_EQ(e->characterInputText->text(), "gf");
    EXPECT_EQ(lines(*e).at(0).get("portrait").str(), "gf") << "the paste reaches the line";
    press(ENTER);
    EXPECT_FALSE(e->characterInputText->hasFocus) << "Enter ends typing the portrait name";
    editorClipboardText = savedClipboard;

    // Enter has taken the focus away, so ESCAPE reaches the editor again.
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
}

// A portrait and a dialogue made in the two editors, then opened by the
// game's dialogue box: the portrait has the size, side and height, and the
// bubble the form, that both previews showed.
TEST_F(DialogueEditorStateTest, WhatTheEditorsMakeTheBoxShowsAsPreviewed) {
    startGame<DialogueCharacterEditorState>();
    settle();
    auto* portraits = state<DialogueCharacterEditorState>();
    ASSERT_TRUE(portraits);
    portraits->leftCheckbox->setChecked(true);
    portraits->leftCheckbox->callback();
    for (auto [stepper, value] :
         {std::pair{portraits->scaleStepper.get(), 1.5}, std::pair{portraits->yStepper.get(), 30.0}}) {
        stepper->setValue(value);
        portraits->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, stepper, Dynamic(), {});
    }
    // Copied into plain numbers because open() below starts the other editor, after which the
    // portraits pointer must not be used.
    const double width = portraits->character->width, x = portraits->character->x,
                 y = portraits->character->y;
    EXPECT_EQ(x, DialogueBoxTrelk::LEFT_CHAR_X);
    EXPECT_EQ(y, DialogueBoxTrelk::DEFAULT_CHAR_Y + 30);
    EXPECT_TRUE(portraits->box->flipX);
    saveThrough([&] { portraits->saveCharacter(); }, root / "mods/images/dialogue/made.json");
    ASSERT_TRUE(fs::exists(root / "mods/images/dialogue/made.json"));

    auto* e = open();
    ASSERT_TRUE(e);
    type(*e, *e->characterInputText, "made");
    EXPECT_EQ(e->character->width, width);
    EXPECT_EQ(e->character->x, x);
    EXPECT_EQ(e->character->y, y);
    EXPECT_TRUE(e->box->flipX);
    type(*e, *e->lineInputText, "One");
    e->angryCheckbox->setChecked(true);
    e->angryCheckbox->callback();
    EXPECT_EQ(e->box->animation.name(), "angry");
    // The new line starts with the portrait bf, so the dialogue names two portraits, made and bf,
    // and the box holds two characters below. The angry state stays with the first line.
    press(P);
    type(*e, *e->lineInputText, "Two");
    fs::create_directories(root / "mods/data/made");
    saveThrough([&] { e->saveDialogue(); }, root / "mods/data/made/dialogue.json");

    auto box = flx::make<DialogueBoxTrelk>(flx::Json::parse(readFile(root / "mods/data/made/dialogue.json")));
    e->add(box);
    step(120);  // the bubble opens, the portrait slides in
    ASSERT_EQ(box->arrayCharacters.size(), 2u);
    // The numbers compared here were taken in the portrait editor, so equality ties the two
    // previews and the game's box together.
    const DialogueCharacter& shown = *box->arrayCharacters[0];
    EXPECT_EQ(shown.curCharacter, "made");
    EXPECT_EQ(shown.width, width);
    EXPECT_EQ(shown.x, x);
    EXPECT_EQ(shown.y, y);
    EXPECT_EQ(shown.alpha, 1);
    EXPECT_TRUE(box->box->flipX);
    EXPECT_EQ(box->box->animation.name(), "angry");
    EXPECT_EQ(box->daText->text, "One");
}

}  // namespace
