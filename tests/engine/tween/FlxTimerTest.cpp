/*
 * Moves timers forward in fixed steps and checks when their callbacks fire and what the counters
 * read at that moment. A test starts a timer, which places it in a manager, and then calls update
 * on that manager to let time pass; no real clock is involved. Nearly all the tests use the static
 * global manager, so the fixture empties it around each one.
 */
#include "tween/FlxTimer.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/Registry.hpp"

using namespace flx;

namespace {

// Clearing beforehand drops timers left by other code. Clearing afterwards matters for endless
// timers, which are still in the manager when a test body ends and whose callbacks refer to local
// variables that are gone by then.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { FlxTimer::globalManager.clear(); }
    void TearDown() override { FlxTimer::globalManager.clear(); }
    // Runs `frames` separate updates of s seconds. step(0.25, 8) is therefore eight frames, not
    // one of 2 s, and the difference counts: a single long update may have to run several loops.
    static void step(double s, int frames = 1) {
        for (int i = 0; i < frames; ++i) FlxTimer::globalManager.update(s);
    }
};

}  // namespace

TEST_F(TimerTest, LoopCountsSeenInsideTheCallback) {
    std::vector<std::pair<int, int>> seen;  // (loopsLeft, elapsedLoops)
    auto t = make<FlxTimer>();
    t->start(
        0.5, [&](FlxTimer* tm) { seen.emplace_back(tm->loopsLeft(), tm->elapsedLoops()); }, 3);
    // From here on only the manager holds the timer, so this also checks that a caller need not
    // keep a reference.
    t.reset();  // the manager keeps it running
    // Three loops of 0.5 s need six of these frames; the other two show that no fourth call
    // follows. The counters are updated before the callback, so the first call already sees 2 left
    // and 1 elapsed.
    step(0.25, 8);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {0, 3}}));
    EXPECT_EQ(FlxTimer::globalManager.size(), 0);
}

TEST_F(TimerTest, EndlessTimerCountsLoopsLeftBelowZero) {
    std::vector<int> left;
    auto t = make<FlxTimer>();
    // A loop count of 0 means no end. The counter is still lowered on each fire, from 0 to -1, -2
    // and -3, so zero or less cannot be read as finished.
    t->start(
        0.1, [&](FlxTimer* tm) { left.push_back(tm->loopsLeft()); }, 0);
    step(0.1, 3);
    EXPECT_EQ(left, (std::vector<int>{-1, -2, -3}));
    EXPECT_FALSE(t->finished());
    EXPECT_EQ(FlxTimer::globalManager.size(), 1);
}

TEST_F(TimerTest, FinishedFlagAndProgress) {
    auto t = make<FlxTimer>();
    bool finishedInside = false;
    // Without a loop count the timer fires once, and it already reports itself finished inside
    // that last callback.
    t->start(1.0, [&](FlxTimer* tm) { finishedInside = tm->finished(); });
    step(0.25);
    EXPECT_DOUBLE_EQ(t->progress(), 0.25);
    EXPECT_DOUBLE_EQ(t->timeLeft(), 0.75);
    EXPECT_TRUE(t->active);
    step(0.75);
    EXPECT_TRUE(finishedInside);
    EXPECT_TRUE(t->finished());
    EXPECT_FALSE(t->active);
}

TEST_F(TimerTest, ResetFromItsOwnCallbackRestartsIt) {
    // Raises a value in steps, restarting itself until the value is reached
    // (as a fade that repeats every 0.3 s).
    double alpha = 0;
    int fires = 0;
    auto t = make<FlxTimer>();
    t->start(0.3, [&](FlxTimer* tm) {
        ++fires;
        alpha += 0.25;
        // Restarting from inside the callback has to keep the timer in the manager although its
        // only loop has just ended. The fourth call brings alpha to 1 and does not restart, so the
        // timer then leaves.
        if (alpha < 1) tm->reset(0.3);
    });
    // This lets go of the reference; it is not the timer's own reset, which the callback uses.
    t.reset();
    step(0.1, 30);
    EXPECT_EQ(fires, 4);
    EXPECT_DOUBLE_EQ(alpha, 1);
    EXPECT_EQ(FlxTimer::globalManager.size(), 0);
}

TEST_F(TimerTest, ResetWithANewTimeAndKeptLoops) {
    std::vector<int> elapsed;
    auto t = make<FlxTimer>();
    int n = 0;
    t->start(
        0.2,
        [&](FlxTimer* tm) {
            elapsed.push_back(tm->elapsedLoops());
            // The reset sets the elapsed count back to 0 and keeps the two loops, so the callback
            // runs three times in all and reads 1, then 1 again, then 2.
            if (++n == 1) tm->reset(0.5);  // counting starts afresh, loops kept
        },
        2);
    step(0.1, 2);  // first fire at 0.2
    // Only 0.4 s have passed since the reset, so the old 0.2 s interval must no longer apply.
    step(0.1, 4);
    EXPECT_EQ(elapsed, (std::vector<int>{1}));
    step(0.1);  // 0.5 after the reset
    EXPECT_EQ(elapsed, (std::vector<int>{1, 1}));
    step(0.1, 5);
    EXPECT_EQ(elapsed, (std::vector<int>{1, 1, 2}));
}

TEST_F(TimerTest, CancelAndInactive) {
    int fires = 0;
    auto t = make<FlxTimer>();
    t->start(
        0.5, [&](FlxTimer*) { ++fires; }, 0);
    step(0.4);
    t->active = false;  // paused
    // Time that passes while inactive is not counted: 0.4 s before the pause and 0.1 s after it
    // make up the 0.5 s.
    step(1.0);
    EXPECT_EQ(fires, 0);
    t->active = true;
    step(0.1);
    EXPECT_EQ(fires, 1);
    t->cancel();
    step(1.0);
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(t->finished());
    EXPECT_EQ(FlxTimer::globalManager.size(), 0);
}

TEST_F(TimerTest, LongFrameRunsEveryLoopItCovers) {
    std::vector<int> left;
    auto t = make<FlxTimer>();
    t->start(
        0.05, [&](FlxTimer* tm) { left.push_back(tm->loopsLeft()); }, 3);
    // One update of 0.1 s covers two loops of 0.05 s, and both run, each with its own count. The
    // next update has time for two more but only one is left.
    step(0.1);
    EXPECT_EQ(left, (std::vector<int>{2, 1}));
    step(0.1);
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
}

// Running every loop that fits in a frame would never end with a loop of zero length, so such a
// timer is held to one call per update.
TEST_F(TimerTest, ZeroTimeEndlessTimerFiresOncePerFrame) {
    int fires = 0;
    auto t = make<FlxTimer>();
    t->start(
        0, [&](FlxTimer*) { ++fires; }, 0);
    step(0.1, 3);
    EXPECT_EQ(fires, 3);
}

TEST_F(TimerTest, ClearDropsTimersWithoutCallbacks) {
    int fires = 0;
    auto t = make<FlxTimer>();
    t->start(0.1, [&](FlxTimer*) { ++fires; });
    FlxTimer::globalManager.clear();
    step(1.0);
    EXPECT_EQ(fires, 0);
    // The test still holds the timer, so it can see that clearing also switched it off.
    EXPECT_FALSE(t->active);
}

TEST_F(TimerTest, TimerStartedInACallbackBeginsNextFrame) {
    std::vector<int> order;
    Ref<FlxTimer> late;
    auto t = make<FlxTimer>();
    t->start(0.1, [&](FlxTimer*) {
        order.push_back(1);
        late = make<FlxTimer>();
        // The same update must not move the new timer on. If it did, its 0.1 s would be used up at
        // once and 2 would appear in the first frame.
        late->start(0.1, [&](FlxTimer*) { order.push_back(2); });
    });
    step(0.1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    step(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TimerTest, OwnManager) {
    // Declared before the timer, so it is destroyed after it.
    FlxTimerManager mine;
    int fires = 0;
    auto t = make<FlxTimer>(&mine);
    t->start(0.1, [&](FlxTimer*) { ++fires; });
    step(0.2);
    EXPECT_EQ(fires, 0);
    mine.update(0.1);
    EXPECT_EQ(fires, 1);
}

TEST_F(TimerTest, CountsReachableByName) {
    auto t = make<FlxTimer>();
    // A null callback is accepted and the loops are still counted.
    t->start(0.5, nullptr, 3);
    step(0.5);
    Dynamic d(static_cast<Object*>(t.get()));
    EXPECT_EQ(Registry::getProperty(d, "loopsLeft").asInt(), 2);
    EXPECT_EQ(Registry::getProperty(d, "elapsedLoops").asInt(), 1);
    // Writing by name has to reach the real member, not a copy held by the wrapper.
    Registry::setProperty(d, "active", Dynamic(false));
    EXPECT_FALSE(t->active);
}
