#pragma once
// The options pages in a working directory of their own: small atlases for the
// bitmap font, the check box and the note arrows under mods/images/, a sound
// front end whose sounds the test counts, and helpers that hold and release
// keys frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "display/FlxBasic.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

class OptionsStateFixture : public GameTestEnv {
protected:
    std::string oldCwd;
    std::filesystem::path root;
    std::unique_ptr<flx::SoundFrontEnd> snd;
    static constexpr double DT = 1.0 / 60;

    struct Frame {
        std::string name;
        int w, h;
    };

    static void writeAtlas(const std::filesystem::path& dir, const std::string& key,
                           const std::vector<Frame>& frames) {
        std::string xml = "<TextureAtlas imagePath=\"" + key + ".png\">";
        int x = 0, h = 1;
        for (const auto& f : frames) {
            xml += "<SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
                   std::to_string(f.w) + "\" height=\"" + std::to_string(f.h) + "\"/>";
            x += f.w;
            h = std::max(h, f.h);
        }
        xml += "</TextureAtlas>";
        std::ofstream(dir / (key + ".xml")) << xml;
        flx::BitmapData::create(std::max(1, x), h, 0xFFFFFFFF)->savePng((dir / (key + ".png")).string());
    }

    void SetUp() override {
        GameTestEnv::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "g13-options";
        std::filesystem::remove_all(root);
        const auto images = root / "mods/images";
        std::filesystem::create_directories(images);

        std::vector<Frame> glyphs;
        for (char c = 'a'; c <= 'z'; ++c) {
            const char up = static_cast<char>(c - 'a' + 'A');
            glyphs.push_back({std::string(1, c) + " lowercase0000", 20, 30});
            glyphs.push_back({std::string(1, up) + " capital0000", 24, 40});
            glyphs.push_back({std::string(1, up) + " bold0000", 30, 50});
        }
        for (char d = '0'; d <= '9'; ++d) {
            glyphs.push_back({std::string(1, d) + "0000", 18, 30});
            glyphs.push_back({"bold" + std::string(1, d) + "0000", 26, 50});
        }
        glyphs.push_back({"-0000", 12, 8});
        glyphs.push_back({"bold -0000", 14, 10});
        writeAtlas(images, "alphabet", glyphs);
        writeAtlas(images, "checkboxThingie",
                   {{"Check Box unselected0000", 100, 100},
                    {"Check Box selecting animation0000", 100, 100},
                    {"Check Box selecting animation0001", 100, 100},
                    {"Check Box selecting animation0002", 100, 100}});
        writeAtlas(
            images, "NOTE_assets",
            {{"purple0000", 50, 50}, {"blue0000", 50, 50}, {"green0000", 50, 50}, {"red0000", 50, 50}});
        flx::BitmapData::create(200, 100, 0xFFFFFFFF)->savePng((images / "menuDesat.png").string());

        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        snd = std::make_unique<flx::SoundFrontEnd>();
        snd->autoPull = false;
        flx::FlxG::sound = snd.get();
        flx::FlxTimer::globalManager.clear();
        flx::FlxTween::globalManager.clear();
    }
    void TearDown() override {
        flx::FlxTimer::globalManager.clear();
        flx::FlxTween::globalManager.clear();
        flx::FlxG::sound = nullptr;
        snd.reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        GameTestEnv::TearDown();
    }

    int soundsPlayed() const { return snd->list->length(); }

    // Runs a page (or any object) for n frames with the keys as they are.
    static void run(flx::FlxBasic& page, int n = 1, double dt = DT) {
        for (int i = 0; i < n; ++i) {
            frame();
            page.update(dt);
        }
    }
    // Holds a key down for n frames (the first one its press), then lets go
    // (one more frame, the release).
    static void hold(flx::FlxBasic& page, int key, int n = 1, double dt = DT) {
        frame({key});
        page.update(dt);
        run(page, n - 1, dt);
        frame({}, {key});
        page.update(dt);
    }
    // Lets the page's first frames pass, during which ACCEPT is ignored.
    static void settle(flx::FlxBasic& page) { run(page, 5); }
};
