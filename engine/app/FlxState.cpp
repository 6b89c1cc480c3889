/*
 * Runs a state together with the chain of sub-states over it, and knows how to make a fresh copy
 * of a state for a restart. Open and close requests are only stored; tryUpdate applies them
 * through resetSubState between the state's own update and the sub-state's. Since a sub-state is
 * itself a state, updating, drawing and destroying recurse down the chain. Copies come from a
 * table of factories keyed by exact class, with the class registry as the second source.
 */
#include "app/FlxState.hpp"

#include <unordered_map>

#include "app/FlxSubState.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "input/InputFrontEnd.hpp"

namespace flx {
namespace {
std::unordered_map<std::type_index, FlxState::Factory>& factories() {
    // Made on first use, so classes can register from static initialisers in other source files.
    static std::unordered_map<std::type_index, FlxState::Factory> table;
    return table;
}
}  // namespace

FlxState::FlxState(int maxSize) : FlxGroup(maxSize) {}
FlxState::~FlxState() = default;

void FlxState::create() {}

void FlxState::openSubState(Ref<FlxSubState> subState) {
    requestSubStateReset_ = true;
    requestedSubState_ = std::move(subState);
}

void FlxState::closeSubState() {
    requestSubStateReset_ = true;
    requestedSubState_ = nullptr;
}

void FlxState::resetSubState() {
    // Cleared before any callback runs, so a request made in the new sub-state's create() or
    // openCallback stays pending for the next reset.
    requestSubStateReset_ = false;
    if (subState_) {
        Ref<FlxSubState> old = std::move(subState_);
        if (old->closeCallback) {
            // Called through a copy, so the callback may replace or clear closeCallback while it
            // is running.
            auto cb = old->closeCallback;
            cb();
        }
        if (destroySubStates) old->destroy();
        old->parent_ = nullptr;
    }
    subState_ = std::move(requestedSubState_);
    requestedSubState_ = nullptr;
    if (subState_) {
        Ref<FlxSubState> sub = subState_;
        // Keys that opened the sub-state must not act in it on the same frame.
        if (!persistentUpdate && FlxG::inputs) FlxG::inputs->reset();
        // Set before create(), so that a close() called from there already finds its parent.
        sub->parent_ = this;
        // A sub-state kept alive with destroySubStates off can be opened again: create() is then
        // skipped, but openCallback runs on each opening.
        if (!sub->created_) {
            sub->created_ = true;
            sub->create();
        }
        if (sub->openCallback) {
            auto cb = sub->openCallback;
            cb();
        }
    }
}

bool FlxState::switchTo(FlxState*) {
    return true;
}

void FlxState::onFocus() {}
void FlxState::onFocusLost() {}

FlxColor FlxState::bgColor() const {
    return FlxG::cameras ? FlxG::cameras->bgColor() : bgColor_;
}

void FlxState::setBgColor(FlxColor color) {
    bgColor_ = color;
    if (FlxG::cameras) FlxG::cameras->setBgColor(color);
}

void FlxState::tryUpdate(double elapsed) {
    // Holds a reference for the whole call, in case the update drops the last other one.
    Ref<FlxState> self(this);
    if (persistentUpdate || !subState_) update(elapsed);
    // A sub-state opened in the update above gets its first update in this same call. One that
    // asks to close during its own update stays open until the next call.
    if (requestSubStateReset_) resetSubState();
    if (subState_) {
        Ref<FlxSubState> sub = subState_;
        sub->tryUpdate(elapsed);
    }
}

void FlxState::draw() {
    if (persistentDraw || !subState_) FlxGroup::draw();
    if (subState_) {
        Ref<FlxSubState> sub = subState_;
        sub->draw();
    }
}

// Destroys the open sub-state whatever destroySubStates says, and without its closeCallback. A
// sub-state requested but not yet opened is just let go.
void FlxState::destroy() {
    if (subState_) {
        Ref<FlxSubState> sub = std::move(subState_);
        sub->destroy();
        sub->parent_ = nullptr;
    }
    requestedSubState_ = nullptr;
    requestSubStateReset_ = false;
    FlxGroup::destroy();
}

Ref<FlxState> FlxState::newInstance() const {
    // The dynamic type, so calling this through a base pointer still finds the derived class's
    // factory.
    const std::type_index type = typeid(*this);
    auto& table = factories();
    if (auto it = table.find(type); it != table.end()) return it->second();
    // Classes reachable by name may be made by their registered constructor.
    if (const ClassInfo* info = Registry::classOf(this); info && info->factory && info->type == type)
        if (Ref<FlxState> s = refCast<FlxState>(info->factory({}))) return s;
    FLX_TRACE("FlxState: no way to make a new "
              << type.name() << " (give its table a constructor<>() or call registerClass)");
    return nullptr;
}

// An empty factory removes the entry; a second one for the same type replaces the first.
void FlxState::registerFactory(std::type_index type, Factory factory) {
    if (factory)
        factories()[type] = std::move(factory);
    else
        factories().erase(type);
}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxGroup, FlxBasic) {
    alias("flixel.group.FlxGroup");
    field("length", [](const FlxGroup& g) { return g.length(); });
    field("maxSize", &FlxGroup::maxSize);
    method("add", [](FlxGroup& g, Ref<FlxBasic> b) { return g.add(b); });
    method("insert", [](FlxGroup& g, int position, Ref<FlxBasic> b) { return g.insert(position, b); });
    method("remove", [](FlxGroup& g, Ref<FlxBasic> b, bool splice) { return g.remove(b, splice); },
           {Dynamic(false)});
    method("clear", &FlxGroup::clear);
    method("countLiving", &FlxGroup::countLiving);
    method("countDead", &FlxGroup::countDead);
    constructor<int>({Dynamic(0)});
}

FLX_CLASS(FlxState, FlxGroup) {
    alias("flixel.FlxState");
    field("persistentUpdate", &FlxState::persistentUpdate);
    field("persistentDraw", &FlxState::persistentDraw);
    field("destroySubStates", &FlxState::destroySubStates);
    field("subState", [](const FlxState& s) { return s.subState(); });
    field("bgColor", &FlxState::bgColor, &FlxState::setBgColor);
    method("create", &FlxState::create);
    method("openSubState", &FlxState::openSubState);
    method("closeSubState", &FlxState::closeSubState);
    method("onFocus", &FlxState::onFocus);
    method("onFocusLost", &FlxState::onFocusLost);
    constructor<>();
}

}  // namespace flx
