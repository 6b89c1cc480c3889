/*
 * Runs the character editor in a headless game and checks what its keys, steppers, lists and
 * buttons do to the live character, its animation records and the JSON it saves. The fixture
 * writes a small pack of sheets and character files and opens the editor on it; tests then press
 * keys and step frames, or call the handler a widget would call. Traces, file dialogs and the
 * clipboard go through process-wide hooks, which teardown clears. The last tests use the real
 * content pack for a load and save round trip, and song play for the way into the editor and back.
 */
#include "editors/CharacterEditorState.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "source/menus/MenuStatesFixture.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "ui/FileDialogFake.hpp"

namespace {

namespace fs = std::filesystem;
using flx::Dynamic;
using flx::make;
using namespace flx::FlxKey;

// One entry of a generated sheet: its name in the atlas and its size in pixels.
struct Frame {
    std::string name;
    int w, h;
};

// The editor in a headless game, over a small pack of its own: "bf" (the
// default character) and the opponent "skellor", both Sparrow sheets under
// mods/images/, and a packer sheet "chars/pk".
class CharacterEditorStateTest : public MenuStatesFixture {
protected:
    // Keeps the requested dialogs open until a test answers them, so saved text can be read
    // without a file.
    std::shared_ptr<flx::FileDialogFake> dialogs;
    // Static so that the trace sink reaches it without capturing a fixture. It outlives a single
    // test, hence the clear() in SetUp.
    static inline std::vector<std::string> traces;

    void SetUp() override {
        // Comes first, because the writes below go through the base's root folder and helpers.
        MenuStatesFixture::SetUp();
        dialogs = flx::FileDialogFake::install();
        traces.clear();
        flx::setTraceSink([](const std::string& line) { traces.push_back(line); });
        std::vector<Frame> frames;
        // Five animations of four frames make the 20 frames that
        // ReloadImageSwitchesBetweenSparrowAndPacker expects of chars/bf.
        for (const char* anim : {"BF idle dance", "idle", "singLEFT", "singUP", "hey"})
            for (int i = 0; i < 4; ++i)
                frames.push_back({std::string(anim) + "000" + std::to_string(i), 20, 30});
        sheet("chars/bf", frames);
        writeFile("assets/characters/bf.json", characterJson("chars/bf", R"("flip_x": false)"));
        // The third position number is there to show that loading, editing and saving keep an
        // array at its length.
        writeFile("mods/characters/skellor.json",
                  characterJson("chars/bf", R"("flip_x": true, "position": [12.5, 40, 3])"));
        // A packer sheet lists name = x y width height; these three frames of 10 x 10 fill the 30
        // x 10 image.
        writeFile("mods/images/chars/pk.txt",
                  "pk idle0000 = 0 0 10 10\npk idle0001 = 10 0 10 10\n"
                  "pk idle0002 = 20 0 10 10\n");
        flx::BitmapData::create(30, 10, 0xFFFFFFFF)->savePng((root / "mods/images/chars/pk.png").string());
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        editorClipboardText = nullptr;
        // Outstanding dialog answers are drained before the driver is removed, and both happen
        // before the base takes the game down.
        flx::FileDialog::drain();
        flx::FileDialog::setDriver(nullptr);
        MenuStatesFixture::TearDown();
    }

    static std::string characterJson(const std::string& image, const std::string& more) {
        // The text in more is pasted in as raw JSON members between two commas, so it must hold at
        // least one member and no trailing comma. The key "kept" is one the editor does not know;
        // the save test looks for it.
        return R"({"image": ")" + image + R"(", "scale": 1, "sing_duration": 4, "healthicon": "bf",
            "camera_position": [10, 20], "healthbar_colors": [49, 176, 209], )" +
               more + R"(, "animations": [
            {"anim": "idle", "name": "idle", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]},
            {"anim": "singLEFT", "name": "singLEFT", "fps": 24, "loop": false, "indices": [], "offsets": [-5, 3]},
            {"anim": "singUP", "name": "singUP", "fps": 24, "loop": false, "indices": [1, 2], "offsets": [2, 2],
             "kept": "as it was"}]})";
    }
    void sheet(const std::string& key, const std::vector<Frame>& frames) {
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        // Frames are laid side by side: x grows by each width and h keeps the greatest height, so
        // the 20 frames of 20 x 30 give an image of 400 x 30.
        int x = 0, h = 1;
        for (const auto& f : frames) {
            xml += "<SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
                   std::to_string(f.w) + "\" height=\"" + std::to_string(f.h) + "\"/>";
            x += f.w;
            h = std::max(h, f.h);
        }
        writeFile("mods/images/" + key + ".xml", xml + "</TextureAtlas>");
        flx::BitmapData::create(x, h, 0xFFFFFFFF)->savePng((root / ("mods/images/" + key + ".png")).string());
    }
    CharacterEditorState* open(const std::string& id, bool goToPlayState = false) {
        // A second open() replaces the game and its state, so a pointer returned by an earlier
        // call must not be used after it.
        game = std::make_unique<flx::FlxGame>(1280, 720, [id, goToPlayState] {
            return flx::Ref<flx::FlxState>(make<CharacterEditorState>(id, goToPlayState));
        });
        step();
        settle();
        return state<CharacterEditorState>();
    }
    // A key pressed with another held.
    void pressWith(int held, int k) {
        // The held key is down before press() and up after it; the last step lets the editor see
        // the release.
        flx::FlxG::keys->onKeyDown(held);
        press(k);
        flx::FlxG::keys->onKeyUp(held);
        step();
    }
    static bool traced(const std::string& text) {
        // Matches a part of a line, so a check need not repeat the whole message.
        for (const auto& l : traces)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    static Dynamic record(CharacterEditorState& e, const std::string& anim) {
        for (const Dynamic& r : e.char_->animationsArray.items())
            if (r.get("anim").str() == anim) return r;
        // An empty value when no record has that name.
        return Dynamic();
    }
    static std::vector<double> offsets(CharacterEditorState& e, const std::string& anim) {
        // Reads the JSON record, not char_->animOffsets. The editor has to keep the two in step,
        // and the arrow key test compares both.
        const Dynamic o = record(e, anim).get("offsets");
        return {o.at(0).asFloat(), o.at(1).asFloat()};
    }
    static std::vector<std::string> names(CharacterEditorState& e) {
        std::vector<std::string> out;
        // In record order, which is also the order that W and S walk and that is saved.
        for (const Dynamic& r : e.char_->animationsArray.items()) out.push_back(r.get("anim").str());
        return out;
    }
};

TEST_F(CharacterEditorStateTest, OpensOnTheCharacterInItsSongPlace) {
    auto* e = open("skellor");
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->char_->isPlayer) << "not a \"bf\" id: an opponent";
    EXPECT_TRUE(e->char_->debugMode);
    EXPECT_TRUE(e->char_->flipX);
    // 12.5 is the file's own x, moved to the opponent's place; the file's y of 40 is used
    // unchanged.
    EXPECT_DOUBLE_EQ(e->char_->x, 12.5 + 300 + 100);
    EXPECT_DOUBLE_EQ(e->char_->y, 40);
    EXPECT_FALSE(e->ghostChar->visible);
    EXPECT_DOUBLE_EQ(e->char_->alpha, 1);
    // The character under mods/ comes before the one under assets/, so item 1 below is "bf".
    EXPECT_EQ(e->characterList, (std::vector<std::string>{"skellor", "bf"}));
    EXPECT_EQ(e->charDropDown->selectedLabel(), "skellor");
    EXPECT_FALSE(e->check_player->checked());
    EXPECT_EQ(e->UI_characterbox->selected_tab_id(), "Character");
    EXPECT_EQ(e->changeBGbutton->text(), "Pixel BG");
    EXPECT_EQ(e->healthColorStepperG->value(), 176);
    // The file's 49, 176, 209 in hex: 0x31, 0xB0, 0xD1.
    EXPECT_EQ(e->healthBarBG->color & 0xFFFFFF, 0x31B0D1u);
    EXPECT_EQ(e->dumbTexts->members.front()->text(), "idle: [0,0]");
    // The camera point: the opponent's rule from the sprite's midpoint.
    const flx::FlxPoint mid = e->char_->getMidpoint();
    // The pointer is centred on its target, so half its size is added back to compare centres.
    const double half = e->cameraFollowPointer->width / 2;
    // The final 10, and the 20 in the next check, come from camera_position in the file.
    EXPECT_DOUBLE_EQ(e->cameraFollowPointer->x + half, mid.x + 150 + 10);
    EXPECT_DOUBLE_EQ(e->cameraFollowPointer->y + e->cameraFollowPointer->height / 2, mid.y - 100 + 20);

    // Chosen in the list, a "bf" id is loaded as a player.
    e->charDropDown->onClickItem(1);
    EXPECT_EQ(e->daAnim, "bf");
    EXPECT_TRUE(e->check_player->checked());
    EXPECT_TRUE(e->char_->isPlayer);
    EXPECT_EQ(e->charDropDown->selectedLabel(), "bf");

    // The game is replaced here, so e is no longer valid below.
    auto* player = open("bf");
    EXPECT_TRUE(player->char_->isPlayer);
    EXPECT_TRUE(player->check_player->checked());
    // bf.json says flip_x false, so the player shows true.
    EXPECT_TRUE(player->char_->flipX) << "a player is drawn against its file's flip";
}

TEST_F(CharacterEditorStateTest, ArrowKeysMoveTheCurrentOffset) {
    struct Case {
        const char* name;
        int key;
        bool shift;
        // The signs look reversed because a larger offset draws the sprite further left and up:
        // Left adds 1 to x, and Down takes 1 from y. Shift makes it ten.
        std::vector<double> after;
    } cases[] = {{"left", LEFT, false, {1, 0}},    {"shift left", LEFT, true, {10, 0}},
                 {"right", RIGHT, false, {-1, 0}}, {"up", UP, false, {0, 1}},
                 {"down", DOWN, false, {0, -1}},   {"shift down", DOWN, true, {0, -10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so the offsets start from [0, 0] again.
        auto* e = open("skellor");
        ASSERT_EQ(e->curAnim, 0);
        if (c.shift)
            pressWith(SHIFT, c.key);
        else
            press(c.key);
        // One key press has to reach four places: the record that is saved, the character's offset
        // map, the sprite on screen and the list of texts.
        EXPECT_EQ(offsets(*e, "idle"), c.after);
        EXPECT_EQ(e->char_->animOffsets.at("idle"), c.after);
        EXPECT_DOUBLE_EQ(e->char_->offset.x, c.after[0]);
        EXPECT_DOUBLE_EQ(e->char_->offset.y, c.after[1]);
        EXPECT_EQ(e->dumbTexts->members.front()->text(),
                  "idle: [" + std::to_string(int(c.after[0])) + "," + std::to_string(int(c.after[1])) + "]");
    }
    auto* e = open("skellor");
    // Both keys are handled in the same frame, +1 and -1, and cancel out.
    press({LEFT, RIGHT});
    EXPECT_EQ(offsets(*e, "idle"), (std::vector<double>{0, 0})) << "left then right in one frame";
}

TEST_F(CharacterEditorStateTest, WAndSWalkTheAnimationsAndWrap) {
    auto* e = open("skellor");
    press(W);
    // W steps back from record 0 and wraps to the last of the three; S then wraps forward to 0.
    EXPECT_EQ(e->curAnim, 2);
    EXPECT_EQ(e->char_->animation.name(), "singUP");
    EXPECT_EQ(e->textAnim->text(), "singUP");
    press(S);
    EXPECT_EQ(e->curAnim, 0);
    press(S);
    EXPECT_EQ(e->char_->animation.name(), "singLEFT");
    // Switching the animation applies its own offsets from the file, [-5, 3].
    EXPECT_DOUBLE_EQ(e->char_->offset.x, -5);
    pressWith(SHIFT, UP);
    // Shift and Up add 10 to y only, 3 + 10 = 13, and to the animation now shown, not to the first
    // one.
    EXPECT_EQ(offsets(*e, "singLEFT"), (std::vector<double>{-5, 13}));
}

TEST_F(CharacterEditorStateTest, ZoomStopsAtItsEndsAndIJKLMoveTheCamera) {
    auto* e = open("skellor");
    flx::FlxCamera* cam = flx::FlxG::cameras->main();
    cam->zoom = 0.5;
    flx::FlxG::keys->onKeyDown(E);
    // Held for longer than the way from 0.5 to 1 needs, so the limit is reached and tested.
    step(90);
    flx::FlxG::keys->onKeyUp(E);
    step();
    // An exact comparison, which a sum of small steps would miss unless the zoom is set to its
    // limit.
    EXPECT_EQ(cam->zoom, 1) << "exactly 1, and it stays";
    EXPECT_EQ(e->camMenu->zoom, 1);
    cam->zoom = 0.15;
    flx::FlxG::keys->onKeyDown(Q);
    step(60);
    flx::FlxG::keys->onKeyUp(Q);
    step();
    EXPECT_EQ(cam->zoom, 0.1);
    EXPECT_EQ(e->camMenu->zoom, 0.1);

    const double x = e->camFollow->x, y = e->camFollow->y;
    flx::FlxG::keys->onKeyDown(L);
    flx::FlxG::keys->onKeyDown(I);
    step(6);
    flx::FlxG::keys->onKeyDown(SHIFT);
    step(6);
    for (int k : {L, I, SHIFT}) flx::FlxG::keys->onKeyUp(k);
    step();
    // 500 px a second, four times that with Shift: 0.1 s of each.
    EXPECT_NEAR(e->camFollow->x - x, 50 + 200, 1e-6);
    // Up makes y smaller, so the difference is taken the other way round.
    EXPECT_NEAR(y - e->camFollow->y, 50 + 200, 1e-6);
}

TEST_F(CharacterEditorStateTest, CharacterStepperPlacesAndSizesTheCharacter) {
    auto* e = open("skellor");
    const double w = e->char_->width;
    struct Case {
        const char* name;
        flx::FlxUINumericStepper* stepper;
        double value;
    } cases[] = {{"position x", e->positionXStepper.get(), -40},
                 {"position y", e->positionYStepper.get(), 70},
                 {"camera x", e->positionCameraXStepper.get(), 30},
                 {"camera y", e->positionCameraYStepper.get(), -60},
                 {"sing duration", e->singDurationStepper.get(), 2.5},
                 {"scale", e->scaleStepper.get(), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is set and the event then raised by hand, in place of a click on the stepper.
        c.stepper->setValue(c.value);
        e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, c.stepper, Dynamic(), {});
    }
    EXPECT_EQ(e->char_->positionArray, (std::vector<double>{-40, 70, 3})) << "the third element kept";
    EXPECT_DOUBLE_EQ(e->char_->x, -40 + 300 + 100);
    EXPECT_DOUBLE_EQ(e->char_->y, 70);
    EXPECT_EQ(e->char_->cameraPosition, (std::vector<double>{30, -60}));
    EXPECT_DOUBLE_EQ(e->char_->singDuration, 2.5);
    EXPECT_DOUBLE_EQ(e->char_->jsonScale, 2);
    // w was measured at scale 1, before the loop, so doubling shows that the hitbox was resized
    // along with the drawing.
    EXPECT_DOUBLE_EQ(e->char_->width, 2 * w);
    // The pointer follows the last of them, on the opponent's rule.
    const flx::FlxPoint mid = e->char_->getMidpoint();
    EXPECT_DOUBLE_EQ(e->cameraFollowPointer->x + e->cameraFollowPointer->width / 2, mid.x + 150 + 30);
    EXPECT_DOUBLE_EQ(e->cameraFollowPointer->y + e->cameraFollowPointer->height / 2, mid.y - 100 - 60);

    // "Reload Char" drops it all; a file in both folders is listed once.
    writeFile("mods/characters/bf.json", characterJson("chars/bf", R"("flip_x": false)"));
    // Reads skellor.json again, so the unsaved edits made by the loop are lost.
    e->onReloadChar();
    EXPECT_EQ(e->char_->positionArray, (std::vector<double>{12.5, 40, 3}));
    EXPECT_DOUBLE_EQ(e->char_->x, 12.5 + 300 + 100);
    // The stepper shows 12.5 rounded up, while the character keeps the exact value checked above.
    EXPECT_DOUBLE_EQ(e->positionXStepper->value(), 13) << "whole numbers only";
    EXPECT_EQ(std::count(e->characterList.begin(), e->characterList.end(), "bf"), 1);
}

TEST_F(CharacterEditorStateTest, AddUpdateOfARecordWithoutOffsetsGivesItSome) {
    // No offsets in the record, and no position, scale or colours either, so the editor has to
    // open on defaults.
    writeFile("mods/characters/plain.json",
              R"({"image": "chars/bf", "animations": [{"anim": "idle", "name": "idle", "fps": 24}]})");
    auto* e = open("plain");
    press(LEFT);
    EXPECT_EQ(offsets(*e, "idle"), (std::vector<double>{1, 0})) << "the arrow keys give it a list";
    // Takes the list away again, so Add/Update has to supply one without help from the arrow keys.
    e->char_->animationsArray.at(0).set("offsets", Dynamic());
    e->animationInputText->setText("idle");
    e->animationNameInputText->setText("idle");
    e->onAddUpdateAnimation();
    EXPECT_EQ(offsets(*e, "idle"), (std::vector<double>{0, 0}));
    e->saveCharacter();
    ASSERT_EQ(dialogs->open.size(), 1u);
    // Parses what would be written, to make sure that the file gets [0,0] and not null.
    const Dynamic saved = flx::Json::parse(dialogs->open.back()->text);
    EXPECT_EQ(flx::Json::stringify(saved.get("animations").at(0).get("offsets")), "[0,0]");
}

TEST_F(CharacterEditorStateTest, AddUpdateThenRemove) {
    auto* e = open("skellor");
    // Updating an existing name keeps its offsets and moves it to the end.
    e->animationInputText->setText("singLEFT");
    e->animationNameInputText->setText("singUP");
    // Entries that are negative or not numbers are dropped, which leaves [1,3] and thus two
    // frames.
    e->animationIndicesInputText->setText("1, -2, x, 3");
    e->animationNameFramerate->setValue(12.5);
    e->animationLoopCheckBox->setChecked(true);
    e->onAddUpdateAnimation();
    EXPECT_EQ(names(*e), (std::vector<std::string>{"idle", "singUP", "singLEFT"}));
    const Dynamic updated = record(*e, "singLEFT");
    // The order of the keys counts as well, since it is the order in which they are written.
    EXPECT_EQ(updated.keys(),
              (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
    EXPECT_EQ(offsets(*e, "singLEFT"), (std::vector<double>{-5, 3}));
    EXPECT_EQ(flx::Json::stringify(updated.get("indices")), "[1,3]");
    // The framerate stepper takes whole numbers, so 12.5 is stored as 13.
    EXPECT_EQ(updated.get("fps").asInt(), 13);
    EXPECT_TRUE(updated.get("loop").asBool());
    EXPECT_EQ(e->char_->animation.getByName("singLEFT")->numFrames(), 2);
    EXPECT_TRUE(traced("Added/Updated animation: singLEFT"));
    // An update also leaves the ghost hidden and its list on the blank entry.
    EXPECT_FALSE(e->ghostChar->visible);
    EXPECT_EQ(e->ghostDropDown->selectedLabel(), "");

    // A new name: offsets [0, 0]; one number without a comma adds by prefix.
    e->animationInputText->setText("hey");
    e->animationNameInputText->setText("hey");
    e->animationIndicesInputText->setText("3");
    e->onAddUpdateAnimation();
    EXPECT_EQ(offsets(*e, "hey"), (std::vector<double>{0, 0}));
    // The lone 3 is ignored, so the record has no indices and the animation takes the four frames
    // whose names begin with "hey".
    EXPECT_EQ(record(*e, "hey").get("indices").size(), 0);
    EXPECT_EQ(e->char_->animation.getByName("hey")->numFrames(), 4);
    EXPECT_EQ(e->char_->animOffsets.count("hey"), 1u);

    // Removing the animation shown, with others left, plays the first record.
    e->char_->playAnim("hey", true);
    // Removal goes by the name in the input field, which still reads "hey".
    e->onRemoveAnimation();
    EXPECT_EQ(names(*e), (std::vector<std::string>{"idle", "singUP", "singLEFT"}));
    EXPECT_FALSE(e->char_->animation.exists("hey"));
    // Offsets left behind would come back if the name were added again.
    EXPECT_EQ(e->char_->animOffsets.count("hey"), 0u);
    EXPECT_EQ(e->char_->animation.name(), "idle");
    EXPECT_TRUE(traced("Removed animation: hey"));
    // Otherwise the line traced by the first removal would satisfy the next check.
    traces.clear();
    e->onRemoveAnimation();  // no such record
    EXPECT_FALSE(traced("Removed animation"));
    EXPECT_EQ(e->animationDropDown->list.size(), 3u);
}

TEST_F(CharacterEditorStateTest, TheGhostFollowsTheChosenAnimation) {
    auto* e = open("skellor");
    // Item 0 is a blank entry that hides the ghost, so a record is found at its index plus one.
    e->ghostDropDown->onClickItem(3);  // the ghost's record 2: singUP
    EXPECT_TRUE(e->ghostChar->visible);
    EXPECT_EQ(e->ghostChar->animation.name(), "singUP");
    EXPECT_DOUBLE_EQ(e->ghostChar->offset.x, 2);
    // The character turns slightly transparent while the ghost is shown, and opaque again once it
    // is hidden.
    EXPECT_DOUBLE_EQ(e->char_->alpha, 0.85);
    EXPECT_EQ(e->ghostChar->color, 0xFF666688u);
    e->char_->x += 30;
    // The ghost's position is copied during the frame, not at the moment the character moves.
    step();
    EXPECT_DOUBLE_EQ(e->ghostChar->x, e->char_->x);
    e->ghostDropDown->onClickItem(0);
    EXPECT_FALSE(e->ghostChar->visible);
    EXPECT_DOUBLE_EQ(e->char_->alpha, 1);

    // A record added since the ghost was loaded is not in its own list.
    e->animationInputText->setText("hey");
    e->animationNameInputText->setText("hey");
    e->onAddUpdateAnimation();
    // Shows the ghost first, so the following choice has something to hide. Item 4 is "hey", which
    // the character has and the ghost does not.
    e->ghostDropDown->onClickItem(3);
    e->ghostDropDown->onClickItem(4);
    EXPECT_TRUE(traced("Animation Ghost: item 4"));
    EXPECT_FALSE(e->ghostChar->visible) << "nothing of its own to show";
    EXPECT_DOUBLE_EQ(e->char_->alpha, 1);

    // Choosing in the animation list fills the tab and plays nothing.
    e->animationDropDown->onClickItem(2);
    EXPECT_EQ(e->animationInputText->text(), "singUP");
    EXPECT_EQ(e->animationIndicesInputText->text(), "1,2");
    EXPECT_EQ(e->curAnim, 0);
}

TEST_F(CharacterEditorStateTest, ReloadImageSwitchesBetweenSparrowAndPacker) {
    auto* e = open("skellor");
    e->animationInputText->setText("idle");
    // The chars/bf sheet has no such frames. The record is prepared first so that "idle" finds its
    // three frames once the packer sheet is loaded.
    e->animationNameInputText->setText("pk idle");
    e->onAddUpdateAnimation();
    e->imageInputText->setText("chars/pk");
    e->onReloadImage();
    EXPECT_EQ(e->char_->imageFile, "chars/pk");
    EXPECT_EQ(e->char_->numFrames(), 3) << "the .txt beside it: a packer sheet";
    EXPECT_EQ(e->char_->animation.getByName("idle")->numFrames(), 3);
    // The ghost has to change its image too, or it would keep showing the old sheet.
    EXPECT_EQ(e->ghostChar->numFrames(), 3);

    // A missing image: an empty sprite, its animations marked, no crash.
    e->imageInputText->setText("chars/nowhere");
    e->onReloadImage();
    EXPECT_EQ(e->char_->numFrames(), 0);
    step();
    EXPECT_EQ(e->curAnim, 0);
    // "singLEFT" is record 0 here because updating "idle" moved that record to the end.
    EXPECT_EQ(e->textAnim->text(), "singLEFT (ERROR!)");
    EXPECT_TRUE(traced("chars/nowhere"));
    // A typed name that leaves the asset folders is refused the same way.
    e->imageInputText->setText("../../../etc/passwd");
    e->onReloadImage();
    EXPECT_EQ(e->char_->numFrames(), 0);
    EXPECT_TRUE(traced("refused"));

    e->imageInputText->setText("chars/bf");
    e->onReloadImage();
    // After two failed loads a good name brings back the 20 frames, so the empty sprite is not a
    // dead end.
    EXPECT_EQ(e->char_->numFrames(), 20);
}

TEST_F(CharacterEditorStateTest, AFocusedInputQuietsTheKeysAndTakesThePaste) {
    auto* e = open("skellor");
    // The line break inside the text must be gone after pasting.
    editorClipboardText = [] { return std::optional<std::string>("ske\nllor"); };
    // Emptied first, so the pasted text is the whole content of the field.
    e->healthIconInputText->setText("");
    e->healthIconInputText->hasFocus = true;
    // Without the focus, W would change curAnim and Left would change the offsets, so both values
    // are checked.
    press(W);
    press(LEFT);
    EXPECT_EQ(e->curAnim, 0);
    EXPECT_EQ(offsets(*e, "idle"), (std::vector<double>{0, 0}));
    // The mute keys are taken away while typing, so a typed character cannot mute the sound; they
    // return when the focus ends.
    EXPECT_TRUE(flx::FlxG::sound->muteKeys.empty());
    pressWith(CONTROL, V);
    EXPECT_EQ(e->healthIconInputText->text(), "skellor");
    // A paste counts as typing: it has to reach the character and the icon on screen, not just the
    // field.
    EXPECT_EQ(e->char_->healthIcon, "skellor");
    EXPECT_EQ(e->leHealthIcon->getCharacter(), "skellor");
    press(ESCAPE);
    EXPECT_TRUE(state<CharacterEditorState>()) << "Escape only types while an input has the focus";
    // Enter gives up the focus, and the keys belong to the editor again.
    press(ENTER);
    EXPECT_FALSE(e->healthIconInputText->hasFocus);
    EXPECT_EQ(flx::FlxG::sound->muteKeys, TitleState::muteKeys);

    // An open character list also keeps the keys away.
    e->charDropDown->showList(true);
    press(W);
    EXPECT_EQ(e->curAnim, 0);
    e->charDropDown->showList(false);
    press(ESCAPE);
    // Opened without goToPlayState, the editor leaves for the editor menu. The song play test
    // below covers the other way out.
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
}

TEST_F(CharacterEditorStateTest, ABrokenFileIsShownAndTheCharacterKept) {
    // Written before open(), so that the list contains it. The JSON breaks off in its second line.
    writeFile("mods/characters/broken.json", "{\"image\": \"chars/bf\",\n \"scale\": ");
    auto* e = open("skellor");
    Character* before = e->char_.get();
    // Looked up by name, so the test does not depend on where the file lands in the list.
    const auto it = std::find(e->characterList.begin(), e->characterList.end(), "broken");
    ASSERT_NE(it, e->characterList.end());
    e->charDropDown->onClickItem(int(it - e->characterList.begin()));
    // The same object, not an equal one: a file that fails to parse must be rejected before the
    // old character is thrown away.
    EXPECT_EQ(e->char_.get(), before);
    EXPECT_EQ(e->daAnim, "skellor");
    // The list had already moved to "broken" and must go back to the character still loaded.
    EXPECT_EQ(e->charDropDown->selectedLabel(), "skellor");
    EXPECT_NE(e->lastError.find("mods/characters/broken.json: line 2"), std::string::npos) << e->lastError;
}

TEST_F(CharacterEditorStateTest, WithNoCharacterFileTheListStillHasAnItem) {
    // Both files go, so not even the default character is there to fall back on.
    fs::remove(root / "assets/characters/bf.json");
    fs::remove(root / "mods/characters/skellor.json");
    auto* e = open("skellor");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->characterList.empty());
    // The list of characters is empty, but the drop-down still gets the requested id, so there is
    // an item to show and click.
    ASSERT_EQ(e->charDropDown->list.size(), 1u);
    EXPECT_EQ(e->charDropDown->selectedLabel(), "skellor");
    e->charDropDown->onClickItem(0);
    EXPECT_EQ(e->dumbTexts->members.front()->text(), "ERROR! No animations found.");
    EXPECT_FALSE(e->textAnim->visible);
}

TEST_F(CharacterEditorStateTest, SavingWritesTheTenKeysOfTheLiveCharacter) {
    auto* e = open("skellor");
    // Setting the box runs no handler here, so onPlayableClicked() is called as a click would.
    e->check_player->setChecked(true);
    e->onPlayableClicked();
    EXPECT_TRUE(e->char_->isPlayer);
    // The file says flip_x true, and as a player the character is shown the other way round. The
    // save below must still write true.
    EXPECT_FALSE(e->char_->flipX);
    EXPECT_EQ(e->changeBGbutton->text(), "Pixel BG");
    e->changeBGbutton->onUp();
    EXPECT_EQ(e->changeBGbutton->text(), "Regular BG");
    EXPECT_DOUBLE_EQ(e->bgLayer->members[0]->x, 300 - 735) << "the pixel sky, on the player's side";
    EXPECT_DOUBLE_EQ(e->bgLayer->members[0]->y, -220);
    // Changes red only; green and blue must stay at 176 and 209.
    e->healthColorStepperR->setValue(255);
    e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, e->healthColorStepperR.get(), Dynamic(), {});
    e->animationInputText->setText("typed only");  // not added: not written

    e->saveCharacter();
    ASSERT_EQ(dialogs->open.size(), 1u);
    EXPECT_EQ(dialogs->open.back()->proposedName, "skellor.json");
    const Dynamic saved = flx::Json::parse(dialogs->open.back()->text);
    EXPECT_EQ(saved.keys(), (std::vector<std::string>{"animations", "no_antialiasing", "image", "position",
                                                      "healthicon", "flip_x", "healthbar_colors",
                                                      "camera_position", "sing_duration", "scale"}));
    EXPECT_TRUE(saved.get("flip_x").asBool()) << "the file's flip, not the one shown";
    EXPECT_EQ(flx::Json::stringify(saved.get("position")), "[12.5,40,3]") << "kept at its length";
    EXPECT_EQ(flx::Json::stringify(saved.get("healthbar_colors")), "[255,176,209]");
    EXPECT_EQ(saved.get("animations").size(), 3);
    // Records are saved whole, so a key that the editor does not know survives.
    EXPECT_EQ(saved.get("animations").at(2).get("kept").str(), "as it was");
    // The 17 characters are the brace, a line break, one tab and the quoted key with its colon and
    // space, which fixes tabs as the indentation.
    EXPECT_EQ(dialogs->open.back()->text.substr(0, 17), "{\n\t\"animations\": ");

    // A second save replaces the first dialog; the answer of the first is dropped.
    e->saveCharacter();
    // The last request belongs to the second save. Cancelling it and stepping once must clear
    // _file.
    dialogs->answer(dialogs->requests.back(), flx::FileDialogAnswer::cancelled());
    step();
    EXPECT_FALSE(e->_file);
}

TEST_F(CharacterEditorStateTest, ReachedByNameWithItsArguments) {
    // The state is made but not switched to, so only what the constructor stores is checked.
    const auto made = MusicBeatState::makeState("CharacterEditorState", {Dynamic("skellor"), Dynamic(true)});
    auto* e = dynamic_cast<CharacterEditorState*>(made.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->daAnim, "skellor");
    EXPECT_TRUE(e->goToPlayState);
    const auto plainMade = MusicBeatState::makeState("CharacterEditorState");
    auto* plain = dynamic_cast<CharacterEditorState*>(plainMade.get());
    ASSERT_TRUE(plain);
    // The id used when no argument is given.
    EXPECT_EQ(plain->daAnim, "ghastel");
}

// Every character of the content pack, loaded, saved and loaded again, gives
// back its file's ten keys with the same values.
TEST_F(CharacterEditorStateTest, EveryPackCharacterSurvivesALoadAndASave) {
    const fs::path pack = fs::path(QUORVEL_BINARY_DIR) / "assets/characters";
    ASSERT_TRUE(fs::is_directory(pack));
    // The fixture's own character files are removed, so that only those of the pack are loaded.
    fs::remove_all(root / "assets");
    fs::remove_all(root / "mods/characters");
    fs::create_directories(root / "assets");
    // Linked rather than copied. What the test writes goes under mods/characters, so the pack
    // stays as it is.
    fs::create_directory_symlink(pack, root / "assets/characters");
    auto* e = open("bf");
    ASSERT_TRUE(e);
    const char* keys[] = {"animations", "no_antialiasing",  "image",           "position",      "healthicon",
                          "flip_x",     "healthbar_colors", "camera_position", "sing_duration", "scale"};
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(pack)) {
        const std::string id = entry.path().stem().string();
        SCOPED_TRACE(id);
        std::ifstream in(entry.path(), std::ios::binary);
        const Dynamic file = flx::Json::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
        e->daAnim = id;
        // The argument is true for an opponent, that is, for an id that does not begin with "bf".
        ASSERT_TRUE(e->loadChar(!(id.rfind("bf", 0) == 0)));
        const std::string first = flx::Json::stringifyPretty(e->characterRecord());
        const Dynamic saved = flx::Json::parse(first);
        // Compared key by key, so the order of the keys in the pack's file does not matter.
        for (const char* k : keys)
            EXPECT_EQ(flx::Json::stringify(saved.get(k)), flx::Json::stringify(file.get(k))) << k;

        fs::create_directories(root / "mods/characters");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the next load.
        std::ofstream(root / "mods/characters" / (id + ".json"), std::ios::binary) << first;
        ASSERT_TRUE(e->loadChar(!(id.rfind("bf", 0) == 0)));
        // The second pass compares the text itself, so order and formatting have to be stable too.
        EXPECT_EQ(flx::Json::stringifyPretty(e->characterRecord()), first);
        ++checked;
    }
    // Guards against a wrong or nearly empty folder, with which the loop would pass having tested
    // next to nothing.
    EXPECT_GT(checked, 10);
}

}  // namespace

namespace {

// Song play's key 8 opens the editor on the opponent, and Escape comes back
// to a new song play.
class CharacterEditorFromSongPlayTest : public playtest::PlayStateTest {};

TEST_F(CharacterEditorFromSongPlayTest, KeyEightOpensTheOpponentAndEscapeReturns) {
    // One section without notes is enough: the test needs a running song play, not a song.
    start(playtest::chart({playtest::section(false, {})}));
    auto until = [this](auto found) {
        // Steps at most 600 frames, so a state that never appears ends in a failure and not in an
        // endless loop.
        for (int i = 0; i < 600 && !found(); ++i) step();
        return found();
    };
    // Looks the state up anew each time, since a pointer kept across a state change would dangle.
    auto editor = [] { return dynamic_cast<CharacterEditorState*>(flx::FlxG::state()); };
    flx::FlxG::keys->onKeyDown(flx::FlxKey::EIGHT);
    step();
    flx::FlxG::keys->onKeyUp(flx::FlxKey::EIGHT);
    ASSERT_TRUE(until([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->daAnim, "dad");
    // Set by song play, and the reason Escape returns there instead of to the editor menu.
    EXPECT_TRUE(editor()->goToPlayState);
    EXPECT_FALSE(editor()->char_->isPlayer);

    for (int i = 0; i < 70; ++i) step();  // past the fade-in
    flx::FlxG::keys->onKeyDown(flx::FlxKey::ESCAPE);
    step();
    flx::FlxG::keys->onKeyUp(flx::FlxKey::ESCAPE);
    EXPECT_TRUE(until([&] {
        auto* p = dynamic_cast<PlayState*>(flx::FlxG::state());
        // ps is the song play that was left; it is only compared here, not used.
        return p && p != ps;
    })) << "a new song play";
}

}  // namespace
