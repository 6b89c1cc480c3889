#pragma once
// The framework's random generator (FlxG::random). The trailing underscores of
// int_, float_ and bool_ only keep clear of the C++ keywords.
// It carries its own generator (Park-Miller
// "minimal standard", multiplier 48271) so that a seed gives the same sequence
// on every platform and standard library.
#include <cstdint>
#include <utility>
#include <vector>

namespace flx {

class FlxRandom {
public:
    static constexpr std::int64_t MODULUS = 2147483647;

    // Seeded from the clock; seed 0 or below picks a clock seed too.
    explicit FlxRandom(std::int64_t seed = 0);

    // The seed the generator started from (or was last reset to).
    std::int64_t initialSeed() const { return initialSeed_; }
    void setInitialSeed(std::int64_t seed);
    // A fresh seed from the clock; returns it.
    std::int64_t resetInitialSeed();
    // The generator's state now: saving and restoring it replays the sequence.
    std::int64_t currentSeed() const { return state_; }
    void setCurrentSeed(std::int64_t seed) { state_ = rangeBound(seed); }

    // A whole number from min to max, both included (the bounds may come in
    // either order), never one of `excludes`. When every value is excluded it
    // traces and returns min.
    int int_(int min = 0, int max = 2147483647, const std::vector<int>& excludes = {});
    // A number from min up to (not including) max.
    double float_(double min = 0, double max = 1);
    // True with `chance` percent probability.
    bool bool_(double chance = 50);
    // 1 or -1; 1 with `chance` percent probability.
    int sign(double chance = 50);

    // An element of the list at a random index (the list must not be empty).
    template <class T>
    const T& getObject(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(int_(0, static_cast<int>(items.size()) - 1))];
    }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return getObject(items);
    }
    // Fisher-Yates shuffle in place.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[int_(0, i)]);
    }

    // In (0, 1), the raw draw everything else is built on.
    double floatNormalized();

private:
    static std::int64_t rangeBound(std::int64_t seed);
    std::int64_t generate();

    std::int64_t initialSeed_ = 1;
    std::int64_t state_ = 1;
};

}  // namespace flx
