/*
 * Lets widget tests play input as a user would and see what the widgets raise. Each helper queues
 * raw events and then runs a frame, which latches input before the listed widgets update; a widget
 * left out of the list is not updated. A click takes three frames and a key two. Events reach
 * `log` through FlxUI's global sink, and tests may push lines of their own to check the order.
 */
#pragma once
// Input globals on a 1280 x 720 game, the widgets' events recorded, and
// helpers that drive the mouse and keys one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FlxG.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "input/InputFrontEnd.hpp"
#include "ui/FlxUI.hpp"

namespace flx {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputFrontEnd::createGlobals();
        savedW_ = FlxG::width;
        savedH_ = FlxG::height;
        FlxG::width = 1280;
        FlxG::height = 720;
        FlxUI::eventSink() = [this](const std::string& name, FlxBasic* sender, const Dynamic& data,
                                    const std::vector<Dynamic>&) {
            log.push_back("event:" + name + ":" + data.toString());
            senders.push_back(sender);
        };
    }
    void TearDown() override {
        // The sink's lambda captures this fixture, so it must go before the object does.
        FlxUI::eventSink() = nullptr;
        // Only the holder can release a forced focus, so the current holder is passed back in.
        FlxUI::forceFocus(false, FlxUI::focus());
        FlxG::width = savedW_;
        FlxG::height = savedH_;
        InputFrontEnd::destroyGlobals();
    }

    // One frame: input latched, then each widget updated.
    void frame(std::initializer_list<FlxBasic*> widgets) {
        FlxG::inputs->update();
        for (FlxBasic* w : widgets) w->update(1.0 / 60);
    }
    void move(int x, int y, std::initializer_list<FlxBasic*> w) {
        FlxG::mouse->onMove(x, y);
        frame(w);
    }
    void press(int x, int y, std::initializer_list<FlxBasic*> w) {
        FlxG::mouse->onButton(MouseButton::Left, true, x, y);
        frame(w);
    }
    void release(int x, int y, std::initializer_list<FlxBasic*> w) {
        FlxG::mouse->onButton(MouseButton::Left, false, x, y);
        frame(w);
    }
    void click(int x, int y, std::initializer_list<FlxBasic*> w) {
        move(x, y, w);
        press(x, y, w);
        release(x, y, w);
    }
    void key(int k, std::initializer_list<FlxBasic*> w) {
        // Down and up get a frame each, so widgets see the key held before it is let go.
        FlxG::keys->onKeyDown(k);
        frame(w);
        FlxG::keys->onKeyUp(k);
        frame(w);
    }
    void type(const std::string& text, std::initializer_list<FlxBasic*> w) {
        FlxG::keys->onTextInput(text);
        frame(w);
    }

    std::vector<std::string> log;
    // Runs parallel to the event lines of `log` only; lines pushed by a test have no entry here.
    std::vector<FlxBasic*> senders;

private:
    int savedW_ = 0, savedH_ = 0;
};

}  // namespace flx
