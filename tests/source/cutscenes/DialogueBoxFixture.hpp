#pragma once
// A dialogue scene in a folder of its own: portrait files, atlases and sounds
// written by the test, a sound front end whose mixer only the test pulls,
// captured trace lines, and frames stepped by hand (input, the box, sound,
// tweens, timers) with ENTER as the accept key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "display/FlxGroup.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace dialoguetest {

namespace fs = std::filesystem;

inline std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

class DialogueFixture : public GameTestEnv {
protected:
    std::string oldCwd;
    fs::path root;
    std::unique_ptr<flx::SoundFrontEnd> snd;
    // What the scene holds: a group skips members that were killed, as a state does.
    flx::Ref<flx::FlxGroup> scene;

    void SetUp() override {
        GameTestEnv::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = fs::path(QUORVEL_BINARY_DIR) / "dialogue-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::currentLevel.reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        flx::FlxTimer::globalManager.clear();
        flx::FlxTween::globalManager.clear();
        traces().clear();
        flx::setTraceSink([](const std::string& line) { traces().push_back(line); });
        snd = std::make_unique<flx::SoundFrontEnd>();
        snd->autoPull = false;
        flx::FlxG::sound = snd.get();
        flx::FlxG::random.setInitialSeed(1234);
        scene = flx::make<flx::FlxGroup>();
        savedSong = PlayState::SONG;
    }
    void TearDown() override {
        scene->destroy();
        scene = nullptr;
        flx::FlxTimer::globalManager.clear();
        flx::FlxTween::globalManager.clear();
        flx::FlxG::sound = nullptr;
        snd.reset();
        flx::setTraceSink(nullptr);
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        flx::Assets::reset();
        PlayState::SONG = savedSong;
        flx::FileSystem::setWorkingDirectory(oldCwd);
        GameTestEnv::TearDown();
    }

    void write(const std::string& rel, const std::string& content) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << content;
    }

    // A Sparrow atlas under mods/images/<key>: for each (prefix, count) the
    // frames prefix0000.. in a row, each `size` pixels square.
    void atlas(const std::string& key, const std::vector<std::pair<std::string, int>>& anims, int size = 10) {
        int total = 0;
        for (const auto& a : anims) total += a.second;
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        int i = 0;
        for (const auto& [prefix, count] : anims)
            for (int f = 0; f < count; ++f, ++i) {
                char num[16];
                std::snprintf(num, sizeof num, "%04d", f);
                xml += "<SubTexture name=\"" + prefix + num + "\" x=\"" + std::to_string(i * size) +
                       "\" y=\"0\" width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) +
                       "\"/>";
            }
        xml += "</TextureAtlas>";
        write("mods/images/" + key + ".xml", xml);
        image("mods/images/" + key + ".png", std::max(1, total) * size, size);
    }
    void image(const std::string& rel, int w, int h) {
        fs::create_directories((root / rel).parent_path());
        flx::BitmapData::create(w, h, 0xFF808080)->savePng((root / rel).string());
    }

    // A sound (or music) under mods/ that lasts long enough never to end in a test.
    flx::Ref<flx::SoundData> sound(const std::string& name, const std::string& folder = "sounds") {
        const std::string rel = "mods/" + folder + "/" + name + ".ogg";
        write(rel, "");
        auto data = flx::SoundData::fromStereoPcm(std::vector<std::int16_t>(44100 * 2 * 30, 100));
        Paths::customSoundsLoaded[rel] = data;
        return data;
    }
    // Times a sound was started through the front end (each play makes a sound of its own).
    int plays(const flx::Ref<flx::SoundData>& data) const {
        int n = 0;
        for (const auto& s : snd->list->members)
            if (s && s->data() == data) ++n;
        return n;
    }

    // One frame; `accept` presses ENTER in it (released in the next frame, so
    // two presses need a frame between them).
    void step(double dt = 1.0 / 60, bool accept = false) {
        if (accept) flx::FlxG::keys->onKeyDown(13);
        flx::FlxG::inputs->update();
        if (accept) flx::FlxG::keys->onKeyUp(13);
        scene->update(dt);
        snd->update(dt);
        flx::FlxTween::globalManager.update(dt);
        flx::FlxTimer::globalManager.update(dt);
    }
    void steps(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    // A press and the frame that releases the key.
    void press() {
        step(1.0 / 60, true);
        step();
    }

    static bool traced(const std::string& text) {
        for (const auto& l : traces())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    flx::Dynamic savedSong;
};

}  // namespace dialoguetest
