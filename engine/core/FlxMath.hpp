#pragma once
// Small numeric helpers of the framework.
#include <cmath>

namespace flx {

struct FlxMath {
    // Maps value from the range [start1, stop1] onto [start2, stop2] (no clamping).
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2) {
        return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
    }
    // Rounds to `precision` decimals, halves upwards (1.25 at 1 gives 1.3,
    // -2.5 at 0 gives -2), on the binary value as it is.
    static double roundDecimal(double value, int precision) {
        double mult = std::pow(10.0, precision);
        return std::floor(value * mult + 0.5) / mult;
    }
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
    // value clamped to [min, max] (min wins when they cross).
    static double bound(double value, double min, double max) {
        double lower = value < min ? min : value;
        return lower > max ? max : lower;
    }
    static bool inBounds(double value, double min, double max) { return value >= min && value <= max; }
    // Wraps an integer into [min, max], as a counter that runs round.
    static int wrap(int value, int min, int max) {
        int range = max - min + 1;
        if (range <= 0) return min;
        int r = (value - min) % range;
        if (r < 0) r += range;
        return min + r;
    }
    static bool equal(double a, double b, double diff = 0.0000001) { return std::abs(a - b) <= diff; }
    static int signOf(double v) { return v < 0 ? -1 : 1; }
    static bool isOdd(double v) { return (static_cast<long long>(v) & 1) != 0; }
    static bool isEven(double v) { return (static_cast<long long>(v) & 1) == 0; }
};

}  // namespace flx
