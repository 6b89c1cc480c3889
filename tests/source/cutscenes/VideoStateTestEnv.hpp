#pragma once
// A headless game for the video states: the libvlc fake, a working directory
// of our own with assets/ and mods/ video folders, a sound front end, and
// frames stepped by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/FlxGame.hpp"
#include "app/FlxTransitionableState.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "cutscenes/vlc/VideoStage.hpp"
#include "input/FlxKeyboard.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "source/cutscenes/VlcApiFake.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

// What the states switch to in these tests.
class VideoStateArrived : public flx::FlxState {};

class VideoStateTestEnv : public GameTestEnv {
protected:
    std::unique_ptr<ScopedVlcFake> vlc;
    std::unique_ptr<flx::SoundFrontEnd> sound;
    std::unique_ptr<flx::FlxGame> game;
    std::filesystem::path savedCwd, root;

    VlcApiFake& fake() { return vlc->fake; }

    void SetUp() override {
        GameTestEnv::SetUp();
        vlc = std::make_unique<ScopedVlcFake>();
        savedCwd = std::filesystem::current_path();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "video-state-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets/videos");
        std::filesystem::create_directories(root / "mods/videos");
        std::filesystem::current_path(root);
        sound = std::make_unique<flx::SoundFrontEnd>();
        flx::FlxG::sound = sound.get();
        flx::FlxTransitionableState::skipNextTransIn = flx::FlxTransitionableState::skipNextTransOut = false;
        VideoStage::reset();
        FlxVideo::vlcBitmap = nullptr;
    }
    void TearDown() override {
        VideoStage::reset();
        game.reset();
        FlxVideo::vlcBitmap = nullptr;
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        flx::FlxG::sound = nullptr;
        sound.reset();
        std::filesystem::current_path(savedCwd);
        vlc.reset();
        GameTestEnv::TearDown();
    }

    // An empty stand-in file: the fake never reads it.
    void videoFile(const std::string& relative) {
        const auto p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "video";
    }
    std::string location(const std::string& relative) const { return FlxVideo::checkFile(relative); }

    template <class S>
    void startGame() {
        game =
            std::make_unique<flx::FlxGame>(1280, 720, [] { return flx::Ref<flx::FlxState>(flx::make<S>()); });
        step();
    }
    void step(int n = 1) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i) game->step(1.0 / 60);
        lastOutput = testing::internal::GetCapturedStdout();
    }
    // One frame with the key down, then one with it up.
    void press(int key) {
        flx::FlxG::keys->onKeyDown(key);
        step();
        flx::FlxG::keys->onKeyUp(key);
        step();
    }
    bool arrived() const { return dynamic_cast<VideoStateArrived*>(flx::FlxG::state()) != nullptr; }
    // Steps until the switch (fades included) reached VideoStateArrived, or 3 s passed.
    bool stepUntilArrived() {
        for (int i = 0; i < 180 && !arrived(); ++i) step();
        return arrived();
    }
    template <class S>
    S* state() const {
        return dynamic_cast<S*>(flx::FlxG::state());
    }
    std::vector<std::string> locationsPlayed() const {
        std::vector<std::string> out;
        for (const auto& c : vlc->fake.calls())
            if (c.rfind("mediaNewLocation ", 0) == 0) out.push_back(c.substr(17));
        return out;
    }

    std::string lastOutput;
};
