#pragma once
// A state that receives the events of its UI widgets (buttons, steppers,
// check boxes, text inputs) through getEvent.
#include <string>
#include <vector>

#include "app/FlxTransitionableState.hpp"
#include "core/Dynamic.hpp"

namespace flx {

class FlxUIState : public FlxTransitionableState {
public:
    FlxUIState();
    ~FlxUIState() override;

    // name: the event ("click_button", "change_numeric_stepper", ...); sender:
    // the widget; data: the widget's value; params: the widget's parameters.
    virtual void getEvent(const std::string& name, FlxBasic* sender, const Dynamic& data,
                          const std::vector<Dynamic>& params);
};

}  // namespace flx
