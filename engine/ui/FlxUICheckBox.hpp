#pragma once
// A box, its tick and a label; a click on the box or the label toggles it,
// then runs the callback, then raises "click_check_box". Setting `checked`
// from code raises nothing.
#include <functional>
#include <vector>

#include "ui/FlxUIGroup.hpp"
#include "ui/FlxUIText.hpp"

namespace flx {

class FlxUICheckBox : public FlxUIGroup {
public:
    static inline const std::string CLICK_EVENT = "click_check_box";

    FlxUICheckBox(double x = 0, double y = 0, const std::string& box = {}, const std::string& check = {},
                  const std::string& label = {}, int labelW = 100, std::vector<Dynamic> params = {},
                  std::function<void()> callback = nullptr);

    std::vector<Dynamic> params;
    std::function<void()> callback;

    bool checked() const { return checked_; }
    void setChecked(bool c);
    FlxUIText* getLabel() const { return text_.get(); }

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

private:
    bool checked_ = false;
    bool pressedHere_ = false;
    Ref<FlxSprite> box_, mark_;
    Ref<FlxUIText> text_;
    Ref<FlxCamera> drawnCamera_;
};

}  // namespace flx
