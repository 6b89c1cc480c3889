// A whole song as a player meets it, measured for memory and time: free play
// shown, then the pack's longest chart played by the bot for a fixed number
// of frames, drawn by the real renderer into an offscreen window (EGL on
// Mesa's software driver), then free play again. Prints the resident memory
// with the GL context alone and in free play before the song (goal: the peak
// during the song at most 150 MB, and free play after it within 20 MB of the
// figure before), what the textures and the sounds take at the song's end,
// the CPU time of a frame, and the song frames' draw calls against their
// distinct textures plus shader programs. Needs the content pack in the
// build tree; QUORVEL_SONG=<song> measures another song than the longest.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "assets/Assets.hpp"
#include "chart/Song.hpp"
#include "core/FlxG.hpp"
#include "core/ManifestResources.hpp"
#include "core/PlayerSettings.hpp"
#include "menus/FreeplayState.hpp"
#include "platform/PlatformWindow.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayState.hpp"
#include "render/FlxRenderer.hpp"
#include "save/FlxSave.hpp"
#include "sound/Mixer.hpp"
#include "sound/SoundData.hpp"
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
    // QUORVEL_SONG names another song of the pack to measure.
    const char* chosen = std::getenv("QUORVEL_SONG");
    const std::string song = chosen && *chosen ? chosen : longestSong();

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
        const double withGl = statusMiB("VmRSS");
        flx::FlxG::window = &window;
        flx::FlxG::renderer = &renderer;
        {
            flx::FlxGameServices services(false);
            flx::FlxG::save->bind("jamble", "harlowpine77");
            PlayerSettings::init();
            std::vector<int> calls;
            int framesOver = 0;
            bool inSong = false;
            auto frame = [&](flx::FlxGame& game) {
                renderer.beginFrame(1280, 720, {0, 0, 1280, 720}, 1280, 720);
                game.step(1.0 / 60);
                renderer.endFrame();
                window.swap();
                if (inSong && dynamic_cast<PlayState*>(flx::FlxG::state())) {
                    calls.push_back(renderer.drawCalls());
                    if (renderer.drawCalls() > renderer.frameTextures() + renderer.framePrograms())
                        ++framesOver;
                }
            };
            // Free play before and after: the menu a song is chosen in and
            // comes back to, shown long enough for its fade to end.
            const int menuFrames = 120;
            flx::FlxGame game(1280, 720, [] { return flx::make<FreeplayState>(); });
            for (int i = 0; i < menuFrames; ++i) frame(game);
            const double before = statusMiB("VmRSS");

            PlayState::SONG = Song::loadFromJson(song, song);
            PlayState::isStoryMode = false;
            PlayState::cpuControlled = true;
            flx::FlxTransitionableState::skipNextTransOut = true;
            // The way free play goes in: the stage's asset folder first.
            game.requestSwitch(LoadingState::getNextState(flx::make<PlayState>(), true));
            const double cpuStart = cpuSeconds();
            inSong = true;
            for (int i = 0; i < frames; ++i) frame(game);
            inSong = false;
            const double cpuPerFrame = (cpuSeconds() - cpuStart) / frames;
            // What the peak is made of, at the song's end: the textures (on a
            // software driver in this process's memory) and the decoded sounds.
            double soundMiB = 0;
            // Decoded samples, the files of streamed sounds and the playing voices' buffers.
            for (const auto& [id, sound] : flx::Assets::cache().sounds)
                if (auto data = flx::refCast<flx::SoundData>(sound))
                    soundMiB += static_cast<double>(data->memoryBytes()) / (1024.0 * 1024.0);
            if (flx::Ref<flx::Mixer> mixer = flx::Mixer::current())
                soundMiB += static_cast<double>(mixer->streamBytes()) / (1024.0 * 1024.0);
            const double textureMiB = static_cast<double>(renderer.textureBytes()) / (1024.0 * 1024.0);
            const double peak = statusMiB("VmHWM");

            flx::FlxTransitionableState::skipNextTransOut = true;
            game.requestSwitch(flx::make<FreeplayState>());
            for (int i = 0; i < menuFrames; ++i) frame(game);
            flx::FlxTween::globalManager.clear();
            flx::FlxTimer::globalManager.clear();
            state.counters["rss_gl_context_MiB"] = withGl;
            state.counters["rss_before_MiB"] = before;
            state.counters["textures_MiB"] = textureMiB;
            state.counters["sounds_MiB"] = soundMiB;
            state.counters["rss_peak_MiB"] = peak;
            state.counters["rss_after_MiB"] = statusMiB("VmRSS");
            std::sort(calls.begin(), calls.end());
            state.counters["draw_calls_median"] = calls.empty() ? 0 : calls[calls.size() / 2];
            state.counters["draw_calls_max"] = calls.empty() ? 0 : calls.back();
            // Goal: none (calls <= distinct textures plus shader programs).
            state.counters["frames_over_pages_plus_programs"] = framesOver;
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
