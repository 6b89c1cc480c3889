// Song play on the CPU: one play-state frame (update plus building the draw
// batch, nothing sent to a GPU) with many live notes, turning a large chart
// into notes, and the switch into a song up to its first drawn frame.
// Headless and silent; with the content pack in the build tree the notes and
// characters carry its art, without it they have none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/ManifestResources.hpp"
#include "core/PlayerSettings.hpp"
#include "display/FlxGroup.hpp"
#include "objects/Note.hpp"
#include "play/PlayState.hpp"
#include "save/FlxSave.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace {

flx::Dynamic makeChart(int notes, double sustainEvery) {
    flx::Dynamic sections = flx::Dynamic::array();
    const int perSection = 16;
    for (int s = 0; s * perSection < notes; ++s) {
        flx::Dynamic list = flx::Dynamic::array();
        for (int i = 0; i < perSection && s * perSection + i < notes; ++i) {
            const int n = s * perSection + i;
            const double sustain = sustainEvery > 0 && n % static_cast<int>(sustainEvery) == 0 ? 450 : 0;
            list.push(flx::Dynamic::array({n * 37.5, n % 8, sustain, ""}));
        }
        sections.push(flx::Dynamic::record({{"sectionNotes", list}, {"mustHitSection", s % 2 == 0}}));
    }
    return flx::Dynamic::record({{"song", "Bench Song"},
                                 {"notes", sections},
                                 {"bpm", 100},
                                 {"needsVoices", false},
                                 {"speed", 1},
                                 {"player1", "bf"},
                                 {"player2", "dad"},
                                 {"player3", "gf"},
                                 {"stage", "nostage"},
                                 {"validScore", false}});
}

struct World {
    std::unique_ptr<flx::FlxGameServices> services;
    std::unique_ptr<flx::FlxGame> game;

    World() {
        setenv("XDG_DATA_HOME", QUORVEL_BINARY_DIR "/bench-home", 0);
        if (std::filesystem::exists(QUORVEL_BINARY_DIR "/assets")) {
            std::filesystem::current_path(QUORVEL_BINARY_DIR);
            static bool loaded = false;
            if (!loaded) {
                ManifestResources::init();
                ManifestResources::preload();
                loaded = true;
            }
        }
        services = std::make_unique<flx::FlxGameServices>(false);
        flx::FlxG::save->bind("jamble", "harlowpine77");
        PlayerSettings::init();
    }
    ~World() {
        game.reset();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        PlayerSettings::reset();
        services.reset();
    }
    PlayState* startSong(const flx::Dynamic& chart) {
        PlayState::SONG = chart;
        flx::FlxTransitionableState::skipNextTransOut = true;
        game = std::make_unique<flx::FlxGame>(1280, 720,
                                              [] { return flx::Ref<flx::FlxState>(flx::make<PlayState>()); });
        game->step(0);
        return dynamic_cast<PlayState*>(flx::FlxG::state());
    }
};

// N live notes (a quarter of them hold pieces) spread over the spawn window;
// the clock is put back each frame so the same notes stay on screen.
void BM_PlayStateFrame(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    World world;
    PlayState* ps = world.startSong(makeChart(0, 0));
    if (!ps) {
        state.SkipWithError("no play state");
        return;
    }
    while (ps->startingSong) world.game->step(0.1);
    const double now = 1000;
    for (int i = 0; i < live; ++i) {
        const bool sustain = i % 4 == 3;
        auto n = flx::make<Note>(now + 200 + (1200.0 * i) / live, i % 4, nullptr, sustain);
        n->mustPress = i % 2 == 0;
        if (n->mustPress) n->x += 640;
        ps->notes->add(n);
    }
    for (auto _ : state) {
        Conductor::songPosition = now;
        world.game->step(1.0 / 60);
    }
    state.counters["live_notes"] = ps->notes->length();
}
BENCHMARK(BM_PlayStateFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// generateSong and its sort for a 10,000-note chart (every eighth with a hold).
void BM_GenerateSong(benchmark::State& state) {
    World world;
    const flx::Dynamic chart = makeChart(static_cast<int>(state.range(0)), 8);
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ps = flx::make<PlayState>();
        PlayState::SONG = chart;
        state.ResumeTiming();
        ps->generateSong("Bench Song");
        made = ps->unspawnNotes.size();
        state.PauseTiming();
        ps->destroy();
        ps = nullptr;
        state.ResumeTiming();
    }
    state.counters["notes_made"] = static_cast<double>(made);
}
BENCHMARK(BM_GenerateSong)->Arg(10000)->Unit(benchmark::kMillisecond);

// From the switch request to the first frame the play state has drawn.
void BM_SwitchToFirstFrame(benchmark::State& state) {
    World world;
    const flx::Dynamic chart = makeChart(2000, 8);
    world.game = std::make_unique<flx::FlxGame>(1280, 720, [] { return flx::make<flx::FlxState>(); });
    world.game->step(0);
    for (auto _ : state) {
        PlayState::SONG = chart;
        flx::FlxTransitionableState::skipNextTransOut = true;
        world.game->requestSwitch(flx::make<PlayState>());
        world.game->step(1.0 / 60);  // switch, create, first update and draw
        state.PauseTiming();
        world.game->requestSwitch(flx::make<flx::FlxState>());
        world.game->step(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
