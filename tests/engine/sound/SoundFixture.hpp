#pragma once
// A sound front end with a hand-pulled mixer: the test is the clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundTestUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Trace.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace soundtest {

inline double ms(std::int64_t frames) {
    return double(frames) * 1000.0 / 44100.0;
}

inline std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        traces().clear();
        flx::setTraceSink([](const std::string& line) { traces().push_back(line); });
        snd = std::make_unique<flx::SoundFrontEnd>();
        snd->autoPull = false;
        flx::FlxG::sound = snd.get();
    }
    void TearDown() override {
        flx::FlxG::sound = nullptr;
        snd.reset();
        flx::setTraceSink(nullptr);
    }
    // Mixes `frames` by hand, then runs the front end's frame.
    void frame(int frames, double elapsed = 0) {
        snd->mixer().pull(frames);
        snd->update(elapsed);
    }
    static flx::Ref<flx::SoundData> constant(std::int64_t frames, std::int16_t v = 16384) {
        return flx::SoundData::fromStereoPcm(constantPcm(frames, v, v));
    }
    // The mixed level of the next `frames` (left channel of the first frame).
    float level(int frames = 1) {
        std::vector<float> out(std::size_t(frames) * 2);
        snd->mixer().pull(frames, out.data());
        return out[0];
    }
    bool traced(const std::string& text) const {
        for (auto& l : traces())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<flx::SoundFrontEnd> snd;
};

}  // namespace soundtest
