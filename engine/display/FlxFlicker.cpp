/*
 * Blinks an object by flipping `visible` on each timer tick, and keeps the running flickers in one
 * map keyed by the object's address. flicker() makes and binds one, tick() does the blinking and
 * ends a limited run, and stop() ends it early. Both ends set endVisibility and unbind.
 */
#include "display/FlxFlicker.hpp"

#include <map>

namespace flx {

namespace {
// The Ref here keeps a flicker alive while it runs, even when the caller drops the one it was
// given.
std::map<const FlxBasic*, Ref<FlxFlicker>>& bound() {
    static std::map<const FlxBasic*, Ref<FlxFlicker>> flickers;
    return flickers;
}
// A flicker whose timer was dropped with the others (a state switch) is over.
void prune() {
    auto& m = bound();
    for (auto it = m.begin(); it != m.end();)
        it = (!it->second->timer || it->second->timer->finished()) ? m.erase(it) : std::next(it);
}
}  // namespace

Ref<FlxFlicker> FlxFlicker::flicker(Ref<FlxBasic> object, double duration, double interval,
                                    bool endVisibility, bool forceRestart, Callback completionCallback,
                                    Callback progressCallback) {
    if (!object) return nullptr;
    prune();
    auto it = bound().find(object.get());
    if (it != bound().end()) {
        if (!forceRestart) return it->second;
        stopFlickering(object.get());
    }
    if (interval <= 0) interval = 0.04;
    auto f = make<FlxFlicker>();
    f->object = object;
    f->duration = duration;
    f->interval = interval;
    f->endVisibility = endVisibility;
    f->completionCallback = std::move(completionCallback);
    f->progressCallback = std::move(progressCallback);
    // Truncated to whole ticks. The 1e-9 guards against rounding: 0.3 / 0.1 comes out just below 3
    // and would otherwise give 2.
    int loops = duration > 0 ? static_cast<int>(duration / interval + 1e-9) : 0;
    // A duration shorter than one interval still needs one tick, as 0 loops would mean flickering
    // without end.
    if (duration > 0 && loops < 1) loops = 1;
    f->timer = make<FlxTimer>();
    // A bare pointer, since a Ref inside the timer's callback would make a cycle: flicker, timer,
    // callback, flicker.
    FlxFlicker* raw = f.get();
    f->timer->start(
        interval, [raw](FlxTimer* t) { raw->tick(t); }, loops);
    bound()[object.get()] = f;
    return f;
}

bool FlxFlicker::isFlickering(const FlxBasic* object) {
    prune();
    return bound().count(object) != 0;
}

void FlxFlicker::stopFlickering(const FlxBasic* object) {
    auto it = bound().find(object);
    if (it != bound().end()) it->second->stop();
}

void FlxFlicker::stop() {
    if (timer) timer->cancel();
    if (object) object->visible = endVisibility;
    unbind();
}

void FlxFlicker::tick(FlxTimer* t) {
    Ref<FlxFlicker> self(this);  // the callbacks may start a new flicker on the object
    object->visible = !object->visible;
    if (progressCallback) progressCallback(this);
    if (t->loops > 0 && t->loopsLeft() == 0) {
        object->visible = endVisibility;
        // Unbound before the callback, so that isFlickering() is already false there and a flicker
        // started there is a fresh one.
        unbind();
        if (completionCallback) completionCallback(this);
    }
}

void FlxFlicker::unbind() {
    if (!object) return;
    auto it = bound().find(object.get());
    // Erases only its own entry: a progressCallback may have bound a new flicker to the object by
    // now.
    if (it != bound().end() && it->second.get() == this) bound().erase(it);
}

}  // namespace flx
