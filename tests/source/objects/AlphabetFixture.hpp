/*
 * Generates a glyph sheet and its XML from one table, then gives each test fresh asset caches, its
 * own sound front end and an empty timer list. TearDown takes these down again and restores the
 * working directory. Derived tests move typing forward through tick and count sounds, so no result
 * depends on real time.
 */
#pragma once
// A tiny "alphabet" atlas under mods/images/ of a working directory of its
// own, with a sound front end whose mixer the test pulls by hand. Each glyph
// frame has its own known size; the first frame ("a lowercase") is 20 wide,
// which is what glyphs are scaled by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "tween/FlxTimer.hpp"

struct GlyphFrame {
    const char* name;
    int w, h;
};

// Expected positions in the tests are worked out from these sizes, so changing one changes them.
// New entries go after the first, which sets the scale, and must fit the sheet's height of 64.
inline const GlyphFrame kGlyphFrames[] = {
    {"a lowercase0000", 20, 30},
    {"b lowercase0000", 24, 40},
    {"c lowercase0000", 16, 30},
    {"A capital0000", 30, 50},
    {"A bold0000", 40, 60},
    {"B bold0000", 44, 60},
    {"_0000", 18, 10},
    {"70000", 14, 36},
    {"bold70000", 22, 58},
    {"-0000", 12, 8},
    {"period0000", 8, 8},
    {"bold (0000", 10, 62},
    {"bold )0000", 10, 62},
    {"bold -0000", 14, 10},
    {"APOSTRAPHIE bold0000", 8, 20},
};

class AlphabetFixture : public GameTestEnv {
protected:
    // The working directory belongs to the whole process, so it is kept here and put back in
    // TearDown.
    std::string oldCwd;
    std::filesystem::path root;
    std::unique_ptr<flx::SoundFrontEnd> snd;

    void SetUp() override {
        GameTestEnv::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "g6b-alphabet";
        // Removes what an earlier run left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "mods/images");
        std::string xml = R"(<TextureAtlas imagePath="alphabet.png">)";
        // Left edge of the next frame, all frames standing in one row: 0, 20, 44 and so on. After
        // the loop it is the total width, used for the bitmap.
        int x = 0;
        for (const auto& f : kGlyphFrames) {
            xml += "<SubTexture name=\"" + std::string(f.name) + "\" x=\"" + std::to_string(x) +
                   "\" y=\"0\" width=\"" + std::to_string(f.w) + "\" height=\"" + std::to_string(f.h) +
                   "\"/>";
            x += f.w;
        }
        xml += "</TextureAtlas>";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(root / "mods/images/alphabet.xml") << xml;
        flx::BitmapData::create(x, 64, 0xFFFFFFFF)->savePng((root / "mods/images/alphabet.png").string());
        flx::FileSystem::setWorkingDirectory(root.string());
        // Drops cached assets, so that a sheet loaded earlier under the same name is not used in
        // place of this one.
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        snd = std::make_unique<flx::SoundFrontEnd>();
        snd->autoPull = false;
        flx::FlxG::sound = snd.get();
        flx::FlxTimer::globalManager.clear();
    }
    void TearDown() override {
        flx::FlxTimer::globalManager.clear();
        // FlxG only borrows the front end, so its pointer is cleared before the object is freed.
        flx::FlxG::sound = nullptr;
        snd.reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        GameTestEnv::TearDown();
    }
    // One frame of the typing timers.
    static void tick(double elapsed) { flx::FlxTimer::globalManager.update(elapsed); }
    // Tests read this as a running total, comparing it after each tick.
    int soundsPlayed() const { return snd->list->length(); }
};
