#pragma once
// A working directory of its own with mods/ and assets/ trees, for the chart,
// stage, week and note tests; plus tiny generated Sparrow atlases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "chart/StageData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "display/FlxSprite.hpp"
#include "play/PlayState.hpp"

class NoteFixture : public ::testing::Test {
protected:
    std::string oldCwd;
    std::filesystem::path root;
    std::vector<std::vector<int>> savedHSV;
    bool savedAntialiasing = false;

    // name: the test folder under the build folder.
    void enter(const std::string& name) {
        savedHSV = ClientPrefs::arrowHSV;
        savedAntialiasing = ClientPrefs::globalAntialiasing;
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "g6a-tests" / name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        if (flx::FlxG::bitmap) flx::FlxG::bitmap->reset();
        Paths::currentLevel.reset();
        Paths::customImagesLoaded.clear();
        StageData::forceNextDirectory.reset();
        PlayState::SONG = flx::Dynamic::record({{"song", "Test"}, {"speed", 1}});
        PlayState::isPixelStage = false;
        PlayState::curStage = "";
        ClientPrefs::noteOffset = 0;
        ClientPrefs::middleScroll = false;
        ClientPrefs::downScroll = false;
        ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        Conductor::songPosition = 0;
        Conductor::changeBPM(100);
    }
    void SetUp() override { enter(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override {
        flx::Assets::reset();
        if (flx::FlxG::bitmap) flx::FlxG::bitmap->reset();
        Paths::customImagesLoaded.clear();
        StageData::forceNextDirectory.reset();
        PlayState::SONG = flx::Dynamic();
        PlayState::isPixelStage = false;
        PlayState::curStage = "";
        ClientPrefs::arrowHSV = savedHSV;
        ClientPrefs::globalAntialiasing = savedAntialiasing;
        ClientPrefs::noteOffset = 0;
        ClientPrefs::middleScroll = false;
        ClientPrefs::downScroll = false;
        Conductor::songPosition = 0;
        flx::FileSystem::setWorkingDirectory(oldCwd);
    }

    void write(const std::string& rel, const std::string& content) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << content;
    }

    // A frame of an atlas: its name and its size; frames are laid out in a row.
    struct Frame {
        std::string name;
        int width, height;
    };
    // images/<key>.png and .xml under mods/ (a key may hold folders).
    void atlas(const std::string& key, const std::vector<Frame>& frames) const {
        int w = 0, h = 1;
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        for (const Frame& f : frames) {
            xml += "<SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(w) + "\" y=\"0\" width=\"" +
                   std::to_string(f.width) + "\" height=\"" + std::to_string(f.height) + "\"/>";
            w += f.width;
            h = std::max(h, f.height);
        }
        xml += "</TextureAtlas>";
        image("images/" + key + ".png", w, h);
        write("mods/images/" + key + ".xml", xml);
    }
    // mods/<rel>: a picture of w x h.
    void image(const std::string& rel, int w, int h) const {
        std::filesystem::create_directories((root / "mods" / rel).parent_path());
        flx::BitmapData::create(w, h, 0xFFFFFFFF)->savePng((root / "mods" / rel).string());
    }
    // Frames for every note animation of the atlas table, the heads w x w and
    // the hold pieces holdW wide.
    static std::vector<Frame> noteFrames(int w, int holdW) {
        std::vector<Frame> out;
        for (const char* p : {"purple0", "blue0", "green0", "red0"})
            out.push_back({std::string(p) + "000", w, w});
        for (const char* p : {"pruple end hold", "blue hold end", "green hold end", "red hold end",
                              "purple hold piece", "blue hold piece", "green hold piece", "red hold piece"})
            out.push_back({std::string(p) + "0000", holdW, w / 2});
        return out;
    }
};
