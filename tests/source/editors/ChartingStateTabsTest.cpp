// The chart editor's tabs: the lists they are built from, the section and
// note actions, the UI events, the hit sounds, the metronome and the waveform.
#include "assets/BitmapData.hpp"
#include "core/Conductor.hpp"
#include "engine/sound/SoundTestUtil.hpp"
#include "source/editors/ChartingStateFixture.hpp"
#include "ui/FlxUI.hpp"

namespace {

using flx::Dynamic;
using namespace flx::FlxKey;

// Drives the editor's tabs by calling their handlers directly or by sending UI events through
// getEvent, then reads the result from the chart, the widgets or the sound list.
class ChartingStateTabsTest : public ChartingStateFixture {
protected:
    // A short sound under mods/sounds/, known by its data.
    flx::Ref<flx::SoundData> sound(const std::string& name) {
        // The same relative path names the file and keys the cache entry. The file is empty; the
        // samples come from the cached data, whose identity plays() later looks for.
        const std::string rel = "mods/sounds/" + name + ".ogg";
        writeFile(rel, "");
        // 44100 * 2 values are 44100 stereo frames of a constant level.
        auto data = flx::SoundData::fromStereoPcm(std::vector<std::int16_t>(44100 * 2, 100));
        Paths::customSoundsLoaded[rel] = data;
        return data;
    }
    static int plays(const flx::Ref<flx::SoundData>& data) {
        // Counts the entries of the sound list that hold this data, whether or not they are still
        // sounding. Empty slots in the list are skipped.
        int n = 0;
        for (const auto& s : flx::FlxG::sound->list->members)
            if (s && s->data() == data) ++n;
        return n;
    }
    static Dynamic notesOf(const ChartingState& s, int section) {
        // The result refers to the stored array, so a push through it changes the chart.
        return s._song.get("notes").at(section).get("sectionNotes");
    }
    static void event(ChartingState& s, const std::string& name, flx::FlxBasic* sender) {
        // The event carries no data, so the handler has to read the new value from the sender.
        // Tests therefore set the widget first and send the event second.
        s.getEvent(name, sender, Dynamic(), {});
    }
};

TEST_F(ChartingStateTabsTest, CharacterAndStageListsFromTheListFilesAndTheFolders) {
    // The list file is taken as it stands, which is why "bf-dead" is kept while "ghost-dead",
    // found in a folder, is left out. "bf" is in both places and is listed once, at its first
    // position.
    writeFile("assets/data/characterList.txt", "dad\nbf-dead\nbf\n");
    writeFile("mods/characters/zed.json", "{}");
    writeFile("mods/characters/bf.json", "{}");
    writeFile("mods/characters/ghost-dead.json", "{}");
    writeFile("assets/characters/alpha.json", "{}");
    // Creates a directory whose name ends in .json; it must not be taken for a character.
    writeFile("assets/characters/folder.json/x", "");
    // "nowhere" has no stage file behind it and drops out, although the list names it.
    writeFile("assets/data/stageList.txt", "nowhere\nstage\n");
    writeFile("mods/stages/modstage.json", "{}");
    EXPECT_EQ(ChartingState::readCharacterList(),
              (std::vector<std::string>{"dad", "bf-dead", "bf", "zed", "alpha"}));
    EXPECT_EQ(ChartingState::readStageList(), (std::vector<std::string>{"stage", "modstage"}));

    // With the folders and the list file gone there is no source left, and the built-in fallback
    // has to supply the one entry.
    std::filesystem::remove_all(root / "assets/stages");
    std::filesystem::remove_all(root / "mods/stages");
    std::filesystem::remove(root / "assets/data/stageList.txt");
    EXPECT_EQ(ChartingState::readStageList(), std::vector<std::string>{"stage"});
    std::filesystem::remove_all(root / "assets/characters");
    std::filesystem::remove_all(root / "mods/characters");
    std::filesystem::remove(root / "assets/data/characterList.txt");
    EXPECT_EQ(ChartingState::readCharacterList().size(), 1u) << "the drop-downs always have an item";
}

TEST_F(ChartingStateTabsTest, UserNoteTypesAndEventsFromTheModFolders) {
    writeFile("mods/custom_notetypes/a.lua", "");
    writeFile("mods/custom_notetypes/Hey!.lua", "");
    writeFile("mods/custom_notetypes/b.lua", "");
    // A directory again, this time with a script's extension; it gets no number.
    writeFile("mods/custom_notetypes/dir.lua/x", "");
    // The two names differ only in case, so this setup needs a case-sensitive file system. The
    // lower-case readme is skipped and "Readme" is an event like the others.
    writeFile("mods/custom_events/readme.txt", "no");
    writeFile("mods/custom_events/Readme.txt", "yes");
    writeFile("mods/custom_events/Flash.txt", "Flashes.");
    writeFile("mods/custom_events/Flash.lua", "");
    writeFile("mods/custom_events/More.txt/x", "");
    writeFile("mods/custom_events/Hey!.txt", "Again.");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // The built-in types take 0 to 9, so the new names go on from 10 in alphabetical order. "Hey!"
    // is built in already and keeps its number 2, which leaves 12 types in all.
    EXPECT_EQ(s->noteTypeMap.at("a"), 10);
    EXPECT_EQ(s->noteTypeMap.at("b"), 11);
    EXPECT_EQ(s->noteTypeMap.at("Hey!"), 2);
    EXPECT_EQ(s->noteTypeIntMap.size(), 12u);
    const auto labels = s->noteTypeLabels();
    // Type 0 is the plain note and has an empty label; the others show their number before the
    // name.
    EXPECT_EQ(labels[0], "");
    EXPECT_EQ(labels[1], "1. Alt Animation");
    EXPECT_EQ(labels[10], "10. a");

    // Sixteen built-in events come first, at 0 to 15, then the three text files sorted by name.
    // Flash.lua and the directory More.txt add nothing. Unlike note types, an event whose name is
    // already known is added again.
    ASSERT_EQ(s->eventStuff.size(), 19u);
    EXPECT_EQ(s->eventStuff[16], (std::vector<std::string>{"Flash", "Flashes."}));
    EXPECT_EQ(s->eventStuff[17], (std::vector<std::string>{"Hey!", "Again."})) << "listed twice";
    EXPECT_EQ(s->eventStuff[18], (std::vector<std::string>{"Readme", "yes"}));
}

TEST_F(ChartingStateTabsTest, SongTabActions) {
    writeFile("assets/data/characterList.txt", "dad\nbf\n");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->characterList, (std::vector<std::string>{"dad", "bf"}));

    // "Has voice track": the flag follows the box and every change is traced.
    testing::internal::CaptureStdout();
    // Off and on again, so the flag ends up true while two changes have been traced.
    s->onVoiceTrackToggle(false);
    s->onVoiceTrackToggle(true);
    const std::string traced = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(s->_song.get("needsVoices").asBool());
    int checkedLines = 0;
    // Searching on from at + 1 finds the next occurrence and not the same one again.
    for (auto at = traced.find("CHECKED!"); at != std::string::npos; at = traced.find("CHECKED!", at + 1))
        ++checkedLines;
    EXPECT_EQ(checkedLines, 2) << traced;

    // The drop-downs take the list entry at the chosen position.
    struct Pick {
        std::function<void(const std::string&)> choose;
        const char* id;
        const char* field;
        const char* expected;
    };
    // The rows run in order on one editor, and the fourth depends on the third: "junk" counts as
    // position 0 and sets player3 to "dad", then "9" lies outside the two-entry list and leaves
    // that value alone.
    const Pick picks[] = {
        {[&](const std::string& id) { s->onPlayer1Select(id); }, "0", "player1", "dad"},
        {[&](const std::string& id) { s->onPlayer2Select(id); }, "1", "player2", "bf"},
        {[&](const std::string& id) { s->onPlayer3Select(id); }, "junk", "player3",
         "dad"},  // not a number: 0
        {[&](const std::string& id) { s->onPlayer3Select(id); }, "9", "player3",
         "dad"},  // past the end: kept
        {[&](const std::string& id) { s->onStageSelect(id); }, "0", "stage", "stage"},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(std::string(p.field) + " " + p.id);
        p.choose(p.id);
        EXPECT_EQ(s->_song.get(p.field).asString(), p.expected);
    }
    // The picks above made player1 "dad" and player2 "bf", so the icons must have been refreshed
    // by the handlers.
    EXPECT_EQ(s->leftIcon->getCharacter(), "dad") << "the heads follow player1";
    EXPECT_EQ(s->rightIcon->getCharacter(), "bf");

    // "Change Notes" takes the note texture only.
    s->noteSkinInputText->setText("myNotes");
    // Filled in as well, to show that this button leaves splashSkin alone. The splash text has its
    // own input event.
    s->noteSplashesInputText->setText("mySplash");
    s->onChangeNotes();
    EXPECT_EQ(s->_song.get("arrowSkin").str(), "myNotes");
    EXPECT_EQ(s->_song.get("splashSkin").str(), "");

    // "Clear notes" keeps the events and the selection.
    Dynamic notes = shownNotes(*s);
    // The first two notes are neighbours, so a loop that skips an entry after removing one would
    // leave [10,5,0] behind.
    for (const char* e : {"[0,0,0]", "[10,5,0]", R"([20,-1,"Dodge","",""])", "[30,3,0]"})
        notes.push(flx::Json::parse(e));
    s->curSelectedNote = notes.at(0);
    s->onClearNotes();
    // Checked through the handle taken before the call, so the array must have been emptied in
    // place and not replaced.
    EXPECT_EQ(flx::Json::stringify(notes), R"([[20,-1,"Dodge","",""]])");
    EXPECT_FALSE(s->curSelectedNote.isNull());

    // "Reload Audio" names the tracks after the title input.
    s->UI_songTitle->setText("My Song");
    // The title is turned into the folder form: lower case, with a dash for the space.
    s->onReloadAudio();
    EXPECT_EQ(s->currentSongName, "my-song");
}

TEST_F(ChartingStateTabsTest, LoadAutosaveRestartsOnTheChartAsItWasAfterTheLastPlacement) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // Column 0 holds the events, so column 4 is lane 3. Row 1 is one step down, 100 ms at this
    // chart's tempo.
    clickCell(4, 1);                                     // lane 3, one step in: autosaved
    shownNotes(*s).push(flx::Json::parse("[500,0,0]"));  // not placed with the mouse: not saved
    s->onLoadAutosave();
    ASSERT_TRUE(PlayState::SONG.isRecord());
    // The autosave is parsed into a new chart, so it is separate from the one being edited, and
    // the note at 500 is missing from it.
    EXPECT_FALSE(PlayState::SONG.sameRef(s->_song));
    EXPECT_EQ(flx::Json::stringify(PlayState::SONG.get("notes").at(0).get("sectionNotes")), "[[100,3,0]]");
    step();
    EXPECT_TRUE(leaving()) << "the editor restarts on it";
}

TEST_F(ChartingStateTabsTest, SectionActions) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // At 150 BPM a step lasts 60000 / 150 / 4 = 100 ms, so a section of 16 steps is 1600 ms and
    // one of 32 steps 3200 ms. The expected times below build on this.
    Conductor::changeBPM(150);
    // Gives each case new, empty note lists, the same three entries in section 1 and an empty
    // clipboard, so no case sees what an earlier one did.
    auto reset = [&] {
        for (int i = 0; i < 5; ++i) s->_song.get("notes").at(i).set("sectionNotes", Dynamic::array());
        // Twice the usual length, which makes it visible whose section length an action uses for
        // its shift.
        s->_song.get("notes").at(1).set("lengthInSteps", 32);
        notesOf(*s, 1).push(flx::Json::parse("[1700,1,0]"));
        notesOf(*s, 1).push(flx::Json::parse(R"([1800,-1,"Dodge","1","x"])"));
        notesOf(*s, 1).push(flx::Json::parse(R"([1900,6,100,"Hurt Note"])"));
        s->notesCopied = Dynamic();
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        int section;
        const char* expected;
    };
    // Expected times, from section 1's first note at 1700: pasting into section 3 moves it two
    // sections of 3200 ms, to 8100. Copying from three back into section 4 moves it three sections
    // of 1600 ms, to 6500. Swapping moves a lane by four within the eight, so 1 becomes 5 and 6
    // becomes 2. A copied note is written with four elements, hence the null where it has no type.
    const Case cases[] = {
        {"paste before any copy",
         [&] {
             ChartingState::curSection = 3;
             s->onPasteSection();
         },
         3, "[]"},
        {"copy 1, paste into 3: two sections of section 1's length",
         [&] {
             ChartingState::curSection = 1;
             s->onCopySection();
             ChartingState::curSection = 3;
             s->onPasteSection();
         },
         3, R"([[8100,1,0,null],[8200,-1,"Dodge","1","x"],[8300,6,100,"Hurt Note"]])"},
        {"clear",
         [&] {
             ChartingState::curSection = 1;
             s->onClearSection();
         },
         1, "[]"},
        {"swap: notes change sides, events stay",
         [&] {
             ChartingState::curSection = 1;
             s->onSwapSection();
         },
         1, R"([[1700,5,0],[1800,-1,"Dodge","1","x"],[1900,2,100,"Hurt Note"]])"},
        {"copy last with 0 copies the section onto itself once",
         [&] {
             ChartingState::curSection = 1;
             s->copyLastStepper->setValue(0);
             s->onCopyLastSection();
         },
         1,
         R"([[1700,1,0],[1800,-1,"Dodge","1","x"],[1900,6,100,"Hurt Note"],[1700,1,0,null],)"
         R"([1800,-1,"Dodge","1","x"],[1900,6,100,"Hurt Note"]])"},
        {"copy last with 3 reads 3 sections back, shifted by this section's length",
         [&] {
             ChartingState::curSection = 4;
             s->copyLastStepper->setValue(3);
             s->onCopyLastSection();
         },
         4, R"([[6500,1,0,null],[6600,-1,"Dodge","1","x"],[6700,6,100,"Hurt Note"]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.act();
        // The redraw of the shown section normalises its notes; compare the
        // stored entries as the action left them.
        Dynamic stored = notesOf(*s, c.section);
        std::string text = flx::Json::stringify(stored);
        if (c.section == ChartingState::curSection) {
            // Shown: the redraw drops the null type of copied plain notes.
            std::string want = c.expected;
            // The search starts over after each replacement and ends when no null type is left.
            // ",null]" is six characters long; the closing bracket is put back.
            for (std::string::size_type at; (at = want.find(",null]")) != std::string::npos;)
                want.replace(at, 6, "]");
            EXPECT_EQ(text, want);
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
    // Copy holds the entries themselves.
    reset();
    ChartingState::curSection = 1;
    s->onCopySection();
    // The clipboard shares its entries with the chart, so an edit made to a copied note before
    // pasting shows up in the paste too.
    EXPECT_TRUE(s->notesCopied.at(0).sameRef(notesOf(*s, 1).at(0)));
    // The source section is remembered, because the paste needs the distance to the target: from 1
    // to 3 is two sections.
    EXPECT_EQ(s->sectionToCopy, 1);
}

TEST_F(ChartingStateTabsTest, UiEventsRouteByLabelNameAndIdentity) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // A reference into the chart, so the values set by the handlers can be read through it.
    Dynamic sec = s->_song.get("notes").at(0);

    s->check_altAnim->setChecked(true);
    event(*s, "click_check_box", s->check_altAnim.get());
    EXPECT_TRUE(sec.get("altAnim").asBool());
    s->check_changeBPM->setChecked(true);
    event(*s, "click_check_box", s->check_changeBPM.get());
    EXPECT_TRUE(sec.get("changeBPM").asBool());
    s->check_mustHitSection->setChecked(false);
    event(*s, "click_check_box", s->check_mustHitSection.get());
    EXPECT_FALSE(sec.get("mustHitSection").asBool());
    EXPECT_EQ(s->leftIcon->getCharacter(), "dad") << "must-hit swaps the heads";

    struct StepperCase {
        flx::FlxUINumericStepper* stepper;
        double value;
        std::function<double()> read;
    };
    // The first two values belong in the section, the other two go straight to the sounds. Each
    // read function looks at the place where its value must arrive.
    const StepperCase steppers[] = {
        {s->stepperLength.get(), 20, [&] { return sec.get("lengthInSteps").asFloat(); }},
        {s->stepperSectionBPM.get(), 99.5, [&] { return sec.get("bpm").asFloat(); }},
        {s->instVolume.get(), 0.3, [&] { return flx::FlxG::sound->music->volume(); }},
        {s->voicesVolume.get(), 0.4, [&] { return s->vocals->volume(); }},
    };
    for (const StepperCase& c : steppers) {
        SCOPED_TRACE(c.stepper->name);
        c.stepper->setValue(c.value);
        event(*s, "change_numeric_stepper", c.stepper);
        EXPECT_NEAR(c.read(), c.value, 1e-9);
    }
    EXPECT_TRUE(sec.get("lengthInSteps").isInt()) << "the length is stored as an integer";

    // The song BPM: the clock at once, the chart from the next frame.
    flx::FlxUINumericStepper* bpm = nullptr;
    // The song's BPM stepper is looked up by name among the widgets of its tab. The cast gives
    // null for widgets of another kind, and those are passed over.
    for (const auto& g : s->UI_box->getGroup("Song")->group->members)
        if (auto* n = dynamic_cast<flx::FlxUINumericStepper*>(g.get()))
            if (n->name == "song_bpm") bpm = n;
    ASSERT_TRUE(bpm);
    bpm->setValue(150);
    // Set apart from the stepper's 150, so that the check after the event shows whether the chart
    // was touched too early.
    s->_song.set("bpm", 100.0);
    event(*s, "change_numeric_stepper", bpm);
    // 60000 / 150 / 4 = 100 ms per step: the clock has already taken the new tempo.
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    EXPECT_EQ(s->_song.get("bpm").asFloat(), 100);
    step();
    EXPECT_EQ(s->_song.get("bpm").asFloat(), 150);

    // The splash input needs no selection; the strum time input reads a number.
    s->noteSplashesInputText->setText("mySplash");
    event(*s, "change_input_text", s->noteSplashesInputText.get());
    EXPECT_EQ(s->_song.get("splashSkin").str(), "mySplash");
    Dynamic e = Dynamic::array({50.0, 1, 0});
    notesOf(*s, 0).push(e);
    // The selection and e refer to the same entry, so what the inputs write can be read from e.
    s->curSelectedNote = e;
    // An empty text counts as 0, leading spaces are skipped, and text after the number is ignored,
    // so "125x" gives 125.
    for (auto [typed, time] :
         {std::pair{"", 0.0}, {"1", 1.0}, {"125", 125.0}, {"125x", 125.0}, {" 7.5", 7.5}}) {
        s->strumTimeInputText->setText(typed);
        event(*s, "change_input_text", s->strumTimeInputText.get());
        EXPECT_EQ(e.at(0).asFloat(), time) << typed;
    }
    // The sustain stepper gives a note its length and an event none.
    s->stepperSusLength->setValue(75);
    event(*s, "change_numeric_stepper", s->stepperSusLength.get());
    EXPECT_EQ(e.at(2).asFloat(), 75);
    // In an event the element at index 2 is the name. Writing the sustain there would destroy it,
    // so the handler must leave the entry as it is and set the stepper back to 0.
    Dynamic ev = Dynamic::array({0.0, -1, "Dodge", "1", ""});
    s->curSelectedNote = ev;
    event(*s, "change_numeric_stepper", s->stepperSusLength.get());
    EXPECT_EQ(ev.at(2).str(), "Dodge");
    EXPECT_EQ(s->stepperSusLength->value(), 0);
}

TEST_F(ChartingStateTabsTest, TypingEventValuesAfterPlacingANoteKeepsItsType) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // Type 3 is "Hurt Note"; a note placed by a click takes the current type as its fourth
    // element.
    s->currentType = 3;
    clickCell(2, 0);
    const Dynamic note = shownNotes(*s).at(0);
    ASSERT_EQ(note.at(3).str(), "Hurt Note");
    // Index 3 means the type in a note but value 1 in an event. With a note selected, the text
    // must stay in the input and not land in the entry.
    s->value1InputText->setText("oops");
    event(*s, "change_input_text", s->value1InputText.get());
    s->onEventSelect("1");
    EXPECT_EQ(flx::Json::stringify(note), R"([0,1,0,"Hurt Note"])");
    // The description still follows the drop-down, even though the selected note takes nothing
    // from it.
    EXPECT_EQ(s->descText->text(), s->eventStuff[1][1]);

    clickCell(0, 1);  // an event takes both
    const Dynamic ev = shownNotes(*s).at(1);
    // No new text event is sent for value 1. "oops" is still in its input from before, and that is
    // where the placed event gets it.
    s->value2InputText->setText("2");
    event(*s, "change_input_text", s->value2InputText.get());
    // Position 15 is the last built-in event, "Dodge".
    s->onEventSelect("15");
    EXPECT_EQ(flx::Json::stringify(ev), R"([100,-1,"Dodge","oops","2"])");
}

TEST_F(ChartingStateTabsTest, TheNoteTabShowsTheSelectedEntry) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(flx::Json::parse(R"([300,1,150,"Hey!"])"));
    notes.push(flx::Json::parse(R"([400,-1,"Screen Shake","1, 0.05","0"])"));
    s->updateGrid();
    s->curSelectedNote = notes.at(0);
    // Carries the selected entry over to the widgets, in the opposite direction to the input
    // events. Changing curSelectedNote directly, as here, does not do that by itself.
    s->updateNoteUI();
    EXPECT_EQ(s->noteTypeDropDown->selectedLabel(), "2. Hey!");
    EXPECT_EQ(s->currentType, 2);
    EXPECT_EQ(s->stepperSusLength->value(), 150);
    EXPECT_EQ(s->strumTimeInputText->text(), "300");
    s->curSelectedNote = notes.at(1);
    s->updateNoteUI();
    EXPECT_EQ(s->eventDropDown->selectedLabel(), "Screen Shake");
    // "Screen Shake" is entry 11 of the event list, and its second element is the description.
    EXPECT_EQ(s->descText->text(), s->eventStuff[11][1]);
    EXPECT_EQ(s->value1InputText->text(), "1, 0.05");

    s->curSelectedNote = notes.at(0);
    // Replaces the type in the stored entry itself, so the change is seen through notes, and keeps
    // it as the type for the notes placed next.
    s->onNoteTypeSelect("5");
    EXPECT_EQ(notes.at(0).at(3).str(), "Miss Note");
    EXPECT_EQ(s->currentType, 5);
}

TEST_F(ChartingStateTabsTest, HitSoundsFireOncePerLaneAsTheMusicPassesNotes) {
    // Registered before the editor opens, so that the hit sounds it plays use data the test can
    // recognise.
    const auto tick = sound("ChartingTick");
    const auto gf2 = sound("GF_2");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(flx::Json::parse("[52,1,0]"));
    notes.push(flx::Json::parse("[55,1,0]"));  // the same lane in the same frame: one sound
    notes.push(flx::Json::parse("[60,5,0]"));  // the opponent's
    s->updateGrid();
    // The opponent's box stays off, so the note in lane 5 must make no sound.
    s->playSoundBf->setChecked(true);
    flx::FlxG::sound->music->setTime(0);
    flx::FlxG::sound->music->play();
    // A note sounds when the music goes from before it to past it. Starting the last position at 0
    // puts all three notes ahead.
    s->lastConductorPos = 0;
    step(6);
    EXPECT_EQ(plays(tick), 1) << "the player's lane 1 only, once";

    s->_song.set("player1", "gf");
    // Rewinds for a second pass over the same notes. One frame runs with the music paused at 0, so
    // that playback starts before them again.
    flx::FlxG::sound->music->pause();
    flx::FlxG::sound->music->setTime(0);
    step();
    flx::FlxG::sound->music->play();
    step(6);
    EXPECT_EQ(plays(gf2), 1) << "with gf as the player, her own sounds";
}

TEST_F(ChartingStateTabsTest, TwoLanesPassedInOneFrameGiveTwoSoundsAndEventsNone) {
    const auto tick = sound("ChartingTick");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(flx::Json::parse("[52,0,0]"));
    notes.push(flx::Json::parse("[53,3,0]"));
    notes.push(flx::Json::parse(R"([54,-1,"Dodge","",""])"));
    s->updateGrid();
    // Both boxes are on, so the silence of the event cannot come from a box that is off.
    s->playSoundBf->setChecked(true);
    s->playSoundDad->setChecked(true);
    flx::FlxG::sound->music->setTime(0);
    flx::FlxG::sound->music->play();
    s->lastConductorPos = 0;
    step(6);
    // Lanes 0 and 3 are counted separately even though their notes are 1 ms apart.
    EXPECT_EQ(plays(tick), 2);
    for (const auto& n : s->curRenderedNotes->members) EXPECT_EQ(n->alpha, 0.4) << "passed notes fade";
}

TEST_F(ChartingStateTabsTest, TheSelectedNotePulsesInLightnessKeepingItsHue) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(flx::Json::parse("[800,2,0]"));
    s->updateGrid();
    s->curSelectedNote = notes.at(0);
    ASSERT_EQ(s->curRenderedNotes->length(), 1);
    // Taken after the redraw, so it refers to the sprite drawn for the selected entry.
    Note& note = *s->curRenderedNotes->members[0];
    note.color = 0xFFFF0000;
    s->colorSine = 0;
    step();
    // 3 degrees into the pulse: lightness 0.7 + sin(3 deg) * 0.3, red kept red.
    EXPECT_DOUBLE_EQ(s->colorSine, 3);
    // Lightness is 0.7 + 0.0523 * 0.3 = 0.7157. For a fully saturated red that leaves the red
    // channel at 255 and gives green and blue (2 * 0.7157 - 1) * 255 = 110, which is 0x6E.
    EXPECT_EQ(note.color, 0xFFFF6E6Eu);
    EXPECT_EQ(note.alpha, 0.999);
}

TEST_F(ChartingStateTabsTest, TheEndOfTheInstrumentalRewindsToSectionZeroPaused) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    press(D);
    press(D);
    // Makes sure the editor has left section 0, or the check for section 0 below would prove
    // nothing.
    ASSERT_EQ(ChartingState::curSection, 2);
    flx::FlxSound* music = flx::FlxG::sound->music.get();
    // Starts 20 ms before the end, so the instrumental runs out within the five frames.
    music->setTime(music->length() - 20);
    music->play();
    s->vocals->play();
    step(5);
    // Fetched again, because the instrumental is loaded anew at its end and the earlier pointer no
    // longer stands for the current music.
    music = flx::FlxG::sound->music.get();
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_FALSE(music->playing());
    EXPECT_EQ(music->time(), 0);
    EXPECT_FALSE(s->vocals->playing());
    EXPECT_EQ(s->vocals->time(), 0);
    step();
    // Without the callback on the new sound, the next run to the end would not rewind.
    ASSERT_TRUE(flx::FlxG::sound->music->onComplete) << "set again on the new instrumental";
}

TEST_F(ChartingStateTabsTest, TheMetronomeTicksOnItsOwnBeatLines) {
    const auto tick = sound("Metronome_Tick");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    s->metronome->setChecked(true);
    // At 120 BPM a beat lasts 60000 / 120 = 500 ms. The ticks follow this stepper and not the
    // tempo of the chart.
    s->metronomeStepper->setValue(120);
    flx::FlxG::sound->music->setTime(480);
    step();
    // Counted after the jump to 480 has been processed, since that jump may have ticked by itself.
    // From 480 to 510 the line at 500 is crossed once; from 510 to 520 none is.
    const int before = plays(tick);
    flx::FlxG::sound->music->setTime(510);  // across the 500 ms line
    step();
    EXPECT_EQ(plays(tick), before + 1);
    flx::FlxG::sound->music->setTime(520);
    step();
    EXPECT_EQ(plays(tick), before + 1);
}

TEST_F(ChartingStateTabsTest, MuteBoxesSetTheVolumesToZeroOrOne) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // Set without sending the stepper's event, to show that the box does not look at this value.
    s->instVolume->setValue(0.3);
    s->onMuteInstToggle(true);
    EXPECT_EQ(flx::FlxG::sound->music->volume(), 0);
    s->onMuteInstToggle(false);
    EXPECT_EQ(flx::FlxG::sound->music->volume(), 1) << "unticking gives 1, whatever the stepper says";
    s->onMuteVocalsToggle(true);
    EXPECT_EQ(s->vocals->volume(), 0);
    s->vocals = nullptr;
    s->onMuteVocalsToggle(false);  // no vocals: nothing happens
}

TEST_F(ChartingStateTabsTest, TheWaveformDrawsTheRowsOfTheTrack) {
    // One second of a 441 Hz tone in stereo at 44100 Hz, so one period is 100 frames.
    const std::string ogg = soundtest::makeOgg("chart-waveform", 44100, 2, 44100, 441);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    track("test-song", "Inst");
    writeFile("mods/songs/test-song/Voices.ogg", "");
    // The file has just been created empty, and copy_file would fail on it without
    // overwrite_existing.
    std::filesystem::copy_file(ogg, root / "mods/songs/test-song/Voices.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    ChartingState* s = open(chart());
    ASSERT_TRUE(s);
    // Index 1 holds the vocals' data and index 0 the instrumental's.
    ASSERT_TRUE(s->audioBuffers[1]);
    EXPECT_FALSE(s->audioBuffers[0]) << "the stand-in instrumental is no Ogg file";

    // Counts the pixels in the waveform's opaque blue, the value that the checks below look for as
    // well.
    auto bluePixels = [&] {
        int n = 0;
        const flx::BitmapData* px = s->waveformSprite->pixels();
        for (int y = 0; y < px->height; ++y)
            for (int x = 0; x < px->width; ++x)
                if (px->getPixel32(x, y) == 0xFF0000FF) ++n;
        return n;
    };
    s->updateWaveform();
    EXPECT_EQ(s->waveformSprite->pixels()->width, 320);
    EXPECT_EQ(bluePixels(), 0) << "off until ticked";

    s->waveformEnabled->setChecked(true);
    s->updateWaveform();
    const flx::BitmapData* px = s->waveformSprite->pixels();
    EXPECT_EQ(px->height, 1280);
    // A 441 Hz sine at 16000 of 32767: every row of 110 frames holds a full
    // period, so each row reaches about 0.244 of half the width both ways.
    const int reach = int(16000.0 / 65535 * 320);
    // All three rows lie within the first 400 or so, where there is sound to draw.
    for (int row : {1, 50, 200}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(px->getPixel32(160, row), 0xFF0000FFu);
        EXPECT_EQ(px->getPixel32(160 - reach + 2, row), 0xFF0000FFu);
        EXPECT_EQ(px->getPixel32(160 + reach - 2, row), 0xFF0000FFu);
        EXPECT_NE(px->getPixel32(160 - reach - 3, row), 0xFF0000FFu);
        EXPECT_NE(px->getPixel32(160 + reach + 3, row), 0xFF0000FFu);
    }
    // One second of data fills about 400 rows of 110 frames.
    EXPECT_NE(px->getPixel32(160, 1279), 0xFF0000FFu) << "past the data the rows are empty";

    // The waveform stays enabled but now reads the empty instrumental buffer. No blue may remain,
    // so the update also has to erase what was drawn from the vocals.
    s->waveformUseInstrumental->setChecked(true);
    s->updateWaveform();
    EXPECT_EQ(bluePixels(), 0) << "no instrumental data, no waveform";
}

}  // namespace
