#pragma once
// The pause and game-over screens over a headless play state, in a working
// directory of their own: a "bf" character with the death animations, a
// stage file, and silent sounds under mods/ that tests tell apart by their
// data (each play makes a sound of its own in FlxG.sound.list).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "chart/StageData.hpp"
#include "core/FlxRandom.hpp"
#include "core/Paths.hpp"
#include "play/GameOverSubstate.hpp"
#include "sound/SoundData.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace screentest {

namespace fs = std::filesystem;

class ScreenFixture : public playtest::PlayStateTest {
protected:
    fs::path root;
    std::string oldCwd;

    void SetUp() override {
        PlayStateTest::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = fs::path(QUORVEL_BINARY_DIR) / "g8-screens" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        Paths::currentLevel.reset();
        StageData::forceNextDirectory.reset();
        flx::FlxG::random.setInitialSeed(4242);
        GameOverSubstate::resetVariables();
        PlayState::deathCounter = 0;
        PlayState::usedPractice = false;
        PlayState::changedDifficulty = false;

        // 16 frames of "firstDeath" at 24 fps: frame 12 comes after half a second.
        sheet("chars/bf", {{"idle", 2}, {"first death", 16}, {"death loop", 4}, {"death confirm", 4}});
        write(
            "assets/characters/bf.json",  // also the fallback of every other id
            R"({"image":"chars/bf","scale":1,"sing_duration":4,"healthicon":"bf","position":[0,0],)"
            R"("camera_position":[0,0],"flip_x":false,"no_antialiasing":false,"healthbar_colors":[1,2,3],)"
            R"("animations":[)"
            R"({"anim":"idle","name":"idle","fps":24,"loop":false,"indices":[],"offsets":[0,0]},)"
            R"({"anim":"firstDeath","name":"first death","fps":24,"loop":false,"indices":[],"offsets":[0,0]},)"
            R"({"anim":"deathLoop","name":"death loop","fps":24,"loop":true,"indices":[],"offsets":[0,0]},)"
            R"({"anim":"deathConfirm","name":"death confirm","fps":24,"loop":false,"indices":[],"offsets":[0,0]}]})");
        write("mods/stages/nostage.json", R"({"directory":"","defaultZoom":0.9,"isPixelStage":false})");
        // The story menu builds its characters from the default one.
        write(
            "assets/images/menucharacters/bf.json",
            R"({"image": "menu_bf", "scale": 1, "position": [0, 0], "idle_anim": "i", "confirm_anim": "c"})");
        sheet("menucharacters/menu_bf", {{"i", 1}, {"c", 1}});
    }
    void TearDown() override {
        PlayStateTest::TearDown();
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        StageData::forceNextDirectory.reset();
        GameOverSubstate::resetVariables();
        PlayState::deathCounter = 0;
        PlayState::usedPractice = false;
        PlayState::changedDifficulty = false;
        PlayState::isStoryMode = false;
        flx::FileSystem::setWorkingDirectory(oldCwd);
    }

    void write(const std::string& rel, const std::string& content) const {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << content;
    }

    // A Sparrow sheet under mods/images/: `count` 8 x 8 frames per prefix.
    void sheet(const std::string& key, const std::vector<std::pair<std::string, int>>& anims) const {
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        int i = 0;
        for (const auto& [prefix, count] : anims)
            for (int f = 0; f < count; ++f, ++i) {
                char num[16];
                std::snprintf(num, sizeof num, "%04d", f);
                xml += "<SubTexture name=\"" + prefix + num + "\" x=\"" + std::to_string(i * 8) +
                       "\" y=\"0\" width=\"8\" height=\"8\"/>";
            }
        write("mods/images/" + key + ".xml", xml + "</TextureAtlas>");
        flx::BitmapData::create(std::max(1, i) * 8, 8, 0xFF808080)
            ->savePng((root / ("mods/images/" + key + ".png")).string());
    }

    // A 30 s sound (or music) under mods/, known by its data.
    flx::Ref<flx::SoundData> sound(const std::string& name, const std::string& folder = "sounds") const {
        const std::string rel = "mods/" + folder + "/" + name + ".ogg";
        write(rel, "");
        auto data = flx::SoundData::fromStereoPcm(std::vector<std::int16_t>(44100 * 2 * 30, 100));
        Paths::customSoundsLoaded[rel] = data;
        return data;
    }
    // Sounds of the global list that play `data`.
    static int plays(const flx::Ref<flx::SoundData>& data) {
        int n = 0;
        for (const auto& s : flx::FlxG::sound->list->members)
            if (s && s->data() == data) ++n;
        return n;
    }
    static flx::SoundData* musicData() {
        return flx::FlxG::sound->music ? flx::FlxG::sound->music->data().get() : nullptr;
    }

    // Keys held down for one frame, released before the next.
    void tap(const std::vector<int>& keys) {
        for (int k : keys) flx::FlxG::keys->onKeyDown(k);
        step();
        for (int k : keys) flx::FlxG::keys->onKeyUp(k);
        step();
    }
    void steps(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) step();
    }
    // Steps until the game runs a different state than `before` (at most `seconds`).
    flx::FlxState* stepUntilSwitched(flx::FlxState* before, double seconds = 5) {
        for (double t = 0; t < seconds && flx::FlxG::state() == before; t += 1.0 / 60) step();
        return flx::FlxG::state();
    }
};

}  // namespace screentest
