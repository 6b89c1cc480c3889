#pragma once
// A clean slate for game-level tests: an empty save folder, fresh input
// globals, and player 1 rebuilt.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ClientPrefs.hpp"
#include "core/FlxG.hpp"
#include "core/PlayerSettings.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/InputFrontEnd.hpp"
#include "save/FlxSave.hpp"

class GameTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        flx::FlxSave::resetAll();
        std::filesystem::remove_all(std::filesystem::path(flx::FlxSave::dataHome()) / "harlowpine77");
        flx::InputFrontEnd::destroyGlobals();
        flx::InputFrontEnd::createGlobals();
        flx::FlxSave::initShared();
        flx::FlxG::save->bind("jamble", "harlowpine77");
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::lastControls = ClientPrefs::defaultKeys;
    }
    void TearDown() override {
        PlayerSettings::reset();
        flx::FlxSave::resetAll();
        flx::InputFrontEnd::destroyGlobals();
    }

    // One frame of input: queued key events become this frame's states.
    static void frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        for (int k : down) flx::FlxG::keys->onKeyDown(k);
        for (int k : up) flx::FlxG::keys->onKeyUp(k);
        flx::FlxG::inputs->update();
    }
    static Controls& controls() { return *PlayerSettings::player1->controls; }
};
