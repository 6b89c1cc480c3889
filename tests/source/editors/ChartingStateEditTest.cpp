// Editing on the grid: placing (with Ctrl, with the autosave), selecting,
// deleting, sustains, note types as the redraw keeps them, and the keys.
#include "core/Conductor.hpp"
#include "source/editors/ChartingStateFixture.hpp"
#include "ui/FlxUI.hpp"

namespace {

using flx::Dynamic;
using namespace flx::FlxKey;

// TEST_F takes the fixture class name as the suite name, so this empty subclass gives the editing
// tests a suite of their own over the shared fixture.
class ChartingStateEditTest : public ChartingStateFixture {};

TEST_F(ChartingStateEditTest, AClickPlacesANoteOnTheCellAndAutosavesTheChart) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // At 150 BPM a step lasts 60000 / 150 / 4 = 100 ms and fills one 40 px row, so row 2 means 200
    // ms; column 0 holds events, so column 3 is lane 2.
    clickCell(3, 2);  // lane 2, third row
    const Dynamic notes = shownNotes(*s);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(flx::Json::stringify(notes.at(0)), "[200,2,0]") << "the empty type goes at the redraw";
    // The selection must be the very array stored in the chart, not an equal copy, or later edits
    // to the selected note would miss the chart.
    EXPECT_TRUE(s->curSelectedNote.sameRef(notes.at(0)));
    EXPECT_EQ(s->strumTimeInputText->text(), "200");
    // The trace is printed during the click; clickAt joins the output of its steps, so it can
    // still be found after the button and keys are released.
    EXPECT_NE(lastOutput.find("2, 200, 0"), std::string::npos) << lastOutput;

    const Dynamic saved = flx::FlxG::save->data.get("autosave");
    ASSERT_TRUE(saved.isString());
    EXPECT_EQ(saved.str().find('\n'), std::string::npos) << "compact";
    const Dynamic back = Song::parseJSONshit(saved.str());
    EXPECT_EQ(back.get("song").str(), "Test Song");
    EXPECT_EQ(back.get("notes").at(0).get("sectionNotes").size(), 1);
    // Flushed: the slot on disk holds it too.
    flx::FlxSave other;
    other.bind("jamble", "harlowpine77");
    EXPECT_EQ(other.data.get("autosave").str(), saved.str());
}

TEST_F(ChartingStateEditTest, CtrlPlacesTheMirroredNoteAndKeepsTheFirstSelected) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    clickCell(7, 0, {CONTROL});  // lane 6
    const Dynamic notes = shownNotes(*s);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.at(0).at(1).asInt(), 6);
    // The mirror lies four lanes away, wrapping within the eight: (6 + 4) % 8 = 2.
    EXPECT_EQ(notes.at(1).at(1).asInt(), 2);
    EXPECT_EQ(notes.at(1).at(0).asFloat(), 0);
    EXPECT_TRUE(s->curSelectedNote.sameRef(notes.at(0)));

    clickCell(0, 1, {CONTROL});  // the event column: only the event
    // The handle taken before this click sees the new entry because Dynamic arrays are shared by
    // reference; many tests here rely on that.
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(flx::Json::stringify(notes.at(2)), R"([100,-1,"","",""])");
}

TEST_F(ChartingStateEditTest, TheCellTimeFollowsTheZoom) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    struct Case {
        int zoomMult;
        double expected;
    };
    // Row 2 stands for 100, 400 and 200 ms, so a row spans 50 ms at index 2, 200 ms at index 0 and
    // 100 ms at index 1.
    for (const Case& c : {Case{2, 100}, Case{0, 400}, Case{1, 200}}) {
        SCOPED_TRACE(c.zoomMult);
        s->zoomMult = c.zoomMult;
        s->updateZoom();
        step();
        clickCell(3, 2);
        // Notes from earlier cases stay in the section, so the newest is read from the end. The
        // times arrive as 100, 400, 200, which also shows that placing appends without sorting. In
        // the last case the older notes sit in rows 1 and 4, so the click on row 2 finds a free
        // cell and adds instead of deleting.
        EXPECT_DOUBLE_EQ(shownNotes(*s).at(shownNotes(*s).size() - 1).at(0).asFloat(), c.expected);
    }
}

TEST_F(ChartingStateEditTest, AClickOnANoteDeletesItAndCtrlSelectsIt) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(Dynamic::array({400.0, 1, 0}));
    notes.push(Dynamic::array({400.0, 1, 0}));
    notes.push(Dynamic::array({400.0, 5, 0}));
    // Entries pushed straight into the data have no sprites yet; the redraw creates the ones the
    // clicks below must hit.
    s->updateGrid();

    clickCell(6, 4, {CONTROL});  // lane 5 at 400 ms
    EXPECT_TRUE(s->curSelectedNote.sameRef(notes.at(2)));

    clickCell(2, 4);  // lane 1: one of the two twins goes per click
    EXPECT_EQ(notes.size(), 2);
    EXPECT_NE(lastOutput.find("tryin to delete note..."), std::string::npos);
    // Lane 5 was selected with Ctrl above, so this click removes the selected entry itself, and a
    // selection left behind would point at a note no longer in the chart.
    clickCell(6, 4);
    EXPECT_EQ(notes.size(), 1);
    EXPECT_TRUE(s->curSelectedNote.isNull()) << "deleting the selected entry clears the selection";
    clickCell(2, 4);
    EXPECT_EQ(notes.size(), 0);
}

TEST_F(ChartingStateEditTest, DeleteMatchesTimeAndLaneExactly) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(Dynamic::array({400.5, 1, 0}));
    notes.push(Dynamic::array({400.0, 1, 0}));
    s->updateGrid();
    Note probe(400.0, 1, nullptr, false, true);
    // The fixture's sections have mustHitSection true, so a mustPress note keeps lane 1, while
    // mustPress false adds four and gives lane 5.
    probe.mustPress = true;
    s->deleteNote(probe);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0).at(0).asFloat(), 400.5);
    s->deleteNote(probe);
    EXPECT_EQ(notes.size(), 1) << "400.5 is not 400";
    probe.mustPress = false;  // the other side: lane 5
    probe.strumTime = 400.5;
    // The time now matches the remaining entry exactly but the lane does not, so nothing goes:
    // both must agree.
    s->deleteNote(probe);
    EXPECT_EQ(notes.size(), 1);
}

TEST_F(ChartingStateEditTest, TheRedrawKeepsNoteTypesAsNames) {
    writeFile("mods/custom_notetypes/Spark.lua", "");
    ChartingState* s = open();
    ASSERT_TRUE(s);
    struct Case {
        const char* entry;
        const char* after;
        const char* label;  // "" = none
    };
    // A number in the fourth slot becomes the name at that index, and a number without a name,
    // like 99, loses the slot. An unknown name is kept, so a chart made with other types keeps its
    // data, and is labelled "?".
    const Case cases[] = {
        {"[100,2,0]", "[100,2,0]", ""},
        {"[100,2,0,3]", R"([100,2,0,"Hurt Note"])", "3"},
        {"[100,2,0,99]", "[100,2,0]", ""},
        {R"([100,2,0,""])", "[100,2,0]", ""},
        {R"([100,2,0,"Spark"])", R"([100,2,0,"Spark"])", "10"},
        {R"([100,2,0,"Unknown"])", R"([100,2,0,"Unknown"])", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Dynamic notes = Dynamic::array({flx::Json::parse(c.entry)});
        // The section takes this array by reference, so the redraw's rewrite of the entry can be
        // read back through notes.
        s->_song.get("notes").at(0).set("sectionNotes", notes);
        s->updateGrid();
        EXPECT_EQ(flx::Json::stringify(notes.at(0)), c.after);
        const bool labelled = s->curRenderedNoteType->length() > 0;
        EXPECT_EQ(labelled ? s->curRenderedNoteType->members[0]->text() : std::string(), c.label);
    }
}

TEST_F(ChartingStateEditTest, ANumericTypeSurvivesTheFirstRedraw) {
    track("test-song", "Inst");
    Dynamic song = chart();
    Dynamic entry = Dynamic::array({100.0, 1, 0, 4});
    song.get("notes").at(0).get("sectionNotes").push(entry);
    // The entry is held from before opening, so the check below sees what the first redraw did to
    // it in place.
    ChartingState* s = open(song);
    ASSERT_TRUE(s);
    EXPECT_EQ(flx::Json::stringify(entry), R"([100,1,0,"Gold Note"])");
}

TEST_F(ChartingStateEditTest, SustainKeysChangeOnlyASelectedNoteAndNeverGoBelowZero) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    notes.push(Dynamic::array({0.0, 1, 100}));
    notes.push(Dynamic::array({0.0, -1, "Hey!", "", ""}));
    s->curSelectedNote = notes.at(0);
    s->changeNoteSustain(-150);
    EXPECT_EQ(notes.at(0).at(2).asFloat(), 0) << "not -50";
    // Starting from the clamped 0 this gives 150; a stored -50 would have given 100.
    s->changeNoteSustain(150);
    EXPECT_EQ(notes.at(0).at(2).asFloat(), 150);

    s->curSelectedNote = notes.at(1);
    // Slot 2 of an event holds its name where a note holds its sustain, so a sustain change here
    // would overwrite text with a number.
    press(E);
    EXPECT_EQ(notes.at(1).at(2).str(), "Hey!") << "E on an event does nothing";
}

TEST_F(ChartingStateEditTest, ClearEventsKeepsTheNotesInOrderAndClearSongEmptiesAll) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = shownNotes(*s);
    // The two events are neighbours on purpose: a forward loop that removes by index would skip
    // the second.
    for (const char* e : {"[0,1,0]", R"([10,-1,"a","",""])", R"([20,-1,"b","",""])", "[30,2,0]"})
        notes.push(flx::Json::parse(e));
    // This event is in a section that isn't shown, since section 1 covers 1600 to 3200 ms, so
    // clearing must reach beyond the visible grid.
    s->_song.get("notes").at(1).get("sectionNotes").push(flx::Json::parse(R"([1700,-1,"c","",""])"));
    s->clearEvents();
    EXPECT_EQ(flx::Json::stringify(notes), "[[0,1,0],[30,2,0]]");
    EXPECT_EQ(s->_song.get("notes").at(1).get("sectionNotes").size(), 0);

    const Dynamic lists = s->getNotes();
    ASSERT_EQ(lists.size(), s->_song.get("notes").size());
    // getNotes hands out the live section arrays, one per section, so changing a returned list
    // changes the chart.
    EXPECT_TRUE(lists.at(0).sameRef(notes));
    s->clearSong();
    for (const Dynamic& sec : s->_song.get("notes").items()) {
        EXPECT_EQ(sec.get("sectionNotes").size(), 0);
        EXPECT_EQ(sec.get("lengthInSteps").asInt(), 16);
    }
}

TEST_F(ChartingStateEditTest, SectionKeysWrapAndTabCyclesTheTabs) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // Counted from the open song, not the fixture's argument, because the editor can hold more
    // sections: a chart of one has two once open, as the last test shows.
    const int last = s->_song.get("notes").size() - 1;
    press(A);
    EXPECT_EQ(ChartingState::curSection, last) << "A on section 0 wraps to the last";
    press(D);
    EXPECT_EQ(ChartingState::curSection, 0) << "D past the last lands on 0";
    // Shift makes the jump four sections, 0 to 4 and back.
    press({SHIFT, D});
    EXPECT_EQ(ChartingState::curSection, 4);
    press({SHIFT, A});
    EXPECT_EQ(ChartingState::curSection, 0);

    EXPECT_EQ(s->UI_box->selected_tab(), 4);
    press(TAB);
    EXPECT_EQ(s->UI_box->selected_tab_id(), "Song");
    press({SHIFT, TAB});
    EXPECT_EQ(s->UI_box->selected_tab_id(), "Charting");
}

TEST_F(ChartingStateEditTest, SeekingKeysMoveTheMusic) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    flx::FlxSound& music = *flx::FlxG::sound->music;
    // The wheel moves by steps, so the tempo fixes the distance: 0.4 of a 100 ms step is 40 ms.
    Conductor::changeBPM(150);
    flx::FlxG::mouse->onWheel(-1);
    step();
    // Times land on whole sample frames.
    EXPECT_NEAR(music.time(), 40, 0.05) << "wheel down moves 0.4 steps forward";

    music.setTime(0);
    flx::FlxG::keys->onKeyDown(S);
    // Holding S moves 700 ms per second, and 60 frames of 1/60 s make one second.
    step(60);
    flx::FlxG::keys->onKeyUp(S);
    step();
    EXPECT_NEAR(music.time(), 700, 1);
    flx::FlxG::keys->onKeyDown(SHIFT);
    flx::FlxG::keys->onKeyDown(W);
    step(10);
    flx::FlxG::keys->onKeyUp(W);
    flx::FlxG::keys->onKeyUp(SHIFT);
    step();
    // Ten frames with Shift go back 350 ms, leaving the music near 350 ms.
    EXPECT_NEAR(music.time(), 700 - 10 * 700 * 3 / 60.0, 1) << "Shift is three times";
    EXPECT_FALSE(music.playing());

    press(SPACE);
    EXPECT_TRUE(music.playing());
    EXPECT_TRUE(s->vocals->playing());
    press(SPACE);
    EXPECT_FALSE(music.playing());

    ChartingState::curSection = 2;
    press({SHIFT, R});
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_EQ(music.time(), 0);
}

TEST_F(ChartingStateEditTest, TypingOrAnOpenListTurnsTheShortcutsOffButClicksStillWork) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    s->value1InputText->hasFocus = true;
    press(D);
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_TRUE(flx::FlxG::sound->muteKeys.empty()) << "no key mutes while typing";
    clickCell(2, 0);
    EXPECT_EQ(shownNotes(*s).size(), 1) << "a click on the grid still adds a note";
    s->value1InputText->hasFocus = true;
    // Without the focus Enter would leave for the song, as the next test shows, so the checks
    // below make sure the editor is still the current state.
    press(ENTER);
    EXPECT_FALSE(s->value1InputText->hasFocus) << "Enter only ends the typing";
    EXPECT_TRUE(state<ChartingState>());
    EXPECT_FALSE(leaving());

    s->eventDropDown->showList(true);
    press(D);
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_FALSE(flx::FlxG::sound->muteKeys.empty()) << "the sound keys work with a list open";
    s->eventDropDown->showList(false);
    press(D);
    EXPECT_EQ(ChartingState::curSection, 1);
}

TEST_F(ChartingStateEditTest, EnterTestsTheEditedChartInSongPlay) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    clickCell(1, 0);
    const Dynamic song = s->_song;
    press(ENTER);
    EXPECT_TRUE(leaving());
    // The same object is handed over, so the song plays with edits that were not saved to a file.
    EXPECT_TRUE(PlayState::SONG.sameRef(song));
    EXPECT_FALSE(flx::FlxG::sound->music->playing());
    EXPECT_FALSE(flx::FlxG::mouse->visible);
}

TEST_F(ChartingStateEditTest, PlayingPastTheLastSectionAppendsSections) {
    track("test-song", "Inst");
    ChartingState* s = open(chart("Test Song", 1));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->_song.get("notes").size(), 2);
    Conductor::changeBPM(150);
    // The two sections end at 3200 ms, or step 32, so this position lies one step into a section
    // that doesn't exist yet.
    flx::FlxG::sound->music->setTime(3300);  // step 33, in the third section
    step();
    // Checked before the next step, because a step replaces lastOutput.
    EXPECT_NE(lastOutput.find("DUMBSHIT"), std::string::npos);
    step();
    EXPECT_EQ(ChartingState::curSection, 2);
    EXPECT_EQ(s->_song.get("notes").size(), 3);
    EXPECT_EQ(flx::FlxG::sound->music->time(), 3300) << "the turn by position does not move the music";
}

}  // namespace
