#pragma once
// A progress bar: an empty colour with a filled part whose length shows where
// `value` stands between min and max, in numDivisions steps.
//
// The value comes from valueGetter (read on every update) or from setValue;
// it is kept within min..max. percent is (value - min) / range * 100, rounded
// down to a whole number.
#include <functional>

#include "display/FlxSprite.hpp"

namespace flx {

enum class FlxBarFillDirection {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN
};

class FlxBar : public FlxSprite {
public:
    explicit FlxBar(double x = 0, double y = 0,
                    FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT, int width = 100,
                    int height = 10, std::function<double()> valueGetter = {}, double min = 0,
                    double max = 100, bool showBorder = false);

    std::function<double()> valueGetter;
    int numDivisions = 100;
    bool killOnEmpty = false;

    double min() const { return min_; }
    double max() const { return max_; }
    double range() const { return max_ - min_; }
    void setRange(double min, double max);

    double value() const { return value_; }
    void setValue(double v);
    double percent() const;
    void setPercent(double p) { setValue(min_ + range() * p / 100.0); }

    FlxBarFillDirection fillDirection() const { return direction_; }
    void setFillDirection(FlxBarFillDirection d);
    int barWidth() const { return barWidth_; }
    int barHeight() const { return barHeight_; }

    FlxBar& createFilledBar(FlxColor empty, FlxColor fill, bool showBorder = false,
                            FlxColor border = FlxColors::WHITE);
    FlxBar& createColoredEmptyBar(FlxColor empty, bool showBorder = false,
                                  FlxColor border = FlxColors::WHITE);
    FlxBar& createColoredFilledBar(FlxColor fill, bool showBorder = false,
                                   FlxColor border = FlxColors::WHITE);

    // Reads the getter and redraws the fill when it moved.
    void updateBar();
    // The filled part in the bar's own pixels (empty when nothing is filled).
    FlxRect filledRect() const;

    void update(double elapsed) override;

private:
    void redraw(bool force);

    int barWidth_, barHeight_;
    FlxBarFillDirection direction_;
    double min_ = 0, max_ = 100, value_ = 0;
    FlxColor emptyColor_ = 0xFF005100, fillColor_ = 0xFF00F400;
    FlxColor emptyBorder_ = FlxColors::WHITE, fillBorder_ = FlxColors::WHITE;
    bool emptyShowBorder_ = false, fillShowBorder_ = false;
    Ref<BitmapData> bitmap_;
    FlxRect drawn_{-1, -1, -1, -1};
};

}  // namespace flx
