// The chart editor on the content pack's densest chart: opening it (create up
// to its first frame) and one editor frame with the chart's busiest section
// shown, at zoom 1 and at zoom 8 (the 360 x 10240 grid), with no renderer, a
// counting one (the draw batch on the CPU) or OpenGL (tiled textures).
// Without the content pack in the build tree, a generated chart stands in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "BenchRenderers.hpp"
#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxTransitionableState.hpp"
#include "assets/FileSystem.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/ManifestResources.hpp"
#include "core/PlayerSettings.hpp"
#include "editors/ChartingState.hpp"
#include "platform/PlatformWindow.hpp"
#include "play/PlayState.hpp"
#include "render/FlxRenderer.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace {

namespace fs = std::filesystem;
using namespace bench;

int entries(const flx::Dynamic& section) {
    return section.get("sectionNotes").size();
}

// The chart of the pack with the most entries, and the index of its busiest
// section; a generated one without the pack.
std::pair<flx::Dynamic, int> densestChart() {
    // A readable chart without a single entry still counts as found, because the count to beat
    // starts at -1. Only a strictly higher count replaces the best, so of two equal charts the one
    // read first stays.
    flx::Dynamic best;
    int bestCount = -1;
    for (const std::string& song : flx::FileSystem::readDirectory("assets/data")) {
        const std::string folder = "assets/data/" + song;
        if (!flx::FileSystem::isDirectory(folder)) continue;
        for (const std::string& file : flx::FileSystem::readDirectory(folder)) {
            // The length test must come before the comparison: for a name under five characters,
            // size() - 5 would wrap round and compare would throw out_of_range.
            if (file == "events.json" || file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0)
                continue;
            const auto text = flx::FileSystem::getContent(folder + "/" + file);
            if (!text) continue;
            flx::Dynamic chart;
            // A file that does not parse is passed over, so one bad chart does not end the search.
            try {
                chart = flx::Json::parse(*text).get("song");
            } catch (const std::exception&) {
                continue;
            }
            int count = 0;
            for (const flx::Dynamic& s : chart.get("notes").items()) count += entries(s);
            if (count > bestCount) {
                bestCount = count;
                best = chart;
            }
        }
    }
    if (!best.isRecord()) {
        flx::Dynamic sections = flx::Dynamic::array();
        for (int s = 0; s < 64; ++s) {
            flx::Dynamic list = flx::Dynamic::array();
            // Two entries a step, at 100 ms a step (a sixteenth at 150 bpm). Section 1, i = 3
            // gives (16 + 1.5) * 100 = 1750 ms in lane 3; the last, i = 31, sits at step 15.5,
            // still inside its own section.
            for (int i = 0; i < 32; ++i) list.push(flx::Dynamic::array({(s * 16 + i / 2.0) * 100, i % 8, 0}));
            sections.push(flx::Dynamic::record(
                {{"sectionNotes", list}, {"lengthInSteps", 16}, {"mustHitSection", s % 2 == 0}}));
        }
        best = flx::Dynamic::record({{"song", "Bench Song"},
                                     {"notes", sections},
                                     {"bpm", 150},
                                     {"player1", "bf"},
                                     {"player2", "dad"},
                                     {"stage", "stage"}});
    }
    // Stays 0 for a chart without sections; of equally busy sections the first wins.
    int busiest = 0;
    const flx::Dynamic notes = best.get("notes");
    for (int i = 0; i < notes.size(); ++i)
        if (entries(notes.at(i)) > entries(notes.at(busiest))) busiest = i;
    return {best, busiest};
}

// What one benchmark run needs around the editor. It also moves the working directory to the build
// tree, on which densestChart's relative "assets/data" depends, so make a World before calling
// that.
struct World {
    std::unique_ptr<flx::FlxGameServices> services;
    std::unique_ptr<flx::FlxGame> game;

    World() {
        // The final 0 keeps a value the caller's environment already has.
        setenv("XDG_DATA_HOME", QUORVEL_BINARY_DIR "/bench-home", 0);
        if (fs::exists(QUORVEL_BINARY_DIR "/assets")) {
            fs::current_path(QUORVEL_BINARY_DIR);
            // The benchmark library may call a benchmark function several times to settle its
            // iteration count, and each call makes a World; the static flag keeps the resource
            // loading to once per process.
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
        // The game goes first, while the managers, the settings and the services it ran with still
        // exist; the services go last.
        game.reset();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        PlayerSettings::reset();
        services.reset();
    }
    // Returns null when the running state is not the chart editor. The pointer is good only as
    // long as this game is: resetting it or opening again ends the editor.
    ChartingState* open(const flx::Dynamic& chart) {
        // The song record and its list of sections are copied, so setting a field or adding a
        // section leaves the caller's chart alone for the next open. The sections themselves are
        // still shared.
        PlayState::SONG = chart.shallowCopy();
        PlayState::SONG.set("notes", chart.get("notes").shallowCopy());
        flx::FlxTransitionableState::skipNextTransOut = true;
        game = std::make_unique<flx::FlxGame>(
            1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<ChartingState>()); });
        game->step(0);
        return dynamic_cast<ChartingState*>(flx::FlxG::state());
    }
};

// create and the first frame, on the densest chart.
void BM_ChartEditorOpen(benchmark::State& state) {
    World world;
    const auto [chart, busiest] = densestChart();
    for (auto _ : state) {
        // These statics outlive the game; without the reset an iteration would start from what the
        // one before left behind.
        ChartingState::lastSong.clear();
        ChartingState::curSection = 0;
        ChartingState* editor = world.open(chart);
        if (!editor) {
            state.SkipWithError("no chart editor");
            return;
        }
        // Closing is not part of opening, so it is untimed. It also means open never builds a new
        // game while the old one is alive.
        state.PauseTiming();
        world.game.reset();
        state.ResumeTiming();
    }
    state.counters["sections"] = chart.get("notes").size();
}
BENCHMARK(BM_ChartEditorOpen)->Unit(benchmark::kMillisecond);

// One frame with the busiest section shown; the music stays paused, so the
// frame redraws nothing it does not have to. Arguments: zoom step, renderer.
void BM_ChartEditorFrame(benchmark::State& state) {
    const int zoomMult = static_cast<int>(state.range(0));
    const auto kind = static_cast<RendererKind>(state.range(1));
    CountingRenderer counting;
    flx::FlxRenderer* renderer = nullptr;
    if (kind == COUNTING) renderer = &counting;
    if (kind == OPENGL) {
        renderer = glContext().renderer.get();
        // A renderer here implies a window as well, since GlContext drops the renderer when making
        // either one fails. The window may be used only after this check.
        if (!renderer) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        glContext().window->makeCurrent();
    }
    // In place before the editor is created, so that opening and every later step see the same
    // renderer.
    flx::FlxG::renderer = renderer;
    World world;
    const auto [chart, busiest] = densestChart();
    ChartingState* editor = world.open(chart);
    if (!editor) {
        // The pointer may lead to the local counting renderer, so it must be cleared on this way
        // out too.
        flx::FlxG::renderer = nullptr;
        state.SkipWithError("no chart editor");
        return;
    }
    editor->zoomMult = zoomMult;
    editor->updateZoom();
    editor->changeSection(busiest);
    // One untimed frame takes the work left over from the change of zoom and section, which the
    // loop would otherwise count.
    world.game->step(1.0 / 60);
    for (auto _ : state) {
        if (renderer) renderer->beginFrame(1280, 720, {0, 0, 1280, 720}, 1280, 720);
        world.game->step(1.0 / 60);
        if (renderer) renderer->endFrame();
        if (kind == OPENGL) {
            state.PauseTiming();
            glContext().window->swap();
            state.ResumeTiming();
        }
    }
    state.counters["shown_notes"] = editor->curRenderedNotes->length() + editor->nextRenderedNotes->length();
    state.counters["grid_height"] = editor->gridBG->height;
    if (kind == COUNTING) state.counters["quads"] = counting.quads + counting.fills;
    // Share of a 60 fps frame, in percent: inverted, the rate becomes seconds per frame times
    // 6000, so 1/60 s reads 100 and 250 us reads 1.5.
    state.counters["frame_pct"] = benchmark::Counter(
        1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The game is closed with its renderer still set; then the global pointer is cleared, before
    // the counting renderer goes out of scope.
    world.game.reset();
    flx::FlxG::renderer = nullptr;
}
BENCHMARK(BM_ChartEditorFrame)
    ->ArgNames({"zoomMult", "renderer"})
    ->Args({1, NO_RENDERER})
    ->Args({1, COUNTING})
    ->Args({4, COUNTING})
    ->Args({4, OPENGL})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
