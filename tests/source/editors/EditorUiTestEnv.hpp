/*
 * Lets a test drive single widgets by feeding raw mouse and key events into FlxG and updating just
 * the widgets it passes in. SetUp fixes the screen at 1280x720 and swaps in an event sink that
 * writes to `log`; TearDown puts both back, because they are globals shared with other tests.
 */
#pragma once
// Game test slate plus mouse and key helpers, with the widgets' events recorded.
#include <string>
#include <vector>

#include "input/FlxMouse.hpp"
#include "source/GameTestEnv.hpp"
#include "ui/FlxUI.hpp"

class EditorUiTestEnv : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        savedW_ = flx::FlxG::width;
        savedH_ = flx::FlxG::height;
        flx::FlxG::width = 1280;
        flx::FlxG::height = 720;
        savedSink_ = flx::FlxUI::eventSink();
        flx::FlxUI::eventSink() = [this](const std::string& name, flx::FlxBasic*, const flx::Dynamic& data,
                                         const std::vector<flx::Dynamic>&) {
            // Plain buttons (the header's drop button) also say "click_button"; the
            // editors ignore it, and so do these tests.
            if (name != "click_button") log.push_back("event:" + name + ":" + data.toString());
        };
    }
    void TearDown() override {
        // The recording sink captures `this`, so it must be gone before the fixture is.
        flx::FlxUI::eventSink() = savedSink_;
        flx::FlxUI::forceFocus(false, flx::FlxUI::focus());
        flx::FlxG::width = savedW_;
        flx::FlxG::height = savedH_;
        GameTestEnv::TearDown();
    }

    // Input is updated first so that the widgets see this frame's presses and releases.
    static void step(std::initializer_list<flx::FlxBasic*> widgets) {
        flx::FlxG::inputs->update();
        for (flx::FlxBasic* w : widgets) w->update(1.0 / 60);
    }
    // Takes three frames: move, press, release.
    static void click(int x, int y, std::initializer_list<flx::FlxBasic*> w) {
        flx::FlxG::mouse->onMove(x, y);
        step(w);
        flx::FlxG::mouse->onButton(flx::MouseButton::Left, true, x, y);
        step(w);
        flx::FlxG::mouse->onButton(flx::MouseButton::Left, false, x, y);
        step(w);
    }
    static void key(int k, std::initializer_list<flx::FlxBasic*> w) {
        flx::FlxG::keys->onKeyDown(k);
        step(w);
        flx::FlxG::keys->onKeyUp(k);
        step(w);
    }

    // Entries read like "event:click_dropdown:2"; tests may add their own lines to check order.
    std::vector<std::string> log;

private:
    int savedW_ = 0, savedH_ = 0;
    flx::FlxUI::EventSink savedSink_;
};
