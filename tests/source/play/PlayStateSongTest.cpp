// Chart to notes, receptors, countdown, song clock and vocal sync.
#include <gtest/gtest.h>

#include <cmath>

#include "source/play/PlayStateTestFixture.hpp"
#include "app/FlxSubState.hpp"
#include "sound/SoundData.hpp"

using namespace playtest;
using flx::Dynamic;
using flx::Ref;

namespace {

class PlayStateSongTest : public PlayStateTest {
protected:
    // Keeps the order of the pending list, so tests can match index i to the i-th head in time.
    // Sustain pieces are dropped, which lets a test count chart entries without caring about hold
    // lengths.
    std::vector<Ref<Note>> heads() const {
        std::vector<Ref<Note>> out;
        for (const auto& n : ps->pendingNotes())
            if (!n->isSustainNote) out.push_back(n);
        return out;
    }
};

// The section flag picks whose lanes 0 to 3 are, and lanes 4 to 7 belong to the other side. Lane 5
// in a true section is therefore lane 1 of the opponent (5 - 4), while lane 6 in a false section
// is lane 2 of the player.
TEST_F(PlayStateSongTest, LanesBelongToTheSideTheSectionNames) {
    start(chart({section(true, {entry({100, 5, 0}), entry({200, 1, 0})}),
                 section(false, {entry({300, 1, 0}), entry({400, 6, 0})})}));
    auto notes = heads();
    ASSERT_EQ(notes.size(), 4u);
    struct Want {
        int lane;
        bool mustPress;
    };
    // Listed in time order, 100 to 400 ms, which is also the order of the pending list.
    const Want want[] = {{1, false}, {1, true}, {1, false}, {2, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(notes[i]->noteData, want[i].lane) << i;
        EXPECT_EQ(notes[i]->mustPress, want[i].mustPress) << i;
        // Lanes are one swagWidth apart, and the player's side sits half of the 1280 pixel game
        // width further right.
        const double x =
            PlayState::STRUM_X + 50 + Note::swagWidth * want[i].lane + (want[i].mustPress ? 640 : 0);
        EXPECT_DOUBLE_EQ(notes[i]->x, x) << i;
    }
}

// At 100 BPM a beat is 600 ms and a step 150 ms. A hold gets one piece for each whole step plus
// one more, but none at all below a full step: 149 gives 0, 150 gives 1 + 1 = 2, and 450 gives 3 +
// 1 = 4.
TEST_F(PlayStateSongTest, SustainPiecesAtOneHundredBpm) {
    const std::pair<double, int> cases[] = {{0, 0}, {149, 0}, {150, 2}, {450, 4}};
    for (const auto& [length, pieces] : cases) {
        start(chart({section(true, {entry({1000, 0, length})})}));
        const auto pending = ps->pendingNotes();
        // An assert, because the loop below would pass without checking anything if the pieces
        // were absent.
        ASSERT_EQ(pending.size(), static_cast<std::size_t>(1 + pieces)) << length;
        for (std::size_t i = 1; i < pending.size(); ++i) {
            EXPECT_TRUE(pending[i]->isSustainNote);
            EXPECT_TRUE(pending[i]->mustPress);
            // The pieces form a chain: the first one points back to the head and each later one to
            // the piece before it.
            EXPECT_EQ(pending[i]->prevNote.get(), pending[i - 1].get());
        }
        // Ends this case's game before the next start() builds another.
        game.reset();
    }
}

// The chart speed 2.456 is rounded to 2.46 before it divides the 150 ms step, so the first piece
// lies about 60.98 ms after the head and the second about 210.98 ms. With the unrounded speed the
// gap would be about 61.07 ms, far outside the tolerance.
TEST_F(PlayStateSongTest, FirstSustainPieceFollowsTheRoundedSpeed) {
    start(chart({section(false, {entry({1000, 2, 300})})}, 100, 2.456));
    const auto pending = ps->pendingNotes();
    // The head plus 300 / 150 + 1 = 3 pieces.
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_NEAR(pending[1]->strumTime - pending[0]->strumTime, 150 / 2.46, 1e-9);
    EXPECT_NEAR(pending[2]->strumTime - pending[0]->strumTime, 150 + 150 / 2.46, 1e-9);
}

// The fourth field may be text, which is kept as it is, or a number, which is an index into the
// editor's list. A fraction is cut off, so 1.9 reads entry 1. An index with no entry gives
// nullopt, whereas a field left out gives an empty string; the two results must stay distinct.
TEST_F(PlayStateSongTest, NoteTypesFromTextOrTheEditorsList) {
    start(chart({section(true, {entry({100, 0, 0, 3}), entry({200, 0, 0, 12}), entry({300, 0, 0}),
                                entry({400, 0, 0, "Custom"}), entry({500, 0, 0, 1.9})})}));
    auto notes = heads();
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[0]->noteType(), std::optional<std::string>("Hurt Note"));
    EXPECT_EQ(notes[1]->noteType(), std::nullopt);
    EXPECT_EQ(notes[2]->noteType(), std::optional<std::string>(""));
    EXPECT_EQ(notes[3]->noteType(), std::optional<std::string>("Custom"));
    EXPECT_EQ(notes[4]->noteType(), std::optional<std::string>("Alt Animation"));
}

// The times are out of order both inside the first section and between the two, so sorting each
// section by itself would not be enough: 900, 100, 500 must come out as 100, 500, 900.
TEST_F(PlayStateSongTest, NotesSortedAcrossSections) {
    start(chart(
        {section(true, {entry({900, 0, 0}), entry({100, 1, 0})}), section(false, {entry({500, 2, 0})})}));
    const auto pending = ps->pendingNotes();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_LT(pending[0]->strumTime, pending[1]->strumTime);
    EXPECT_LT(pending[1]->strumTime, pending[2]->strumTime);
}

// An entry counts as an event when its lane is -1 or is left out. The sort key is the time less
// the event's early trigger: Kill Henchmen at 1000 fires 280 ms early and gets 720, which puts it
// ahead of the event at 900.
TEST_F(PlayStateSongTest, EventEntriesAreTheChartsOwnListsSortedByEarlyTrigger) {
    Dynamic noLane = entry({50});
    Dynamic henchmen = entry({1000, -1, "Kill Henchmen", "", ""});
    Dynamic other = entry({900, -1, "Hey!", "", ""});
    start(chart({section(true, {henchmen, entry({100, 0, 0}), other, noLane})}));
    ASSERT_EQ(ps->eventNotes.size(), 3);
    // sameRef compares identity, so a list of equal copies would fail here.
    EXPECT_TRUE(ps->eventNotes.at(0).sameRef(noLane));
    EXPECT_TRUE(ps->eventNotes.at(1).sameRef(henchmen));  // key 720 against 900
    EXPECT_TRUE(ps->eventNotes.at(2).sameRef(other));
    // Of the four entries just the one in lane 0 becomes a note.
    EXPECT_EQ(ps->pendingNoteCount(), 1u);
}

// A script asked for an event's early trigger may grow or replace the list
// being sorted: the list read is sorted whole, what it gained meanwhile after.
TEST_F(PlayStateSongTest, AScriptChangingTheEventListWhileItIsSortedLosesNothing) {
    Dynamic late = entry({1000, -1, "Hey!", "", ""}), early = entry({500, -1, "Hey!", "", ""});
    start(chart({section(true, {late, early})}));
    // On the first early-trigger question it keeps a handle on the list being sorted, pushes an
    // entry into it and then puts an empty list in its place. The null check on the handle makes
    // this happen once, though the question comes again for other events.
    class Meddler : public RecordingLua {
    public:
        using RecordingLua::RecordingLua;
        Dynamic added = entry({10, -1, "Hey!", "", ""});
        Dynamic replaced;
        Dynamic call(const std::string& event, const std::vector<Dynamic>& a) override {
            if (event == "eventEarlyTrigger" && replaced.isNull()) {
                replaced = lePlayState->eventNotes;
                lePlayState->eventNotes.push(added);
                lePlayState->eventNotes = Dynamic::array();
            }
            return RecordingLua::call(event, a);
        }
    };
    // start() has already generated the song without this script, so generateSong has to run again
    // with the script in place.
    auto lua = flx::make<Meddler>(ps);
    ps->luaArray.push_back(lua);
    // Clears the events of the first pass, so the sizes checked below come from the second pass
    // alone.
    ps->eventNotes = Dynamic::array();
    ps->generateSong("");
    ASSERT_EQ(lua->replaced.size(), 3);
    EXPECT_TRUE(lua->replaced.at(0).sameRef(early));
    EXPECT_TRUE(lua->replaced.at(1).sameRef(late));
    // The added entry has the earliest time, 10 ms, yet stays last because it arrived after the
    // list was read for sorting.
    EXPECT_TRUE(lua->replaced.at(2).sameRef(lua->added));
    // The script's empty replacement stays in force; the sorted entries are not written into it.
    EXPECT_EQ(ps->eventNotes.size(), 0);
}

// Both characters must be in their maps straight after the build, with no frame stepped and long
// before the events fall due. The first value picks the side: "1" is the opponent, and the unknown
// word "x" falls to the player.
TEST_F(PlayStateSongTest, ChangeCharacterEventPreloadsItsCharacter) {
    start(chart({section(true, {entry({1000, -1, "Change Character", "x", "brumel"}),
                                entry({2000, -1, "Change Character", "1", "halvek"})})}));
    EXPECT_EQ(ps->boyfriendMap.count("brumel"), 1u);
    EXPECT_EQ(ps->dadMap.count("halvek"), 1u);
}

// After one frame the note at 0 is about 2983 ms away and the one at 4000 about 6983 ms. A speed
// of 0.5 must widen the horizon enough to take in the first but not the second, while at speeds 1
// and 2 both keep waiting.
TEST_F(PlayStateSongTest, SpawnHorizonWidensForSlowCharts) {
    const std::pair<double, bool> cases[] = {{0.5, true}, {1, false}, {2, false}};
    for (const auto& [speed, spawned] : cases) {
        start(chart({section(true, {entry({0, 0, 0}), entry({4000, 1, 0})})}, 100, speed));
        step();  // the clock stands near -2983 ms
        EXPECT_EQ(ps->notes->length(), spawned ? 1 : 0) << speed;
        EXPECT_EQ(ps->pendingNoteCount(), spawned ? 1u : 2u) << speed;
        game.reset();
    }
}

// The last of the 40 notes is at 39 * 35 = 1365 ms, and with a horizon of 1500 ms it is due when
// the clock reads -135. The whole list must therefore be spawned before the song starts at 0.
TEST_F(PlayStateSongTest, SpawningWalksTheSortedListInOrder) {
    std::vector<Dynamic> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(entry({i * 35.0, i % 4, 0}));  // all due by -135 ms
    start(chart({section(true, entries)}));
    double lastSeen = -1e9;
    std::size_t lastPending = ps->pendingNoteCount();
    while (ps->startingSong) {
        step(0.05);
        // Spawning takes notes off the pending list, so its count may fall or hold but not rise.
        ASSERT_LE(ps->pendingNoteCount(), lastPending);
        lastPending = ps->pendingNoteCount();
        for (const auto& n : ps->notes->members) {
            // The group's member list can hold empty slots.
            if (!n) continue;
            EXPECT_LT(n->strumTime - Conductor::songPosition, 1500 + 1e-6);
        }
        const auto pending = ps->pendingNotes();
        if (!pending.empty()) {
            // Notes leave from the front, so the earliest time still waiting can never go back.
            EXPECT_GE(pending.front()->strumTime, lastSeen);
            lastSeen = pending.front()->strumTime;
        }
    }
    EXPECT_EQ(ps->pendingNoteCount(), 0u);
}

TEST_F(PlayStateSongTest, KillNotesEmptiesEverything) {
    start(chart({section(true, {entry({0, 0, 0}), entry({10, -1, "Hey!", "", ""})})}, 100, 0.5));
    step();
    ASSERT_EQ(ps->notes->length(), 1);
    ps->KillNotes();
    EXPECT_EQ(ps->notes->length(), 0);
    EXPECT_EQ(ps->pendingNoteCount(), 0u);
    EXPECT_EQ(ps->eventNotes.size(), 0);
    EXPECT_TRUE(ps->generatedMusic);
}

// ---------------------------------------------------------------------------
// Receptors
// ---------------------------------------------------------------------------
TEST_F(PlayStateSongTest, ReceptorRows) {
    struct Case {
        bool middle;
        double x[8];
    };
    // Lanes are 112 apart and the player's row is 640 to the right of the opponent's (92 + 640 =
    // 732). Middle scroll moves both rows 320 to the left, so 732 becomes 412, and the opponent's
    // row is hidden instead of removed.
    const Case cases[] = {
        {false, {92, 204, 316, 428, 732, 844, 956, 1068}},
        {true, {-228, -116, -4, 108, 412, 524, 636, 748}},
    };
    for (const auto& c : cases) {
        ClientPrefs::middleScroll = c.middle;
        start(chart({section(true, {})}));
        ASSERT_EQ(ps->strumLineNotes->length(), 8);
        for (int i = 0; i < 8; ++i) {
            const auto& s = ps->strumLineNotes->members[static_cast<std::size_t>(i)];
            EXPECT_DOUBLE_EQ(s->x, c.x[i]) << i;
            EXPECT_EQ(s->ID, i % 4);
            EXPECT_EQ(s->visible, !(c.middle && i < 4)) << i;
        }
        // The side groups share their sprites with the combined group, which holds the opponent's
        // four first; the player's lane 2 is therefore index 4 + 2 = 6.
        EXPECT_EQ(ps->opponentStrums->members[2], ps->strumLineNotes->members[2]);
        EXPECT_EQ(ps->playerStrums->members[2], ps->strumLineNotes->members[6]);
        game.reset();
    }
}

// A receptor starts 10 pixels above its row and fully transparent. Lane 3 is used because it has
// the longest wait of the row, so once it has settled the fade can be judged complete.
TEST_F(PlayStateSongTest, ReceptorsFadeInOutsideStoryMode) {
    start(chart({section(true, {})}));
    const auto& lane3 = ps->playerStrums->members[3];
    const double rowY = ps->strumLine->y;
    EXPECT_DOUBLE_EQ(lane3->y, rowY - 10);
    EXPECT_EQ(double(lane3->alpha), 0);
    for (int i = 0; i < 10; ++i) step(0.1);  // 1 s: lane 3 waits 1.1 s
    EXPECT_EQ(double(lane3->alpha), 0);
    // Brings the total to 2.2 s, by which time the drop and the fade must both be finished.
    for (int i = 0; i < 12; ++i) step(0.1);
    EXPECT_DOUBLE_EQ(lane3->y, rowY);
    EXPECT_DOUBLE_EQ(double(lane3->alpha), 1);
}

// The flag chooses the row, true being the opponent's, and the time goes into that receptor's
// resetAnim while the same lane of the other row stays at 0. The last two calls have lanes out of
// range and pass by not crashing.
TEST_F(PlayStateSongTest, StrumPlayAnimPicksTheRow) {
    start(chart({section(true, {})}));
    ps->StrumPlayAnim(true, 2, 0.5);
    EXPECT_DOUBLE_EQ(ps->opponentStrums->members[2]->resetAnim, 0.5);
    EXPECT_DOUBLE_EQ(ps->playerStrums->members[2]->resetAnim, 0);
    ps->StrumPlayAnim(false, 2, 0.25);
    EXPECT_DOUBLE_EQ(ps->playerStrums->members[2]->resetAnim, 0.25);
    ps->StrumPlayAnim(false, 9, 1);  // no such receptor: nothing
    ps->StrumPlayAnim(true, -1, 1);
}

// ---------------------------------------------------------------------------
// Countdown and clock
// ---------------------------------------------------------------------------
TEST_F(PlayStateSongTest, CountdownAtOneHundredBpm) {
    PlayState::SONG = chart({section(true, {})});
    flx::FlxTransitionableState::skipNextTransOut = true;
    // Veto the build's own countdown so the recorder sees it from the start.
    game = std::make_unique<flx::FlxGame>(1280, 720,
                                          [] { return flx::Ref<flx::FlxState>(flx::make<PlayState>()); });
    // A step of no time builds the state without moving the clock, which is why the position below
    // can be compared with exactly -3000.
    game->step(0);
    ps = dynamic_cast<PlayState*>(flx::FlxG::state());
    ASSERT_NE(ps, nullptr);
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);

    // 60000 / 100 = 600 ms a beat, and the clock starts five beats before the song.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, -3000);
    ps->startCountdown();  // a second call builds nothing more
    // The recorder joined after the build, so the single call it counts is the one made just
    // above.
    EXPECT_EQ(lua->count("onStartCountdown"), 1);
    EXPECT_EQ(ps->strumLineNotes->length(), 8);

    std::vector<double> tickAt;
    double t = 0;
    int starts = 0;
    // 400 frames of 10 ms cover 4 s, enough for the 3 s countdown and for a repeated tick or song
    // start to show up.
    for (int frame = 0; frame < 400; ++frame) {
        // Marks where this frame's events begin, so each one is stamped with the time of the frame
        // that raised it.
        const std::size_t before = lua->events.size();
        step(0.01);
        t += 0.01;
        for (std::size_t i = before; i < lua->events.size(); ++i) {
            if (lua->events[i] == "onCountdownTick") tickAt.push_back(t);
            if (lua->events[i] == "onSongStart") {
                ++starts;
                // The song starts on the first frame at or past zero, so the clock can overshoot
                // by less than one 10 ms frame.
                EXPECT_GE(Conductor::songPosition, 0);
                EXPECT_LT(Conductor::songPosition, 10 + 1e-6);
            }
        }
    }
    ASSERT_EQ(tickAt.size(), 5u);
    // One tick a beat, at 0.6, 1.2, 1.8, 2.4 and 3.0 s. The tolerance is one frame and a little
    // for rounding.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(tickAt[i], 0.6 * double(i + 1), 0.011) << i;
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(ps->startingSong);
    // events and args run in parallel, so the index of the first tick finds its arguments. The
    // ticks are numbered from 0.
    EXPECT_EQ(
        lua->args[std::find(lua->events.begin(), lua->events.end(), "onCountdownTick") - lua->events.begin()]
            .at(0)
            .asInt(),
        0);
}

TEST_F(PlayStateSongTest, CountdownVetoedByAScript) {
    PlayState::SONG = chart({section(true, {})});
    start(PlayState::SONG);
    // A fresh state whose first script vetoes: built by hand to load the script first.
    auto fresh = flx::make<PlayState>();
    // This state is never run by a game, so the groups that startCountdown works with are made
    // here.
    fresh->strumLineNotes = flx::make<flx::FlxTypedGroup<StrumNote>>();
    fresh->playerStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();
    fresh->opponentStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();
    fresh->luaArray.push_back(flx::make<RecordingLua>(fresh.get(), Dynamic(JambleLua::Function_Stop)));
    fresh->startCountdown();
    EXPECT_FALSE(fresh->startedCountdown);
    // The veto has to come before the receptors are built, not merely before the timer starts.
    EXPECT_EQ(fresh->strumLineNotes->length(), 0);
}

// The limit is exclusive and works in both directions: a drift of exactly 20 ms is left alone and
// 20.1 ms is corrected.
TEST_F(PlayStateSongTest, VocalsResyncOnlyPastTwentyMilliseconds) {
    start(chart({section(true, {})}));
    runCountdown();
    // Ten seconds of silent stereo at 44100 Hz, so that seeking to 1000 ms lands well inside the
    // sound.
    auto silence = flx::SoundData::fromStereoPcm(std::vector<std::int16_t>(44100 * 2 * 10, 0));
    auto music = flx::make<flx::FlxSound>();
    music->loadEmbedded(silence);
    flx::FlxG::sound->music = music;
    music->play();
    music->setTime(1000);
    const double musicTime = music->time();

    const std::pair<double, bool> cases[] = {{20, false}, {-20, false}, {20.1, true}, {-20.1, true}};
    for (const auto& [drift, resync] : cases) {
        Conductor::songPosition = musicTime + drift;
        ps->stepHit();
        // A resync sets the song clock to the music's time; otherwise stepHit must leave the
        // drifted value untouched.
        EXPECT_DOUBLE_EQ(Conductor::songPosition, resync ? music->time() : musicTime + drift) << drift;
    }
}

// stepHit may be called twice for one step, and scripts must still hear of it once. Their curStep
// global has to hold the new step as well.
TEST_F(PlayStateSongTest, StepEventOncePerStep) {
    start(chart({section(true, {})}));
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    ps->curStep = 7;
    ps->stepHit();
    ps->stepHit();  // the same step again: no second event
    EXPECT_EQ(lua->count("onStepHit"), 1);
    EXPECT_EQ(lua->globals["curStep"].asInt(), 7);
}

// The time is cut down to whole seconds and never falls below zero: 125400 ms gives 125 s or 2:05,
// 61000 - 500 = 60500 gives 1:00, and music past the end gives 0:00. Seconds are padded to two
// digits, minutes are not.
TEST(PlayStateTimeText, ShowsTheTimeLeft) {
    auto ps = flx::make<PlayState>();
    // Set to zero so that a player's offset cannot shift the expected texts.
    ClientPrefs::noteOffset = 0;
    struct Case {
        double length, music;
        const char* text;
    };
    const Case cases[] = {
        {125400, 0, "2:05"},  {9000, 0, "0:09"},    {9000, 10000, "0:00"},
        {61000, 500, "1:00"}, {600000, 0, "10:00"},
    };
    for (const auto& c : cases) {
        ps->songLength = c.length;
        EXPECT_EQ(ps->timeText(c.music), c.text) << c.length << " " << c.music;
    }
}

// Opening a substate while paused is set must stop the countdown timer, and closing it must start
// the timer again and clear the flag. The song must still be waiting to start afterwards.
TEST_F(PlayStateSongTest, PauseDuringTheCountdownFreezesItsTimer) {
    start(chart({section(true, {})}));
    step();
    ps->paused = true;
    ps->openSubState(flx::make<flx::FlxSubState>());
    EXPECT_FALSE(ps->startTimer->active);
    ps->closeSubState();
    EXPECT_TRUE(ps->startTimer->active);
    EXPECT_FALSE(ps->paused);
    EXPECT_TRUE(ps->startingSong);
}

}  // namespace
