#pragma once
// A headless game for the menu states: a working directory of our own (with
// assets/ and mods/ trees the test fills), a sound front end and cameras,
// frames stepped by hand, and helpers to write weeks, charts and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/FlxGame.hpp"
#include "app/FlxTransitionableState.hpp"
#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "chart/StageData.hpp"
#include "chart/WeekData.hpp"
#include "core/Conductor.hpp"
#include "core/CustomFadeTransition.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "display/FlxCamera.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/StoryMenuState.hpp"
#include "menus/TitleState.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

class MenuStatesFixture : public GameTestEnv {
protected:
    std::unique_ptr<flx::SoundFrontEnd> sound;
    std::unique_ptr<flx::CameraFrontEnd> cams;
    std::unique_ptr<flx::FlxGame> game;
    std::filesystem::path savedCwd, root;
    std::string lastOutput;

    void SetUp() override {
        GameTestEnv::SetUp();
        savedCwd = std::filesystem::current_path();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "g12-menus" /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                "." + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets/weeks");
        std::filesystem::create_directories(root / "mods");
        std::filesystem::current_path(root);
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        Paths::customSoundsLoaded.clear();
        Paths::currentLevel.reset();
        sound = std::make_unique<flx::SoundFrontEnd>();
        flx::FlxG::sound = sound.get();
        cams = std::make_unique<flx::CameraFrontEnd>();
        flx::FlxG::cameras = cams.get();
        flx::FlxTransitionableState::skipNextTransIn = flx::FlxTransitionableState::skipNextTransOut = false;
        resetMenuStatics();
    }
    void TearDown() override {
        game.reset();
        FreeplayState::destroyFreeplayVocals();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        flx::FlxG::cameras = nullptr;
        cams.reset();
        flx::FlxG::sound = nullptr;
        sound.reset();
        std::filesystem::current_path(savedCwd);
        resetMenuStatics();
        Conductor::changeBPM(100);
        GameTestEnv::TearDown();
    }

    static void resetMenuStatics() {
        StoryMenuState::curWeek = 0;
        StoryMenuState::curDifficulty = 1;
        StoryMenuState::weekCompleted.clear();
        FreeplayState::curSelected = 0;
        FreeplayState::curDifficulty = 1;
        MainMenuState::curSelected = 0;
        TitleState::initialized = false;
        TitleState::lol = true;
        TitleState::flashywashyshitalreadyshowed = false;
        TitleState::closedState = false;
        Highscore::weekScores.clear();
        Highscore::songScores.clear();
        Highscore::songRating.clear();
        WeekData::weeksList.clear();
        WeekData::weeksLoaded.clear();
        PlayState::SONG = flx::Dynamic();
        PlayState::storyPlaylist.clear();
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 1;
        PlayState::storyWeek = 0;
        StageData::forceNextDirectory.reset();
    }

    // A file under the working directory, folders made as needed.
    void writeFile(const std::string& relative, const std::string& text) const {
        const auto p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // assets/weeks/<name>.json plus its line in weekList.txt (call in list order).
    void writeWeek(const std::string& name, const std::string& json) {
        writeFile("assets/weeks/" + name + ".json", json);
        weekList += name + "\n";
        writeFile("assets/weeks/weekList.txt", weekList);
    }
    // A minimal chart at data/<folder>/<chart>.json (under assets/ or mods/).
    void writeChart(const std::string& folder, const std::string& chart, bool mods = false,
                    const std::string& stage = "stage") {
        writeFile(std::string(mods ? "mods" : "assets") + "/data/" + folder + "/" + chart + ".json",
                  R"({"song": {"song": ")" + folder + R"(", "notes": [], "bpm": 120, "needsVoices": false,
                      "player1": "bf", "player2": "dad", "player3": "gf", "stage": ")" +
                      stage + R"(", "speed": 1}})");
        writeFile("assets/stages/" + stage + ".json", R"({"directory": "", "defaultZoom": 0.9})");
    }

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
    // One frame with the keys down, then one with them up.
    void press(std::initializer_list<int> keys) {
        for (int k : keys) flx::FlxG::keys->onKeyDown(k);
        step();
        const std::string first = lastOutput;
        for (int k : keys) flx::FlxG::keys->onKeyUp(k);
        step();
        lastOutput = first + lastOutput;
    }
    void press(int key) { press({key}); }
    // Steps until the current state is an S (fades included), at most 4 s.
    template <class S>
    S* stepUntil() {
        for (int i = 0; i < 240 && !state<S>(); ++i) step();
        return state<S>();
    }
    // Steps past the fade-in that every state opens on create.
    void settle() { step(70); }
    // A fade-out towards another state is running over the current one.
    bool leaving() const {
        auto* fade = flx::FlxG::state() ? dynamic_cast<CustomFadeTransition*>(flx::FlxG::state()->subState())
                                        : nullptr;
        return fade && !fade->isTransIn;
    }
    // The default menu character, which every other name falls back to.
    void writeDefaultMenuCharacter() const {
        writeFile(
            "assets/images/menucharacters/bf.json",
            R"({"image": "menu_bf", "scale": 1, "position": [0, 0], "idle_anim": "i", "confirm_anim": "c"})");
        // Packaged images need a registered library: the atlas goes under mods/.
        writeFile("mods/images/menucharacters/menu_bf.xml", R"(<TextureAtlas imagePath="menu_bf.png">
            <SubTexture name="i0000" x="0" y="0" width="8" height="8"/>
            <SubTexture name="c0000" x="8" y="0" width="8" height="8"/></TextureAtlas>)");
        flx::BitmapData::create(16, 8, 0xFFFFFFFF)
            ->savePng((root / "mods/images/menucharacters/menu_bf.png").string());
    }
    template <class S>
    S* state() const {
        return dynamic_cast<S*>(flx::FlxG::state());
    }

private:
    std::string weekList;
};
