/*
 * Tests both pages of the week editor, the story page and the freeplay page, along with the static
 * helpers for song lists, icons and pasted colours. Both pages edit one shared week record, so a
 * handle taken by a test sees each change that a page makes. The file name, the open dialog and a
 * freshly loaded week live in static members that outlast a page, and the fixture resets them
 * around each test. A loaded week waits there until the showing page takes it, so the tests step
 * frames between answering the dialog and checking the result.
 */
#include "editors/WeekEditorState.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "assets/BitmapData.hpp"
#include "core/DiscordRpc.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "editors/ClipboardAdd.hpp"
#include "editors/MasterEditorMenu.hpp"
#include "input/FlxKey.hpp"
#include "source/menus/MenuStatesFixture.hpp"
#include "ui/FileDialogFake.hpp"

namespace {

namespace fs = std::filesystem;
using flx::Dynamic;
using flx::FileDialogAnswer;
using flx::Json;
using namespace flx::FlxKey;

std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

std::string readText(const fs::path& p) {
    // Read as raw bytes, because saved weeks are compared exactly. A missing file gives an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The week editor in a headless game, with the test's own dialog driver and clipboard.
class WeekEditorTest : public MenuStatesFixture {
protected:
    std::shared_ptr<flx::FileDialogFake> fake;
    // What a paste will read. An empty optional stands for a clipboard without text, which differs
    // from an empty string.
    std::optional<std::string> clipboard;
    // Receives what the page copies, so the system clipboard is left alone.
    std::string copied;
    // The two clipboard hooks are global, so their former values are kept here and put back in
    // TearDown.
    decltype(editorClipboardText) savedRead;
    decltype(WeekEditorFreeplayState::clipboardWrite) savedWrite;

    void SetUp() override {
        MenuStatesFixture::SetUp();
        fake = flx::FileDialogFake::install();
        savedRead = editorClipboardText;
        savedWrite = WeekEditorFreeplayState::clipboardWrite;
        // Both hooks capture this fixture by pointer and must not remain installed after it is
        // gone.
        editorClipboardText = [this] { return clipboard; };
        WeekEditorFreeplayState::clipboardWrite = [this](const std::string& t) {
            copied = t;
            return true;
        };
        // The name is static and would otherwise carry over from the previous test, many of which
        // rename the week.
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::forgetDialog();
        writeDefaultMenuCharacter();
        traced().clear();
    }
    void TearDown() override {
        flx::setTraceSink(nullptr);
        // The pending request is dropped first, then the game, then the queued dialog work is run
        // off. After that the driver and the hooks can be replaced, since no page is left to use
        // them.
        WeekEditorState::forgetDialog();
        game.reset();
        flx::FileDialog::drain();
        flx::FileDialog::setDriver(nullptr);
        editorClipboardText = savedRead;
        WeekEditorFreeplayState::clipboardWrite = savedWrite;
        MenuStatesFixture::TearDown();
    }
    void listen() {
        flx::setTraceSink([](const std::string& line) { traced().push_back(line); });
    }

    // Builds the game with its own factory so that a given week reaches the page's constructor.
    // The lambda copies the handle and not the record, so the page edits the caller's week. The
    // default, an empty WeekSpec, makes the page start from the template.
    WeekEditorState* openStory(const WeekSpec& week = WeekSpec()) {
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [week] { return flx::Ref<flx::FlxState>(flx::make<WeekEditorState>(week)); });
        // The first step starts the game, and settle() then lets the opening finish before a test
        // sends input.
        step();
        settle();
        return state<WeekEditorState>();
    }
    // Opens the freeplay page directly, without passing through the story page. A week has to be
    // given here, since there is no default.
    WeekEditorFreeplayState* openFreeplay(const WeekSpec& week) {
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [week] { return flx::Ref<flx::FlxState>(flx::make<WeekEditorFreeplayState>(week)); });
        step();
        settle();
        return state<WeekEditorFreeplayState>();
    }
    // What the user's typing does: the text, then the widget's event.
    template <class S>
    static void type(S* page, const flx::Ref<flx::FlxUIInputText>& input, const std::string& text) {
        input->setText(text);
        page->getEvent(flx::FlxUIInputText::CHANGE_EVENT, input.get(), Dynamic(), {});
    }
    static void tick(const flx::Ref<flx::FlxUICheckBox>& box) {
        // The callback reads the box, so the new state must be in place before it runs.
        box->setChecked(!box->checked());
        box->callback();
    }
    // A button of the page by its label.
    static flx::FlxButton* button(flx::FlxState* page, const std::string& label) {
        for (const auto& m : page->members)
            if (auto* b = dynamic_cast<flx::FlxButton*>(m.get()))
                if (b->text() == label) return b;
        return nullptr;
    }
    // Returns a count and not a yes or no, so a message that is shown twice fails a test expecting
    // one.
    static int messagesWith(flx::FlxState* page, const std::string& text) {
        int n = 0;
        for (const auto& m : page->members)
            if (auto* t = dynamic_cast<flx::FlxText*>(m.get()))
                if (t->text().find(text) != std::string::npos) ++n;
        return n;
    }
    std::string fileAt(const std::string& relative, const std::string& text) {
        writeFile(relative, text);
        return (root / relative).string();
    }
};

TEST_F(WeekEditorTest, OpensOnTheTemplateWeekAsTheStoryMenuShowsIt) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    const WeekSpec template_ = WeekData::createWeekFile();
    EXPECT_EQ(s->weekFile.keys(),
              (std::vector<std::string>{"songs", "hideFreeplay", "weekBackground", "weekCharacters", "storyName",
                                        "weekName", "freeplayColor", "hideStoryMode", "weekBefore",
                                        "startUnlocked"}));
    // The key order was checked above and this compares the values as well. The page shows the
    // template without altering it.
    EXPECT_EQ(Json::stringify(s->weekFile), Json::stringify(template_));
    EXPECT_EQ(s->songsInputText->text(), "Vorlimp, Glisk, Ferrow Obrin");
    EXPECT_EQ(s->txtWeekTitle->text(), "YOUR NEW WEEK");
    // The title is set against the right side: its right edge stays 10 pixels from the edge of the
    // 1280-pixel screen, whatever the text's width.
    EXPECT_DOUBLE_EQ(s->txtWeekTitle->x + s->txtWeekTitle->width, 1280 - 10);
    // The preview puts each song in capitals on its own line, with a line break after the last one
    // too.
    EXPECT_EQ(s->txtTracklist->text(), "VORLIMP\nGLISK\nFERROW OBRIN\n");
    EXPECT_EQ(s->weekFileInputText->text(), "week1");
    EXPECT_FALSE(s->lock->visible);
    // The box is the reverse of the record's startUnlocked: the template is unlocked, so the box
    // is clear and the lock hidden.
    EXPECT_FALSE(s->lockedCheckbox->checked());
    const double xs[] = {170, 490, 810};
    const char* names[] = {"dad", "bf", "gf"};
    ASSERT_EQ(s->grpWeekCharacters->length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->grpWeekCharacters->members[i]->x, xs[i]);
        EXPECT_EQ(s->grpWeekCharacters->members[i]->y, 70);
        EXPECT_EQ(s->grpWeekCharacters->members[i]->character, std::optional<std::string>(names[i]));
    }
    // The test tree has no title image: the note stands 36 pixels below the title's place.
    EXPECT_FALSE(s->weekThing->visible);
    EXPECT_TRUE(s->missingFileText->visible);
    EXPECT_EQ(s->missingFileText->text(), "MISSING FILE: images/storymenu/week1.png");
    EXPECT_DOUBLE_EQ(s->missingFileText->y, s->weekThing->y + 36);
    ASSERT_TRUE(DiscordRpc::lastPresence());
    EXPECT_EQ(DiscordRpc::lastPresence()->details, "Week Editor");
    EXPECT_EQ(DiscordRpc::lastPresence()->state, std::optional<std::string>("Editting: week1"));
    // The list of inputs that hold back the keys while they have the focus. An input left out of
    // it would let Escape leave the page in the middle of typing.
    EXPECT_EQ(s->blockPressWhileTypingOn.size(), 9u);
    EXPECT_EQ(s->blockPressWhileTypingOn.back(), s->weekBeforeInputText);
}

TEST_F(WeekEditorTest, TheSongListBecomesRowsMatchedByPosition) {
    struct Case {
        const char* rows;
        const char* typed;
        const char* expected;
    };
    // The text is split at commas, each piece trimmed and put into the row of the same position. "
    // Sorrath , Tutorial,Glisk " renames row 0, which keeps "bf" and [1,2,3], and adds two rows
    // with "dad" and [146,113,253]. Surplus rows are cut, as when "A" replaces three songs. "A,"
    // ends in an empty song and "" still gives one row. With "Z, A, B" the old icon of B goes to
    // A, because rows are not matched by name.
    const Case cases[] = {
        {R"([["Sorrath", "bf", [1, 2, 3]]])", " Sorrath , Tutorial,Glisk ",
         R"([["Sorrath","bf",[1,2,3]],["Tutorial","dad",[146,113,253]],["Glisk","dad",[146,113,253]]])"},
        {R"([["A", "bf", [1, 2, 3]], ["B", "gf", [4, 5, 6]], ["C", "bf", [7, 8, 9]]])", "A",
         R"([["A","bf",[1,2,3]]])"},
        {R"([["A", "bf", [1, 2, 3]]])", "A,", R"([["A","bf",[1,2,3]],["","dad",[146,113,253]]])"},
        {R"([["A", "bf", [1, 2, 3]]])", "", R"([["","bf",[1,2,3]]])"},
        // Renamed in place: the row keeps its icon and colour; inserted in front: shifted.
        {R"([["A", "bf", [1, 2, 3]], ["B", "gf", [4, 5, 6]]])", "Z, A, B",
         R"([["Z","bf",[1,2,3]],["A","gf",[4,5,6]],["B","dad",[146,113,253]]])"},
        // The icon rule: null, or a text reading as a non-zero whole number, resets.
        {R"([["A", null, [1, 2, 3]], ["B", "7up", [4, 5, 6]], ["C", "-2", [7, 8, 9]], ["D", "0", [1, 1, 1]]])",
         "A,B,C,D",
         R"([["A","dad",[146,113,253]],["B","dad",[146,113,253]],["C","dad",[146,113,253]],["D","0",[1,1,1]]])"},
        // Rows that are not lists are replaced; no list at all makes one.
        {R"(["A", ["B"]])", "A,B", R"([["A","dad",[146,113,253]],["B","dad",[146,113,253]]])"},
        {R"("songs")", "A", R"([["A","dad",[146,113,253]]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A record with nothing but songs is enough, which shows that the function needs neither a
        // page nor the other keys.
        WeekSpec week = Dynamic::record({{"songs", Json::parse(c.rows)}});
        WeekEditorState::applySongList(week, c.typed);
        EXPECT_EQ(Json::stringify(week.get("songs")), c.expected);
    }
}

TEST(WeekEditorIcons, ResetWhenNullOrANonZeroWholeNumber) {
    struct Case {
        Dynamic icon;
        bool reset;
    };
    // Text is read as leading spaces, an optional sign and digits up to the first other character.
    // "7abc" therefore reads as 7 and resets, while "-0" and "0x1A" read as 0 and are kept. Text
    // that does not start as a number, such as "x7" or an empty string, is kept, and so is a
    // boolean.
    const Case cases[] = {
        {Dynamic(), true},     {"7abc", true},  {"-2", true}, {"  3", true},   {"+0012", true}, {Dynamic(7), true},
        {"dad", false},        {"bf", false},   {"0", false}, {"-0", false},   {"", false},     {"0x1A", false},
        {Dynamic(0), false},   {"x7", false},   {" ", false}, {Dynamic(true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(WeekEditorState::iconNeedsReset(c.icon), c.reset) << c.icon;
}

TEST_F(WeekEditorTest, InputsWriteTheRecordAndThePreview) {
    writeFile("mods/images/menubackgrounds/menu_night.png", "");
    writeFile("mods/images/storymenu/quorvel.png", "");
    // The empty files are replaced by real pictures of known size. The widths 40 and 120 return in
    // the checks on the background and on the centred title.
    flx::BitmapData::create(40, 20, 0xFF102030)
        ->savePng((root / "mods/images/menubackgrounds/menu_night.png").string());
    flx::BitmapData::create(120, 40, 0xFFFFFFFF)->savePng((root / "mods/images/storymenu/quorvel.png").string());
    auto* s = openStory();
    ASSERT_TRUE(s);
    // A second handle to the page's own record. The set() on the next line changes what the page
    // holds, but the widgets do not show it until the reload.
    WeekSpec week = s->weekFile;
    week.set("weekCharacters", Dynamic::array({"skellor"}));
    s->reloadAllShit();
    EXPECT_EQ(s->boyfriendInputText->text(), "");

    // Editing one name rebuilds the whole list from the three inputs, so the single entry becomes
    // three, with empty names for those not filled in. Spaces around the name are trimmed.
    type(s, s->opponentInputText, " vesk ");
    EXPECT_EQ(Json::stringify(week.get("weekCharacters")), R"(["vesk","",""])")
        << "all three entries rewritten from their inputs";
    EXPECT_EQ(s->grpWeekCharacters->members[0]->character, std::optional<std::string>("vesk"));
    EXPECT_FALSE(s->grpWeekCharacters->members[1]->visible) << "an empty name hides its character";

    type(s, s->displayNameInputText, "  Quorvel Field ");
    EXPECT_EQ(week.get("storyName"), Dynamic("Quorvel Field"));
    // The record keeps the case as typed while the preview shows capitals.
    EXPECT_EQ(s->txtWeekTitle->text(), "QUORVEL FIELD");
    EXPECT_DOUBLE_EQ(s->txtWeekTitle->x + s->txtWeekTitle->width, 1270);

    type(s, s->songsInputText, "Sorrath, Tutorial, Glisk, Kresh Vollo");
    EXPECT_EQ(s->txtTracklist->text(), "SORRATH\nTUTORIAL\nGLISK\nKRESH VOLLO\n");

    type(s, s->weekNameInputText, " Custom Week 2 ");
    EXPECT_EQ(week.get("weekName"), Dynamic("Custom Week 2"));
    type(s, s->weekBeforeInputText, " week1 ");
    EXPECT_EQ(week.get("weekBefore"), Dynamic("week1"));

    // Of these names just "night" has a picture. The others (empty, unknown, climbing out of the
    // folder, with a doubled slash) must hide the background without throwing.
    for (const char* name : {"night", "", "none-such", "../../../etc", "a//b"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(type(s, s->backgroundInputText, name));
        EXPECT_EQ(s->bgSprite->visible, std::string(name) == "night");
    }
    // Checked after the loop, so the later names hid the sprite without replacing its picture.
    EXPECT_EQ(s->bgSprite->width, 40) << "the mods image is shown";

    // The file name is not in the record: it renames the title and the presence.
    const std::string before = Json::stringify(week);
    // The first two names have no picture and must merely not throw. The last one is trimmed and
    // finds the 120-pixel picture written above.
    for (const char* name : {"../secret", "/x", " quorvel "}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(type(s, s->weekFileInputText, name));
    }
    EXPECT_EQ(WeekEditorState::weekFileName, "quorvel");
    EXPECT_TRUE(s->weekThing->visible);
    EXPECT_FALSE(s->missingFileText->visible);
    // Centred, the picture starts at (1280 - 120) / 2 = 580, and the lock follows 10 pixels after
    // its right edge, at 710.
    EXPECT_DOUBLE_EQ(s->weekThing->x, (1280 - 120) / 2.0);
    EXPECT_DOUBLE_EQ(s->lock->x, s->weekThing->x + 120 + 10);
    EXPECT_EQ(DiscordRpc::lastPresence()->state, std::optional<std::string>("Editting: quorvel"));
    type(s, s->weekFileInputText, " nothing here ");
    EXPECT_EQ(s->missingFileText->text(), "MISSING FILE: images/storymenu/nothing here.png");
    // None of the renames reached the week itself.
    EXPECT_EQ(Json::stringify(week), before);

    // Ticking "locked" writes false to startUnlocked, as the box and the key have opposite
    // meanings.
    tick(s->lockedCheckbox);
    EXPECT_EQ(week.get("startUnlocked"), Dynamic(false));
    EXPECT_TRUE(s->lock->visible);
    tick(s->lockedCheckbox);
    EXPECT_EQ(week.get("startUnlocked"), Dynamic(true));
    EXPECT_FALSE(s->lock->visible);
    tick(s->hideCheckbox);
    EXPECT_EQ(week.get("hideStoryMode"), Dynamic(true));
}

// Incomplete records are shown as empty, never stop the editor, and are not
// changed by being shown on either page.
TEST_F(WeekEditorTest, IncompleteWeeksAreShownEmptyAndLeftAsTheyAre) {
    // The records miss keys or hold the wrong kind of value: text in place of a list, null,
    // numbers, and song rows without an icon, without a colour or with a colour that is not three
    // numbers.
    const char* weeks[] = {
        R"({"weekCharacters": ["dad"], "weekName": "No Songs"})",
        R"({"weekCharacters": [], "weekName": "Empty", "songs": []})",
        R"({"weekCharacters": "dad", "weekName": 5, "songs": "Sorrath", "storyName": null})",
        R"({"weekCharacters": [null, 7, "gf"], "weekName": "Odd Rows",
            "songs": ["Sorrath", [], [null], ["Tutorial"], ["Glisk", "bf"], ["Kresh", "bf", "red"], ["Pell", "bf", [1]]]})",
    };
    for (const char* json : weeks) {
        SCOPED_TRACE(json);
        const WeekSpec week = Json::parse(json);
        // A snapshot as text, because the page shares the record and a handle would hide any
        // change.
        const std::string before = Json::stringify(week);
        auto* s = openStory(week);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->txtWeekTitle->text(), "");
        // A few more frames, in case something in the regular update writes to the record.
        step(5);
        EXPECT_EQ(Json::stringify(week), before);

        button(s, "Freeplay")->onUp();
        auto* f = stepUntil<WeekEditorFreeplayState>();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->weekFile.sameRef(week)) << "the same record, not a copy";
        settle();
        // Moving the selection fills the icon and colour widgets from another row. Filling them
        // must not count as editing, or the gaps in the row would be overwritten.
        press(DOWN);
        press(UP);
        EXPECT_EQ(Json::stringify(week), before);
        // Ends this game before the next week opens in a new one, so s and f are not valid past
        // this point.
        game.reset();
    }
}

TEST_F(WeekEditorTest, APageSwitchKeepsTheRecordAndTheFileName) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    // This handle keeps the record alive while the pages come and go, and it is used below to
    // check that they all work on the same one.
    const WeekSpec week = s->weekFile;
    type(s, s->weekFileInputText, "quorvel");
    type(s, s->songsInputText, "Sorrath");
    button(s, "Freeplay")->onUp();
    auto* f = stepUntil<WeekEditorFreeplayState>();
    ASSERT_TRUE(f);
    settle();
    // The trailing space is deliberate: this page stores the icon as typed, while the story page
    // trims its inputs.
    type(f, f->iconInputText, "skellor ");
    EXPECT_EQ(f->weekFile.get("songs").at(0).at(1), Dynamic("skellor ")) << "typed as is, not trimmed";
    EXPECT_EQ(f->iconArray[0]->getCharacter(), "skellor ");
    button(f, "Story Mode")->onUp();
    // The old page is gone after the switch, so s must be fetched again.
    s = stepUntil<WeekEditorState>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->weekFile.sameRef(week));
    EXPECT_EQ(WeekEditorState::weekFileName, "quorvel");
    EXPECT_EQ(s->weekFileInputText->text(), "quorvel");
    settle();
    // The first row keeps the icon typed on the freeplay page and the second is new with the
    // defaults, so edits from both pages end up in one record.
    type(s, s->songsInputText, "Sorrath, Glisk");
    EXPECT_EQ(Json::stringify(week.get("songs")), R"([["Sorrath","skellor ",[146,113,253]],["Glisk","dad",[146,113,253]]])");

    // Esc and a new opening start over from the template and "week1".
    press(ESCAPE);
    ASSERT_TRUE(stepUntil<MasterEditorMenu>());
    game.reset();
    s = openStory();
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_EQ(s->songsInputText->text(), "Vorlimp, Glisk, Ferrow Obrin");
}

TEST_F(WeekEditorTest, WhileTypingEscapeAndTheSoundKeysDoNothing) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    s->displayNameInputText->hasFocus = true;
    press(ESCAPE);
    // Leaving takes some frames, so a second passes at 60 frames per second before the page is
    // found unchanged.
    step(60);
    EXPECT_EQ(state<WeekEditorState>(), s);
    // The sound keys are taken away during typing, as a letter or sign typed into a field could
    // otherwise change the volume.
    EXPECT_TRUE(flx::FlxG::sound->muteKeys.empty());
    // ENTER gives up the focus and hands the sound keys back, after which Escape works again.
    press(ENTER);
    EXPECT_FALSE(s->displayNameInputText->hasFocus);
    EXPECT_FALSE(flx::FlxG::sound->muteKeys.empty());
    press(ESCAPE);
    EXPECT_TRUE(stepUntil<MasterEditorMenu>());
}

TEST_F(WeekEditorTest, SavingTheTemplateProposesWeek1AndWritesItsTenKeys) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    button(s, "Save Week")->onUp();
    ASSERT_EQ(fake->open.size(), 1u);
    EXPECT_EQ(fake->open.back()->proposedName, "week1.json");
    const fs::path out = root / "saved/week1.json";
    // Created beforehand, since a save into a folder that does not exist fails, as the second half
    // shows.
    fs::create_directories(out.parent_path());
    fake->answer(FileDialogAnswer::chosen(out.string()));
    step();
    EXPECT_FALSE(WeekEditorState::_file);
    const std::string text = readText(out);
    // The text must be exactly the pretty form of a fresh template. The next two checks pin the
    // tab indentation, the first key, and the end of the file without a closing line break.
    EXPECT_EQ(text, Json::stringifyPretty(WeekData::createWeekFile()));
    EXPECT_EQ(text.substr(0, 13), "{\n\t\"songs\": [");
    EXPECT_NE(text.find("\n\t\"startUnlocked\": true\n}"), std::string::npos);

    // A save that fails says so and keeps the week.
    button(s, "Save Week")->onUp();
    // The folder is missing, so the write fails. The page must show the error once and leave the
    // week as it was.
    fake->answer(FileDialogAnswer::chosen((root / "no-such-folder/week1.json").string()));
    step();
    EXPECT_EQ(messagesWith(s, "Could not save the file"), 1);
    EXPECT_EQ(Json::stringify(s->weekFile), Json::stringify(WeekData::createWeekFile()));
}

TEST_F(WeekEditorTest, ALoadedWeekIsTakenWholeAndItsNameFollowsTheFile) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    // The record has a key that the editor does not know and lacks freeplayColor and hideFreeplay.
    // Both facts must survive the save below, so nothing may be dropped or filled in.
    const std::string good = fileAt("picked/quorvel.json", R"({"songs": [["Sorrath", "plenko", [1, 2, 3]]],
        "weekCharacters": ["plenko", "bf", "gf"], "weekName": "Quorvel", "storyName": "Lannet School",
        "startUnlocked": false, "weekBefore": "week2", "hideStoryMode": true, "modderNote": {"keep": [1, 2]}})");
    button(s, "Load Week")->onUp();
    ASSERT_EQ(fake->open.size(), 1u);
    EXPECT_EQ(fake->open.back()->filters.at(0).description, "JSON");
    fake->answer(FileDialogAnswer::chosen(good));
    // The answer stores the week in the static loadedWeek and the page takes it from there, hence
    // more than one frame.
    step(2);
    EXPECT_NE(lastOutput.find("Successfully loaded file: quorvel"), std::string::npos) << lastOutput;
    EXPECT_EQ(WeekEditorState::weekFileName, "quorvel");
    // Emptied once taken, otherwise the page would load the same week again and undo later edits.
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull()) << "taken by the page";
    EXPECT_EQ(s->weekFile.get("weekName"), Dynamic("Quorvel"));
    EXPECT_EQ(s->songsInputText->text(), "Sorrath");
    EXPECT_EQ(s->weekFileInputText->text(), "quorvel");
    EXPECT_EQ(s->opponentInputText->text(), "plenko");
    // The file has startUnlocked false, so the box is ticked and the lock is visible.
    EXPECT_TRUE(s->lockedCheckbox->checked());
    EXPECT_TRUE(s->lock->visible);
    EXPECT_TRUE(s->hideCheckbox->checked());
    EXPECT_EQ(s->weekBeforeInputText->text(), "week2");
    EXPECT_EQ(s->txtTracklist->text(), "SORRATH\n");

    // Written back whole, unknown keys included, under the file's own name.
    button(s, "Save Week")->onUp();
    EXPECT_EQ(fake->open.back()->proposedName, "quorvel.json");
    fake->answer(FileDialogAnswer::chosen((root / "picked/again.json").string()));
    step();
    // Both texts are parsed and written in the same form, so the comparison covers keys, values
    // and order but not layout.
    EXPECT_EQ(Json::stringify(Json::parse(readText(root / "picked/again.json"))),
              Json::stringify(Json::parse(readText(good))));

    // Refused, broken or unreadable files leave the week and its name alone.
    struct Case {
        std::string path;
        // The message expected on screen and in the output. Null means that the case checks no
        // message, just that nothing changed.
        const char* shown;
    };
    // A week without weekName, a list in place of a record and an empty file are refused with no
    // message checked here. The text that does not parse and the missing file each have a message
    // of their own.
    const Case cases[] = {
        {fileAt("picked/nameless.json", R"({"weekCharacters": ["", "bf", "gf"]})"), nullptr},
        {fileAt("picked/list.json", "[1, 2]"), nullptr},
        {fileAt("picked/broken.json", "{\"weekName\": \"x\",\n \"weekCharacters\": [}"),
         "Could not load the week: "},
        {fileAt("picked/empty.json", ""), nullptr},
        {(root / "picked/missing.json").string(), "Could not read the file"},
    };
    const std::string before = Json::stringify(s->weekFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        button(s, "Load Week")->onUp();
        fake->answer(FileDialogAnswer::chosen(c.path));
        step(2);
        EXPECT_EQ(Json::stringify(s->weekFile), before);
        EXPECT_EQ(WeekEditorState::weekFileName, "quorvel");
        // A failed load must release the request as well, or the next dialog could not be opened
        // cleanly.
        EXPECT_FALSE(WeekEditorState::_file);
        if (c.shown) {
            EXPECT_EQ(messagesWith(s, c.shown), 1);
            EXPECT_NE(lastOutput.find(c.shown), std::string::npos) << lastOutput;
        }
    }
    // The second line of broken.json is a space, the 16 characters of "weekCharacters" with its
    // quotes, a colon, a space and "[", which makes 20 columns. The unexpected "}" is in column
    // 21.
    EXPECT_EQ(messagesWith(s, "line 2, column 21"), 1) << "the parse error names the place";

    button(s, "Load Week")->onUp();
    // Cancelling is reported in the output and is not an error.
    fake->answer(FileDialogAnswer::cancelled());
    step();
    EXPECT_NE(lastOutput.find("Cancelled file loading."), std::string::npos);
}

TEST_F(WeekEditorTest, TheNameDropsExactlyFiveCharacters) {
    // The cut is made by length, the five characters of ".json", without looking at what they are.
    // "abcdefg" becomes "ab", "week2.JSON" becomes "week2" and "a.txt5" becomes "a".
    for (const char* name : {"abcdefg", "week2.JSON", "a.txt5"}) {
        SCOPED_TRACE(name);
        const std::string path = fileAt(std::string("picked/") + name, R"({"weekCharacters": [], "weekName": "x"})");
        WeekEditorState::loadWeek();
        fake->answer(FileDialogAnswer::chosen(path));
        // No game is running here to step, so the queue is emptied by hand, which runs the load's
        // handler at once.
        flx::FileDialog::drain();
        EXPECT_EQ(WeekEditorState::weekFileName, std::string(name).substr(0, std::strlen(name) - 5));
    }
}

// The page that shows when the dialog answers takes the week, whichever opened it.
TEST_F(WeekEditorTest, ALoadFinishingAfterAPageSwitchGoesToTheShowingPage) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    // The dialog is left unanswered on purpose while the page changes, so the request outlives the
    // page that made it.
    button(s, "Load Week")->onUp();
    button(s, "Freeplay")->onUp();
    auto* f = stepUntil<WeekEditorFreeplayState>();
    ASSERT_TRUE(f);
    settle();
    const std::string path = fileAt("picked/week3.json", R"({"songs": [["Sorrath", "plenko", [10, 20, 30]],
        ["Tutorial", "gf", [40, 50, 60]]], "weekCharacters": ["plenko", "bf", "gf"], "weekName": "Week 3"})");
    fake->answer(FileDialogAnswer::chosen(path));
    step(3);
    auto* rebuilt = state<WeekEditorFreeplayState>();
    ASSERT_TRUE(rebuilt);
    // The pointer f is just compared here. Its page has been replaced, so it must not be used for
    // anything else.
    EXPECT_NE(rebuilt, f) << "rebuilt on the loaded week";
    EXPECT_FALSE(leaving()) << "without a fade";
    // The new page starts from the loaded week: two songs, the first selected, and its red value
    // 10 in the stepper.
    EXPECT_EQ(rebuilt->grpSongs->length(), 2);
    EXPECT_EQ(rebuilt->curSelected, 0);
    EXPECT_EQ(rebuilt->bgColorStepperR->value(), 10);
    EXPECT_EQ(WeekEditorState::weekFileName, "week3");
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());

    // Story page opened from there: the same week and name.
    button(rebuilt, "Story Mode")->onUp();
    s = stepUntil<WeekEditorState>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->songsInputText->text(), "Sorrath, Tutorial");
    EXPECT_EQ(s->weekFileInputText->text(), "week3");
}

TEST_F(WeekEditorTest, EscapeEndsAnOpenDialogSoNoWeekAppearsLater) {
    auto* s = openStory();
    ASSERT_TRUE(s);
    button(s, "Load Week")->onUp();
    ASSERT_TRUE(WeekEditorState::_file);
    // Leaving the editor cancels the request, while a switch between its two pages keeps it, as
    // the test above shows.
    press(ESCAPE);
    ASSERT_TRUE(stepUntil<MasterEditorMenu>());
    EXPECT_FALSE(WeekEditorState::_file);
    // The driver is told as well, so a late answer has no request to go to.
    EXPECT_TRUE(fake->requests.back()->cancelled());
}

TEST_F(WeekEditorTest, TheFreeplayPageShowsEachSongsIconAndColour) {
    const WeekSpec week = Json::parse(R"({"songs": [["Sorrath", "plenko", [146.6, 300, -5]],
        ["Tutorial", "gf", [1, 2, 3]], ["Glisk", "dad", [146, 113, 253]]], "weekName": "x", "hideFreeplay": false})");
    auto* f = openFreeplay(week);
    ASSERT_TRUE(f);
    // Refers to the list inside the week, so the page's changes can be read through it.
    const Dynamic songs = week.get("songs");
    // Opening the page normalises the selected song's colour in the record: 146.6 is rounded to
    // 147, 300 is lowered to 255 and -5 is raised to 0.
    EXPECT_EQ(Json::stringify(songs.at(0).at(2)), "[147,255,0]") << "written back rounded and held in range";
    // The bytes are alpha, red, green and blue: 147 is 0x93, 255 is 0xFF and 0 is 00.
    EXPECT_EQ(f->bg->color, 0xFF93FF00u);
    EXPECT_EQ(f->iconInputText->text(), "plenko");
    ASSERT_EQ(f->grpSongs->length(), 3);
    EXPECT_EQ(f->grpSongs->members[0]->alpha, 1);
    EXPECT_EQ(f->iconArray[1]->alpha, 0.6);

    // The selection wraps at both ends: UP goes from 0 to 2, and the DOWN below returns from 2 to
    // 0.
    press(UP);
    EXPECT_EQ(f->curSelected, 2) << "up from the first song selects the last";
    EXPECT_EQ(f->iconArray[2]->alpha, 1);
    EXPECT_EQ(f->grpSongs->members[2]->targetY, 0);
    // Index minus selection: 0 - 2 = -2, so the first song lies two places above the selected one.
    EXPECT_EQ(f->grpSongs->members[0]->targetY, -2);
    press(DOWN);
    EXPECT_EQ(f->curSelected, 0);
    press(DOWN);
    EXPECT_EQ(f->curSelected, 1);
    EXPECT_EQ(f->iconInputText->text(), "gf");
    EXPECT_EQ(f->bgColorStepperG->value(), 2);

    f->bgColorStepperB->setValue(200);
    f->getEvent(flx::FlxUINumericStepper::CHANGE_EVENT, f->bgColorStepperB.get(), Dynamic(), {});
    // The stepper writes to the selected song, row 1, and changes blue alone. The background
    // follows at once, with 200 as 0xC8.
    EXPECT_EQ(Json::stringify(songs.at(1).at(2)), "[1,2,200]");
    EXPECT_EQ(f->bg->color, 0xFF0102C8u);

    tick(f->hideCheckbox);
    EXPECT_EQ(week.get("hideFreeplay"), Dynamic(true));
}

TEST(WeekEditorPasteColor, ReadsSignsDigitsHexAndPrefixes) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    // Each piece between commas gives one number. A sign is read but has no effect, so -20 gives
    // 20, and values above 255 become 255, even those too long for an integer. Hex works with 0x
    // or 0X, a bare "0x" gives 0, digits end at the first other character ("12px" is 12) and text
    // without digits gives 0. The count of numbers is kept, so "1,2" gives two and an empty text
    // gives one.
    const Case cases[] = {
        {"146,113,253", {146, 113, 253}},
        {" 300, -20 ,40 ", {255, 20, 40}},
        {"0x10,0XfF,0x", {16, 255, 0}},
        {"12px, +7, abc", {12, 7, 0}},
        {"1,2", {1, 2}},
        {"", {0}},
        {"-999999999999999999999,99999999999999999999,5", {255, 255, 5}},
        {"\t9\n", {9}},
    };
    for (const Case& c : cases) EXPECT_EQ(WeekEditorFreeplayState::parsePastedColor(c.text), c.numbers) << c.text;
}

TEST_F(WeekEditorTest, CopyAndPasteColour) {
    const WeekSpec week = Json::parse(R"({"songs": [["Sorrath", "plenko", [146, 113, 253]]], "weekName": "x"})");
    auto* f = openFreeplay(week);
    ASSERT_TRUE(f);
    // The copy has no spaces, a form that pasteColor reads back to the same three numbers.
    f->copyColor();
    EXPECT_EQ(copied, "146,113,253");

    // Goes through the parser above: 300 becomes 255 and -20 becomes 20.
    clipboard = "300, -20, 40";
    f->pasteColor();
    EXPECT_EQ(Json::stringify(week.get("songs").at(0).at(2)), "[255,20,40]");
    // A paste needs three numbers. With fewer, the colour must stay whole and not be changed in
    // part.
    clipboard = "1, 2";
    f->pasteColor();
    EXPECT_EQ(Json::stringify(week.get("songs").at(0).at(2)), "[255,20,40]") << "two numbers change nothing";
    // With no text on the clipboard the paste must do nothing. The valid paste after it shows that
    // the page still works.
    clipboard.reset();
    f->pasteColor();
    clipboard = "146,113,253";
    f->pasteColor();
    EXPECT_EQ(Json::stringify(week.get("songs").at(0).at(2)), "[146,113,253]");
}

// Every week and menu character the pack ships: load, save, load gives the same record and text.
TEST_F(WeekEditorTest, ThePacksWeeksSurviveALoadAndASave) {
    const fs::path pack = fs::path(QUORVEL_BINARY_DIR) / "assets/weeks";
    if (!fs::exists(pack)) GTEST_SKIP() << "no content pack built";
    auto* s = openStory();
    ASSERT_TRUE(s);
    int weeks = 0;
    for (const auto& entry : fs::directory_iterator(pack)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        ++weeks;
        button(s, "Load Week")->onUp();
        fake->answer(FileDialogAnswer::chosen(entry.path().string()));
        step(2);
        // The stem and the cut of five characters agree here because the loop takes just files
        // ending in ".json".
        EXPECT_EQ(WeekEditorState::weekFileName, entry.path().stem().string());
        EXPECT_EQ(Json::stringify(s->weekFile), Json::stringify(Json::parse(readText(entry.path()))));
        const fs::path out = root / "resaved" / entry.path().filename();
        fs::create_directories(out.parent_path());
        button(s, "Save Week")->onUp();
        // Unlike the menu character editor, this page proposes the name of the loaded file.
        EXPECT_EQ(fake->open.back()->proposedName, entry.path().filename().string());
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step();
        const std::string first = readText(out);
        // The first save may differ from the pack's file in layout, so records are compared.
        // Loading that save and writing it again must then give the same bytes.
        EXPECT_EQ(Json::stringify(Json::parse(first)), Json::stringify(Json::parse(readText(entry.path()))));
        button(s, "Load Week")->onUp();
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step(2);
        button(s, "Save Week")->onUp();
        fake->answer(FileDialogAnswer::chosen(out.string()));
        step();
        EXPECT_EQ(readText(out), first);
    }
    // A lower bound, so the test fails when the folder exists but has too few weeks to prove
    // anything.
    EXPECT_GE(weeks, 4);
}

}  // namespace
