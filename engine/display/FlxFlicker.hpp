#pragma once
// Blinks an object by toggling `visible` every interval for a duration, then
// leaves it with endVisibility. One flicker per object at a time; it runs on
// the global timers (FlxTimer::globalManager).
#include <functional>

#include "display/FlxBasic.hpp"
#include "tween/FlxTimer.hpp"

namespace flx {

class FlxFlicker : public Object {
public:
    using Callback = std::function<void(FlxFlicker*)>;

    // A duration of 0 or less flickers until stopped. With a flicker already
    // running on the object, forceRestart stops it (no callback) and starts
    // anew; otherwise the running one is returned.
    static Ref<FlxFlicker> flicker(Ref<FlxBasic> object, double duration = 1, double interval = 0.04,
                                   bool endVisibility = true, bool forceRestart = true,
                                   Callback completionCallback = {}, Callback progressCallback = {});
    static bool isFlickering(const FlxBasic* object);
    // Ends it now with endVisibility, without the completion callback.
    static void stopFlickering(const FlxBasic* object);

    Ref<FlxBasic> object;
    double duration = 0;
    double interval = 0;
    bool endVisibility = true;
    Ref<FlxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;

    void stop();

private:
    void tick(FlxTimer* t);
    void unbind();
};

}  // namespace flx
