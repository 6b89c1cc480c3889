#pragma once
// Timers: a callback after a time, once, a number of times or forever, run by a
// manager that the frame loop advances once per frame.
//
//   make<FlxTimer>()->start(0.5, [](FlxTimer* t) { ... t->loopsLeft() ... }, 3);
//
// A timer in a manager is held by it until it finishes or is cancelled, so the
// caller need not keep a reference.
#include <functional>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class FlxTimer;
using TimerCallback = std::function<void(FlxTimer*)>;

class FlxTimerManager {
public:
    FlxTimerManager();
    ~FlxTimerManager();
    FlxTimerManager(const FlxTimerManager&) = delete;
    FlxTimerManager& operator=(const FlxTimerManager&) = delete;

    // Advances every active timer and runs the callback of each loop that ended.
    // Timers started during this call begin counting on the next one.
    void update(double elapsed);
    // Drops every timer without running any callback.
    void clear();
    int size() const;

    void add(const Ref<FlxTimer>& timer);
    void remove(FlxTimer* timer);

private:
    void compact();

    std::vector<Ref<FlxTimer>> timers_;
    int passes_ = 0;
};

class FlxTimer : public Object {
public:
    static FlxTimerManager globalManager;

    // A timer of the given manager (null = the global one).
    explicit FlxTimer(FlxTimerManager* manager = nullptr);
    ~FlxTimer() override;

    // Starts (or restarts) counting: `onComplete` runs after every `time`
    // seconds, `loops` times (0 = without end). Returns the timer.
    FlxTimer& start(double time = 1, TimerCallback onComplete = nullptr, int loops = 1);
    // Starts over with a new time (a negative time keeps the current one);
    // callback and loops stay. Allowed from the timer's own callback.
    FlxTimer& reset(double newTime = -1);
    // Stops the timer for good: it leaves its manager and no callback runs.
    void cancel();
    // cancel() and let go of the callback.
    void destroy();

    double time = 0;      // seconds per loop
    int loops = 1;        // 0 = without end
    bool active = false;  // false while paused (or not started)
    TimerCallback onComplete;

    bool finished() const { return finished_; }
    // Seconds into the current loop, and left of it.
    double elapsedTime() const { return counter_; }
    double timeLeft() const { return time - counter_; }
    // Fraction of the current loop done, 0..1.
    double progress() const { return time > 0 ? counter_ / time : 0; }
    int elapsedLoops() const { return loopsDone_; }
    // loops - elapsedLoops: 0 after the last loop; negative for endless timers.
    int loopsLeft() const { return loops - loopsDone_; }

private:
    friend class FlxTimerManager;
    void update(double elapsed);

    FlxTimerManager* owner_;  // the manager it runs in when started
    bool inManager_ = false;
    double counter_ = 0;
    int loopsDone_ = 0;
    bool finished_ = false;
    unsigned starts_ = 0;  // bumped by start(), to notice a restart from the callback
};

}  // namespace flx
