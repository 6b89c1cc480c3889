/*
 * Exercises the menu character editor through its widgets, keys and file dialogs, and compares the
 * edited JSON record with the preview sprites. The fixture writes a small sprite sheet and
 * character files into a temporary tree and installs a fake dialog driver, so a test presses a
 * button, answers the request and steps a frame for the answer to arrive. Edits go into
 * characterFile, and the three preview slots follow either at once or after a reload, depending on
 * the field. The last test sends the character files of the content pack through loading and
 * saving.
 */
#include "editors/MenuCharacterEditorState.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/BitmapData.hpp"
#include "core/DiscordRpc.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "editors/EditorFileDialog.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxMouse.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundData.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/menus/MenuStatesFixture.hpp"
#include "ui/FileDialogFake.hpp"

namespace {

namespace fs = std::filesystem;
using flx::Dynamic;
using flx::FileDialogAnswer;
using flx::Json;
using namespace flx::FlxKey;

std::string readText(const fs::path& p) {
    // Binary mode keeps line endings as they are on disk, which matters because saved files are
    // compared byte for byte. A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class MenuCharacterEditorTest : public MenuStatesFixture {
protected:
    // Shared with the installed driver, so a test can look at the requests the editor made and
    // answer them.
    std::shared_ptr<flx::FileDialogFake> fake;

    void SetUp() override {
        MenuStatesFixture::SetUp();
        fake = flx::FileDialogFake::install();
        writeDefaultMenuCharacter();
        // The editor's starting file: an idle of two 30 x 40 frames, a cheer of three 50 x 40.
        writeFile("mods/images/menucharacters/Menu_Dad.xml", R"(<TextureAtlas imagePath="Menu_Dad.png">
            <SubTexture name="M Dad Idle0000" x="0" y="0" width="30" height="40"/>
            <SubTexture name="M Dad Idle0001" x="30" y="0" width="30" height="40"/>
            <SubTexture name="M Dad Yay0000" x="60" y="0" width="50" height="40"/>
            <SubTexture name="M Dad Yay0001" x="60" y="0" width="50" height="40"/>
            <SubTexture name="M Dad Yay0002" x="60" y="0" width="50" height="40"/></TextureAtlas>)");
        // The sheet is 110 pixels wide: 30 + 30 for the two idle frames and 50 for the cheer. The
        // three cheer frames share one area, so the tests tell the animations apart by frame count
        // (2 or 3) and by width.
        flx::BitmapData::create(110, 40, 0xFFFFFFFF)
            ->savePng((root / "mods/images/menucharacters/Menu_Dad.png").string());
        // Both characters use the same image at scale 1 and offset [0, 0], with the idle as their
        // confirm. A scale or offset seen later in a test therefore comes from that test's own
        // edits.
        for (const char* name : {"dad", "gf"})
            writeFile(std::string("assets/images/menucharacters/") + name + ".json",
                      R"({"image": "Menu_Dad", "scale": 1, "position": [0, 0], "idle_anim": "M Dad Idle",
                          "confirm_anim": "M Dad Idle"})");
    }
    void TearDown() override {
        // The order matters: the game and its states go first, then the queued dialog work is run
        // off, and the driver is removed last, before the base fixture takes down what it set up.
        game.reset();
        flx::FileDialog::drain();
        flx::FileDialog::setDriver(nullptr);
        MenuStatesFixture::TearDown();
    }
    MenuCharacterEditorState* open() {
        startGame<MenuCharacterEditorState>();
        settle();
        return state<MenuCharacterEditorState>();
    }
    static void type(MenuCharacterEditorState* e, const flx::Ref<flx::FlxUIInputText>& in, const std::string& t) {
        // Setting the text and sending the change event are two steps, and the editor updates its
        // record in the handler of the second.
        in->setText(t);
        e->getEvent(flx::FlxUIInputText::CHANGE_EVENT, in.get(), Dynamic(), {});
    }
    static void pickType(const flx::Ref<flx::FlxUICheckBox>& box) {
        // Mimics a click: the box flips first, then its callback runs and can read the new value.
        // The type boxes act as a group, so picking one clears the one chosen before.
        box->setChecked(!box->checked());
        box->callback();
    }
    static flx::FlxButton* button(flx::FlxState* page, const std::string& label) {
        // Searches the page's direct members and compares the whole label. Null means no match,
        // and since callers use the result at once, the labels in the tests must equal those on
        // the page.
        for (const auto& m : page->members)
            if (auto* b = dynamic_cast<flx::FlxButton*>(m.get()))
                if (b->text() == label) return b;
        return nullptr;
    }
    // Slot 0 is the opponent, 1 the player and 2 the girlfriend, the same numbering as
    // curTypeSelected. The reference is into the running state and does not outlive it.
    static MenuCharacter& slot(MenuCharacterEditorState* e, int i) { return *e->grpWeekCharacters->members[i]; }
    std::string fileAt(const std::string& relative, const std::string& text) {
        writeFile(relative, text);
        // Returns the full path, the form in which the fake dialog hands over a chosen file.
        return (root / relative).string();
    }
};

TEST_F(MenuCharacterEditorTest, OpensOnTheOpponentWithTheDefaultFile) {
    auto* e = open();
    ASSERT_TRUE(e);
    // The order of the keys is part of the check, because the record is saved in this order.
    EXPECT_EQ(e->characterFile.keys(),
              (std::vector<std::string>{"idle_anim", "image", "position", "scale", "confirm_anim"}));
    EXPECT_EQ(e->curTypeSelected, 0);
    EXPECT_TRUE(e->opponentCheckbox->checked());
    EXPECT_FALSE(e->boyfriendCheckbox->checked());
    // The confirm field concerns the player type, so it stays hidden while the opponent is
    // selected.
    EXPECT_FALSE(e->confirmInputText->visible);
    EXPECT_FALSE(e->confirmDescText->visible);
    EXPECT_EQ(e->txtOffsets->text(), "[0,0]");
    EXPECT_EQ(e->imageInputText->text(), "Menu_Dad");
    EXPECT_EQ(e->scaleStepper->value(), 1);
    // The slots stand 320 pixels apart. The selected one is opaque and the other two are faded to
    // 0.2.
    const double xs[] = {170, 490, 810};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slot(e, i).x, xs[i]);
        EXPECT_EQ(slot(e, i).y, 70);
        EXPECT_EQ(slot(e, i).alpha, i == 0 ? 1 : 0.2);
    }
    EXPECT_EQ(slot(e, 0).animation.name(), "idle");
    // 30 is the width of an idle frame, which shows that the sheet was cut into frames and not
    // drawn whole.
    EXPECT_EQ(slot(e, 0).width, 30);
    EXPECT_EQ(DiscordRpc::lastPresence()->details, "Menu Character Editor");
    EXPECT_EQ(DiscordRpc::lastPresence()->state, std::optional<std::string>("Editting: Menu_Dad"));
}

TEST_F(MenuCharacterEditorTest, ThePlayerTypePreviewsTheConfirmAnimation) {
    auto* e = open();
    ASSERT_TRUE(e);
    // The scale is changed while the opponent is selected, so the switch of type can show that the
    // edited record moves to slot 1 while slot 0 goes back to the scale 1 of its own file.
    e->scaleStepper->setValue(0.5);
    e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, e->scaleStepper.get(), Dynamic(), {});
    pickType(e->boyfriendCheckbox);
    EXPECT_EQ(e->curTypeSelected, 1);
    EXPECT_FALSE(e->opponentCheckbox->checked());
    EXPECT_EQ(slot(e, 0).alpha, 0.2) << "the opponent slot shows its own file again, faded";
    EXPECT_EQ(slot(e, 0).scale.x, 1);
    EXPECT_EQ(slot(e, 1).alpha, 1);
    EXPECT_EQ(slot(e, 1).scale.x, 0.5);
    EXPECT_TRUE(e->confirmInputText->visible);
    type(e, e->confirmInputText, "M Dad Yay");
    // A typed animation name does not reach the sprite until a reload, so without this call SPACE
    // would still play the old confirm animation.
    e->reloadSelectedCharacter();
    press(SPACE);
    EXPECT_EQ(slot(e, 1).animation.name(), "confirm");
    // Thirty frames are enough for the three-frame confirm to run out.
    step(30);
    EXPECT_EQ(slot(e, 1).animation.name(), "idle") << "once the confirm ends the idle loops again";

    pickType(e->girlfriendCheckbox);
    EXPECT_FALSE(e->confirmInputText->visible);
    // SPACE has no confirm to play for the girlfriend type.
    press(SPACE);
    EXPECT_NE(slot(e, 2).animation.name(), "confirm");
}

TEST_F(MenuCharacterEditorTest, ArrowKeysMoveTheOffset) {
    auto* e = open();
    ASSERT_TRUE(e);
    // SHIFT is held through the raw key handler, since press() would let it go again before LEFT
    // arrives. With it held, one press moves the offset by 10 instead of 1.
    flx::FlxG::keys->onKeyDown(SHIFT);
    press(LEFT);
    flx::FlxG::keys->onKeyUp(SHIFT);
    // Gives the released SHIFT a frame of its own, so the presses that follow count as single
    // steps.
    step();
    EXPECT_EQ(e->txtOffsets->text(), "[10,0]");
    EXPECT_EQ(slot(e, 0).offset.x, 10);
    press(UP);
    press(RIGHT);
    press(DOWN);
    press(DOWN);
    // From [10,0], UP gives [10,1], RIGHT gives [9,1] and two DOWNs give [9,-1]. LEFT and UP raise
    // the numbers because a sprite's offset is subtracted from its position when it is drawn.
    EXPECT_EQ(Json::stringify(e->characterFile.get("position")), "[9,-1]");
    EXPECT_EQ(e->txtOffsets->text(), "[9,-1]");
    EXPECT_EQ(slot(e, 0).offset.y, -1);

    // While an input has the focus the arrows move its caret, not the character.
    e->imageInputText->hasFocus = true;
    press(LEFT);
    EXPECT_EQ(e->txtOffsets->text(), "[9,-1]");
}

TEST_F(MenuCharacterEditorTest, NamesShowAfterReloadAndTheScaleAtOnce) {
    auto* e = open();
    ASSERT_TRUE(e);
    type(e, e->idleInputText, "M Dad Yay");
    EXPECT_EQ(e->characterFile.get("idle_anim"), Dynamic("M Dad Yay"));
    // The record already holds the new name while the sprite still plays the old two-frame idle.
    // The rebuild waits for the reload, so half-typed names are not looked up in the sheet.
    EXPECT_EQ(slot(e, 0).animation.getByName("idle")->numFrames(), 2) << "not rebuilt yet";
    e->reloadSelectedCharacter();
    EXPECT_EQ(slot(e, 0).animation.getByName("idle")->numFrames(), 3);

    e->scaleStepper->setValue(0.5);
    e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, e->scaleStepper.get(), Dynamic(), {});
    EXPECT_EQ(e->characterFile.get("scale"), Dynamic(0.5));
    // Unlike the names, the scale is applied within its change event, with no reload.
    EXPECT_EQ(slot(e, 0).scale.x, 0.5);
    e->scaleStepper->setValue(1);
    e->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, e->scaleStepper.get(), Dynamic(), {});
    EXPECT_EQ(slot(e, 0).scale.x, 1) << "back to scale 1, as the story menu shows it";

    // Image names that climb out of the folder, are absolute, empty or cut short must go through a
    // reload without throwing. What the preview then shows is not checked.
    for (const char* image : {"../../x", "/etc/passwd", "", "Menu_"}) {
        SCOPED_TRACE(image);
        type(e, e->imageInputText, image);
        ASSERT_NO_THROW(e->reloadSelectedCharacter());
    }
}

TEST_F(MenuCharacterEditorTest, SavingProposesTheLastPieceOfTheImageName) {
    auto* e = open();
    ASSERT_TRUE(e);
    struct Case {
        const char* image;
        const char* proposed;
    };
    // The proposal is the piece after the last underscore, in lower case and without spaces: "
    // menu_Happy Face " gives "happyface.json". Folders inside that piece are dropped, so
    // "x_../../evil" gives "evil.json", and an empty image leaves just the extension.
    const Case cases[] = {{"Menu_Dad", "dad.json"}, {" menu_Happy Face ", "happyface.json"}, {"", ".json"},
                          {"x_../../evil", "evil.json"}};
    for (const Case& c : cases) {
        type(e, e->imageInputText, c.image);
        button(e, "Save Character")->onUp();
        // The request just made is the last in the list, whatever earlier rounds of the loop left
        // open.
        EXPECT_EQ(fake->open.back()->proposedName, c.proposed) << c.image;
    }
    type(e, e->imageInputText, "Menu_Dad");
    button(e, "Save Character")->onUp();
    const fs::path out = root / "saved/dad.json";
    // The folder has to exist before the answer arrives, because the save writes straight to the
    // chosen path.
    fs::create_directories(out.parent_path());
    fake->answer(fake->open.back(), FileDialogAnswer::chosen(out.string()));
    step();
    // Compares the exact text: tabs for indentation, each array entry on its own line, the keys in
    // record order and no line break at the end.
    EXPECT_EQ(readText(out),
              "{\n\t\"idle_anim\": \"M Dad Idle\",\n\t\"image\": \"Menu_Dad\",\n\t\"position\": [\n\t\t0,\n\t\t0\n\t],"
              "\n\t\"scale\": 1,\n\t\"confirm_anim\": \"M Dad Idle\"\n}");
    // An empty _file means the request is finished and the editor no longer holds on to it.
    EXPECT_FALSE(e->_file);
}

TEST_F(MenuCharacterEditorTest, LoadingTakesAcceptedFilesAndKeepsTheCharacterOtherwise) {
    auto* e = open();
    ASSERT_TRUE(e);
    // Loading happens with the player type selected, so the values are expected in slot 1 and the
    // confirm field is in use.
    pickType(e->boyfriendCheckbox);
    const std::string good = fileAt("picked/skellor.json", R"({"image": "Menu_Dad", "scale": 0.5,
        "position": [4, -6], "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Yay", "note": "kept"})");
    button(e, "Load Character")->onUp();
    fake->answer(FileDialogAnswer::chosen(good));
    step();
    EXPECT_NE(lastOutput.find("Successfully loaded file: skellor"), std::string::npos) << lastOutput;
    EXPECT_EQ(e->curTypeSelected, 1) << "the type stays";
    EXPECT_EQ(e->confirmInputText->text(), "M Dad Yay");
    EXPECT_EQ(e->scaleStepper->value(), 0.5);
    EXPECT_EQ(e->txtOffsets->text(), "[4,-6]");
    EXPECT_EQ(slot(e, 1).scale.x, 0.5);
    EXPECT_EQ(slot(e, 1).offset.x, 4);
    // The record is taken as a whole, so a key that the editor does not know stays in it and would
    // be written out again.
    EXPECT_EQ(e->characterFile.get("note"), Dynamic("kept"));

    // Taken as text, since a second handle to the same record would change along with it.
    const std::string before = Json::stringify(e->characterFile);
    // Three ways to fail: a record without confirm_anim, text that does not parse and a path that
    // does not exist. Each must leave the record unchanged and release the request.
    for (const std::string& path :
         {fileAt("picked/noconfirm.json", R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle"})"),
          fileAt("picked/broken.json", R"({"image": "Menu_Dad", "idle_anim": )"), std::string("/nowhere.json")}) {
        SCOPED_TRACE(path);
        button(e, "Load Character")->onUp();
        fake->answer(FileDialogAnswer::chosen(path));
        step();
        EXPECT_EQ(Json::stringify(e->characterFile), before);
        EXPECT_FALSE(e->_file);
    }
    // Counts the on-screen texts with this message. Three loads failed but the parse error alone
    // uses these words, so exactly one is expected.
    int shown = 0;
    for (const auto& m : e->members)
        if (auto* t = dynamic_cast<flx::FlxText*>(m.get()))
            if (t->text().find("Could not load the menu character: ") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 1) << "the broken file's error is shown";

    // Incomplete files: neutral values, no stop, the arrows start from [0, 0].
    const std::string bare = fileAt("picked/bare.json", R"({"idle_anim": "M Dad Idle", "confirm_anim": 5,
        "scale": "big", "position": "left"})");
    // This file is accepted although confirm_anim is a number: having the key is enough, while the
    // file without it was refused above.
    button(e, "Load Character")->onUp();
    fake->answer(FileDialogAnswer::chosen(bare));
    ASSERT_NO_THROW(step());
    EXPECT_EQ(e->txtOffsets->text(), "[0,0]");
    // "big" is not a number, so the stepper falls back to 1.
    EXPECT_EQ(e->scaleStepper->value(), 1);
    EXPECT_EQ(e->imageInputText->text(), "");
    // The unusable "left" counts as [0, 0], so one LEFT writes a proper [1,0] into the record.
    press(LEFT);
    EXPECT_EQ(Json::stringify(e->characterFile.get("position")), "[1,0]");
}

TEST_F(MenuCharacterEditorTest, EscapeLeavesForTheEditorsMenuToItsOwnMusic) {
    // This editor's own variation, not the "menu_variation_0" of the others.
    writeFile("mods/music/fmenu_variation_0.ogg", "");
    const auto music = flx::SoundData::fromStereoPcm(std::vector<std::int16_t>(44100 * 2, 100));
    // Placing the sound in the cache under the file's path spares decoding: the file on disk is
    // empty and just has to exist.
    Paths::customSoundsLoaded["mods/music/fmenu_variation_0.ogg"] = music;
    auto* e = open();
    ASSERT_TRUE(e);
    EXPECT_TRUE(flx::FlxG::mouse->visible);
    // The cursor and the music are checked before any further frame, so both must change in the
    // handling of the key and not when the menu appears.
    press(ESCAPE);
    EXPECT_FALSE(flx::FlxG::mouse->visible);
    ASSERT_TRUE(flx::FlxG::sound->music);
    // Comparing the sound data by identity proves that this very variation plays and not some
    // other track.
    EXPECT_EQ(flx::FlxG::sound->music->data(), music);
    EXPECT_TRUE(flx::FlxG::sound->music->looped());
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
}

// Every menu character of the pack: load, save, load gives the same record and text.
TEST_F(MenuCharacterEditorTest, ThePacksMenuCharactersSurviveALoadAndASave) {
    const fs::path pack = fs::path(QUORVEL_BINARY_DIR) / "assets/images/menucharacters";
    // The pack is an optional build product, so the test is skipped when it is absent instead of
    // failing.
    if (!fs::exists(pack)) GTEST_SKIP() << "no content pack built";
    auto* e = open();
    ASSERT_TRUE(e);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(pack)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        // Parsing and writing the file again removes its layout, so records are compared and
        // differences in white space do not count.
        const std::string original = Json::stringify(Json::parse(readText(entry.path())));
        button(e, "Load Character")->onUp();
        fake->answer(FileDialogAnswer::chosen(entry.path().string()));
        step();
        EXPECT_EQ(Json::stringify(e->characterFile), original);
        button(e, "Save Character")->onUp();
        // The proposed name comes from the image in the record and not from the name of the loaded
        // file, so the expected value is worked out in the same way.
        EXPECT_EQ(fake->open.back()->proposedName,
                  EditorFileDialog::menuCharacterFileName(e->characterFile.get("image").str()));
        const fs::path out = root / "resaved" / entry.path().filename();
        fs::create_directories(out.parent_path());
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step();
        const std::string first = readText(out);
        // The first save is compared as a record, because its layout may differ from the pack's
        // file. The second save further down must match the first byte for byte.
        EXPECT_EQ(Json::stringify(Json::parse(first)), original);
        button(e, "Load Character")->onUp();
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step();
        button(e, "Save Character")->onUp();
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step();
        EXPECT_EQ(readText(out), first);
    }
    // Guards against a pass with nothing tested, as an empty folder would leave the loop without a
    // single check.
    EXPECT_GE(files, 6) << "bf, dad, gf, vesk, plenko, skellor";
}

}  // namespace
