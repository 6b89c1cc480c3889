#pragma once
// A number with - and + buttons and an editable text. The value stays in
// [min, max] and is rounded to `decimals` places; a button press or an edit of
// the text raises "change_numeric_stepper". Setting `value` from code raises
// nothing.
#include <vector>

#include "ui/FlxUIButton.hpp"
#include "ui/FlxUIGroup.hpp"
#include "ui/FlxUIInputText.hpp"

namespace flx {

class FlxUINumericStepper : public FlxUIGroup {
public:
    static inline const std::string CHANGE_EVENT = "change_numeric_stepper";
    static constexpr int STACK_VERTICAL = 0;
    static constexpr int STACK_HORIZONTAL = 1;

    FlxUINumericStepper(double x = 0, double y = 0, double step = 1, double defaultValue = 0,
                        double min = -999, double max = 999, int decimals = 0, int stack = STACK_HORIZONTAL,
                        Ref<FlxUIInputText> textField = nullptr);

    double stepSize;
    double min;
    double max;
    int decimals;
    std::vector<Dynamic> params;

    double value() const { return value_; }
    void setValue(double v);

    Ref<FlxUIInputText> text_field;
    Ref<FlxUIButton> button_plus, button_minus;

    void update(double elapsed) override;
    void destroy() override;

private:
    double clampRound(double v) const;
    void showValue();
    void step(double by);
    void typed(const std::string& text);

    double value_ = 0;
};

}  // namespace flx
