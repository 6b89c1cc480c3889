#pragma once
// Tweens: numbers driven from a start to an end value over a duration, along an
// easing curve, by a manager that the frame loop advances once per frame.
//
//   FlxTween::tween(sprite, {{"alpha", 1}, {"scale.x", 2}}, 0.5,
//                   {.ease = FlxEase::circOut, .onComplete = [](FlxTween*) { ... }});
//
// Properties are reached by name through the registry (dotted names walk into
// nested values). Start values are read when the tween starts running (after
// its start delay). A finished one-shot tween, and a cancelled one, is removed
// from its manager and lets go of its target and callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"
#include "tween/FlxEase.hpp"

namespace flx {

class FlxTween;

// How a tween carries on after reaching its end. BACKWARD can be added to any
// of the others (runs from the end values to the start values).
namespace FlxTweenType {
inline constexpr int PERSIST = 1;   // stays in the manager, inactive, until start() again
inline constexpr int LOOPING = 2;   // starts over
inline constexpr int PINGPONG = 4;  // runs back and forth
inline constexpr int ONESHOT = 8;   // removed when done
inline constexpr int BACKWARD = 16;
}  // namespace FlxTweenType

using TweenCallback = std::function<void(FlxTween*)>;

struct TweenOptions {
    int type = FlxTweenType::ONESHOT;
    EaseFunction ease = nullptr;         // null = linear
    double startDelay = 0;               // seconds before the first run
    double loopDelay = 0;                // seconds before each further run (LOOPING, PINGPONG)
    TweenCallback onStart = nullptr;     // each time a run begins
    TweenCallback onUpdate = nullptr;    // after the values were set, every frame of a run
    TweenCallback onComplete = nullptr;  // each time a run ends
};

// One tweened number for the getter/setter form.
struct TweenProperty {
    std::function<double()> get;
    std::function<void(double)> set;
    double end = 0;
};

class FlxTweenManager {
public:
    FlxTweenManager();
    ~FlxTweenManager();
    FlxTweenManager(const FlxTweenManager&) = delete;
    FlxTweenManager& operator=(const FlxTweenManager&) = delete;

    // Advances every active tween, then completes the ones that reached their
    // end. Tweens started during this call begin on the next one.
    void update(double elapsed);
    // Drops every tween without running any callback.
    void clear();
    // Tweens in the manager (running, delayed or inactive).
    int size() const;

    void add(const Ref<FlxTween>& tween);
    // Takes the tween out and destroys it (no callback).
    void remove(FlxTween* tween);

private:
    void compact();

    std::vector<Ref<FlxTween>> tweens_;
    int passes_ = 0;  // > 0 while update() runs
};

class FlxTween : public Object {
public:
    static FlxTweenManager globalManager;

    // Tweens named numeric properties of an object reachable by name. Throws
    // std::runtime_error when a name is missing or not a number.
    static Ref<FlxTween> tween(const Ref<Object>& target,
                               const std::vector<std::pair<std::string, double>>& values, double duration,
                               TweenOptions options = {});
    // The same over explicit getter/setter pairs.
    static Ref<FlxTween> tween(std::vector<TweenProperty> properties, double duration,
                               TweenOptions options = {});
    // Calls fn with a number going from `from` to `to`.
    static Ref<FlxTween> num(double from, double to, double duration, TweenOptions options,
                             std::function<void(double)> fn);
    // Takes an object's "color" (0xAARRGGBB) from one colour to another, channel
    // by channel, and its "alpha" along with the colour's alpha when it has one.
    // An object without a colour changes nothing (the tween still runs).
    static Ref<FlxTween> color(const Ref<Object>& target, double duration, FlxColor from, FlxColor to,
                               TweenOptions options = {});

    ~FlxTween() override;

    bool active = true;  // false freezes the tween where it is
    double duration = 0;
    EaseFunction ease = nullptr;
    double startDelay = 0;
    double loopDelay = 0;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;

    int type() const { return type_; }
    bool finished() const { return finished_; }
    bool backward() const { return backward_; }
    // Runs completed so far.
    int executions() const { return executions_; }
    // The eased fraction of the current run (0..1, beyond for overshooting eases).
    double scale() const { return scale_; }
    // The linear progress of the current run, 0..1.
    double percent() const;
    FlxTweenManager* manager() const { return manager_; }

    // Starts over from the beginning (after the start delay), e.g. a PERSIST
    // tween; adds it back to the global manager when it had left it.
    FlxTween& start();
    // Stops and removes the tween; no callback runs.
    void cancel();
    // cancel() and let go of the target and callbacks.
    virtual void destroy();

protected:
    FlxTween(double duration, TweenOptions options);
    // Reads the start values (once, when the first run begins).
    virtual void begin() {}
    // Sets the values for the eased fraction s.
    virtual void apply(double s) = 0;
    virtual void dropTarget() {}

private:
    friend class FlxTweenManager;
    void update(double elapsed);
    void finish();

    int type_ = FlxTweenType::ONESHOT;
    FlxTweenManager* manager_ = nullptr;
    double secondsSinceStart_ = 0;
    double scale_ = 0;
    int executions_ = 0;
    bool backward_ = false;
    bool running_ = false;
    bool begun_ = false;
    bool finished_ = false;
};

}  // namespace flx
