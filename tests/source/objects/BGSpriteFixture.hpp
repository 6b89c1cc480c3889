/*
 * Gives a test an empty directory, makes it the process working directory and collects trace lines
 * while the test runs. The helpers fill that directory with text files, white pictures and XML
 * atlases; the atlas helper builds on the other two. They need the root path that SetUp sets, so a
 * derived SetUp has to call this one before it writes anything.
 */
#pragma once
// A working directory of its own with pictures and Sparrow sheets under
// mods/images/, for the playfield sprites' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "source/GameTestEnv.hpp"

class BGSpriteFixture : public GameTestEnv {
protected:
    std::string oldCwd;
    std::filesystem::path root;
    // Static because the trace sink is a lambda without captures and can reach static storage but
    // not the fixture object. The list therefore outlives a test and is cleared in SetUp.
    static inline std::vector<std::string> traces;

    void SetUp() override {
        GameTestEnv::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "g6b-sprites";
        // Files left by an earlier run would otherwise still be found by a test that did not write
        // them.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::currentLevel.reset();
        traces.clear();
        flx::setTraceSink([](const std::string& line) { traces.push_back(line); });
    }
    void TearDown() override {
        // The sink is removed first, so lines traced by the rest of the teardown are not
        // collected.
        flx::setTraceSink(nullptr);
        Paths::customImagesLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        GameTestEnv::TearDown();
    }

    void write(const std::string& rel, const std::string& content) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << content;
    }
    void picture(const std::string& key, int w, int h) {
        // Keys may contain folders: "stage/back" needs mods/images/stage to exist before
        // stage/back.png can be saved.
        std::filesystem::create_directories((root / ("mods/images/" + key)).parent_path());
        flx::BitmapData::create(w, h, 0xFFFFFFFF)->savePng((root / ("mods/images/" + key + ".png")).string());
    }
    // `count` frames of 8 x 8 for each prefix, numbered 0000, 0001, ...
    void sheet(const std::string& key, const std::vector<std::string>& prefixes, int count) {
        std::string xml = "<TextureAtlas imagePath=\"x.png\">";
        // x runs on across the prefixes, so the frames form one row. Two prefixes with a count of
        // 4 give 8 frames, the second prefix starting at x = 32, and a picture 64 wide. Numbers
        // have four digits as long as count is at most 100.
        int x = 0;
        for (const auto& p : prefixes)
            for (int i = 0; i < count; ++i, x += 8)
                xml += "<SubTexture name=\"" + p + (i < 10 ? "000" : "00") + std::to_string(i) + "\" x=\"" +
                       std::to_string(x) + "\" y=\"0\" width=\"8\" height=\"8\"/>";
        write("mods/images/" + key + ".xml", xml + "</TextureAtlas>");
        // With no frames x stays 0, and the picture is still made one pixel wide.
        picture(key, std::max(x, 1), 8);
    }
    static bool traced(const std::string& text) {
        for (const auto& l : traces)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};
