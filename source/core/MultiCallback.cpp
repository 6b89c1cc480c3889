/*
 * Hands out one-shot callbacks and runs a final one when none is outstanding. Each add() raises
 * the count and leaves a marker in the unfired map; firing moves the id to the fired list and
 * lowers the count.
 */
#include "core/MultiCallback.hpp"

#include "core/Registry.hpp"
#include "core/Trace.hpp"

MultiCallback::MultiCallback(std::function<void()> callback_, std::optional<std::string> logId_)
    : callback(std::move(callback_)), logId(std::move(logId_)) {}

std::function<void()> MultiCallback::add(const std::string& id) {
    // The running number keeps equal names apart: adding "a" twice gives "0:a" and "1:a".
    const std::string fullId = std::to_string(length) + ":" + id;
    ++length;
    ++numRemaining;
    // The callback may outlive the caller's reference, so it keeps this alive.
    flx::Ref<MultiCallback> self(this);
    std::function<void()> func = [self, fullId] {
        auto it = self->unfired.find(fullId);
        if (it == self->unfired.end()) {
            self->log("already fired " + fullId);
            return;
        }
        // Taken out before the final callback runs, so firing the same one again from there only
        // logs.
        self->unfired.erase(it);
        self->fired.push_back(fullId);
        --self->numRemaining;
        self->log("fired " + fullId + ", " + std::to_string(self->numRemaining) + " remaining");
        // Add every callback before firing the first: one added and fired alone already brings the
        // count to zero.
        if (self->numRemaining == 0) {
            self->log("all callbacks fired");
            if (self->callback) self->callback();
        }
    };
    // The map holds a plain marker: a copy of func would hold `self` and keep
    // the joiner alive for ever.
    unfired[fullId] = [] {};
    return func;
}

void MultiCallback::log(const std::string& msg) const {
    if (logId) FLX_TRACE(*logId << ": " << msg);
}

// Ids come in text order, not in order of adding: "10:x" precedes "2:x".
std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> out;
    for (const auto& [id, fn] : unfired) out.push_back(id);
    return out;
}

FLX_CLASS(MultiCallback, flx::Object) {
    field("logId", &MultiCallback::logId);
    field("length", &MultiCallback::length);
    field("numRemaining", &MultiCallback::numRemaining);
    field("fired", &MultiCallback::fired);
    // The script version ignores its call arguments and returns null.
    method("add",
           [](MultiCallback& m, const std::string& id) {
               auto fn = m.add(id);
               return flx::Dynamic::function([fn](const std::vector<flx::Dynamic>&) {
                   fn();
                   return flx::Dynamic();
               });
           },
           {"untitled"});
    method("getFired", &MultiCallback::getFired);
    method("getUnfired", &MultiCallback::getUnfired);
}
