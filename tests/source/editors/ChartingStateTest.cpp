// The chart editor's record, its opening, its clock and its grid geometry.
#include <cmath>

#include "core/Conductor.hpp"
#include "core/Json.hpp"
#include "source/editors/ChartingStateFixture.hpp"

namespace {

using flx::Dynamic;

// The state is only constructed here, not opened, so these are the values it has before create.
// Later tests build on two of them: grid cells of 40 px and zoomMult 1, the index that gives
// curZoom 1.
TEST(ChartingStateRecord, StartValuesBeforeCreate) {
    auto s = flx::make<ChartingState>();
    EXPECT_EQ(s->zoomMult, 1);
    EXPECT_EQ(s->curZoom, 1);
    EXPECT_EQ(s->gridMult, 2);
    EXPECT_EQ(s->CAM_OFFSET, 360);
    EXPECT_TRUE(s->curSelectedNote.isNull());
    EXPECT_EQ(s->currentType, 0);
    EXPECT_FALSE(s->_file);
    EXPECT_TRUE(s->blockPressWhileTypingOn.empty());
    EXPECT_TRUE(s->blockPressWhileScrolling.empty());
    ASSERT_EQ(s->eventStuff.size(), 16u);
    EXPECT_EQ(s->eventStuff[0][0], "");
    EXPECT_EQ(s->eventStuff[0][1], "Nothing. Yep, that's right.");
    EXPECT_EQ(s->eventStuff[15][0], "Dodge");
    EXPECT_EQ(ChartingState::GRID_SIZE, 40);
    EXPECT_EQ(ChartingState::noteTypeList.size(), 10u);
}

class ChartingStateOpenTest : public ChartingStateFixture {};

TEST_F(ChartingStateOpenTest, OpensOnTheChartItselfWithOneMoreSectionAndTheChartingTab) {
    const Dynamic song = chart();
    track("test-song", "Inst");
    ChartingState* s = open(song);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->_song.sameRef(song)) << "the editor edits the chart of song play, not a copy";
    // The count is read through the test's own handle: the section appended by the opening shows
    // up there because both hold one record. Four sections become five.
    EXPECT_EQ(song.get("notes").size(), 5);
    EXPECT_EQ(s->currentSongName, "test-song");
    EXPECT_EQ(s->UI_box->selected_tab(), 4);
    EXPECT_EQ(s->UI_box->selected_tab_id(), "Charting");
    EXPECT_EQ(s->UI_box->x, 660);
    EXPECT_EQ(s->UI_box->y, 25);
    // Nine columns of 40 px make 360: one for events and eight for the lanes. The height is 32
    // rows of 40, two sections of 16 steps, the shown one above and the next one below.
    EXPECT_EQ(s->gridBG->width, 360);
    EXPECT_EQ(s->gridBG->height, 1280);
    EXPECT_EQ(ChartingState::lastSong, "test-song");
    EXPECT_EQ(s->leftIcon->x, 50);
    EXPECT_EQ(s->rightIcon->x, 208);
    EXPECT_EQ(s->zoomTxt->text(), "Zoom: 1x");
    // Paused at the start of the shown section.
    ASSERT_TRUE(flx::FlxG::sound->music);
    EXPECT_FALSE(flx::FlxG::sound->music->playing());
    EXPECT_EQ(flx::FlxG::sound->music->time(), 0);
}

TEST_F(ChartingStateOpenTest, TheHelpTextHasItsTenLinesAndSits6PixelsUnderTheBox) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    const flx::FlxText* help = nullptr;
    for (const auto& m : s->members)
        if (auto* t = dynamic_cast<flx::FlxText*>(m.get()))
            if (t->text().rfind("W/S or Mouse Wheel", 0) == 0) help = t;
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text().size(), 349u);
    EXPECT_EQ(help->x, 660);
    EXPECT_EQ(help->y, s->UI_box->y + s->UI_box->height + 6);
    EXPECT_NE(help->text().find("\n\t\t\t\nEnter - Test your chart"), std::string::npos);
}

TEST_F(ChartingStateOpenTest, ReopeningKeepsTheSectionOfTheSameSongAndClampsIt) {
    track("test-song", "Inst");
    // lastSong and curSection are static, so they outlive a state and decide where the next
    // opening lands. Index 7 in a chart of five sections comes down to 4; the appended sixth does
    // not count.
    ChartingState::lastSong = "test-song";
    ChartingState::curSection = 7;
    ChartingState* s = open(chart("Test Song", 5));
    ASSERT_TRUE(s);
    EXPECT_EQ(ChartingState::curSection, 4) << "clamped to the last section before one was appended";
    EXPECT_EQ(s->_song.get("notes").size(), 6);

    // Section 3 would be valid in the new chart too, so a result of 0 shows a reset and not a
    // clamp.
    ChartingState::curSection = 3;
    track("other", "Inst");
    s = open(chart("Other", 5));
    ASSERT_TRUE(s);
    EXPECT_EQ(ChartingState::curSection, 0) << "another song starts at section 0";
    EXPECT_EQ(ChartingState::lastSong, "other");
}

TEST_F(ChartingStateOpenTest, AChartWithoutSectionsGetsOneAndOpensOnIt) {
    track("test-song", "Inst");
    ChartingState::lastSong = "test-song";
    // With no sections, a clamp to size minus one would give -1; the index has to be 0, where the
    // appended section is. The frames then check that the strum line's y stays finite on it.
    ChartingState* s = open(chart("Test Song", 0));
    ASSERT_TRUE(s);
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_EQ(s->_song.get("notes").size(), 1);
    step(3);
    EXPECT_TRUE(std::isfinite(s->strumLine->y));
}

TEST_F(ChartingStateOpenTest, NoChartOpensTheDefaultTestChart) {
    ChartingState* s = open(Dynamic());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->_song.get("song").str(), "Test");
    EXPECT_EQ(s->_song.get("bpm").asFloat(), 150);
    EXPECT_EQ(s->_song.get("notes").size(), 1);
    EXPECT_EQ(s->currentSongName, "test");
}

TEST_F(ChartingStateOpenTest, SectionStartTimesFollowTheTempoChanges) {
    // At 150 BPM a beat is 60000 / 150 = 400 ms, a step 100 ms and a section of 16 steps 1600 ms;
    // at 120 BPM a section is 2000 ms. The expected times are sums of these.
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic notes = s->_song.get("notes");
    struct Case {
        int section;
        int changeAt;  // -1: none
        double changeBpm;
        int length1;
        double expected;
    };
    const Case cases[] = {
        {0, -1, 0, 16, 0},
        {3, -1, 0, 16, 4800},
        {2, 1, 120, 16, 3600},   // section 1 at 120 BPM: 1600 + 2000
        {3, 1, 120, 16, 5600},   // and it lasts until the next change
        {2, -1, 0, 32, 3200},    // a 32-step section still counts 16 steps
        {1, 1, 120, 16, 1600},   // a change applies from its own section on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // The sections are handles into the live chart. Their three fields are rewritten for each
        // case, or a change set by an earlier case would still count.
        for (int i = 0; i < notes.size(); ++i) {
            Dynamic sec = notes.at(i);
            sec.set("changeBPM", i == c.changeAt);
            sec.set("bpm", i == c.changeAt ? c.changeBpm : 150.0);
            sec.set("lengthInSteps", i == 1 ? c.length1 : 16);
        }
        ChartingState::curSection = c.section;
        EXPECT_DOUBLE_EQ(s->sectionStartTime(), c.expected);
    }
    // The argument is an offset from curSection: 1 + 2 asks for the start of section 3. The last
    // case left its change to 120 BPM in section 1, hence 1600 once and 2000 twice.
    ChartingState::curSection = 1;
    EXPECT_DOUBLE_EQ(s->sectionStartTime(2), 1600 + 2000 + 2000);
}

TEST_F(ChartingStateOpenTest, RecalculateStepsReadsTheMusicAndTheChangeMap) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    // The tempo is set and the change map emptied before counting. 1000 ms at 100 ms a step is
    // step 10, and 10 / 4 rounds down to beat 2. The argument is added to the music's time: 1150
    // ms is step 11.
    Conductor::changeBPM(150);
    Conductor::bpmChangeMap.clear();
    flx::FlxG::sound->music->setTime(1000);
    EXPECT_EQ(s->recalculateSteps(), 10);
    EXPECT_EQ(s->curBeat, 2);
    EXPECT_EQ(s->recalculateSteps(150), 11);
    // A change at the music's very time is not taken yet.
    Conductor::bpmChangeMap = {BpmChangeEvent{16, 1000, 300}};
    EXPECT_EQ(s->recalculateSteps(), 10);
    flx::FlxG::sound->music->setTime(1200);
    // The change now counts from its own step: 16 + (1200 - 1000) / 100 = 18. The step length is
    // still the 100 ms of the 150 BPM set above; the entry's 300 BPM would make it 50 ms and the
    // result 20.
    EXPECT_EQ(s->recalculateSteps(), 18);
}

TEST_F(ChartingStateOpenTest, TimeAndPositionRoundTripAtEveryZoom) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Conductor::changeBPM(150);
    for (int z = 0; z <= 4; ++z) {
        SCOPED_TRACE(z);
        s->zoomMult = z;
        s->updateZoom();
        // zoomMult is an index, not a factor: 0 to 4 stand for 0.5, 1, 2, 4 and 8. Index 0 is
        // handled apart because a shift by -1 is undefined.
        const double zoom = z == 0 ? 0.5 : double(1 << (z - 1));
        EXPECT_EQ(s->curZoom, zoom);
        EXPECT_EQ(s->gridBG->height, int(40 * 32 * zoom));
        for (double t : {0.0, 100.0, 777.5, 1599.0}) {
            EXPECT_NEAR(s->getStrumTime(s->getYfromStrum(t)), t, 1e-9);
            EXPECT_NEAR(s->getStrumTime(s->getYfromStrum(t, false), false), t, 1e-9);
        }
        // Without the zoom factor 16 steps fill the upper half.
        EXPECT_DOUBLE_EQ(s->getYfromStrum(1600, false), s->gridBG->height / 2);
    }
    EXPECT_EQ(s->zoomTxt->text(), "Zoom: 8x");
    s->zoomMult = 0;
    s->updateZoom();
    EXPECT_EQ(s->zoomTxt->text(), "Zoom: 0.5x");
}

TEST_F(ChartingStateOpenTest, TheRedrawPlacesTheShownAndTheNextSection) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Conductor::changeBPM(150);  // 100 ms a step
    Dynamic notes = s->_song.get("notes");
    // Notes hold time, lane and sustain length; lane -1 marks an event, which holds a name and two
    // values instead. They are drawn in list order, not by time, so members[0] is the event pushed
    // first.
    notes.at(0).get("sectionNotes").push(flx::Json::parse(R"([1234.5,-1,"Hey!","",""])"));
    notes.at(0).get("sectionNotes").push(flx::Json::parse("[-500,1,0]"));  // before the section
    notes.at(0).get("sectionNotes").push(flx::Json::parse("[300,2,1]"));   // a very short sustain
    notes.at(1).set("mustHitSection", false);
    notes.at(1).get("sectionNotes").push(flx::Json::parse("[1700,0,0]"));
    notes.at(1).get("sectionNotes").push(flx::Json::parse("[1700,4,0]"));
    notes.at(1).get("sectionNotes").push(flx::Json::parse(R"([1700,-1,"Dodge","",""])"));
    s->updateGrid();

    ASSERT_EQ(s->curRenderedNotes->length(), 3);
    const Note& event = *s->curRenderedNotes->members[0];
    EXPECT_EQ(event.x, 0);
    EXPECT_EQ(event.y, 493) << "1234.5 ms: 12.345 steps of 40 px, floored";
    ASSERT_GE(s->curRenderedNoteType->length(), 1);
    EXPECT_EQ(s->curRenderedNoteType->members[0]->text(), "Event: Hey! (1234 ms)\nValue 1: \nValue 2: ");
    EXPECT_EQ(s->curRenderedNotes->members[1]->y, -150) << "no higher than -150";
    ASSERT_EQ(s->curRenderedSustains->length(), 1);
    EXPECT_EQ(s->curRenderedSustains->members[0]->height, 40) << "at least 20 + 20 x zoom";
    // Lane 2 sits in column 3, since column 0 belongs to the events.
    EXPECT_EQ(s->curRenderedSustains->members[0]->x, 3 * 40 + 16);

    // The next section, on the other side: its lanes cross over, its event stays.
    ASSERT_EQ(s->nextRenderedNotes->length(), 3);
    // Lane 0 moves across by four to column 5, 5 x 40 = 200, and lane 4 to column 1, 40; the event
    // keeps column 0. The section starts at 1600 ms, so 1700 ms is one row below 640.
    const double xs[] = {200, 40, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Note& n = *s->nextRenderedNotes->members[std::size_t(i)];
        EXPECT_EQ(n.x, xs[i]);
        EXPECT_EQ(n.y, 640 + 40) << "one step into the lower half";
        EXPECT_EQ(n.alpha, 0.6);
    }

    // The last section has nothing below it.
    ChartingState::curSection = notes.size() - 1;
    s->updateGrid();
    EXPECT_EQ(s->nextRenderedNotes->length(), 0);
}

TEST_F(ChartingStateOpenTest, ASectionOfLengthZeroKeepsTheStrumLineAndNotesOnTheGrid) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    Dynamic sec = s->_song.get("notes").at(0);
    // A length of 0 used as a divisor would make y infinite or NaN, which the isfinite check below
    // would catch.
    sec.set("lengthInSteps", 0);
    shownNotes(*s).push(Dynamic::array({300.0, 1, 0}));
    s->updateGrid();
    flx::FlxG::sound->music->setTime(200);
    step(2);
    EXPECT_TRUE(std::isfinite(s->strumLine->y));
    ASSERT_EQ(s->curRenderedNotes->length(), 1);
    EXPECT_EQ(s->curRenderedNotes->members[0]->y, 120) << "300 ms at 100 ms a step: row 3";
}

TEST_F(ChartingStateOpenTest, HeadsShowTheMustHitSideOnTheLeftAndABadIdFallsBack) {
    ChartingState* s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->leftIcon->getCharacter(), "bf");
    EXPECT_EQ(s->rightIcon->getCharacter(), "dad");
    s->_song.get("notes").at(0).set("mustHitSection", false);
    s->updateHeads();
    EXPECT_EQ(s->leftIcon->getCharacter(), "dad");
    EXPECT_EQ(s->rightIcon->getCharacter(), "bf");

    writeFile("mods/characters/odd.json", R"({"healthicon": "oddface"})");
    EXPECT_EQ(s->loadHealthIconFromCharacter("odd"), "oddface") << "mods first";
    // A name that finds no file, or leads out of the characters folder, gives the default
    // character's icon. A file that is found but cannot be parsed ends at "face" instead.
    EXPECT_EQ(s->loadHealthIconFromCharacter("nobody"), "bf") << "the default character's icon";
    EXPECT_EQ(s->loadHealthIconFromCharacter("../../etc/passwd"), "bf");
    EXPECT_EQ(s->loadHealthIconFromCharacter("/abs"), "bf");
    writeFile("assets/characters/broken.json", "{ nope");
    EXPECT_EQ(s->loadHealthIconFromCharacter("broken"), "face");
}

TEST_F(ChartingStateOpenTest, ABrokenVocalsFileOpensWithoutItAndSaysSo) {
    track("test-song", "Inst");
    writeFile("mods/songs/test-song/Voices.ogg", "not an ogg at all");
    ChartingState* s = open(chart());
    ASSERT_TRUE(s);
    // The vocals object exists but holds no data, so a null check on vocals does not tell whether
    // there is sound to play; data() does.
    ASSERT_TRUE(s->vocals);
    EXPECT_FALSE(s->vocals->data());
    EXPECT_NE(s->lastNotice.find("vocals"), std::string::npos) << s->lastNotice;
    EXPECT_TRUE(flx::FlxG::sound->music->data()) << "the instrumental still plays";
}

}  // namespace
