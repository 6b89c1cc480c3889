/*
 * Creates tweens and advances them frame by frame. The factory functions build one of three
 * private kinds and hand it to the global manager, whose update() moves each active tween's clock,
 * has it apply its eased fraction through the virtual apply(), and then completes the finished
 * ones in a second pass. A tween's manager_ pointer marks its membership and is cleared before the
 * tween is destroyed, which keeps remove() and destroy() from calling each other endlessly.
 * Callbacks may cancel or restart tweens during a pass, so removed slots are only set to null
 * until the pass ends.
 */
#include "tween/FlxTween.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Dynamic.hpp"
#include "core/Registry.hpp"

namespace flx {

FlxTweenManager FlxTween::globalManager;

// --- manager ----------------------------------------------------------------

FlxTweenManager::FlxTweenManager() = default;

FlxTweenManager::~FlxTweenManager() {
    // A tween can outlive its manager through outside references; clearing the pointer keeps a
    // later cancel() or start() from reaching a dead manager.
    for (auto& t : tweens_)
        if (t) t->manager_ = nullptr;
}

void FlxTweenManager::add(const Ref<FlxTween>& tween) {
    // Adding a tween twice to the same manager does nothing, so it keeps a single slot and
    // advances once per frame.
    if (!tween || tween->manager_ == this) return;
    if (tween->manager_) tween->manager_->remove(tween.get());
    tween->manager_ = this;
    tweens_.push_back(tween);
}

void FlxTweenManager::remove(FlxTween* tween) {
    if (!tween || tween->manager_ != this) return;
    Ref<FlxTween> keep(tween);  // the slot may hold the last reference
    // Must come before destroy(), which would otherwise call remove() again.
    tween->manager_ = nullptr;
    for (auto& t : tweens_)
        if (t.get() == tween) t = nullptr;
    compact();
    tween->destroy();
}

void FlxTweenManager::compact() {
    if (passes_ > 0) return;  // slots stay put while update() walks them
    tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), nullptr), tweens_.end());
}

int FlxTweenManager::size() const {
    // Slots emptied during a pass are still in the vector, so its own size could be too high.
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t != nullptr; }));
}

void FlxTweenManager::clear() {
    std::vector<Ref<FlxTween>> old;
    // Empties the list before anything is destroyed, so code that runs as targets and callbacks
    // are released sees an empty manager.
    old.swap(tweens_);
    for (auto& t : old) {
        if (!t) continue;
        t->manager_ = nullptr;
        t->destroy();
    }
}

void FlxTweenManager::update(double elapsed) {
    // A counter rather than a flag: if a callback calls update() again, slots stay in place until
    // the outermost pass ends.
    ++passes_;
    const std::size_t n = tweens_.size();
    std::vector<Ref<FlxTween>> done;
    // n leaves out tweens added during this pass; the second bound ends the loop if a callback
    // calls clear().
    for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // Holds its own reference, as a callback may null the slot or make the vector reallocate.
        Ref<FlxTween> t = tweens_[i];
        if (!t || !t->active) continue;
        t->update(elapsed);
        if (t->finished_ && t->manager_ == this) done.push_back(t);
    }
    // Completion waits until every tween has moved, so onComplete sees this frame's values. The
    // state is checked again because an earlier callback may have cancelled or restarted a later
    // tween.
    for (auto& t : done)
        if (t->manager_ == this && t->finished_) t->finish();
    --passes_;
    compact();
}

// --- tween --------------------------------------------------------------------

FlxTween::FlxTween(double duration_, TweenOptions o)
    : duration(duration_),
      ease(o.ease),
      startDelay(std::max(0.0, o.startDelay)),
      loopDelay(std::max(0.0, o.loopDelay)),
      onStart(std::move(o.onStart)),
      onUpdate(std::move(o.onUpdate)),
      onComplete(std::move(o.onComplete)),
      type_(o.type ? o.type : FlxTweenType::ONESHOT),
      backward_((o.type & FlxTweenType::BACKWARD) != 0) {}

FlxTween::~FlxTween() = default;

double FlxTween::percent() const {
    // The first run waits startDelay, later ones loopDelay. With a delay of 0.5 and a duration of
    // 2, 1.5 seconds on the clock is 0.5; during the delay the clamp gives 0.
    double delay = executions_ > 0 ? loopDelay : startDelay;
    if (duration <= 0) return finished_ ? 1 : 0;
    return std::clamp((secondsSinceStart_ - delay) / duration, 0.0, 1.0);
}

void FlxTween::update(double elapsed) {
    Ref<FlxTween> self(this);  // a callback may drop the last outside reference
    secondsSinceStart_ += elapsed;
    const double delay = executions_ > 0 ? loopDelay : startDelay;
    if (secondsSinceStart_ < delay) return;
    if (!begun_) {
        // start() and looping leave begun_ set, so later runs reuse the start values read here.
        begun_ = true;
        begin();
    }
    if (!running_) {
        running_ = true;
        if (onStart) {
            // Runs a copy, since cancelling from inside the callback clears onStart while it is
            // still executing.
            auto cb = onStart;
            cb(this);
            if (manager_ == nullptr && !active) return;  // cancelled from its own callback
        }
    }
    // A duration of zero or less ends on the first update after the delay.
    double t = duration > 0 ? (secondsSinceStart_ - delay) / duration : 1;
    if (t >= 1) {
        // Only marks the end; the manager calls finish() later. The curve is skipped here, so the
        // last value is exact whatever the ease would return.
        finished_ = true;
        scale_ = backward_ ? 0 : 1;
    } else {
        scale_ = ease ? ease(t) : t;
        // Mirrors the eased value, not the time: quadIn at t = 0.5 gives 0.25, which becomes 0.75.
        if (backward_) scale_ = 1 - scale_;
    }
    apply(scale_);
    if (onUpdate) {
        auto cb = onUpdate;
        cb(this);
    }
}

void FlxTween::finish() {
    Ref<FlxTween> self(this);
    // Counted before the callback, so onComplete sees the run that just ended included.
    ++executions_;
    if (onComplete) {
        auto cb = onComplete;
        cb(this);
    }
    // The callback may have cancelled the tween or started it over.
    if (manager_ == nullptr || !finished_) return;
    // A type of BACKWARD alone leaves 0 here and is removed at the end like a one-shot.
    const int base = type_ & ~FlxTweenType::BACKWARD;
    if (base == FlxTweenType::LOOPING || base == FlxTweenType::PINGPONG) {
        // executions_ already includes this run, so the first run is the one where it equals 1.
        const double delay = executions_ > 1 ? loopDelay : startDelay;
        double over = secondsSinceStart_ - delay - duration;
        // Keeps less than one duration: with duration 1 and no delays, a clock at 3.2 leaves 0.2.
        // The skipped runs are not counted, and PINGPONG still turns round just once.
        over = duration > 0 ? std::fmod(std::max(0.0, over), duration) : 0;
        secondsSinceStart_ = over;  // the next run waits loopDelay, then carries the extra time
        if (base == FlxTweenType::PINGPONG) backward_ = !backward_;
        finished_ = false;
        running_ = false;
        return;
    }
    running_ = false;
    if (base == FlxTweenType::PERSIST) {
        // Stays in the manager with finished_ set, so start() can revive it without adding it
        // again.
        active = false;
        return;
    }
    manager_->remove(this);
}

FlxTween& FlxTween::start() {
    secondsSinceStart_ = 0;
    finished_ = false;
    running_ = false;
    active = true;
    // PINGPONG flips backward_ after each run, so the direction is taken from the type again.
    backward_ = (type_ & FlxTweenType::BACKWARD) != 0;
    if (!manager_) globalManager.add(Ref<FlxTween>(this));
    return *this;
}

void FlxTween::cancel() {
    // Cleared even without a manager; update() looks at both after onStart to notice a cancel.
    active = false;
    if (manager_) manager_->remove(this);
}

void FlxTween::destroy() {
    active = false;
    if (manager_) {
        manager_->remove(this);  // comes back here without a manager
        // The nested call has released everything, and remove() may have dropped the last
        // reference, so no member may be touched from here on.
        return;
    }
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    dropTarget();
}

// --- kinds ----------------------------------------------------------------------

namespace {

// Moves a list of properties, each from the value its getter returned in begin() to its own end
// value.
class VarTween final : public FlxTween {
public:
    VarTween(Ref<Object> target, std::vector<TweenProperty> props, double d, TweenOptions o)
        : FlxTween(d, std::move(o)), target_(std::move(target)), props_(std::move(props)) {}

protected:
    void begin() override {
        starts_.clear();
        for (auto& p : props_) starts_.push_back(p.get());
    }
    void apply(double s) override {
        // Going from 10 to 20, s = 0.25 sets 12.5; an overshooting s = 1.1 sets 21.
        for (std::size_t i = 0; i < props_.size() && i < starts_.size(); ++i)
            props_[i].set(starts_[i] + (props_[i].end - starts_[i]) * s);
    }
    void dropTarget() override {
        // The setters made by FlxTween::tween() hold a raw pointer to the target, so they go
        // before the reference that keeps it alive.
        props_.clear();
        target_.reset();
    }

private:
    Ref<Object> target_;  // keeps the object alive while the setters reach it
    std::vector<TweenProperty> props_;
    std::vector<double> starts_;
};

// Both ends are fixed at creation, so there is nothing to read in begin().
class NumTween final : public FlxTween {
public:
    NumTween(double from, double to, double d, TweenOptions o, std::function<void(double)> fn)
        : FlxTween(d, std::move(o)), from_(from), to_(to), fn_(std::move(fn)) {}

protected:
    void apply(double s) override {
        // Without a function the tween still runs its time and callbacks; calling an empty
        // std::function would throw.
        if (fn_) fn_(from_ + (to_ - from_) * s);
    }
    void dropTarget() override { fn_ = nullptr; }

private:
    double from_, to_;
    std::function<void(double)> fn_;
};

FlxColor interpolateColor(FlxColor a, FlxColor b, double s) {
    FlxColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // The clamp keeps an overshooting ease from spilling into the next channel: 0 to 255 at s
        // = 1.1 gives 280, cut to 255, while s = 0.5 gives 127.
        double c = std::clamp(std::trunc((cb - ca) * s + ca), 0.0, 255.0);
        out |= static_cast<FlxColor>(c) << shift;
    }
    return out;
}

class ColorTween final : public FlxTween {
public:
    ColorTween(Ref<Object> target, FlxColor from, FlxColor to, double d, TweenOptions o)
        : FlxTween(d, std::move(o)), target_(std::move(target)), from_(from), to_(to) {
        if (target_) {
            Dynamic t(target_.get());
            // Looked up once, at creation: a property that is not a number then is left alone for
            // the whole tween.
            hasColor_ = Registry::getProperty(t, "color").isNumber();
            hasAlpha_ = Registry::getProperty(t, "alpha").isNumber();
        }
    }

protected:
    void apply(double s) override {
        const FlxColor current = interpolateColor(from_, to_, s);
        if (!target_ || !hasColor_) return;
        Dynamic t(target_.get());
        // The signed cast keeps the same 32 bits, so opaque black 0xFF000000 is stored as
        // -16777216.
        Registry::setProperty(t, "color", Dynamic(static_cast<std::int32_t>(current)));
        // Scales the top byte to 0..1: 128 becomes about 0.502.
        if (hasAlpha_) Registry::setProperty(t, "alpha", Dynamic(((current >> 24) & 0xFF) / 255.0));
    }
    void dropTarget() override { target_.reset(); }

private:
    Ref<Object> target_;
    FlxColor from_, to_;
    bool hasColor_ = false;
    bool hasAlpha_ = false;
};

// The manager's reference keeps the tween running even if the caller ignores the returned one.
Ref<FlxTween> launch(Ref<FlxTween> t) {
    FlxTween::globalManager.add(t);
    return t;
}

}  // namespace

Ref<FlxTween> FlxTween::tween(const Ref<Object>& target,
                              const std::vector<std::pair<std::string, double>>& values, double duration,
                              TweenOptions options) {
    if (!target) throw std::runtime_error("FlxTween: cannot tween a null object");
    std::vector<TweenProperty> props;
    Object* obj = target.get();
    // All names are checked before the tween exists, so a throw leaves nothing running. The value
    // read here only serves the check; begin() reads the start value later.
    for (const auto& [name, end] : values) {
        Dynamic now = Registry::getProperty(Dynamic(obj), name);
        if (now.isNull())
            throw std::runtime_error("FlxTween: the object does not have the property \"" + name + "\"");
        if (!now.isNumber())
            throw std::runtime_error("FlxTween: the property \"" + name + "\" is not numeric");
        props.push_back({[obj, name] { return Registry::getProperty(Dynamic(obj), name).asFloat(); },
                         [obj, name](double v) { Registry::setProperty(Dynamic(obj), name, Dynamic(v)); },
                         end});
    }
    return launch(Ref<FlxTween>(
        Ref<VarTween>::adopt(new VarTween(target, std::move(props), duration, std::move(options)))));
}

// With no target held, whatever the getters and setters reach has to be kept alive by them or by
// the caller.
Ref<FlxTween> FlxTween::tween(std::vector<TweenProperty> properties, double duration, TweenOptions options) {
    return launch(Ref<FlxTween>(
        Ref<VarTween>::adopt(new VarTween(nullptr, std::move(properties), duration, std::move(options)))));
}

Ref<FlxTween> FlxTween::num(double from, double to, double duration, TweenOptions options,
                            std::function<void(double)> fn) {
    return launch(Ref<FlxTween>(
        Ref<NumTween>::adopt(new NumTween(from, to, duration, std::move(options), std::move(fn)))));
}

// A null target is accepted, unlike in tween(): time and callbacks run but no colour is set.
Ref<FlxTween> FlxTween::color(const Ref<Object>& target, double duration, FlxColor from, FlxColor to,
                              TweenOptions options) {
    return launch(Ref<FlxTween>(
        Ref<ColorTween>::adopt(new ColorTween(target, from, to, duration, std::move(options)))));
}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxTween, void) {
    alias("flixel.tweens.FlxTween");
    field("active", &FlxTween::active);
    field("duration", &FlxTween::duration);
    field("startDelay", &FlxTween::startDelay);
    field("loopDelay", &FlxTween::loopDelay);
    field("type", &FlxTween::type);
    field("finished", &FlxTween::finished);
    field("backward", &FlxTween::backward);
    field("executions", &FlxTween::executions);
    field("scale", &FlxTween::scale);
    field("percent", &FlxTween::percent);
    // start() returns a plain reference, so it is wrapped in a Ref for the caller to hold.
    method("start", [](FlxTween& t) { return Ref<FlxTween>(&t.start()); });
    method("cancel", &FlxTween::cancel);
    method("destroy", &FlxTween::destroy);
}

}  // namespace flx
