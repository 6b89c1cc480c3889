// A whole song as a player meets it, measured for memory and time: the pack's
// longest chart played by the bot for a fixed number of frames, drawn by the
// real renderer into an offscreen window (EGL on Mesa's software driver),
// then left for an empty state. Prints the resident memory before the song,
// its peak during the song, what stays after leaving it, and the CPU time of
// a frame. Needs the content pack in the build tree.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <malloc.h>
#include "assets/Assets.hpp"
#include "display/FlxGraphic.hpp"
#include "play/LoadingState.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "chart/Song.hpp"
#include "core/FlxG.hpp"
#include "core/ManifestResources.hpp"
#include "core/PlayerSettings.hpp"
#include "platform/PlatformWindow.hpp"
#include "play/PlayState.hpp"
#include "render/FlxRenderer.hpp"
#include "save/FlxSave.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace fs = std::filesystem;

namespace {

// A "Vm..." line of /proc/self/status in MiB.
double statusMiB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The song whose normal chart is the largest file of the pack.
std::string longestSong() {
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const auto& dir : fs::directory_iterator(QUORVEL_BINARY_DIR "/assets/data")) {
        if (!dir.is_directory()) continue;
        const fs::path chart = dir.path() / (dir.path().filename().string() + ".json");
        if (fs::exists(chart) && fs::file_size(chart) > bestSize) {
            bestSize = fs::file_size(chart);
            best = dir.path().filename().string();
        }
    }
    return best;
}

void BM_SongPlayMemory(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_DATA_HOME", QUORVEL_BINARY_DIR "/bench-home", 0);
    if (!fs::exists(QUORVEL_BINARY_DIR "/assets")) {
        state.SkipWithError("no content pack in the build tree");
        return;
    }
    fs::current_path(QUORVEL_BINARY_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    const std::string song = longestSong();

    for (auto _ : state) {
        flx::WindowAttributes attributes;
        attributes.hidden = true;
        flx::PlatformWindow window(attributes);
        window.makeCurrent();
        flx::FlxRenderer renderer;
        if (!renderer.init()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        flx::FlxG::window = &window;
        flx::FlxG::renderer = &renderer;
        {
            flx::FlxGameServices services(false);
            flx::FlxG::save->bind("jamble", "harlowpine77");
            PlayerSettings::init();
            auto frame = [&](flx::FlxGame& game) {
                renderer.beginFrame(1280, 720, {0, 0, 1280, 720}, 1280, 720);
                game.step(1.0 / 60);
                renderer.endFrame();
                window.swap();
            };
            flx::FlxGame game(1280, 720, [] { return flx::make<flx::FlxState>(); });
            frame(game);
            const double before = statusMiB("VmRSS");

            PlayState::SONG = Song::loadFromJson(song, song);
            PlayState::isStoryMode = false;
            PlayState::cpuControlled = true;
            flx::FlxTransitionableState::skipNextTransOut = true;
            // The way free play goes in: the stage's asset folder first.
            game.requestSwitch(LoadingState::getNextState(flx::make<PlayState>(), true));
            const double cpuStart = cpuSeconds();
            for (int i = 0; i < frames; ++i) frame(game);
            const double cpuPerFrame = (cpuSeconds() - cpuStart) / frames;
            const double peak = statusMiB("VmHWM");

            flx::FlxTransitionableState::skipNextTransOut = true;
            game.requestSwitch(flx::make<flx::FlxState>());
            for (int i = 0; i < 10; ++i) frame(game);
            flx::FlxTween::globalManager.clear();
            flx::FlxTimer::globalManager.clear();
            state.counters["rss_before_MiB"] = before;
            state.counters["rss_peak_MiB"] = peak;
            state.counters["rss_after_MiB"] = statusMiB("VmRSS");
            { struct mallinfo2 mi = mallinfo2(); fprintf(stderr, "DEBUG graphics=%zu assets=%zu inuse=%zuMiB free=%zuMiB mmap=%zuMiB\n", flx::FlxG::bitmap->size(), flx::Assets::cache().bitmaps.size(), mi.uordblks>>20, mi.fordblks>>20, mi.hblkhd>>20);
              for (auto& [k, b] : flx::Assets::cache().bitmaps) fprintf(stderr, "  %s %dx%d px=%d refs=%d\n", k.c_str(), b->width, b->height, (int)b->hasPixels(), b->refCount()); }
            state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1000;
            PlayerSettings::reset();
        }
        flx::FlxG::renderer = nullptr;
        flx::FlxG::window = nullptr;
    }
    state.SetLabel(song);
}
BENCHMARK(BM_SongPlayMemory)->Arg(1800)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
