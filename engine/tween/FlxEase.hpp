/*
 * Declares the curves as static functions that share the EaseFunction signature, so each can be
 * passed by name or kept in a plain function pointer without an object.
 */
#pragma once
// Easing curves: each maps progress t in [0, 1] to the eased fraction, 0 at the
// start and 1 at the end (back and elastic overshoot on the way).
namespace flx {

using EaseFunction = double (*)(double t);

struct FlxEase {
    static double linear(double t);

    // At t = 0.5 these give 0.25, 0.75 and 0.5: slow start, slow end, and both.
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);

    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);

    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);

    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);

    static double smoothStepIn(double t);
    static double smoothStepOut(double t);
    static double smoothStepInOut(double t);

    static double smootherStepIn(double t);
    static double smootherStepOut(double t);
    static double smootherStepInOut(double t);

    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);

    // Unlike the back and elastic curves, these stay within 0..1.
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);

    // These take square roots, so t has to stay within 0..1 for the result to be a number in all
    // three.
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);

    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);

    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);

    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);
};

}  // namespace flx
