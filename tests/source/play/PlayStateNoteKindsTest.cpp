// What the kinds of notes do to health and the counters, the opponent's
// drains, where notes and hold pieces sit in either scroll direction, and the
// chart's note rules as the game applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "chart/ChartNoteEntry.hpp"
#include "source/play/PlayStateTestFixture.hpp"

using namespace playtest;
using flx::Dynamic;
using flx::Ref;

namespace {

// Starts an empty chart and plays out the countdown, so the only notes are those a test adds
// itself. The tests then call goodNoteHit or updateLiveNote directly for one note, without
// stepping frames.
class PlayStateNoteKindsTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        start(chart({section(true, {})}));
        runCountdown();
        // Set after the countdown, so every test begins at 1000 ms wherever the countdown left the
        // position.
        Conductor::songPosition = 1000;
    }
    void TearDown() override {
        // The difficulty is static and outlives the game. The drain test changes it, so it is put
        // back to 1 for the tests that follow.
        PlayState::storyDifficulty = 1;
        PlayStateTest::TearDown();
    }
    Ref<Note> typed(Ref<Note> n, const std::string& type) {
        n->set_noteType(type);
        return n;
    }
};

TEST_F(PlayStateNoteKindsTest, GoldAndHurtNotesHitAndMissed) {
    struct Case {
        const char* type;
        bool hit;  // hit on time, or let through past the receptors
        double health;
        int misses;
        int score;
        int goodNoteHitEvents;
        int noteMissEvents;
    } cases[] = {
        {"Gold Note", true, 1.023, 0, 0, 0, 0},   // health only: no score, combo or event
        {"Gold Note", false, 0.9, 1, 0, 0, 1},    // a gold note must be hit: letting it by is a miss
        {"Hurt Note", true, 0.70, 0, -10, 0, 0},  // the miss penalty and 0.26, but no miss counted
        {"Hurt Note", false, 1.0, 0, 0, 0, 0},    // avoiding it is the point: nothing
        {"", true, 1.023, 0, 350, 1, 0},         {"", false, 0.9, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto lua = flx::make<RecordingLua>(ps);
        // Replaces the whole list with a new recorder, so the event counts of one case do not run
        // into the next.
        ps->luaArray = {lua};
        ps->health = 1;
        ps->songMisses = 0;
        ps->songScore = 0;
        ps->combo = 0;
        const std::string label = std::string(c.type) + (c.hit ? " hit" : " let through");
        if (c.hit) {
            Conductor::songPosition = 1000;
            // The note lies 8 ms before the song position, close enough for a plain note to score
            // the full 350.
            auto n = typed(liveNote(1000 - 8, 1), c.type);
            ps->goodNoteHit(n.get());
            EXPECT_TRUE(n->wasGoodHit) << label;
            EXPECT_EQ(ps->notes->indexOf(n), -1) << label;
        } else {
            // Puts the note four seconds behind the song, far past the receptors, so a single
            // update must treat it as let through and remove it.
            Conductor::songPosition = 5000;
            auto n = typed(liveNote(1000, 1), c.type);
            ps->updateLiveNote(n, 1, 600);
            EXPECT_EQ(ps->notes->indexOf(n), -1) << label;
        }
        EXPECT_NEAR(ps->health, c.health, 1e-9) << label;
        EXPECT_EQ(ps->songMisses, c.misses) << label;
        EXPECT_EQ(ps->songScore, c.score) << label;
        EXPECT_EQ(lua->count("goodNoteHit"), c.goodNoteHitEvents) << label;
        EXPECT_EQ(lua->count("noteMiss"), c.noteMissEvents) << label;
    }
}

// Three drains add up, each with its own condition: 0.03 from the event on difficulty 2, 0.02 from
// certain opponents, and 0.11 in one song from step 3200 on. With the first two together health
// goes from 1.0 to 0.95. Health exactly equal to an amount is left alone, so 0.03 stays 0.03 and a
// drain cannot bring it to zero.
TEST_F(PlayStateNoteKindsTest, OpponentHitsDrainHealthOnlyAboveEachAmount) {
    struct Case {
        int difficulty;
        bool drainEvent;  // the "Health Drain" event switched it on
        const char* opponent;
        const char* song;
        int step;
        double before, after;
    } cases[] = {
        {2, true, "dad", "Test Song", 0, 1.0, 0.97},
        {2, true, "dad", "Test Song", 0, 0.03, 0.03},
        {2, false, "dad", "Test Song", 0, 1.0, 1.0},
        {1, true, "dad", "Test Song", 0, 1.0, 1.0},  // the drain event counts on the third difficulty only
        {3, true, "dad", "Test Song", 0, 1.0, 1.0},
        {0, false, "skarnvsquorvel", "Test Song", 0, 1.0, 0.98},
        {0, false, "skarnvsquorvelangry", "Test Song", 0, 0.02, 0.02},
        {2, true, "skarnvsquorvel", "Test Song", 0, 1.0, 0.95},
        {1, false, "skellor", "Test Song", 0, 1.0, 1.0},  // shakes the camera, drains nothing
        {1, false, "dad", "Zell-Ka-Prond", 3200, 1.0, 0.89},
        {1, false, "dad", "Zell-Ka-Prond", 3199, 1.0, 1.0},
        {1, false, "dad", "Zell-Ka-Prond", 4000, 0.11, 0.11},
    };
    for (const Case& c : cases) {
        PlayState::storyDifficulty = c.difficulty;
        // Triggered in every case, with "0" to switch the drain off, because the setting would
        // otherwise stay on from the case before.
        ps->triggerEventNote("Health Drain", c.drainEvent ? "1" : "0", "");
        ps->dad->curCharacter = c.opponent;
        ps->curSong = c.song;
        ps->curStep = c.step;
        ps->health = c.before;
        auto n = liveNote(1000, 2, false);
        // Marking the opponent's note as hit makes the update below run the opponent's hit on it.
        n->wasGoodHit = true;
        ps->updateLiveNote(n, 1, 600);
        // Shows that the hit was processed even in the cases where health does not change; without
        // it those rows could pass on a note that was skipped.
        EXPECT_TRUE(n->ignoreNote);
        EXPECT_NEAR(ps->health, c.after, 1e-9)
            << c.opponent << " on difficulty " << c.difficulty << (c.drainEvent ? " with" : " without")
            << " the drain, " << c.song << " step " << c.step;
    }
}

// The distance from the receptor is 0.45 pixels per millisecond at lane speed 1. A note 1000 ms
// ahead is 450 away, and one 500 ms past is 225 on the other side. Downscroll flips the sign.
TEST_F(PlayStateNoteKindsTest, NotesComeFromBelowInUpscrollAndFromAboveInDownscroll) {
    const double strumY = ps->playerStrums->members[0]->y;
    // Half a note's width, the shift from the receptor's top edge to the middle of the lane, where
    // hold pieces are placed in downscroll.
    const double half = Note::swagWidth / 2;
    struct Case {
        bool downScroll;
        double time;  // song position 1000, lane speed 1, 100 BPM
        bool sustain;
        double offset;  // y - receptor y
    } cases[] = {
        {false, 2000, false, 450},       {false, 1000, false, 0}, {false, 500, false, -225},
        {true, 2000, false, -450},       {true, 1000, false, 0},  {true, 500, false, 225},
        {true, 2000, true, -450 + half},  // a piece is drawn from the lane's middle
    };
    for (const Case& c : cases) {
        ClientPrefs::downScroll = c.downScroll;
        Conductor::songPosition = 1000;
        auto head = liveNote(c.time, 0);
        Ref<Note> n = head;
        if (c.sustain) {
            // Built by hand and linked to the head as its previous note, which is how a piece
            // knows the hold it belongs to.
            n = flx::make<Note>(c.time, 0, head, true);
            n->mustPress = true;
            ps->notes->add(n);
            // a piece with one behind it is never the tail
            auto after = flx::make<Note>(c.time + 150, 0, n, true);
            after->mustPress = true;
            // The follower lies 150 ms later, one step at 100 BPM, as the next piece of a real
            // hold would.
            ps->notes->add(after);
        }
        ps->updateLiveNote(n, 1, 600);
        EXPECT_NEAR(n->y - strumY, c.offset, 1e-9)
            << (c.downScroll ? "downscroll" : "upscroll") << " at " << c.time << (c.sustain ? " piece" : "");
        // Empties the group, so notes of this case are not there when the next one is measured.
        ps->notes->clear();
    }
}

TEST_F(PlayStateNoteKindsTest, HoldPiecesPointAlongTheScroll) {
    for (bool down : {false, true}) {
        // Set before the notes are made, because pieces take their flip from the scroll direction
        // when they are created.
        ClientPrefs::downScroll = down;
        Conductor::songPosition = 1000;
        auto head = liveNote(1500, 1);
        std::vector<Ref<Note>> pieces;
        Ref<Note> prev = head;
        for (int k = 0; k < 3; ++k) {
            // Gives pieces at 1650, 1800 and 1950 ms, each linked to the one before it.
            auto p = flx::make<Note>(1500 + 150 * k + 150, 1, prev, true);
            p->mustPress = true;
            ps->notes->add(p);
            pieces.push_back(p);
            prev = p;
        }
        for (auto& p : pieces) {
            // Checked before the update, so the flip has to come from the piece's creation and not
            // from its placement.
            EXPECT_EQ(p->flipY, down) << (down ? "downscroll" : "upscroll");
            ps->updateLiveNote(p, 1, 600);
        }
        // Only the pieces are flipped; the head looks the same in both directions.
        EXPECT_FALSE(head->flipY);
        // Later pieces lie further from the receptor, on the side the notes come from.
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            if (down)
                EXPECT_LT(pieces[k]->y, pieces[k - 1]->y);
            else
                EXPECT_GT(pieces[k]->y, pieces[k - 1]->y);
        }
        ps->notes->clear();
    }
}

// Two pieces in the same lane, both 100 ms past their time, differ only in whose they are. The
// opponent's is cut at the middle of the receptor, while the player's, which was never marked as
// hit, stays whole.
TEST_F(PlayStateNoteKindsTest, DownscrollCutsOnlyPiecesThatMayBeEaten) {
    ClientPrefs::downScroll = true;
    Conductor::songPosition = 1100;
    auto opponentPiece = liveNote(1000, 0, false, true);
    auto playerPiece = liveNote(1000, 0, true, true);
    ps->updateLiveNote(opponentPiece, 1, 600);
    ps->updateLiveNote(playerPiece, 1, 600);
    // An ASSERT, since reading an empty optional in the lines below would be undefined.
    ASSERT_TRUE(opponentPiece->clipRect.has_value());
    const double center = ps->opponentStrums->members[0]->y + Note::swagWidth / 2;
    // The part kept runs from the piece's top to the lane's middle. That is a distance on screen,
    // so it is divided by the scale to get rows of the unscaled frame.
    EXPECT_NEAR(opponentPiece->clipRect->height, (center - opponentPiece->y) / opponentPiece->scale.y, 1e-9);
    // The kept rows are the last ones of the frame, because the piece is drawn upside down in
    // downscroll. With a frame 44 high and 30 rows kept, the rectangle would start at row 14.
    EXPECT_NEAR(opponentPiece->clipRect->y, opponentPiece->frameHeight - opponentPiece->clipRect->height,
                1e-9);
    EXPECT_FALSE(playerPiece->clipRect.has_value());
}

}  // namespace

namespace {

// The chart's own note rules, as the chart-note record states them, are the
// ones the song is built with.
class PlayStateChartRulesTest : public PlayStateTest {};

TEST_F(PlayStateChartRulesTest, SongNotesFollowTheChartNoteRecord) {
    // Each row tests one rule: a lane above 3 for the other side, fractional lanes, types given as
    // number or text, lengths just below and exactly at one step, and lane -1 for an event.
    const std::vector<Dynamic> entries = {
        entry({100, 0, 0}),
        entry({200, 5, 0, 3}),
        entry({300, 3.5, 0}),
        entry({400, 7, 450, "Gold Note"}),
        entry({500, 1, 149}),
        entry({600, 2, 150, 12}),
        entry({700, 4.9, 0, "Vesk Note"}),
        entry({800, -1, "Hey!", "", ""}),
    };
    const double speed = 2.456;
    // 100 BPM makes a step 150 ms long, which the hold lengths 149, 150 and 450 above are chosen
    // around.
    start(chart({section(true, entries)}, 100, speed));
    // Each head with its pieces (found through their chain of previous notes), in time order.
    std::map<double, std::vector<Ref<Note>>> byHead;
    for (const auto& n : ps->unspawnNotes) {
        const Note* head = n.get();
        // Follows the previous-note links back to the first note that is not a hold piece. The
        // last condition stops at a note linked to itself, which would otherwise loop forever.
        while (head->isSustainNote && head->prevNote.get() && head->prevNote.get() != head)
            head = head->prevNote.get();
        // Keyed by the head's exact time. This works because every row has a time of its own and
        // the head keeps the chart's value unchanged.
        byHead[head->strumTime].push_back(n);
    }
    int notes = 0;
    for (const Dynamic& raw : entries) {
        const ChartNoteEntry e(raw);
        if (e.isEvent()) continue;
        ++notes;
        // Must hold before at() below, which would throw for a note the song did not create.
        ASSERT_TRUE(byHead.count(e.strumTime())) << e.strumTime();
        const auto& run = byHead.at(e.strumTime());
        // The head comes before its pieces in the pending notes, so it is the first of its group.
        const Ref<Note>& head = run.front();
        EXPECT_EQ(head->noteData, e.direction()) << e.strumTime();
        EXPECT_EQ(head->mustPress, e.mustPress(true)) << e.strumTime();
        EXPECT_EQ(head->noteType(), e.noteType()) << e.strumTime();
        // Whole steps in the hold plus one, or none below a single step: 450 ms gives 3 + 1 = 4
        // pieces, 150 gives 2 and 149 gives 0.
        const int pieces = ChartNoteEntry::sustainPieceCount(e.sustainLength(), Conductor::stepCrochet);
        ASSERT_EQ(static_cast<int>(run.size()) - 1, pieces) << e.strumTime();
        for (int k = 0; k < pieces; ++k) {
            const Ref<Note>& p = run[static_cast<std::size_t>(k) + 1];
            // Piece times depend on the chart speed rounded to two decimals, so 2.456 counts as
            // 2.46 here.
            EXPECT_DOUBLE_EQ(p->strumTime,
                             ChartNoteEntry::sustainPieceTime(e.strumTime(), k, Conductor::stepCrochet,
                                                              ChartNoteEntry::roundedSpeed(speed)));
            EXPECT_EQ(p->mustPress, head->mustPress);
            EXPECT_EQ(p->noteData, head->noteData);
        }
    }
    // Eight rows less the event row. The count also shows that the loop did not skip any real
    // note.
    EXPECT_EQ(notes, 7);
    EXPECT_EQ(ps->eventNotes.size(), 1);
    // The rules themselves, for the rows above.
    EXPECT_EQ(ChartNoteEntry(entries[2]).direction(), 3);
    EXPECT_FALSE(ChartNoteEntry(entries[2]).mustPress(true));  // 3.5 lies above 3: the other side
    // Lane 4.9 leaves 0.9 after taking off 4, and the fraction is cut rather than rounded, so the
    // direction is 0 and not 1.
    EXPECT_EQ(ChartNoteEntry(entries[6]).direction(), 0);
    // A number that stands for no note type gives no value at all, not an empty name.
    EXPECT_EQ(ChartNoteEntry(entries[5]).noteType(), std::nullopt);
    EXPECT_EQ(ChartNoteEntry::sustainPieceCount(450, 150), 4);
    EXPECT_EQ(ChartNoteEntry::sustainPieceCount(149, 150), 0);
    EXPECT_EQ(ChartNoteEntry::sustainPieceCount(150, 150), 2);
    EXPECT_DOUBLE_EQ(ChartNoteEntry::roundedSpeed(2.456), 2.46);
}

}  // namespace
