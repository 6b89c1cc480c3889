#pragma once
// Sound synthesis building blocks and the Ogg Vorbis writer.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kRate = 44100;

// A deterministic generator: the same seed gives the same sounds on every run.
struct Rng {
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed * 2654435761ull + 0x9E3779B97F4A7C15ull) { next(); }
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double bipolar() { return uniform() * 2 - 1; }
    int range(int lo, int hi) { return lo + static_cast<int>(uniform() * (hi - lo + 1)); }  // inclusive
};

// A stereo buffer of floats at kRate.
struct Stereo {
    std::vector<float> l, r;
    void ensure(size_t n) {
        if (l.size() < n) l.resize(n, 0.f), r.resize(n, 0.f);
    }
    size_t frames() const { return l.size(); }
    // Adds a mono sound at a frame offset with a gain and a pan (-1 left .. 1 right).
    void add(size_t at, const std::vector<float>& mono, double gain, double pan = 0);
    void addStereo(size_t at, const Stereo& s, double gain);
    // Gentle saturation so that dense passages never clip.
    void softClip(double drive = 1.0);
    void fadeOut(double seconds);
};

double midiToHz(double note);

// Instruments. Each returns a mono sound; durations in seconds.
std::vector<float> kick(double punch = 1.0);
std::vector<float> snare(Rng& rng, double tone = 190);
std::vector<float> hat(Rng& rng, bool open);
std::vector<float> clap(Rng& rng);
std::vector<float> crash(Rng& rng);
std::vector<float> bass(double hz, double dur, double brightness = 1.0, bool square = false);
std::vector<float> pad(const std::vector<double>& hz, double dur, double brightness = 1.0);
// The singing lead: a buzzy source through two formant resonances, with vibrato
// and a short glide from the previous pitch (prevHz 0 means none).
std::vector<float> voice(double hz, double prevHz, double dur, double formant1, double formant2,
                         bool chip = false);
std::vector<float> pluck(double hz, double dur, double brightness = 1.0);
std::vector<float> noiseSweep(Rng& rng, double dur, double f0, double f1);
std::vector<float> tone(double hz0, double hz1, double dur, double shape /*0 sine .. 1 square*/,
                        double decay);

// Encodes interleaved-free stereo into Ogg Vorbis; serial fixes the stream id so
// that the bytes are the same on every run.
std::vector<std::uint8_t> encodeOgg(const Stereo& s, double quality, int serial);

}  // namespace content
