// Mixing cost: one device buffer of 1,024 frames with a song playing (instrumental and
// vocals) and eight sound effects on top, on a hand-pulled mixer; and the cost of
// decoding a streamed song ahead of the mix (the decoder thread's share).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/Mixer.hpp"
#include "sound/SoundStream.hpp"

using namespace flx;

namespace {

Ref<SoundData> tone(std::int64_t frames, int seed) {
    std::vector<std::int16_t> s(std::size_t(frames) * 2);
    std::uint32_t x = 0x9E3779B9u * std::uint32_t(seed + 1);
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        v = std::int16_t(x >> 17);
    }
    return SoundData::fromStereoPcm(std::move(s));
}

void BM_MixBuffer(benchmark::State& state) {
    const int frames = 1024;
    Ref<Mixer> mixer = make<Mixer>();
    // Looping, so nothing runs out however long the benchmark runs.
    mixer->start(tone(44100 * 60, 1), 0, 1.0f, 0, true);
    mixer->start(tone(44100 * 60, 2), 0, 0.8f, 0, true);
    for (int i = 0; i < 8; ++i)
        mixer->start(tone(44100 / 2 + 997 * i, 3 + i), 0, 0.5f, -0.5f + i / 8.0f, true);
    std::vector<float> out(std::size_t(frames) * 2);
    mixer->pull(frames, out.data());
    for (auto _ : state) {
        mixer->mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = mixer->busyVoices();
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
    // Seconds of audio mixed per second: how many times faster than it plays.
    state.counters["audio s"] =
        benchmark::Counter(double(state.iterations()) * frames / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBuffer)->Unit(benchmark::kMicrosecond);

// The pack's longest song's instrumental decoded through a voice's ring, as the
// decoder thread does it; one iteration tops up a drained ring.
void BM_StreamDecode(benchmark::State& state) {
    const std::string path = std::string(QUORVEL_BINARY_DIR) + "/assets/songs/zell-ka-prond/Inst.ogg";
    Ref<SoundData> song = SoundData::fromFile(path, SoundData::Storage::Streamed);
    if (!song || !song->streamed()) {
        state.SkipWithError("no content pack in the build tree");
        return;
    }
    SoundStream stream(song->source());
    stream.setLooped(true);
    stream.request(1, 0);
    std::int64_t read = 0;
    for (auto _ : state) {
        while (stream.fill()) {
        }
        read += stream.available(1, read);
        stream.consumed(1, read);
    }
    // Seconds of song decoded per second: how many times faster than it plays.
    state.counters["audio s"] = benchmark::Counter(double(read) / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamDecode)->Unit(benchmark::kMillisecond);

}  // namespace
