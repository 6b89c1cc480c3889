// Input and judgement, score, health and rating, beat and camera, scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "play/GameOverSubstate.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"

using namespace playtest;
using flx::Dynamic;
using flx::Ref;

namespace {

// Drives the play state's rules one call at a time: hits and misses through keyShit(),
// goodNoteHit() and updateLiveNote(), then rating, death, beats, camera and scripts. The fixture
// starts an empty chart, runs the countdown and pins the song position at 1000 ms, so a note's
// time alone fixes how early or late it is. liveNote() puts a note straight into play, and its
// optional flags choose the side and whether it is a sustain piece. Some tests run whole frames
// with step(), which are needed for substates to open and per-frame limits to apply.
class PlayStateInputTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        start(chart({section(true, {})}));
        runCountdown();
        Conductor::songPosition = 1000;
    }
};

TEST(PlayStateJudgement, BoundariesBelongToTheBetterRating) {
    // The limits are quarters of the current hit window, so the table scales with the tempo. At
    // 166.67 ms they are 41.67, 83.33 and 125 ms; a difference on a limit still gets the better
    // rating, and 1e-9 more gets the worse one.
    const double w = Conductor::safeZoneOffset;
    const std::pair<double, const char*> cases[] = {
        {0, "sick"},        {8, "sick"},
        {w * 0.25, "sick"}, {w * 0.25 + 1e-9, "good"},
        {w * 0.5, "good"},  {w * 0.5 + 1e-9, "bad"},
        {w * 0.75, "bad"},  {w * 0.75 + 1e-9, "shit"},
        {1000, "shit"},
    };
    for (const auto& [diff, rating] : cases) EXPECT_EQ(PlayState::judgement(diff), rating) << diff;
}

TEST_F(PlayStateInputTest, OnTimeHitIsJudgedWithTheEightMilliseconds) {
    // diff = |t - pos + 8|: a note 8 ms late lands exactly on 0.
    struct Case {
        double noteTime;
        int score;
    };
    const double w = Conductor::safeZoneOffset;
    // With a window of 166.67 ms the three notes lie at 1000, 1034.17 and 866.5. Their differences
    // are 8, 42.17 and 125.5, which fall into sick, good and the last rating. The extra 0.5 keeps
    // each value clear of the limit.
    const Case cases[] = {{1000, 350}, {1000 - 8 + w * 0.25 + 0.5, 200}, {1000 - 8 - w * 0.75 - 0.5, 50}};
    for (const auto& c : cases) {
        ps->songScore = 0;
        // The local reference keeps the note alive after the hit has taken it out of the group, so
        // it can still be inspected.
        auto n = liveNote(c.noteTime, 0);
        ps->goodNoteHit(n.get());
        EXPECT_EQ(ps->songScore, c.score) << c.noteTime;
        EXPECT_TRUE(n->wasGoodHit);
        EXPECT_EQ(ps->notes->indexOf(n), -1);  // taken out of play
    }
    EXPECT_EQ(ps->songHits, 3);
    EXPECT_EQ(ps->combo, 3);
}

TEST_F(PlayStateInputTest, OnePressHitsNotesFiveMillisecondsApart) {
    liveNote(1000, 0);
    // Close enough to the first note to count as a stacked double: one press takes both, and each
    // adds to combo and hits.
    liveNote(1005, 0);
    press({flx::FlxKey::LEFT});
    ps->keyShit();
    EXPECT_EQ(ps->combo, 2);
    EXPECT_EQ(ps->songHits, 2);
    EXPECT_EQ(ps->notes->length(), 0);
}

TEST_F(PlayStateInputTest, OnePressLeavesANoteTwelveMillisecondsLater) {
    liveNote(1000, 0);
    auto later = liveNote(1012, 0);
    press({flx::FlxKey::LEFT});
    ps->keyShit();
    EXPECT_EQ(ps->combo, 1);
    EXPECT_FALSE(later->wasGoodHit);
    EXPECT_EQ(ps->notes->indexOf(later), 0);
}

TEST_F(PlayStateInputTest, EarliestNoteOfTheLaneIsHitFirst) {
    // Added in the wrong order on purpose: hitting the first note in the list would pick the late
    // one, so the lane must be ordered by time.
    auto late = liveNote(1050, 1);
    auto early = liveNote(990, 1);
    press({flx::FlxKey::DOWN});
    ps->keyShit();
    EXPECT_TRUE(early->wasGoodHit);
    EXPECT_FALSE(late->wasGoodHit);
}

// One press against at most one note at 1000 ms. Misses is the expected count for both songMisses
// and ghostMisses, which must agree.
struct GhostCase {
    bool ghostTapping;
    int noteLane;  // -1: no note
    std::vector<int> keys;
    int misses;
};

TEST_F(PlayStateInputTest, GhostTapping) {
    // Lanes are visited from 0 upwards, so with ghost tapping on, the outcome depends on which
    // lane holds the note. With a note in lane 2, LEFT is passed over before anything is found;
    // with a note in lane 0, UP comes after the hit and costs a miss.
    const GhostCase cases[] = {
        {true, -1, {flx::FlxKey::LEFT}, 0},
        {false, -1, {flx::FlxKey::LEFT}, 1},
        {true, 2, {flx::FlxKey::LEFT, flx::FlxKey::UP}, 0},  // lane 0 visited before a note is found
        {true, 0, {flx::FlxKey::LEFT, flx::FlxKey::UP}, 1},  // a note found: lane 2 now counts
        {false, 0, {flx::FlxKey::LEFT}, 0},
    };
    for (const auto& c : cases) {
        // All rows share one play state, so notes, counters and keys are cleared each time. A key
        // left down from the previous row would not count as newly pressed.
        ps->KillNotes();
        ps->songMisses = ps->ghostMisses = ps->songScore = 0;
        ps->combo = 3;
        ps->health = 1;
        ClientPrefs::ghostTapping = c.ghostTapping;
        if (c.noteLane >= 0) liveNote(1000, c.noteLane);
        flx::FlxG::keys->reset();
        for (int k : c.keys) flx::FlxG::keys->onKeyDown(k);
        flx::FlxG::inputs->update();
        ps->keyShit();
        EXPECT_EQ(ps->songMisses, c.misses) << c.ghostTapping << " " << c.noteLane;
        EXPECT_EQ(ps->ghostMisses, c.misses);
        // Checked only without a note, because a hit in the same press would change health, combo
        // and score as well.
        if (c.misses && c.noteLane < 0) {
            EXPECT_NEAR(ps->health, 1 - 0.04, 1e-12);
            EXPECT_EQ(ps->combo, 0);
            EXPECT_EQ(ps->songScore, -10);
        }
    }
}

TEST_F(PlayStateInputTest, GhostMissTellsTheScripts) {
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    ClientPrefs::ghostTapping = false;
    press({flx::FlxKey::RIGHT});
    ps->keyShit();
    ASSERT_EQ(lua->count("noteMissPress"), 1);
    const auto it = std::find(lua->events.begin(), lua->events.end(), "noteMissPress");
    // The position of the event in the record also finds its arguments. The first is the lane, and
    // RIGHT is lane 3.
    EXPECT_EQ(lua->args[static_cast<std::size_t>(it - lua->events.begin())].at(0).asInt(), 3);
}

TEST_F(PlayStateInputTest, HeldLaneTakesItsSustainPieces) {
    auto piece = liveNote(1000, 3, true, true);
    // The first update makes the key just pressed, the second turns it into a held key. This shows
    // that pieces are taken by holding, with no fresh press.
    flx::FlxG::keys->onKeyDown(flx::FlxKey::RIGHT);
    flx::FlxG::inputs->update();
    flx::FlxG::inputs->update();  // held, no longer just pressed
    const int before = ps->combo;
    ps->keyShit();
    EXPECT_TRUE(piece->wasGoodHit);
    EXPECT_EQ(ps->combo, before);             // pieces are not judged
    EXPECT_EQ(ps->notes->indexOf(piece), 0);  // they stay until they scroll away
}

TEST_F(PlayStateInputTest, ComboStopsAt9999) {
    // Starts at the cap, since one more hit is enough to show that the counter no longer grows.
    ps->combo = 9999;
    ps->goodNoteHit(liveNote(1000, 0).get());
    EXPECT_EQ(ps->combo, 9999);
}

TEST_F(PlayStateInputTest, HurtNoteCostsHealthButNoMiss) {
    auto n = liveNote(1000, 1);
    // The type is set after the note is in play; from then on a hit on it is punished with 0.30
    // health, 10 points and the combo, yet it does not count as a miss.
    n->set_noteType(std::string("Hurt Note"));
    ps->combo = 4;
    ps->health = 1;
    ps->goodNoteHit(n.get());
    EXPECT_NEAR(ps->health, 1 - 0.30, 1e-9);
    EXPECT_EQ(ps->songMisses, 0);
    EXPECT_EQ(ps->songScore, -10);
    EXPECT_EQ(ps->combo, 0);

    PlayState::cpuControlled = true;
    auto botHurt = liveNote(1000, 1);
    botHurt->set_noteType(std::string("Hurt Note"));
    ps->goodNoteHit(botHurt.get());
    EXPECT_FALSE(botHurt->wasGoodHit);  // botplay leaves hurt notes alone
}

TEST_F(PlayStateInputTest, PracticeModeScoresNothing) {
    PlayState::practiceMode = true;
    ps->goodNoteHit(liveNote(1000, 0).get());
    EXPECT_EQ(ps->songScore, 0);
    EXPECT_EQ(ps->songHits, 0);
    // With nothing counted the rating stays unknown. A miss still counts in practice mode, so the
    // rating drops while the score stays at 0.
    EXPECT_EQ(ps->ratingString, std::optional<std::string>("?"));
    ps->noteMiss(0);
    EXPECT_EQ(ps->songScore, 0);
    EXPECT_EQ(ps->ratingString, std::optional<std::string>("You Suck!"));
}

// ---------------------------------------------------------------------------
// Notes let through, the opponent, botplay
// ---------------------------------------------------------------------------
TEST_F(PlayStateInputTest, StackedNotesLetThroughCostOneMiss) {
    Conductor::songPosition = 5000;  // far past: both scroll off the top this frame
    auto a = liveNote(1000, 2);
    auto b = liveNote(1005, 2);
    // Set by hand, because the notes are placed directly into the past and have not gone through
    // the frames that would mark them as missed.
    a->canBeHit = b->canBeHit = false;
    a->tooLate = b->tooLate = true;
    ps->combo = 7;
    const double health = ps->health;
    // Notes are removed from the group while it is being walked, so the walk has to cope with
    // that. Both notes must go, but the second, 5 ms after the first in the same lane, must not be
    // charged again.
    ps->notes->forEachAlive([&](const Ref<Note>& n) { ps->updateLiveNote(n, 1, 600); });
    EXPECT_EQ(ps->songMisses, 1);
    EXPECT_NEAR(ps->health, health - 0.1, 1e-12);
    EXPECT_EQ(ps->combo, 7);  // a note let through keeps the combo
    EXPECT_EQ(ps->notes->length(), 0);
}

TEST_F(PlayStateInputTest, IgnoredNoteLetThroughCostsNothing) {
    Conductor::songPosition = 5000;
    auto a = liveNote(1000, 2);
    // The flag spares the player the miss, but the note still has to be removed once it has left
    // the screen.
    a->ignoreNote = true;
    ps->updateLiveNote(a, 1, 600);
    EXPECT_EQ(ps->songMisses, 0);
    EXPECT_EQ(ps->notes->length(), 0);
}

TEST_F(PlayStateInputTest, OpponentSingsItsNotesOnce) {
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    auto head = liveNote(1000, 1, false);
    auto piece = liveNote(1000, 1, false, true);
    head->wasGoodHit = piece->wasGoodHit = true;
    ps->updateLiveNote(head, 1, 600);
    ps->updateLiveNote(piece, 1, 600);
    // The piece remains in the group after it is sung, so it is seen again on the next frame. The
    // repeat must stay silent: one call for the head and one for the piece make two.
    ps->updateLiveNote(piece, 1, 600);
    EXPECT_EQ(lua->count("opponentNoteHit"), 2);
    EXPECT_TRUE(ps->camZooming);
    EXPECT_EQ(ps->notes->indexOf(head), -1);
    EXPECT_EQ(ps->notes->indexOf(piece), 0);  // pieces stay until they leave the screen
    // A running reset time on the strum of lane 1 shows that it was lit for the note.
    EXPECT_GT(ps->opponentStrums->members[1]->resetAnim, 0);
}

TEST_F(PlayStateInputTest, BotplayHitsEveryPlayerNote) {
    PlayState::cpuControlled = true;
    auto due = liveNote(1000, 0);
    // At position 1000 this note is 100 ms away. Botplay waits for the note's own time instead of
    // hitting as soon as the window opens.
    auto notYet = liveNote(1100, 1);
    ps->updateLiveNote(due, 1, 600);
    ps->updateLiveNote(notYet, 1, 600);
    EXPECT_TRUE(due->wasGoodHit);
    EXPECT_FALSE(notYet->wasGoodHit);
    EXPECT_EQ(ps->songScore, 0);  // botplay scores nothing
    EXPECT_EQ(ps->combo, 1);
}

TEST_F(PlayStateInputTest, UpscrollClipsOnlyEatablePieces) {
    Conductor::songPosition = 1100;
    auto opponentPiece = liveNote(1000, 0, false, true);
    auto playerPiece = liveNote(1000, 0, true, true);
    // Being hittable is not enough for the player's piece: no key is held and it was not hit, so
    // it stays whole. The opponent's piece is clipped even though it was not marked as hit.
    playerPiece->canBeHit = true;
    opponentPiece->wasGoodHit = false;
    ps->updateLiveNote(opponentPiece, 1, 600);
    ps->updateLiveNote(playerPiece, 1, 600);
    EXPECT_TRUE(opponentPiece->clipRect.has_value());
    EXPECT_FALSE(playerPiece->clipRect.has_value());
}

// ---------------------------------------------------------------------------
// Score, health and rating
// ---------------------------------------------------------------------------
struct RatingCase {
    int score, hits, misses, ghost;
    const char* line;
};

TEST_F(PlayStateInputTest, RatingAndScoreLine) {
    // The rating is score / (350 * notes counted), and the percentage is cut, not rounded: 550 /
    // 700 = 0.7857 shows as 78%. A negative score ends at 0%. The name depends on the value: 2415
    // / 3500 = 0.69 gives Nice, while 24115 / 35000 = 0.689 falls just short.
    const RatingCase cases[] = {
        {0, 0, 0, 0, "Score: 0 | Misses: 0 | Rating: ?"},
        {350, 1, 0, 0, "Score: 350 | Misses: 0 | Rating: Perfect!! (100%)"},
        {550, 2, 0, 0, "Score: 550 | Misses: 0 | Rating: Good (78%)"},
        {-20, 0, 2, 2, "Score: -20 | Misses: 2 | Rating: You Suck! (0%)"},
        {70, 1, 0, 0, "Score: 70 | Misses: 0 | Rating: Shit (20%)"},          // 0.2 is not above 0.2
        {2415, 10, 0, 0, "Score: 2415 | Misses: 0 | Rating: Nice (69%)"},     // 0.69
        {24115, 100, 0, 0, "Score: 24115 | Misses: 0 | Rating: Meh (68%)"},   // 0.689
        {100, 0, 0, 0, "Score: 100 | Misses: 0 | Rating: Perfect!! (100%)"},  // nothing counted, positive
    };
    for (const auto& c : cases) {
        ps->songScore = c.score;
        ps->songHits = c.hits;
        ps->songMisses = c.misses;
        ps->ghostMisses = c.ghost;
        ps->RecalculateRating();
        EXPECT_EQ(ps->scoreText(), c.line);
    }
}

TEST_F(PlayStateInputTest, ScriptCanFreezeTheRating) {
    // The recorder answers Function_Stop to this one callback only.
    auto lua = flx::make<RecordingLua>(ps, Dynamic(JambleLua::Function_Stop), "onRecalculateRating");
    ps->luaArray.push_back(lua);
    ps->songScore = 350;
    ps->songHits = 1;
    ps->RecalculateRating();
    EXPECT_EQ(ps->ratingString, std::optional<std::string>("?"));
    // The script still gets the new score, though it stopped the rating: the globals are passed on
    // whatever the answer is.
    EXPECT_EQ(lua->globals["score"].asInt(), 350);
}

TEST_F(PlayStateInputTest, DeathAtExactlyZeroHealth) {
    ps->health = 0.0001;
    EXPECT_FALSE(ps->doDeathCheck());
    PlayState::practiceMode = true;
    ps->health = 0;
    EXPECT_FALSE(ps->doDeathCheck());
    PlayState::practiceMode = false;
    // The counter is static and may already hold deaths, so it is compared with its value just
    // before this one.
    const int deaths = PlayState::deathCounter;
    EXPECT_TRUE(ps->doDeathCheck());
    EXPECT_TRUE(ps->isDead);
    EXPECT_TRUE(ps->boyfriend->stunned);
    EXPECT_EQ(PlayState::deathCounter, deaths + 1);
    EXPECT_FALSE(ps->doDeathCheck());  // once only
    // The death check only requests the game-over screen; it becomes the substate during the next
    // step.
    step();
    EXPECT_NE(dynamic_cast<GameOverSubstate*>(ps->subState()), nullptr);
}

TEST_F(PlayStateInputTest, HealthIsCappedOncePerFrame) {
    // Health may stand above 2 between frames, since gains are not limited where they happen. The
    // frame cuts it back.
    ps->health = 2.3;
    step();
    EXPECT_DOUBLE_EQ(ps->health, 2);
}

TEST_F(PlayStateInputTest, OneMissIsFatalOnTheHardestDifficulty) {
    PlayState::storyDifficulty = 3;
    ps->songMisses = 1;
    // The first frame takes the health away for the single miss. A second one is allowed for the
    // death check to act on it.
    step();
    EXPECT_LE(ps->health, 0);
    step();
    EXPECT_TRUE(ps->isDead);
}

// ---------------------------------------------------------------------------
// Beat and camera
// ---------------------------------------------------------------------------
TEST_F(PlayStateInputTest, BeatIsHandledOnce) {
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    // Beat and step are set together, four steps to a beat, as they would be in a running song.
    ps->curBeat = 40;
    ps->curStep = 160;
    ps->beatHit();
    ps->beatHit();
    EXPECT_EQ(lua->count("onBeatHit"), 1);
    EXPECT_EQ(ps->lastBeatHit, 40);
}

TEST_F(PlayStateInputTest, ZoomBumpEveryFourthBeatBelowTheLimit) {
    ps->camZooming = true;
    ClientPrefs::camZooms = true;
    const struct {
        int beat;
        double zoomBefore;
        bool bump;
    } cases[] = {{100, 1.05, true}, {101, 1.05, false}, {104, 1.36, false}};
    for (const auto& c : cases) {
        ps->camGame->zoom = c.zoomBefore;
        ps->curBeat = c.beat;
        ps->curStep = c.beat * 4;
        ps->beatHit();
        EXPECT_DOUBLE_EQ(ps->camGame->zoom, c.zoomBefore + (c.bump ? 0.015 : 0)) << c.beat;
    }
}

TEST_F(PlayStateInputTest, SectionTempoChangeReachesTheClock) {
    Dynamic song = PlayState::SONG;
    Dynamic sec = section(true, {});
    sec.set("changeBPM", true);
    sec.set("bpm", 150);
    // The handle shares its data with PlayState::SONG, so this adds a second section to the chart
    // being played. A section is 16 steps long, so step 16 is where it begins.
    song.get("notes").push(sec);
    ps->curStep = 16;
    ps->curBeat = 4;
    ps->beatHit();
    // One beat lasts 60000 / 150 = 400 ms, and a step is a quarter of it.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
}

TEST_F(PlayStateInputTest, SpectatorSpeedZeroNeverDances) {
    // The speed is a divisor when deciding on which beats gf dances, both on a beat and in the
    // countdown. Zero has to be ruled out before the division; reaching the end without a crash is
    // the whole result.
    ps->gfSpeed = 0;
    ps->curBeat = 50;
    ps->curStep = 200;
    ps->beatHit();  // must not divide by zero
    flx::FlxTimer timer;
    ps->countdownTick(&timer);
    SUCCEED();
}

TEST_F(PlayStateInputTest, CameraFollowsTheSectionsSide) {
    ps->moveCamera(true);
    const flx::FlxPoint dadMid = ps->dad->getMidpoint();
    // The character's own offset is added for dad but subtracted for the boyfriend, so its
    // horizontal sign is mirrored between the two sides.
    EXPECT_DOUBLE_EQ(ps->camFollow.x, dadMid.x + 150 + ps->dad->cameraPosition[0]);
    ps->moveCamera(false);
    const flx::FlxPoint bfMid = ps->boyfriend->getMidpoint();
    EXPECT_DOUBLE_EQ(ps->camFollow.x, bfMid.x - 100 - ps->boyfriend->cameraPosition[0]);
    ps->snapCamFollowToPos(12, 34);
    // Snapping moves the follow object itself at once, with no frames needed to catch up with the
    // target.
    EXPECT_DOUBLE_EQ(ps->camFollowPos->x, 12);
    EXPECT_DOUBLE_EQ(ps->camFollowPos->y, 34);
}

// ---------------------------------------------------------------------------
// Core objects taken away (a script may do that)
// ---------------------------------------------------------------------------
TEST_F(PlayStateInputTest, FramesRunWithoutTheCoreObjects) {
    liveNote(1020, 0);
    liveNote(1040, 1, false);
    // Cleared by name through the registry, the way a script would do it. The notes were placed
    // beforehand and keys are down, so the frames have hits and singing to handle with no
    // character or strum to show them.
    flx::Registry::setField(Dynamic(ps), "boyfriend", Dynamic());
    flx::Registry::setField(Dynamic(ps), "dad", Dynamic());
    flx::Registry::setField(Dynamic(ps), "gf", Dynamic());
    ps->playerStrums->members.clear();
    ps->opponentStrums->members.clear();
    press({flx::FlxKey::LEFT, flx::FlxKey::DOWN});
    for (int i = 0; i < 30; ++i) step();
    // Called directly as well, since the frames above need not reach a miss, a beat or a section
    // change by themselves.
    ps->noteMiss(2);
    ps->curBeat = 60;
    ps->curStep = 240;
    ps->beatHit();
    ps->moveCameraSection();
    ps->reloadHealthBarColors();
    SUCCEED();
}

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------
TEST_F(PlayStateInputTest, CombinedScriptAnswers) {
    struct Case {
        std::vector<Dynamic> answers;
        bool stops;
    };
    // The answers are given in script order. A 0 leaves the earlier 1 standing, while a missing
    // answer or another number such as 5 replaces it. An empty list does not stop anything.
    const Case cases[] = {
        {{}, false},
        {{Dynamic(1), Dynamic(0)}, true},  // the second has no function: Function_Continue
        {{Dynamic(1), Dynamic()}, false},  // absent replaces it
        {{Dynamic(1), Dynamic(5)}, false},
        {{Dynamic(true)}, true},
        {{Dynamic("1")}, true},
        {{Dynamic("stop")}, false},
        {{Dynamic(" 1.0x")}, true},
    };
    for (const auto& c : cases) {
        ps->luaArray.clear();
        for (const auto& a : c.answers) ps->luaArray.push_back(flx::make<RecordingLua>(ps, a));
        const Dynamic answer = ps->callOnLuas("onPause", {});
        // Compares loosely with 1: true counts as 1, and text is read as far as it is a number, so
        // " 1.0x" gives 1 and "stop" gives 0. Any other kind of value does not stop.
        const bool stops = answer.isNumber() || answer.isBool() || answer.isString()
                               ? (answer.isString() ? std::strtod(answer.str().c_str(), nullptr) == 1
                                                    : answer.asFloat() == 1)
                               : false;
        EXPECT_EQ(stops, c.stops) << c.answers.size();
    }
}

TEST_F(PlayStateInputTest, PauseCancelledByAScript) {
    ps->luaArray.push_back(flx::make<RecordingLua>(ps, Dynamic(JambleLua::Function_Stop), "onPause"));
    press({flx::FlxKey::ENTER});
    step();
    EXPECT_FALSE(ps->paused);
    ps->luaArray.clear();
    // ENTER is still down from the first attempt. Without the reset it would not count as a new
    // press, and the second pause would never be asked for.
    flx::FlxG::keys->reset();
    flx::FlxG::keys->onKeyDown(flx::FlxKey::ENTER);
    step();
    EXPECT_TRUE(ps->paused);
    // The play state must not go on updating beneath the pause screen.
    EXPECT_FALSE(ps->persistentUpdate);
}

TEST_F(PlayStateInputTest, ScriptsLeaveTheListAndGetTheirLastEvent) {
    // Shared by all three scripts, so it shows the order between them. It is declared first and
    // therefore outlives the local references to scripts that point to it.
    std::vector<std::string> log;
    auto a = flx::make<RecordingLua>(ps);
    auto b = flx::make<RecordingLua>(ps);
    auto c = flx::make<RecordingLua>(ps);
    a->scriptName = "a", b->scriptName = "b", c->scriptName = "c";
    a->log = b->log = c->log = &log;
    ps->luaArray = {a, b, c};
    b->stop();  // closes itself during the song
    ASSERT_EQ(ps->luaArray.size(), 2u);
    ps->setOnLuas("x", 1);
    EXPECT_EQ(b->globals.count("x"), 0u);
    // Drops the entry left by b stopping itself, so that only what destroy() causes is compared.
    log.clear();
    ps->destroy();
    // Each script gets onDestroy before it is stopped, and one is finished before the next begins.
    // The script that left earlier is not told again.
    EXPECT_EQ(log, (std::vector<std::string>{"a:onDestroy", "a:stop", "c:onDestroy", "c:stop"}));
    EXPECT_TRUE(ps->luaArray.empty());
}

}  // namespace
