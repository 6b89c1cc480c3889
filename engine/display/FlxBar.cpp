/*
 * Paints a two-colour bar into a bitmap of its own, which the sprite shows as its single frame.
 * Each change of value, range, direction or colour ends in redraw(), which asks filledRect() for
 * the filled part and repaints only if that rectangle moved or the caller forces it. The value is
 * clamped to the range wherever it is set, so the fraction used for drawing stays between 0 and 1.
 */
#include "display/FlxBar.hpp"

#include <algorithm>
#include <cmath>

namespace flx {

FlxBar::FlxBar(double x_, double y_, FlxBarFillDirection direction, int w, int h,
               std::function<double()> getter, double min, double max, bool showBorder)
    : FlxSprite(x_, y_),
      valueGetter(std::move(getter)),
      barWidth_(std::max(w, 1)),
      barHeight_(std::max(h, 1)),
      direction_(direction) {
    emptyShowBorder_ = fillShowBorder_ = showBorder;
    bitmap_ = BitmapData::create(barWidth_, barHeight_, FlxColors::TRANSPARENT);
    // The object's address goes into the graphic's key, which keeps bars that exist at the same
    // time apart.
    setFrames(FlxImageFrame::fromGraphic(
        make<FlxGraphic>("bar#" + std::to_string(reinterpret_cast<std::uintptr_t>(this)), bitmap_)));
    setRange(min, max);
    if (valueGetter) value_ = std::clamp(valueGetter(), min_, max_);
    redraw(true);
}

void FlxBar::setRange(double min, double max) {
    // For example setRange(5, 5) becomes 5..6.
    if (max <= min) max = min + 1;  // an empty range would divide by zero
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min_, max_);
    redraw(false);
}

void FlxBar::setValue(double v) {
    value_ = std::clamp(v, min_, max_);
    // Tested after clamping, so a value below min counts as empty as well.
    if (value_ == min_ && killOnEmpty) kill();
    redraw(false);
}

double FlxBar::percent() const {
    // A full bar answers 100 directly, without rounding. Below max the result is floored, so 99.9
    // of 0..100 gives 99.
    if (value_ >= max_) return 100;
    return std::floor((value_ - min_) / range() * 100.0);
}

void FlxBar::setFillDirection(FlxBarFillDirection d) {
    direction_ = d;
    // Forced because two directions can share a rectangle yet look different: LEFT_TO_RIGHT and
    // HORIZONTAL_OUTSIDE_IN both give {0, 0, len, H}.
    redraw(true);
}

FlxBar& FlxBar::createFilledBar(FlxColor empty, FlxColor fill, bool showBorder, FlxColor border) {
    emptyColor_ = empty;
    fillColor_ = fill;
    emptyShowBorder_ = fillShowBorder_ = showBorder;
    emptyBorder_ = fillBorder_ = border;
    // Colours and borders are not part of the rectangle redraw() compares, so the repaint must be
    // forced.
    redraw(true);
    return *this;
}

// Changes the empty part alone; the fill keeps its colour and border. createColoredFilledBar() is
// the counterpart.
FlxBar& FlxBar::createColoredEmptyBar(FlxColor empty, bool showBorder, FlxColor border) {
    emptyColor_ = empty;
    emptyShowBorder_ = showBorder;
    emptyBorder_ = border;
    redraw(true);
    return *this;
}

FlxBar& FlxBar::createColoredFilledBar(FlxColor fill, bool showBorder, FlxColor border) {
    fillColor_ = fill;
    fillShowBorder_ = showBorder;
    fillBorder_ = border;
    redraw(true);
    return *this;
}

FlxRect FlxBar::filledRect() const {
    const bool horizontal = direction_ == FlxBarFillDirection::LEFT_TO_RIGHT ||
                            direction_ == FlxBarFillDirection::RIGHT_TO_LEFT ||
                            direction_ == FlxBarFillDirection::HORIZONTAL_INSIDE_OUT ||
                            direction_ == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
    const double full = horizontal ? barWidth_ : barHeight_;
    const double fraction = (value_ - min_) / range();
    // Below 1 division is treated as 1, which makes the bar either empty or full.
    const double step = full / std::max(numDivisions, 1);
    // Whole steps only: 60% of 100 pixels in 4 divisions is 2.4 steps, cut to 2, so 50 pixels. The
    // 1e-9 makes up for floating-point error: 0.29 * 100 comes out just under 29 and would
    // otherwise lose a step.
    const double len = std::round(std::floor(fraction * full / step + 1e-9) * step);
    if (len <= 0) return {};
    const double W = barWidth_, H = barHeight_;
    switch (direction_) {
        case FlxBarFillDirection::LEFT_TO_RIGHT:
            return {0, 0, len, H};
        case FlxBarFillDirection::RIGHT_TO_LEFT:
            return {W - len, 0, len, H};
        case FlxBarFillDirection::TOP_TO_BOTTOM:
            return {0, 0, W, len};
        case FlxBarFillDirection::BOTTOM_TO_TOP:
            return {0, H - len, W, len};
        case FlxBarFillDirection::HORIZONTAL_INSIDE_OUT:
            return {std::floor((W - len) / 2), 0, len, H};
        case FlxBarFillDirection::VERTICAL_INSIDE_OUT:
            return {0, std::floor((H - len) / 2), W, len};
        // Outside-in fills from both ends: drawn as the part between them left empty.
        case FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
            // Here the rectangle carries only the total length; redraw() splits it between the two
            // ends.
            return {0, 0, len, H};
        case FlxBarFillDirection::VERTICAL_OUTSIDE_IN:
            return {0, 0, W, len};
    }
    return {};
}

void FlxBar::redraw(bool force) {
    if (!bitmap_) return;
    FlxRect r = filledRect();
    // drawn_ starts at -1 in all its fields, which no filled rectangle equals, so the first call
    // always paints.
    if (!force && r == drawn_) return;
    drawn_ = r;
    const FlxRect all(0, 0, barWidth_, barHeight_);
    auto paint = [&](const FlxRect& area, FlxColor c, bool border, FlxColor borderColor) {
        if (area.width <= 0 || area.height <= 0) return;
        // The border is the whole area in the border colour with the inside painted over it one
        // pixel in: a 100x10 area keeps a 98x8 inside.
        if (border) {
            bitmap_->fillRect(area, borderColor);
            bitmap_->fillRect({area.x + 1, area.y + 1, area.width - 2, area.height - 2}, c);
        } else {
            bitmap_->fillRect(area, c);
        }
    };
    // The whole bar is painted empty first, since the bitmap still holds the previous fill and a
    // shrinking bar would leave it behind.
    paint(all, emptyColor_, emptyShowBorder_, emptyBorder_);
    const bool outsideIn = direction_ == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN ||
                           direction_ == FlxBarFillDirection::VERTICAL_OUTSIDE_IN;
    if (outsideIn && r.width > 0) {
        // Half the length at each end.
        const bool h = direction_ == FlxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
        double half = std::floor((h ? r.width : r.height) / 2);
        if (h) {
            // The two end pieces are drawn without a border, whatever fillShowBorder_ says.
            paint({0, 0, half, r.height}, fillColor_, false, 0);
            paint({barWidth_ - half, 0, half, r.height}, fillColor_, false, 0);
        } else {
            paint({0, 0, r.width, half}, fillColor_, false, 0);
            paint({0, barHeight_ - half, r.width, half}, fillColor_, false, 0);
        }
    } else {
        paint(r, fillColor_, fillShowBorder_, fillBorder_);
    }
}

void FlxBar::updateBar() {
    // A getter overrides whatever setValue() stored, from the next update on.
    if (valueGetter) value_ = std::clamp(valueGetter(), min_, max_);
    if (value_ == min_ && killOnEmpty) kill();
    redraw(false);
}

void FlxBar::update(double elapsed) {
    updateBar();
    FlxSprite::update(elapsed);
}

}  // namespace flx

// --- by-name access -------------------------------------------------------
#include "core/Registry.hpp"

namespace flx {

FLX_CLASS(FlxBar, FlxSprite) {
    field("value", &FlxBar::value, &FlxBar::setValue);
    field("percent", &FlxBar::percent, &FlxBar::setPercent);
    field("min", &FlxBar::min);
    field("max", &FlxBar::max);
    field("range", &FlxBar::range);
    // Written directly, without a redraw; the new step size shows at the next updateBar(), if it
    // changes the filled rectangle.
    field("numDivisions", &FlxBar::numDivisions);
    field("killOnEmpty", &FlxBar::killOnEmpty);
    method("setRange", &FlxBar::setRange);
    // Returns the bar itself so that by-name calls can be chained; the defaults cover the last two
    // arguments.
    method("createFilledBar",
           [](FlxBar& b, FlxColor empty, FlxColor fill, bool border, FlxColor borderColor) {
               b.createFilledBar(empty, fill, border, borderColor);
               return Dynamic(static_cast<Object*>(&b));
           },
           {Dynamic(false), Dynamic(static_cast<std::int32_t>(FlxColors::WHITE))});
    method("updateBar", &FlxBar::updateBar);
}

}  // namespace flx
