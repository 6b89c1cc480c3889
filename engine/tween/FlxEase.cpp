/*
 * Evaluates the easing curves as stateless functions of progress, so calls can come in any order.
 * Slow-start forms are built from powers, roots, exponentials or sines of t, and many slow-end
 * forms shift t by one so that the same shape is measured back from the end. Curves made of two
 * halves change formula at t = 0.5, where both halves give 0.5. Some curves reuse others: bounceIn
 * and bounceInOut call bounceOut, backInOut calls backIn, and the smooth-step In and Out forms
 * rescale their full curve.
 */
#include "tween/FlxEase.hpp"

#include <cmath>
#include <numbers>

namespace flx {
namespace {
constexpr double PI = std::numbers::pi;
constexpr double PI2 = PI / 2;
// Bounce: four parabolic arcs, each landing on 1.
constexpr double B1 = 1 / 2.75;
// B1, B2 and B4 are where one arc hands over to the next; B3, B5 and B6 are the centres, and so
// the low points, of the second to fourth arcs.
constexpr double B2 = 2 / 2.75;
constexpr double B3 = 1.5 / 2.75;
constexpr double B4 = 2.5 / 2.75;
constexpr double B5 = 2.25 / 2.75;
constexpr double B6 = 2.625 / 2.75;
// Back: the overshoot of about 10 %.
constexpr double BACK = 1.70158;
// Elastic: amplitude 1, period 0.4.
constexpr double ELASTIC_AMPLITUDE = 1;
constexpr double ELASTIC_PERIOD = 0.4;
}  // namespace

double FlxEase::linear(double t) {
    return t;
}

double FlxEase::quadIn(double t) {
    return t * t;
}
double FlxEase::quadOut(double t) {
    // Equals 1 - (1 - t) * (1 - t), so t = 0.5 gives 0.75.
    return -t * (t - 2);
}
double FlxEase::quadInOut(double t) {
    if (t <= .5) return t * t * 2;
    t -= 1;
    return 1 - t * t * 2;
}

double FlxEase::cubeIn(double t) {
    return t * t * t;
}
double FlxEase::cubeOut(double t) {
    t -= 1;
    return 1 + t * t * t;
}
double FlxEase::cubeInOut(double t) {
    if (t <= .5) return t * t * t * 4;
    t -= 1;
    return 1 + t * t * t * 4;
}

double FlxEase::quartIn(double t) {
    return t * t * t * t;
}
double FlxEase::quartOut(double t) {
    t -= 1;
    return 1 - t * t * t * t;
}
double FlxEase::quartInOut(double t) {
    if (t <= .5) return t * t * t * t * 8;
    // Maps the second half onto -1..0: t = 0.75 becomes -0.5 and the result is 0.96875.
    t = t * 2 - 2;
    return (1 - t * t * t * t) / 2 + .5;
}

double FlxEase::quintIn(double t) {
    return t * t * t * t * t;
}
double FlxEase::quintOut(double t) {
    t -= 1;
    return t * t * t * t * t + 1;
}
double FlxEase::quintInOut(double t) {
    t *= 2;
    if (t < 1) return (t * t * t * t * t) / 2;
    t -= 2;
    return (t * t * t * t * t + 2) / 2;
}

double FlxEase::smoothStepIn(double t) {
    // Stretches the first half of the full curve over the whole range: t = 1 reads the midpoint
    // 0.5 and doubles it to 1.
    return 2 * smoothStepInOut(t / 2);
}
double FlxEase::smoothStepOut(double t) {
    return 2 * smoothStepInOut(t / 2 + 0.5) - 1;
}
double FlxEase::smoothStepInOut(double t) {
    return t * t * (t * -2 + 3);
}

double FlxEase::smootherStepIn(double t) {
    return 2 * smootherStepInOut(t / 2);
}
double FlxEase::smootherStepOut(double t) {
    return 2 * smootherStepInOut(t / 2 + 0.5) - 1;
}
double FlxEase::smootherStepInOut(double t) {
    // Slope and curvature are both zero at 0 and 1, while smoothStepInOut has only zero slope
    // there.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double FlxEase::sineIn(double t) {
    return -std::cos(PI2 * t) + 1;
}
double FlxEase::sineOut(double t) {
    return std::sin(PI2 * t);
}
double FlxEase::sineInOut(double t) {
    return -std::cos(PI * t) / 2 + .5;
}

double FlxEase::bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
double FlxEase::bounceOut(double t) {
    // 7.5625 is 2.75 squared, which makes neighbouring arcs meet at 1: at t = B1 the first formula
    // gives 1 and the second gives 0.25 + 0.75.
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + .75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + .9375;
    return 7.5625 * (t - B6) * (t - B6) + .984375;
}
double FlxEase::bounceInOut(double t) {
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}

double FlxEase::circIn(double t) {
    // Above t = 1 the root would be taken of a negative number and the result would be NaN.
    return -(std::sqrt(1 - t * t) - 1);
}
double FlxEase::circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double FlxEase::circInOut(double t) {
    if (t <= .5) return (std::sqrt(1 - t * t * 4) - 1) / -2;
    return (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}

// The exponential curves reach exactly 0 and 1 at their ends.
double FlxEase::expoIn(double t) {
    // At t = 0 the power alone would give 2^-10, about 0.001, instead of 0.
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double FlxEase::expoOut(double t) {
    return t >= 1 ? 1 : -std::pow(2, -10 * t) + 1;
}
double FlxEase::expoInOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < .5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}

double FlxEase::backIn(double t) {
    return t * t * ((BACK + 1) * t - BACK);
}
double FlxEase::backOut(double t) {
    t -= 1;
    // The same as 1 - backIn(1 - t), so the overshoot comes near the end, above 1.
    return 1 + t * t * ((BACK + 1) * t + BACK);
}
// Two halves of backIn, the second mirrored, so both ends overshoot alike.
double FlxEase::backInOut(double t) {
    return t < 0.5 ? backIn(t * 2) / 2 : 1 - backIn(2 - t * 2) / 2;
}

double FlxEase::elasticIn(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // With amplitude 1 the arcsine is a quarter turn, so s is 0.1, a quarter of the period;
    // elasticInOut writes it as ELASTIC_PERIOD / 4.
    const double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
    t -= 1;
    return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD));
}
double FlxEase::elasticOut(double t) {
    if (t <= 0) return 0;
    // The decaying wave is still about 0.001 high at t = 1, so the end value is returned directly.
    if (t >= 1) return 1;
    const double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
    return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD) + 1;
}
double FlxEase::elasticInOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 0.5) {
        t -= 0.5;
        return -0.5 * (std::pow(2, 10 * t) * std::sin((t - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD));
    }
    t -= 0.5;
    return std::pow(2, -10 * t) * std::sin((t - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD) * 0.5 + 1;
}

}  // namespace flx
