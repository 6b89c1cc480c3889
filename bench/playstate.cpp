// Song play on the CPU: one play-state frame (update, then the draw handed to
// a renderer) with many live notes, with and without scripts on onUpdate;
// turning a large chart into notes; and the switch into a song up to its first
// drawn frame. Headless and silent; with the content pack in the build tree
// the notes and characters carry its art, without it they have none.
//
// The frame runs with no renderer, with a counting one (every quad taken and
// counted, no GL: the CPU cost of the draw submission) and, where an offscreen
// GL context can be made, with the real one (submission up to the end of the
// frame, the buffer swap left out). frame_pct is the share of a 16.7 ms frame
// the update and submission take (goal: 5 at most).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_set>

#include "BenchRenderers.hpp"
#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/ManifestResources.hpp"
#include "core/Paths.hpp"
#include "core/PlayerSettings.hpp"
#include "display/FlxGroup.hpp"
#include "objects/Note.hpp"
#include "platform/PlatformWindow.hpp"
#include "play/PlayState.hpp"
#include "render/FlxRenderer.hpp"
#include "save/FlxSave.hpp"
#include "scripting/JambleLua.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace {

namespace fs = std::filesystem;
using namespace bench;

// A song script of the usual kind: reads and writes play-state fields by
// name every frame.
std::string writeScript(int n) {
    const fs::path file =
        fs::path(QUORVEL_BINARY_DIR) / "bench-playstate" / ("script" + std::to_string(n) + ".lua");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "local t = 0\n"
                           "function onUpdate(elapsed)\n"
                           "  t = t + elapsed\n"
                           "  local zoom = getProperty('camHUD.zoom')\n"
                           "  setProperty('camHUD.zoom', 1 + math.sin(t) * 0.001)\n"
                           "  setProperty('health', getProperty('health'))\n"
                           "  if getProperty('boyfriend.x') < -10000 then debugPrint(zoom) end\n"
                           "end\n";
    return file.string();
}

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
// Arguments: live notes, renderer (0 none, 1 counting, 2 OpenGL), scripts.
void BM_PlayStateFrame(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    const auto kind = static_cast<RendererKind>(state.range(1));
    const int scripts = static_cast<int>(state.range(2));
    CountingRenderer counting;
    flx::FlxRenderer* renderer = nullptr;
    if (kind == COUNTING) renderer = &counting;
    if (kind == OPENGL) {
        renderer = glContext().renderer.get();
        if (!renderer) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        glContext().window->makeCurrent();
    }
    flx::FlxG::renderer = renderer;
    World world;
    PlayState* ps = world.startSong(makeChart(0, 0));
    if (!ps) {
        flx::FlxG::renderer = nullptr;
        state.SkipWithError("no play state");
        return;
    }
    for (int i = 0; i < scripts; ++i) ps->luaArray.push_back(flx::make<JambleLua>(writeScript(i), ps));
    while (ps->startingSong) world.game->step(0.1);
    const double now = 1000;
    for (int i = 0; i < live; ++i) {
        const bool sustain = i % 4 == 3;
        auto n = flx::make<Note>(now + 200 + (1200.0 * i) / live, i % 4, nullptr, sustain);
        n->mustPress = i % 2 == 0;
        if (n->mustPress) n->x += 640;
        ps->notes->add(n);
    }
    int drawCalls = 0, frameTextures = 0, framePrograms = 0;
    for (auto _ : state) {
        Conductor::songPosition = now;
        if (renderer) renderer->beginFrame(1280, 720, {0, 0, 1280, 720}, 1280, 720);
        world.game->step(1.0 / 60);
        if (renderer) renderer->endFrame();
        if (kind == OPENGL) {
            state.PauseTiming();
            drawCalls = renderer->drawCalls();
            frameTextures = renderer->frameTextures();
            framePrograms = renderer->framePrograms();
            glContext().window->swap();
            state.ResumeTiming();
        }
    }
    state.counters["live_notes"] = ps->notes->length();
    state.counters["scripts"] = scripts;
    if (kind == COUNTING) {
        state.counters["quads"] = counting.quads + counting.fills;
        state.counters["textures"] = static_cast<double>(counting.textures.size());
    }
    if (kind == OPENGL) {
        // Goal: calls <= the distinct textures (pages) plus shader programs.
        state.counters["draw_calls"] = drawCalls;
        state.counters["pages"] = frameTextures;
        state.counters["programs"] = framePrograms;
    }
    // The frame's time as a share of a 60 Hz frame: seconds per frame * 6000.
    state.counters["frame_pct"] = benchmark::Counter(
        1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    world.game.reset();
    flx::FlxG::renderer = nullptr;
}
BENCHMARK(BM_PlayStateFrame)
    ->ArgNames({"notes", "renderer", "scripts"})
    ->Args({100, NO_RENDERER, 0})
    ->Args({500, NO_RENDERER, 0})
    ->Args({2000, NO_RENDERER, 0})
    ->Args({2000, COUNTING, 0})
    ->Args({2000, COUNTING, 5})
    ->Args({2000, OPENGL, 0})
    ->Args({2000, OPENGL, 5})
    ->Unit(benchmark::kMicrosecond);

// generateSong and its sort for a 10,000-note chart (every eighth with a hold).
void BM_GenerateSong(benchmark::State& state) {
    World world;
    const flx::Dynamic chart = makeChart(static_cast<int>(state.range(0)), 8);
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ps = flx::make<PlayState>();
        PlayState::SONG = chart;
        Paths::beginSongLookups();  // as PlayState::create opens them
        state.ResumeTiming();
        ps->generateSong("Bench Song");
        made = ps->unspawnNotes.size();
        state.PauseTiming();
        ps->destroy();
        ps = nullptr;
        // glibc sorts the freed blocks on the next large request: here, not
        // inside the next timed round.
        void* large = std::malloc(64 * 1024);
        benchmark::DoNotOptimize(large);
        std::free(large);
        state.ResumeTiming();
    }
    state.counters["notes_made"] = static_cast<double>(made);
    // Goal: 2 us a note at most.
    state.counters["us_per_note"] =
        benchmark::Counter(static_cast<double>(made) / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
