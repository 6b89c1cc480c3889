// Letters joining a group: a sprite group taking n members one by one, and a
// dialogue line of one n-letter word laid out at once (the skip of a typed
// line). Both must grow linearly with n; the reported complexity shows it.
// With the content pack in the build tree the letters carry its font atlas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/FlxGameServices.hpp"
#include "core/FlxG.hpp"
#include "core/ManifestResources.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxSpriteGroup.hpp"
#include "objects/Alphabet.hpp"

namespace {

struct World {
    std::unique_ptr<flx::FlxGameServices> services;
    World() {
        setenv("XDG_DATA_HOME", QUORVEL_BINARY_DIR "/bench-home", 0);
        if (std::filesystem::exists(QUORVEL_BINARY_DIR "/assets")) {
            std::filesystem::current_path(QUORVEL_BINARY_DIR);
            static bool loaded = false;
            if (!loaded) {
                ManifestResources::init();
                loaded = true;
            }
        }
        services = std::make_unique<flx::FlxGameServices>(false);
    }
};

void BM_SpriteGroupAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<flx::Ref<flx::FlxSprite>> letters;
        letters.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            auto s = flx::make<flx::FlxSprite>(i * 30.0, 0);
            s->width = 28;
            s->height = 40;
            letters.push_back(s);
        }
        auto group = flx::make<flx::FlxSpriteGroup>(90, 430);
        state.ResumeTiming();
        for (auto& s : letters) group->add(s);
        benchmark::DoNotOptimize(group->width);
        state.PauseTiming();
        group->destroy();
        group = nullptr;
        letters.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SpriteGroupAdd)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_DialogueLineOfOneWord(benchmark::State& state) {
    World world;
    const std::string word(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        auto text = flx::make<Alphabet>(90, 430, word, false, true, 0, 0.7);
        benchmark::DoNotOptimize(text->width);
        state.PauseTiming();
        text->destroy();
        text = nullptr;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DialogueLineOfOneWord)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
