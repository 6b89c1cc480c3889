#include "tween/FlxTimer.hpp"

#include <algorithm>
#include <cmath>

#include "core/Registry.hpp"

namespace flx {

namespace {
constexpr int MAX_LOOPS_PER_UPDATE = 1000;
}  // namespace

FlxTimerManager FlxTimer::globalManager;

// --- manager ----------------------------------------------------------------

FlxTimerManager::FlxTimerManager() = default;

FlxTimerManager::~FlxTimerManager() {
    for (auto& t : timers_)
        if (t) t->inManager_ = false;
}

void FlxTimerManager::add(const Ref<FlxTimer>& timer) {
    if (!timer || timer->inManager_) return;
    timer->inManager_ = true;
    timer->owner_ = this;
    timers_.push_back(timer);
}

void FlxTimerManager::remove(FlxTimer* timer) {
    if (!timer || !timer->inManager_ || timer->owner_ != this) return;
    Ref<FlxTimer> keep(timer);
    timer->inManager_ = false;
    for (auto& t : timers_)
        if (t.get() == timer) t = nullptr;
    compact();
}

void FlxTimerManager::compact() {
    if (passes_ > 0) return;
    timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
}

int FlxTimerManager::size() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t != nullptr; }));
}

void FlxTimerManager::clear() {
    std::vector<Ref<FlxTimer>> old;
    old.swap(timers_);
    for (auto& t : old) {
        if (!t) continue;
        t->inManager_ = false;
        t->destroy();
    }
}

void FlxTimerManager::update(double elapsed) {
    ++passes_;
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n && i < timers_.size(); ++i) {
        Ref<FlxTimer> t = timers_[i];
        if (t && t->active && !t->finished_) t->update(elapsed);
    }
    --passes_;
    compact();
}

// --- timer ----------------------------------------------------------------------

FlxTimer::FlxTimer(FlxTimerManager* manager) : owner_(manager ? manager : &globalManager) {}

FlxTimer::~FlxTimer() = default;

FlxTimer& FlxTimer::start(double time_, TimerCallback callback, int loops_) {
    time = std::abs(time_);
    loops = std::abs(loops_);
    onComplete = std::move(callback);
    counter_ = 0;
    loopsDone_ = 0;
    finished_ = false;
    active = true;
    ++starts_;
    if (!inManager_) owner_->add(Ref<FlxTimer>(this));
    return *this;
}

FlxTimer& FlxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    // start() takes the callback by value: hand it a copy, as this may run
    // inside that very callback.
    TimerCallback cb = onComplete;
    return start(newTime, std::move(cb), loops);
}

void FlxTimer::cancel() {
    finished_ = true;
    active = false;
    if (inManager_) owner_->remove(this);
}

void FlxTimer::destroy() {
    cancel();
    onComplete = nullptr;
}

void FlxTimer::update(double elapsed) {
    Ref<FlxTimer> self(this);  // the callback may drop every other reference
    counter_ += elapsed;
    // Each loop that ended runs the callback once, seeing that loop's counts;
    // a time too short to matter (1e-300 s) still ends a bounded number of
    // loops per frame, and the time it would owe is dropped.
    int ran = 0;
    while (active && !finished_ && counter_ >= time) {
        if (++ran > MAX_LOOPS_PER_UPDATE) {
            counter_ = 0;
            break;
        }
        counter_ = time > 0 ? counter_ - time : 0;
        ++loopsDone_;
        if (loops > 0 && loopsDone_ >= loops) {
            finished_ = true;
            active = false;
            if (inManager_) owner_->remove(this);
        }
        const unsigned run = starts_;
        if (onComplete) {
            auto cb = onComplete;
            cb(this);
        }
        if (run != starts_) break;  // started over from the callback: counting begins afresh
        if (time <= 0) break;       // a zero-time timer fires once per frame
    }
}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxTimer, void) {
    alias("flixel.util.FlxTimer");
    field("time", &FlxTimer::time);
    field("loops", &FlxTimer::loops);
    field("active", &FlxTimer::active);
    field("finished", &FlxTimer::finished);
    field("elapsedTime", &FlxTimer::elapsedTime);
    field("timeLeft", &FlxTimer::timeLeft);
    field("progress", &FlxTimer::progress);
    field("elapsedLoops", &FlxTimer::elapsedLoops);
    field("loopsLeft", &FlxTimer::loopsLeft);
    method("reset", [](FlxTimer& t, double newTime) { return Ref<FlxTimer>(&t.reset(newTime)); },
           {Dynamic(-1)});
    method("cancel", &FlxTimer::cancel);
    method("destroy", &FlxTimer::destroy);
    constructor<>();
}

}  // namespace flx
