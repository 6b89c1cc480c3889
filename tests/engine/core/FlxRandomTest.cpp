/*
 * Checks FlxRandom by drawing from generators with fixed seeds, so a pass or a failure repeats
 * exactly. Range tests gather many draws in a set or a running minimum and maximum, while sequence
 * tests compare draws with each other or with the generator's formula. The last test uses the
 * shared FlxG::random instead of a generator of its own, so it seeds it before each draw.
 */
#include "core/FlxRandom.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/FlxG.hpp"

using namespace flx;

TEST(FlxRandom, IntCoversBothBoundsAndNothingElse) {
    FlxRandom r(12345);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.int_(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    // Bounds in either order, and one value.
    for (int i = 0; i < 200; ++i) {
        int v = r.int_(2, -2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
    }
    EXPECT_EQ(r.int_(9, 9), 9);
}

TEST(FlxRandom, IntWithExcludesNeverPicksThem) {
    FlxRandom r(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.int_(0, 5, {1, 4, 4, 42}));
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3, 5}));
    // Everything excluded: no endless draw, the low bound comes back.
    EXPECT_EQ(r.int_(1, 2, {1, 2}), 1);
}

TEST(FlxRandom, FullIntRangeDoesNotOverflow) {
    // The span of the whole int range does not fit an int: both halves must
    // still come out.
    FlxRandom r(7);
    std::set<int> signs;
    // The minimum is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int either.
    for (int i = 0; i < 100; ++i) signs.insert(r.int_(-2147483647 - 1, 2147483647) < 0 ? -1 : 1);
    EXPECT_EQ(signs.size(), 2u);
}

TEST(FlxRandom, FloatStaysBelowTheTop) {
    FlxRandom r(5);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 5000; ++i) {
        double v = r.float_(0, 100);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LT(hi, 100);
    // With 5000 draws, missing the lowest or highest hundredth of the range is next to impossible,
    // so these two lines catch a draw that covers only part of it.
    EXPECT_LT(lo, 1);
    EXPECT_GT(hi, 99);
}

TEST(FlxRandom, BoolAndSignFollowTheChance) {
    FlxRandom r(2024);
    struct Case {
        double chance;
        int expectedTrue;  // of 10000, within 300
    };
    for (auto c : {Case{0, 0}, Case{100, 10000}, Case{25, 2500}, Case{50, 5000}}) {
        int t = 0;
        for (int i = 0; i < 10000; ++i) t += r.bool_(c.chance);
        // At chance 50 the standard deviation over 10000 draws is sqrt(10000 * 0.5 * 0.5) = 50, so
        // 300 leaves a margin of six deviations.
        EXPECT_NEAR(t, c.expectedTrue, 300) << c.chance;
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.sign(100), 1);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.sign(0), -1);
}

TEST(FlxRandom, SameSeedSameSequence) {
    FlxRandom a(424242), b(1);
    // b starts from another seed, so the match below needs setInitialSeed to restart the sequence,
    // not just to store the number.
    b.setInitialSeed(424242);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.int_(0, 1000000), b.int_(0, 1000000));
    // Saving and restoring the current seed replays from that point.
    auto saved = a.currentSeed();
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(a.float_());
    a.setCurrentSeed(saved);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.float_(), first[i]);
}

TEST(FlxRandom, KnownSequenceForASeed) {
    // The minimal-standard generator: state = state * 48271 mod (2^31 - 1), and
    // a draw is state / (2^31 - 1). The same on every platform.
    FlxRandom r(1);
    EXPECT_DOUBLE_EQ(r.floatNormalized(), 48271.0 / 2147483647.0);
    EXPECT_EQ(r.currentSeed(), 48271);
    EXPECT_DOUBLE_EQ(r.floatNormalized(),
                     static_cast<double>(48271LL * 48271LL % 2147483647LL) / 2147483647.0);
    FlxRandom s(1);
    EXPECT_EQ(s.int_(0, 99), 0);  // floor(48271 / (2^31 - 1) * 100)
    // The range holds 100 values, hence the factor: 48271 squared mod (2^31 - 1) is 182605794, and
    // 182605794 * 100 / 2147483647 gives 8.
    EXPECT_EQ(s.int_(0, 99), static_cast<int>(48271LL * 48271LL % 2147483647LL * 100 / 2147483647LL));
}

TEST(FlxRandom, SeedsAreKeptInRange) {
    FlxRandom r(1);
    r.setInitialSeed(0);
    EXPECT_EQ(r.initialSeed(), 1);  // 0 would stick the generator at 0
    // 2^31 - 1 is 0 modulo itself and would stick the generator just as 0 does.
    r.setInitialSeed(2147483647);
    EXPECT_EQ(r.initialSeed(), 1);
    r.setInitialSeed(-5);
    EXPECT_GT(r.initialSeed(), 0);
    EXPECT_NE(r.float_(), r.float_());
}

TEST(FlxRandom, ShuffleAndPick) {
    FlxRandom r(77);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    auto orig = v;
    r.shuffle(v);
    EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), orig.begin()));
    // Holds for this seed. A shuffle may by chance leave the order unchanged, so another seed
    // could fail here with correct code.
    EXPECT_NE(v, orig);
    std::set<int> picked;
    for (int i = 0; i < 500; ++i) picked.insert(r.pick(orig));
    EXPECT_EQ(picked.size(), orig.size());
}

TEST(FlxRandom, SharedGeneratorIsReachable) {
    FlxG::random.setInitialSeed(10);
    int a = FlxG::random.int_(0, 100);
    FlxG::random.setInitialSeed(10);
    EXPECT_EQ(FlxG::random.int_(0, 100), a);
}
