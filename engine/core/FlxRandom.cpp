/*
 * Produces repeatable random values from one integer state. Seeds are first brought into the valid
 * range, each draw advances the state once through generate(), and the typed draws scale its
 * normalized result. Adding or dropping a draw therefore shifts every later value of a seeded
 * sequence.
 */
#include "core/FlxRandom.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/Trace.hpp"

namespace flx {
namespace {
constexpr std::int64_t MULTIPLIER = 48271;

std::int64_t clockSeed() {
    auto t = std::chrono::steady_clock::now().time_since_epoch().count() ^
             std::chrono::system_clock::now().time_since_epoch().count();
    // The remainder is 0 to MODULUS - 2, so adding 1 gives exactly the valid states.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(t) % (FlxRandom::MODULUS - 1)) + 1;
}
}  // namespace

FlxRandom::FlxRandom(std::int64_t seed) {
    if (seed > 0)
        setInitialSeed(seed);
    else
        resetInitialSeed();
}

std::int64_t FlxRandom::rangeBound(std::int64_t seed) {
    // The generator's state must stay in [1, MODULUS - 1]; 0 would repeat forever.
    seed %= MODULUS;
    if (seed < 0) seed += MODULUS;
    return seed == 0 ? 1 : seed;
}

void FlxRandom::setInitialSeed(std::int64_t seed) {
    initialSeed_ = rangeBound(seed);
    state_ = initialSeed_;
}

std::int64_t FlxRandom::resetInitialSeed() {
    setInitialSeed(clockSeed());
    return initialSeed_;
}

std::int64_t FlxRandom::generate() {
    // The product stays below 2^31 * 48271, about 1.04e14, so it cannot overflow 64 bits.
    state_ = (state_ * MULTIPLIER) % MODULUS;
    return state_;
}

double FlxRandom::floatNormalized() {
    return static_cast<double>(generate()) / static_cast<double>(MODULUS);
}

int FlxRandom::int_(int min, int max, const std::vector<int>& excludes) {
    if (min > max) std::swap(min, max);
    // Returns without a draw, so the state does not advance.
    if (min == max) return min;
    // Widened before subtracting: the full int range holds 2^32 values, too many for an int.
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    if (excludes.empty())
        return static_cast<int>(min + static_cast<std::int64_t>(std::floor(floatNormalized() * span)));

    // Draw an index among the allowed values only, so a long exclude list never
    // makes the draw loop.
    std::vector<int> ex;
    for (int e : excludes)
        if (e >= min && e <= max) ex.push_back(e);
    std::sort(ex.begin(), ex.end());
    // Duplicates would make `allowed` too small and step the candidate too far.
    ex.erase(std::unique(ex.begin(), ex.end()), ex.end());
    const std::int64_t allowed = span - static_cast<std::int64_t>(ex.size());
    if (allowed <= 0) {
        FLX_TRACE("FlxRandom.int: every value from " << min << " to " << max << " is excluded");
        return min;
    }
    // From 1 to 5 without 2 and 3, three values are allowed; a draw of 0.5 gives index 1, so v =
    // 2. Stepping over 2 and then 3 leaves 4.
    std::int64_t v = min + static_cast<std::int64_t>(std::floor(floatNormalized() * allowed));
    // Step over the excluded values at or below the candidate, in order.
    for (int e : ex) {
        if (e <= v)
            ++v;
        else
            break;
    }
    return static_cast<int>(v);
}

double FlxRandom::float_(double min, double max) {
    return min + floatNormalized() * (max - min);
}

bool FlxRandom::bool_(double chance) {
    // The draw lies strictly between 0 and 100, so chance 0 never succeeds and 100 always does.
    return float_(0, 100) < chance;
}

int FlxRandom::sign(double chance) {
    return bool_(chance) ? 1 : -1;
}

}  // namespace flx
