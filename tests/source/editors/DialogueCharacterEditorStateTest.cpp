/*
 * Drives the portrait editor through its keys, widgets and file dialogs and checks the record
 * behind them. That record is one shared JSON object: the shown character and the two ghosts refer
 * to it, widget events write into it, and reloadCharacter builds the sprites from it again. Tests
 * that write to the record directly therefore have to call a reload or update method before they
 * look at the sprites. Loading refreshes the widgets from the new record, and a save followed by a
 * load has to give the same content back.
 */
#include "editors/DialogueCharacterEditorState.hpp"

#include <gtest/gtest.h>

#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "source/editors/DialogueEditorsFixture.hpp"

namespace {

using namespace flx::FlxKey;
using dialogueeditors::DialogueEditorsFixture;
using dialogueeditors::traces;
using flx::Dynamic;
namespace fs = std::filesystem;

class DialogueCharacterEditorStateTest : public DialogueEditorsFixture {
protected:
    DialogueCharacterEditorState* open() {
        startGame<DialogueCharacterEditorState>();
        settle();
        return state<DialogueCharacterEditorState>();
    }
    // The step lets the state's update notice the new tab, which switches the tip, the ghosts and
    // the offset texts.
    void toTab(DialogueCharacterEditorState& e, const std::string& tab) {
        e.UI_mainbox->set_selected_tab_id(tab);
        step();
    }
    // The event carries no value, so the handler has to read it from the stepper; the value must
    // be set before the event is sent.
    static void stepBy(DialogueCharacterEditorState& e, flx::FlxUINumericStepper& s, double by) {
        s.setValue(s.value() + by);
        e.getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, &s, Dynamic(), {});
    }
    static Dynamic entry(DialogueCharacterEditorState& e, int i) {
        return e.record().get("animations").at(i);
    }
};

TEST_F(DialogueCharacterEditorStateTest, OpensOnTheDefaultPortraitPlacedForItsSide) {
    auto* e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->record().get("image").str(), "bf");
    EXPECT_TRUE(e->ghostLoop->jsonFile.sameRef(e->record())) << "one record for the three sprites";
    EXPECT_TRUE(e->ghostIdle->jsonFile.sameRef(e->record()));
    EXPECT_TRUE(e->rightCheckbox->checked());
    EXPECT_FALSE(e->leftCheckbox->checked());
    EXPECT_EQ(e->lastTab, "Character");
    EXPECT_EQ(e->curSelectedAnim, "talk");
    EXPECT_EQ(e->offsetLoopText->text(), "Loop: [0,0]");
    EXPECT_EQ(e->tipText->text(), DialogueCharacterEditorState::TIP_TEXT_MAIN);
    EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_MAIN.substr(
                  DialogueCharacterEditorState::TIP_TEXT_MAIN.size() - 20),
              "\t\nSpace - Reset text");

    e->record().set("position", Dynamic::array({15}));  // a missing item counts 0
    struct Case {
        const char* side;
        bool flip;
        const char* bubble;
        bool left, center, right;
    } cases[] = {{"left", true, "normal", true, false, false},
                 {"center", false, "center", false, true, false},
                 {"right", false, "normal", false, false, true},
                 {"top", false, "normal", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        e->record().set("dialogue_pos", c.side);
        e->updateCharTypeBox();
        const double w = e->character->width;
        const std::string side = c.side;
        // With a portrait 300 px wide the bases are -60 for left, 640 - 150 = 490 for center and
        // 1280 - 300 - 100 = 880 for right, and the record's 15 is added. An unknown side such as
        // top lands at the left base but ticks no box and does not mirror the bubble.
        const double x = side == "center" ? 640 - w / 2 : side == "right" ? 1280 - w - 100 : -60;
        EXPECT_DOUBLE_EQ(e->character->x, x + 15);
        EXPECT_DOUBLE_EQ(e->character->y, 60);
        EXPECT_EQ(e->box->flipX, c.flip);
        EXPECT_EQ(e->box->animation.name(), c.bubble);
        EXPECT_EQ(e->leftCheckbox->checked(), c.left);
        EXPECT_EQ(e->centerCheckbox->checked(), c.center);
        EXPECT_EQ(e->rightCheckbox->checked(), c.right);
    }
    // A moved view keeps the portrait in its place relative to the view.
    flx::FlxG::keys->onKeyDown(J);
    step(60);
    flx::FlxG::keys->onKeyUp(J);
    step();
    EXPECT_NEAR(e->mainGroup->x, 300, 10);
    e->reloadCharacter();
    // The last case left the side at top, so the base is -60. The view's shift has to be added, or
    // a reload would throw the portrait back by some 300 px.
    EXPECT_DOUBLE_EQ(e->character->x, -60 + 15 + e->mainGroup->x);
    press(R);
    EXPECT_EQ(e->mainGroup->x, 0);
}

TEST_F(DialogueCharacterEditorStateTest, AfterALoadTheWidgetsShowTheLoadedRecord) {
    writeFile(
        "mods/images/dialogue/other.json",
        R"({"image": "skellor", "dialogue_pos": "left", "scale": 2, "position": [300, -40], "extra": true,
                  "animations": [{"anim": "talk", "loop_name": "skellor talk talk", "idle_name": "skellor talk idle",
                                  "loop_offsets": [4, 5], "idle_offsets": [6, 7]}]})");
    auto* e = open();
    ASSERT_TRUE(e);
    // Leaves 50 in the stepper. If the load did not refresh the widgets, the step of 10 further
    // down would write 60 instead of 310.
    stepBy(*e, *e->xStepper, 50);  // the default portrait, edited
    loadThrough([&] { e->loadCharacter(); }, root / "mods/images/dialogue/other.json");
    ASSERT_EQ(e->record().get("image").str(), "skellor");
    EXPECT_TRUE(traced("Successfully loaded file: other"));
    EXPECT_EQ(e->imageInputText->text(), "skellor");
    EXPECT_EQ(e->xStepper->value(), 300);
    EXPECT_EQ(e->yStepper->value(), -40);
    EXPECT_EQ(e->scaleStepper->value(), 2);
    EXPECT_TRUE(e->leftCheckbox->checked());
    EXPECT_FALSE(e->rightCheckbox->checked());
    EXPECT_EQ(e->animationArray, std::vector<std::string>{"talk"});
    EXPECT_EQ(e->offsetLoopText->text(), "Loop: [4,5]");

    // A stepper used after the load steps from the loaded value.
    stepBy(*e, *e->xStepper, 10);
    EXPECT_EQ(compact(e->record().get("position")), "[310,-40]");
    EXPECT_EQ(e->record().get("scale").asFloat(), 2);
    EXPECT_DOUBLE_EQ(e->character->x, -60 + 310);

    // Not a portrait file, or not JSON: the edited record stays.
    writeFile("week.json", R"({"weekName": "x"})");
    writeFile("broken.json", R"({"dialogue_pos": "left",)");
    // week.json parses but has no dialogue_pos; broken.json does not parse. The traces are cleared
    // before each, so the check after the loop sees the messages of the last file alone.
    for (const char* f : {"week.json", "broken.json"}) {
        traces().clear();
        loadThrough([&] { e->loadCharacter(); }, root / f);
        EXPECT_EQ(e->record().get("image").str(), "skellor") << f;
    }
    EXPECT_TRUE(traced("broken.json: line 1")) << "invalid JSON is shown";
}

TEST_F(DialogueCharacterEditorStateTest, OffsetKeysMoveTheSelectedEntryOnTheAnimationsTabOnly) {
    auto* e = open();
    ASSERT_TRUE(e);
    // The starting values hold a fraction and lack a second item: 1.5 + 1 is written as 2, and the
    // missing y counts 0, so DOWN makes it -1.
    Dynamic talk = entry(*e, 0);
    talk.set("loop_offsets", Dynamic::array({1.5, 2}));
    talk.set("idle_offsets", Dynamic::array({-3}));
    press(A);
    EXPECT_EQ(compact(talk.get("loop_offsets")), "[1.5,2]") << "nothing on the Character tab";

    toTab(*e, "Animations");
    EXPECT_EQ(e->tipText->text(), DialogueCharacterEditorState::TIP_TEXT_OFFSET);
    EXPECT_EQ(e->ghostLoop->alpha, 0.6);
    EXPECT_TRUE(e->offsetIdleText->visible);
    // A, D, W and S move the loop offsets and the arrows the idle ones, by 1 or with SHIFT by 10.
    // Offsets grow to the left and up: SHIFT with LEFT takes idle x from -3 to 7, and D with S
    // takes [12,3] to [11,2] in one frame. The rows build on one another, so their order counts.
    struct Case {
        std::vector<int> keys;
        const char* loop;
        const char* idle;
    } cases[] = {
        {{A}, "[2,2]", "[-3]"},        {{SHIFT, A}, "[12,2]", "[-3]"},      {{W}, "[12,3]", "[-3]"},
        {{DOWN}, "[12,3]", "[-3,-1]"}, {{SHIFT, LEFT}, "[12,3]", "[7,-1]"}, {{D, S}, "[11,2]", "[7,-1]"}};
    for (const Case& c : cases) {
        for (int k : c.keys) flx::FlxG::keys->onKeyDown(k);
        step();
        for (int k : c.keys) flx::FlxG::keys->onKeyUp(k);
        step();
        EXPECT_EQ(compact(talk.get("loop_offsets")), c.loop);
        EXPECT_EQ(compact(talk.get("idle_offsets")), c.idle);
    }
    EXPECT_EQ(e->offsetLoopText->text(), "Loop: [11,2]");
    EXPECT_EQ(e->offsetIdleText->text(), "Idle: [7,-1]");
    EXPECT_EQ(e->ghostLoop->offset.x, 11);
    EXPECT_EQ(e->ghostIdle->offset.y, -1);

    // H cycles the ghosts: idle alone, loop alone, both.
    press(H);
    EXPECT_FALSE(e->ghostLoop->visible);
    EXPECT_EQ(e->ghostIdle->alpha, 1);
    press(H);
    EXPECT_TRUE(e->ghostLoop->visible);
    EXPECT_FALSE(e->ghostIdle->visible);
    press(H);
    EXPECT_TRUE(e->ghostIdle->visible);
    EXPECT_EQ(e->ghostLoop->alpha, 0.6);

    toTab(*e, "Character");
    // Off the Animations tab the loop ghost is hidden through its alpha, and H acts on hudGroup
    // instead.
    EXPECT_EQ(e->ghostLoop->alpha, 0);
    EXPECT_FALSE(e->offsetLoopText->visible);
    press(H);
    EXPECT_FALSE(e->hudGroup->visible) << "H on the Character tab hides the bubble and text";
    press(R);
    EXPECT_TRUE(e->hudGroup->visible);
}

TEST_F(DialogueCharacterEditorStateTest, AddUpdateAndRemoveEntries) {
    auto* e = open();
    ASSERT_TRUE(e);
    toTab(*e, "Animations");
    // Runs the handler of the button with this label without a mouse; a label that matches none
    // does nothing.
    const auto click = [&](const char* label) {
        for (const auto& m : e->UI_mainbox->getGroup("Animations")->members())
            if (auto* b = dynamic_cast<flx::FlxButton*>(m.get()); b && b->text() == label) b->onUp();
    };
    e->animationInputText->setText(" happy ");
    e->loopInputText->setText("bf angry talk");
    e->idleInputText->setText("bf angry idle");
    // Offsets unlike the default show that an update in place replaces the names and keeps the
    // offsets. The typed name matches because its outer blanks are trimmed.
    entry(*e, 1).set("loop_offsets", Dynamic::array({9, 9}));
    click("Add/Update");
    EXPECT_EQ(entry(*e, 1).get("loop_name").str(), "bf angry talk") << "updated in place";
    EXPECT_EQ(compact(entry(*e, 1).get("loop_offsets")), "[9,9]");
    EXPECT_EQ(e->record().get("animations").size(), 4);

    e->animationInputText->setText("shout");
    click("Add/Update");
    ASSERT_EQ(e->record().get("animations").size(), 5);
    EXPECT_EQ(
        compact(entry(*e, 4)),
        R"({"anim":"shout","loop_name":"bf angry talk","loop_offsets":[0,0],"idle_name":"bf angry idle","idle_offsets":[0,0]})");
    EXPECT_EQ(e->animationArray.back(), "shout");
    EXPECT_TRUE(e->character->dialogueAnimations.count("shout"));

    e->animationInputText->setText("talk ");
    click("Remove");
    EXPECT_EQ(e->record().get("animations").size(), 4);
    EXPECT_EQ(e->animationArray.front(), "happy");
    EXPECT_EQ(e->animationInputText->text(), "");
    e->animationInputText->setText("nothing");
    click("Remove");
    EXPECT_EQ(e->record().get("animations").size(), 4);

    // The selected entry is gone: the offset keys find nothing to move.
    EXPECT_EQ(e->curSelectedAnim, "talk");
    const std::string before = compact(e->record());
    press(A);
    EXPECT_EQ(compact(e->record()), before);

    // A record without expressions leaves the selection and its texts as they were.
    const std::string loopText = e->offsetLoopText->text();
    e->record().set("animations", Dynamic::array());
    e->reloadCharacter();
    EXPECT_EQ(e->curSelectedAnim, "talk");
    EXPECT_EQ(e->offsetLoopText->text(), loopText);
    // With no entries the dropdown list still gets one item, an empty label.
    e->reloadAnimationsDropDown();
    EXPECT_EQ(e->animationArray, std::vector<std::string>{""});
}

TEST_F(DialogueCharacterEditorStateTest, TheContentPacksPortraitsSurviveLoadSaveLoad) {
    // Beside the pack's files, one a modder might write: keys of its own, in
    // its own order, UTF-8 and an escaped line break, no "position" and no offsets.
    writeFile("odd.json",
              "{\"zz\": null, \"dialogue_pos\": \"center\", \"image\": \"odd_face\", "
              "\"note\": \"Gr\xc3\xbc\xc3\x9f\\\\n\\n\", \"animations\": [{\"loop_name\": \"a\", "
              "\"anim\": \"talk\", \"mood\": [1, 2], \"idle_name\": \"b\"}]}");
    std::vector<fs::path> files{root / "odd.json"};
    for (const auto& f : fs::directory_iterator(pack / "images/dialogue"))
        if (f.path().extension() == ".json") files.push_back(f.path());
    // One file is the test's own, so at least two must come from the pack; an empty folder would
    // otherwise go unnoticed.
    ASSERT_GE(files.size(), 3u);

    auto* e = open();
    ASSERT_TRUE(e);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        const Dynamic original = flx::Json::parse(readFile(f));
        loadThrough([&] { e->loadCharacter(); }, f);
        // Compared as text with the keys in their order, so a load that added a default, dropped
        // an unknown key or moved one would fail.
        ASSERT_EQ(compact(e->record()), compact(original));
        EXPECT_EQ(e->imageInputText->text(), original.get("image").str());
        const fs::path out = root / "saved" / f.filename();
        fs::create_directories(out.parent_path());
        EXPECT_EQ(saveThrough([&] { e->saveCharacter(); }, out), f.stem().string() + ".json");
        const std::string written = readFile(out);
        EXPECT_EQ(compact(flx::Json::parse(written)), compact(original));
        EXPECT_NE(written.find("\n\t\"animations\": ["), std::string::npos) << "tab-indented";
    }
    // The proposed name comes from the image input's first "_" piece, never leaving the folder.
    for (const auto& [typed, proposed] : {std::pair{" Big Face_happy ", "bigface.json"},
                                          std::pair{"", ".json"}, std::pair{"../../x_y", "x.json"}}) {
        // The input is changed without an event, so the proposed name is read from the widget and
        // not from the record. "Big Face_happy" is cut at the "_", put in lower case and stripped
        // of blanks.
        e->imageInputText->setText(typed);
        EXPECT_EQ(saveThrough([&] { e->saveCharacter(); }, root / "saved/named.json"), proposed) << typed;
    }
}

TEST_F(DialogueCharacterEditorStateTest, TypedNamesAndBrokenValuesNeverEndTheEditor) {
    auto* e = open();
    ASSERT_TRUE(e);
    e->imageInputText->setText("../../../etc/x");
    // The name is stored as typed and refused when it is used: the reload leaves a character
    // without frames instead of throwing.
    e->getEvent(flx::FlxUIInputText::CHANGE_EVENT, e->imageInputText.get(), Dynamic(), {});
    EXPECT_EQ(e->record().get("image").str(), "../../../etc/x");
    EXPECT_NO_THROW(e->reloadCharacter());
    EXPECT_TRUE(traced("refused"));
    EXPECT_EQ(e->character->numFrames(), 0);

    // A value of the wrong kind counts as 0 when an offset is edited, and the edit writes a proper
    // list over it: "far" with 10 added to y becomes [0,10], and "x" after A becomes [1,0].
    e->record().set("position", "far");
    e->record().set("scale", "big");
    entry(*e, 0).set("loop_offsets", "x");
    EXPECT_NO_THROW(e->reloadCharacter());
    stepBy(*e, *e->yStepper, 10);
    EXPECT_EQ(compact(e->record().get("position")), "[0,10]");
    toTab(*e, "Animations");
    press(A);
    EXPECT_EQ(compact(entry(*e, 0).get("loop_offsets")), "[1,0]");

    // With the focus in an input the shortcuts must do nothing; ESCAPE comes last in the list and
    // would leave the editor if it got through.
    e->imageInputText->hasFocus = true;
    for (int k : {H, R, Q, ESCAPE}) press(k);
    EXPECT_TRUE(state<DialogueCharacterEditorState>());
    e->imageInputText->hasFocus = false;
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
}

}  // namespace
