#pragma once
// A framework UI button: nine-slice skins per status, a label colour per
// status, and a click that may also reach the state as "click_button".
#include <vector>

#include "core/Dynamic.hpp"

#include "ui/FlxButton.hpp"
#include "ui/FlxUIText.hpp"

namespace flx {

class FlxUIButton : public FlxButton {
public:
    static inline const std::string CLICK_EVENT = "click_button";

    explicit FlxUIButton(double x = 0, double y = 0, const std::string& label = {},
                         std::function<void()> onClick = nullptr);

    std::string name;
    bool broadcastToFlxUI = true;
    std::vector<Dynamic> params;
    // Label colour per status (normal, highlight, pressed).
    std::array<FlxColor, 3> labelColors{0xFF000000, 0xFF000000, 0xFF000000};

    FlxUIText* getLabel() const { return dynamic_cast<FlxUIText*>(label.get()); }

    // Skins from one picture (every status) or three, each with its slice grid
    // (one grid for all, or one per picture), at w x h.
    void loadGraphicSlice9(const std::vector<std::string>& images, int w, int h,
                           const std::vector<std::array<int, 4>>& slices);
    // The skins made again at the new size; the label re-centred.
    virtual void resize(double w, double h);
    // Places the label in the middle of the button (per its alignment).
    virtual void autoCenterLabel();

    void update(double elapsed) override;

protected:
    void onClick() override;
    void placeLabel() override;

    std::vector<std::string> images_;
    std::vector<std::array<int, 4>> slices_;
};

}  // namespace flx
