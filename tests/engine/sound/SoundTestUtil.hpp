#pragma once
// Test tones: a WAV written here and turned into Ogg Vorbis by Debian's oggenc, in the
// build folder, once per run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace soundtest {

inline std::string dir() {
    std::string d = std::string(QUORVEL_BINARY_DIR) + "/sound-test-files";
    std::filesystem::create_directories(d);
    return d;
}

inline void put16(std::FILE* f, int v) {
    std::fputc(v & 0xFF, f);
    std::fputc((v >> 8) & 0xFF, f);
}
inline void put32(std::FILE* f, std::uint32_t v) {
    put16(f, int(v & 0xFFFF));
    put16(f, int(v >> 16));
}

// A sine of `hz` on the left (and, with two channels, `rightHz` on the right; 0 = silence).
inline std::string makeOgg(const std::string& name, int rate, int channels, std::int64_t frames,
                           double hz = 440, double rightHz = 0) {
    std::string base = dir() + "/" + name;
    std::string ogg = base + ".ogg";
    if (std::filesystem::exists(ogg)) return ogg;
    // Per process: ctest may run several tests of this program at once.
    std::string wav = base + "." + std::to_string(getpid()) + ".wav";
    std::FILE* f = std::fopen(wav.c_str(), "wb");
    if (!f) return {};
    std::uint32_t bytes = std::uint32_t(frames * channels * 2);
    std::fputs("RIFF", f);
    put32(f, 36 + bytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);
    put16(f, channels);
    put32(f, std::uint32_t(rate));
    put32(f, std::uint32_t(rate * channels * 2));
    put16(f, channels * 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, bytes);
    for (std::int64_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        put16(f, int(std::lround(std::sin(2 * M_PI * hz * t) * 16000)));
        if (channels > 1)
            put16(f, rightHz > 0 ? int(std::lround(std::sin(2 * M_PI * rightHz * t) * 16000)) : 0);
    }
    std::fclose(f);
    std::string tmp = base + "." + std::to_string(getpid()) + ".tmp.ogg";
    std::string cmd = "oggenc -Q -o '" + tmp + "' '" + wav + "'";
    int rc = std::system(cmd.c_str());
    std::filesystem::remove(wav);
    if (rc != 0) return {};
    std::filesystem::rename(tmp, ogg);  // atomic: readers see a whole file or none
    return ogg;
}

// Interleaved stereo frames of constant left/right values.
inline std::vector<std::int16_t> constantPcm(std::int64_t frames, std::int16_t left, std::int16_t right) {
    std::vector<std::int16_t> s(std::size_t(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        s[std::size_t(2 * i)] = left;
        s[std::size_t(2 * i + 1)] = right;
    }
    return s;
}

// A ramp that never repeats within 32768 frames, so misaligned copies do not cancel.
inline std::vector<std::int16_t> rampPcm(std::int64_t frames, int sign = 1) {
    std::vector<std::int16_t> s(std::size_t(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        auto v = std::int16_t(sign * (int(i % 32749) - 16374));
        s[std::size_t(2 * i)] = v;
        s[std::size_t(2 * i + 1)] = v;
    }
    return s;
}

}  // namespace soundtest
