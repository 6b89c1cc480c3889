/*
 * Runs a real game object frame by frame and checks beat counting, fades, and switching or
 * restarting states. The counting state records its step and beat hits as well as how often it is
 * built and created. Tests move Conductor::songPosition by hand, then step the game so the state
 * notices. Tempo, offset, skip flags, tweens and timers are all global, so the fixture sets or
 * clears them around each test.
 */
#include <gtest/gtest.h>

#include "app/FlxGame.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CustomFadeTransition.hpp"
#include "core/FlxG.hpp"
#include "core/MusicBeatState.hpp"
#include "core/MusicBeatSubstate.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace {

using flx::FlxTransitionableState;

struct Hits {
    std::vector<int> steps, beats;
};

class CountingState : public MusicBeatState {
public:
    // Kept apart from created because a state can be constructed and then dropped without create()
    // being called.
    static inline int constructed = 0;
    static inline int created = 0;
    Hits hits;
    CountingState() { ++constructed; }
    void create() override {
        ++created;
        MusicBeatState::create();
    }
    void stepHit() override {
        hits.steps.push_back(curStep);
        MusicBeatState::stepHit();
    }
    // Stores the step rather than the beat number, so the expected beats are multiples of 4.
    void beatHit() override { hits.beats.push_back(curStep); }
};

class OtherState : public MusicBeatState {};

class StateTest : public ::testing::Test {
protected:
    std::unique_ptr<flx::FlxGame> game;
    void SetUp() override {
        Conductor::bpmChangeMap.clear();
        Conductor::changeBPM(120);
        Conductor::songPosition = 0;
        ClientPrefs::noteOffset = 0;
        FlxTransitionableState::skipNextTransIn = FlxTransitionableState::skipNextTransOut = false;
        CountingState::constructed = CountingState::created = 0;
        flx::FlxState::registerClass<CountingState>();
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<CountingState>()); });
        // One frame brings the first state up, so tests start with it in place.
        game->step(0.016);
    }
    void TearDown() override {
        // The game goes first, while the managers its objects may use are still filled. Those are
        // global, so tweens or timers left in them would run on in the next test.
        game.reset();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        Conductor::changeBPM(100);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) game->step(dt);
    }
};

TEST(StepRule, StateAndOverlayCountDifferently) {
    Conductor::changeBPM(120);  // 125 ms a step
    Conductor::bpmChangeMap.clear();
    struct Case {
        double pos;
        int offset;
        int state, overlay;
    } cases[] = {{1000, 0, 8, 8}, {1000, 20, 7, 8}, {-1, 0, -1, -1}};
    // The state takes the note offset off first: (1000 - 20) / 125 = 7.84, so step 7. The overlay
    // ignores it and gets 8. Rounding goes down, so -1 ms is step -1 and not 0.
    for (const auto& c : cases) {
        ClientPrefs::noteOffset = c.offset;
        EXPECT_EQ(MusicBeatState::stepAt(c.pos), c.state) << c.pos;
        EXPECT_EQ(MusicBeatSubstate::stepAt(c.pos), c.overlay) << c.pos;
    }
    ClientPrefs::noteOffset = 0;
    Conductor::stepCrochet = 100;
    Conductor::bpmChangeMap = {{64, 8000, 150}};
    // From the change on, steps are counted from its own start: 64 + (8100 - 8000) / 100 = 65. At
    // exactly 8000 the state already uses the change, while the overlay still counts 8000 / 100 =
    // 80 from the song's start.
    EXPECT_EQ(MusicBeatState::stepAt(8100), 65);
    EXPECT_EQ(MusicBeatState::stepAt(8000), 64);
    EXPECT_EQ(MusicBeatSubstate::stepAt(8000), 80);
    Conductor::bpmChangeMap.clear();
    Conductor::changeBPM(100);
}

TEST_F(StateTest, StepAndBeatHitsAtMostOncePerFrame) {
    FlxTransitionableState::skipNextTransOut = true;  // no fade over the state
    auto* s = dynamic_cast<CountingState*>(flx::FlxG::state());
    ASSERT_NE(s, nullptr);
    frames(70);  // let the opening fade finish
    // Drops hits recorded while the opening fade ran.
    s->hits = {};
    // A jump from 5 to 8 gives one hit and does not make up the steps between. Going back to 6 is
    // a change and counts, the repeated 6 does not, and 0 and -1 give no hit.
    for (int step : {3, 4, 5, 8, 6, 6, 0, -1, 12}) {
        Conductor::songPosition = step * Conductor::stepCrochet;
        frames(1);
    }
    EXPECT_EQ(s->hits.steps, (std::vector<int>{3, 4, 5, 8, 6, 12}));
    EXPECT_EQ(s->hits.beats, (std::vector<int>{4, 8, 12}));
}

TEST_F(StateTest, SwitchFadesOutThenSwitches) {
    auto next = flx::make<OtherState>();
    MusicBeatState::switchState(next);
    frames(2);
    // The old state stays current until its fade has finished.
    ASSERT_NE(flx::FlxG::state(), next.get());
    auto* fade = dynamic_cast<CustomFadeTransition*>(flx::FlxG::state()->subState());
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->isTransIn);
    EXPECT_EQ(fade->transBlack->height, 1120);
    // 50 frames at 1/60 s are about 0.83 s.
    frames(50);  // past 0.7 s
    EXPECT_EQ(flx::FlxG::state(), next.get());
    // The new state opens the fade-in.
    auto* in = dynamic_cast<CustomFadeTransition*>(next->subState());
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->isTransIn);
}

TEST_F(StateTest, SkipFlagsSwitchAtOnceWithoutFades) {
    FlxTransitionableState::skipNextTransIn = FlxTransitionableState::skipNextTransOut = true;
    auto next = flx::make<OtherState>();
    MusicBeatState::switchState(next);
    frames(1);
    EXPECT_EQ(flx::FlxG::state(), next.get());
    // A further frame, in which a fade-in would have opened had it not been skipped.
    frames(1);
    EXPECT_EQ(next->subState(), nullptr);
    // The flags last for one switch and clear themselves, so later switches fade again.
    EXPECT_FALSE(FlxTransitionableState::skipNextTransIn);
    EXPECT_FALSE(FlxTransitionableState::skipNextTransOut);
}

TEST_F(StateTest, RestartBuildsTwiceAndKeepsTheSecond) {
    frames(70);
    // Kept only to compare the address later; it must not be used after the restart.
    flx::FlxState* before = flx::FlxG::state();
    const int constructedBefore = CountingState::constructed;
    MusicBeatState::resetState();
    frames(50);
    EXPECT_NE(flx::FlxG::state(), before);
    EXPECT_NE(dynamic_cast<CountingState*>(flx::FlxG::state()), nullptr);
    // The restart constructs two states but calls create() on just one of them.
    EXPECT_EQ(CountingState::constructed - constructedBefore, 2);
    EXPECT_EQ(CountingState::created, 2);  // the first state and the kept second one
}

TEST_F(StateTest, FadeInGeometry) {
    frames(1);
    auto* in = dynamic_cast<CustomFadeTransition*>(flx::FlxG::state()->subState());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->transGradient->width, 1280);
    EXPECT_EQ(in->transGradient->height, 720);
    EXPECT_EQ(in->transBlack->height, 1120);
    EXPECT_DOUBLE_EQ(in->transGradient->x, 0);
    // About 1.17 s, long enough for the fade-in to end.
    frames(70);
    EXPECT_EQ(flx::FlxG::state()->subState(), nullptr);  // closed itself
}

}  // namespace
