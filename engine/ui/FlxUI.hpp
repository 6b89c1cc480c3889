#pragma once
// The group of one tab's widgets, and the two services every widget shares:
// the event hook (to the state's getEvent) and the forced focus (an open
// drop-down list keeps the clicks to itself).
#include <functional>
#include <string>
#include <vector>

#include "core/Dynamic.hpp"
#include "ui/FlxUIGroup.hpp"

namespace flx {

class FlxUI : public FlxUIGroup {
public:
    // data: the layout the framework could read (unused: the editors build
    // their widgets in code); parent: the widget that holds the group.
    explicit FlxUI(const Dynamic& data = {}, FlxBasic* parent = nullptr);

    FlxBasic* parent = nullptr;

    using EventSink = std::function<void(const std::string& name, FlxBasic* sender, const Dynamic& data,
                                         const std::vector<Dynamic>& params)>;
    // Installed by the state layer: delivers to the deepest open state.
    static EventSink& eventSink();
    // Sends a widget's event (nothing without a sink).
    static void event(const std::string& name, FlxBasic* sender, const Dynamic& data,
                      const std::vector<Dynamic>& params = {});

    // While a widget holds the focus, only it (and what it contains) takes
    // mouse input. forceFocus(false, w) releases it when w holds it.
    static void forceFocus(bool focus, FlxBasic* widget);
    static FlxBasic* focus() { return focus_; }
    static bool acceptsInput(const FlxBasic* widget);

private:
    static inline FlxBasic* focus_ = nullptr;
    static inline Ref<FlxBasic> focusRef_;
};

}  // namespace flx
