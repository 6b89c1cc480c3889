/*
 * Passes widget events to one installed sink and decides which widgets may take mouse input. The
 * sink and the focus are shared by the whole program, so a new focus replaces the old one.
 */
#include "ui/FlxUI.hpp"

#include "core/Registry.hpp"

namespace flx {

FlxUI::EventSink& FlxUI::eventSink() {
    // Built on first use, so installing a sink doesn't depend on the order of static
    // initialisation.
    static EventSink sink;
    return sink;
}

FlxUI::FlxUI(const Dynamic&, FlxBasic* parent_) : parent(parent_) {}

void FlxUI::event(const std::string& name, FlxBasic* sender, const Dynamic& data,
                  const std::vector<Dynamic>& params) {
    const EventSink& sink = eventSink();
    if (sink) sink(name, sender, data, params);
}

void FlxUI::forceFocus(bool focus, FlxBasic* widget) {
    if (focus) {
        focus_ = widget;
        // The reference keeps the holder's memory valid, so acceptsInput can still ask whether it
        // was destroyed.
        focusRef_ = Ref<FlxBasic>(widget);
    } else if (focus_ == widget) {
        focus_ = nullptr;
        focusRef_ = nullptr;
    }
}

namespace {
// Searches the holder's members recursively; the depth limit ends the search if groups contain
// each other.
bool contains(const FlxBasic* holder, const FlxBasic* w, int depth = 0) {
    if (holder == w) return true;
    auto* idx = dynamic_cast<const Indexable*>(holder);
    if (!idx || depth > 16) return false;
    for (int i = 0, n = idx->indexableLength(); i < n; ++i) {
        Ref<Object> m = idx->indexableAt(i);
        if (auto* b = dynamic_cast<const FlxBasic*>(m.get()); b && contains(b, w, depth + 1)) return true;
    }
    return false;
}
}  // namespace

bool FlxUI::acceptsInput(const FlxBasic* widget) {
    // A destroyed holder gives up the focus here; otherwise it would block the other widgets.
    if (focus_ && focus_->destroyed()) forceFocus(false, focus_);
    return !focus_ || contains(focus_, widget);
}

FLX_CLASS(FlxUI, FlxUIGroup) {
    alias("flixel.addons.ui.FlxUI");
    constructor<>();
    staticMethod("forceFocus", [](bool focus, Ref<Object> w) {
        FlxUI::forceFocus(focus, dynamic_cast<FlxBasic*>(w.get()));
    });
}

}  // namespace flx
