/*
 * Checks easing functions against hand-computed numbers and against each other. One table pairs
 * curves with expected results at four points, and a single loop runs through it. Elastic curves
 * have their own test, because their telling points lie where they leave the 0 to 1 range. The
 * last test needs no expected numbers: it compares an Out curve with its In partner turned around.
 * The tests share only constant data, so they can run in any order.
 */
#include "tween/FlxEase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace flx;

namespace {

// One row of the table: a curve and its expected results at t = 0, 0.25, 0.5 and 1. To add a row,
// work the numbers out from the formula rather than copying the function's output, or the check
// proves nothing. For cubeOut at 0.25 that is 1 - 0.75^3 = 1 - 0.421875 = 0.578125.
struct EaseCase {
    const char* name;
    EaseFunction fn;
    double at0, at25, at50, at100;
};

// Values at 0.25 and 0.5 worked out by hand from each curve's definition.
const EaseCase kCases[] = {
    {"linear", FlxEase::linear, 0, 0.25, 0.5, 1},
    {"quadIn", FlxEase::quadIn, 0, 0.0625, 0.25, 1},
    {"quadOut", FlxEase::quadOut, 0, 0.4375, 0.75, 1},
    {"quadInOut", FlxEase::quadInOut, 0, 0.125, 0.5, 1},
    {"cubeIn", FlxEase::cubeIn, 0, 0.015625, 0.125, 1},
    {"cubeOut", FlxEase::cubeOut, 0, 0.578125, 0.875, 1},
    {"cubeInOut", FlxEase::cubeInOut, 0, 0.0625, 0.5, 1},
    {"quartIn", FlxEase::quartIn, 0, 0.00390625, 0.0625, 1},
    {"quartOut", FlxEase::quartOut, 0, 0.68359375, 0.9375, 1},
    {"quartInOut", FlxEase::quartInOut, 0, 0.03125, 0.5, 1},
    {"quintIn", FlxEase::quintIn, 0, 0.0009765625, 0.03125, 1},
    {"quintOut", FlxEase::quintOut, 0, 0.7626953125, 0.96875, 1},
    {"quintInOut", FlxEase::quintInOut, 0, 0.015625, 0.5, 1},
    {"sineIn", FlxEase::sineIn, 0, 1 - std::cos(M_PI / 8), 1 - std::sqrt(0.5), 1},
    {"sineOut", FlxEase::sineOut, 0, std::sin(M_PI / 8), std::sqrt(0.5), 1},
    {"sineInOut", FlxEase::sineInOut, 0, (1 - std::sqrt(0.5)) / 2, 0.5, 1},
    {"circIn", FlxEase::circIn, 0, 1 - std::sqrt(0.9375), 1 - std::sqrt(0.75), 1},
    {"circOut", FlxEase::circOut, 0, std::sqrt(0.4375), std::sqrt(0.75), 1},
    {"circInOut", FlxEase::circInOut, 0, (1 - std::sqrt(0.75)) / 2, 0.5, 1},
    {"expoIn", FlxEase::expoIn, 0, std::pow(2, -7.5), 1.0 / 32, 1},
    {"expoOut", FlxEase::expoOut, 0, 1 - std::pow(2, -2.5), 1 - 1.0 / 32, 1},
    {"expoInOut", FlxEase::expoInOut, 0, 1.0 / 64, 0.5, 1},
    // s = 1.70158: t^2 ((s + 1) t - s)
    {"backIn", FlxEase::backIn, 0, 0.0625 * (2.70158 * 0.25 - 1.70158), 0.25 * (2.70158 * 0.5 - 1.70158), 1},
    {"backOut", FlxEase::backOut, 0, 1 - 0.5625 * (2.70158 * 0.75 - 1.70158),
     1 - 0.25 * (2.70158 * 0.5 - 1.70158), 1},
    {"backInOut", FlxEase::backInOut, 0, 0.25 * (2.70158 * 0.5 - 1.70158) / 2, 0.5, 1},
    // 7.5625 t^2 on the first arc
    {"bounceOut", FlxEase::bounceOut, 0, 7.5625 * 0.0625,
     7.5625 * (0.5 - 1.5 / 2.75) * (0.5 - 1.5 / 2.75) + 0.75, 1},
    {"bounceIn", FlxEase::bounceIn, 0, 1 - (7.5625 * (0.75 - 2.25 / 2.75) * (0.75 - 2.25 / 2.75) + 0.9375),
     1 - (7.5625 * (0.5 - 1.5 / 2.75) * (0.5 - 1.5 / 2.75) + 0.75), 1},
    {"bounceInOut", FlxEase::bounceInOut, 0,
     (1 - (7.5625 * (0.5 - 1.5 / 2.75) * (0.5 - 1.5 / 2.75) + 0.75)) / 2, 0.5, 1},
    // 3t^2 - 2t^3 and 6t^5 - 15t^4 + 10t^3; the In and Out forms are its halves
    // stretched to the whole range.
    {"smoothStepInOut", FlxEase::smoothStepInOut, 0, 0.15625, 0.5, 1},
    {"smoothStepIn", FlxEase::smoothStepIn, 0, 0.0859375, 0.3125, 1},
    {"smoothStepOut", FlxEase::smoothStepOut, 0, 0.3671875, 0.6875, 1},
    {"smootherStepInOut", FlxEase::smootherStepInOut, 0, 0.103515625, 0.5, 1},
    {"smootherStepIn", FlxEase::smootherStepIn, 0, 0.0321044921875, 0.20703125, 1},
    {"smootherStepOut", FlxEase::smootherStepOut, 0, 0.449584960937500, 0.79296875, 1},
};

}  // namespace

TEST(FlxEase, ValuesAtKnownPoints) {
    for (const auto& c : kCases) {
        // All rows fail on the same source lines, so the trace is what tells which curve was
        // wrong.
        SCOPED_TRACE(c.name);
        // The start has to be exact within the tolerance, which matters for the exponential rows:
        // 2^(10(t - 1)) gives expoIn its 1/32 at 0.5, but would give about 0.00098 at 0, where the
        // row expects 0.
        EXPECT_NEAR(c.fn(0), c.at0, 1e-9);
        // The tolerance is absolute and allows for rounding, since the sine, root and power rows
        // are themselves floating-point expressions.
        EXPECT_NEAR(c.fn(0.25), c.at25, 1e-9);
        EXPECT_NEAR(c.fn(0.5), c.at50, 1e-9);
        EXPECT_NEAR(c.fn(1), c.at100, 1e-9);
    }
}

// Elastic curves leave the 0 to 1 range between their ends, so a row has one chosen point instead
// of fixed quarters. For elasticOut at 0.2 the value is 1 + 2^(-10 * 0.2) = 1.25.
TEST(FlxEase, ElasticCurvesStartAndEndInPlaceAndOvershoot) {
    // Amplitude 1, period 0.4: at these points the sine is at a peak, so the
    // values are plain powers of two.
    struct Case {
        const char* name;
        EaseFunction fn;
        // The point to sample and the result there, which lies below 0 or above 1 in these rows.
        double t, value;
    };
    const Case cases[] = {
        {"elasticOut", FlxEase::elasticOut, 0.2, 1.25},
        {"elasticIn", FlxEase::elasticIn, 0.8, -0.25},
        {"elasticInOut", FlxEase::elasticInOut, 0.25, -0.0625},
        {"elasticInOut", FlxEase::elasticInOut, 0.75, 1.0625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.fn(0), 0, 1e-9);
        EXPECT_NEAR(c.fn(c.t), c.value, 1e-9);
        EXPECT_NEAR(c.fn(1), 1, 1e-9);
    }
    // The two halves of the InOut curve have to meet in the middle; its rows at 0.25 and 0.75
    // likewise add up to 1.
    EXPECT_NEAR(FlxEase::elasticInOut(0.5), 0.5, 1e-9);
}

// An Out curve is its In curve turned by half a turn: out(t) = 1 - in(1 - t). For quad at 0.3,
// quadIn(0.7) is 0.49 and quadOut(0.3) is 0.51. A change to one curve of a pair without the other
// breaks this.
TEST(FlxEase, OutCurvesMirrorInCurves) {
    struct Pair {
        const char* name;
        EaseFunction in, out;
    };
    const Pair pairs[] = {
        {"quad", FlxEase::quadIn, FlxEase::quadOut},
        {"cube", FlxEase::cubeIn, FlxEase::cubeOut},
        {"quart", FlxEase::quartIn, FlxEase::quartOut},
        {"quint", FlxEase::quintIn, FlxEase::quintOut},
        {"sine", FlxEase::sineIn, FlxEase::sineOut},
        {"circ", FlxEase::circIn, FlxEase::circOut},
        {"expo", FlxEase::expoIn, FlxEase::expoOut},
        {"back", FlxEase::backIn, FlxEase::backOut},
        {"bounce", FlxEase::bounceIn, FlxEase::bounceOut},
        {"smoothStep", FlxEase::smoothStepIn, FlxEase::smoothStepOut},
        {"smootherStep", FlxEase::smootherStepIn, FlxEase::smootherStepOut},
    };
    // The sample points lie on both sides of the middle, so piecewise curves such as bounce are
    // compared on several of their arcs. The message carries name and t because one line serves
    // all the checks.
    for (const auto& p : pairs)
        for (double t : {0.1, 0.3, 0.7, 0.9})
            EXPECT_NEAR(p.out(t), 1 - p.in(1 - t), 1e-9) << p.name << " at " << t;
}
