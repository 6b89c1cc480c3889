#pragma once
// FlxG.inputs with the keyboard, mouse and pads, stepped frame by frame.
#include <gtest/gtest.h>

#include "core/FlxG.hpp"
#include "input/FlxGamepadManager.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "input/InputFrontEnd.hpp"

namespace flx {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { InputFrontEnd::createGlobals(); }
    void TearDown() override { InputFrontEnd::destroyGlobals(); }

    // The start of the next frame, as FlxGame::step begins it.
    void frame() { FlxG::inputs->update(); }

    FlxKeyboard& keys() { return *FlxG::keys; }
    void down(int key) { keys().onKeyDown(key); }
    void up(int key) { keys().onKeyUp(key); }
};

}  // namespace flx
