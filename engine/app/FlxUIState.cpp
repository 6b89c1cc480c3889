/*
 * Routes widget events from FlxUI's global sink to the state that should handle them.
 */
#include "app/FlxUIState.hpp"

#include "app/FlxSubState.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "ui/FlxUI.hpp"

namespace flx {

namespace {
// Widget events go to the deepest open state or sub-state that takes them.
const bool kSinkInstalled = [] {
    FlxUI::eventSink() = [](const std::string& name, FlxBasic* sender, const Dynamic& data,
                            const std::vector<Dynamic>& params) {
        FlxUIState* target = nullptr;
        // Each match overwrites the last, so the deepest wins: with a FlxUIState under a plain
        // sub-state, the FlxUIState still gets the event. With no match the event is dropped.
        for (FlxState* s = FlxG::state(); s; s = s->subState())
            if (auto* ui = dynamic_cast<FlxUIState*>(s)) target = ui;
        if (target) target->getEvent(name, sender, data, params);
    };
    return true;
}();
}  // namespace

FlxUIState::FlxUIState() = default;
FlxUIState::~FlxUIState() = default;

void FlxUIState::getEvent(const std::string&, FlxBasic*, const Dynamic&, const std::vector<Dynamic>&) {}

}  // namespace flx

namespace flx {

FLX_CLASS(FlxUIState, FlxTransitionableState) {
    alias("flixel.addons.ui.FlxUIState");
    constructor<>();
}

}  // namespace flx
