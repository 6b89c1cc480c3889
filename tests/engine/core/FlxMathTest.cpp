/*
 * Holds the FlxMath helpers to fixed inputs and results, partly as tables walked by one loop and
 * partly as direct checks.
 */
#include "core/FlxMath.hpp"

#include <gtest/gtest.h>

using namespace flx;

TEST(FlxMath, RemapToRange) {
    struct Case {
        double v, s1, e1, s2, e2, out;
    };
    const Case cases[] = {
        {5, 0, 10, 0, 100, 50}, {0, 0, 10, 100, 200, 100}, {15, 0, 10, 0, 1, 1.5},  // no clamping
        {1, 0, 2, 10, 0, 5},    {-1, -2, 0, 0, 1, 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(FlxMath::remapToRange(c.v, c.s1, c.e1, c.s2, c.e2), c.out);
}

TEST(FlxMath, RoundDecimal) {
    struct Case {
        double v;
        int precision;
        double out;
    };
    // Halves go up, not away from zero: 2.5 gives 3 but -2.5 gives -2. A negative precision rounds
    // left of the point, so 1234.5 at -2 gives 1200.
    const Case cases[] = {
        {3.14159, 2, 3.14}, {1.25, 1, 1.3}, {-2.5, 0, -2},      {2.5, 0, 3},
        {99.999, 2, 100},   {0.123, 0, 0},  {1234.5, -2, 1200},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FlxMath::roundDecimal(c.v, c.precision), c.out) << c.v << " at " << c.precision;
}

TEST(FlxMath, BoundLerpWrap) {
    EXPECT_EQ(FlxMath::bound(5, 0, 1), 1);
    EXPECT_EQ(FlxMath::bound(-5, 0, 1), 0);
    EXPECT_EQ(FlxMath::bound(0.5, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 20, 0.25), 12.5);
    // Both ends belong to the range: 0 to 3 holds four values, so 5 wraps to 5 - 4 = 1 and -1 to
    // 3.
    EXPECT_EQ(FlxMath::wrap(5, 0, 3), 1);
    EXPECT_EQ(FlxMath::wrap(-1, 0, 3), 3);
    EXPECT_EQ(FlxMath::wrap(2, 0, 3), 2);
    EXPECT_TRUE(FlxMath::inBounds(1, 1, 2));
    EXPECT_FALSE(FlxMath::inBounds(2.1, 1, 2));
}
