#pragma once
// The framework's global services. Core only stores them; each front end is
// defined in its own module and created by FlxGame (or by a test that needs it).
#include <cstdint>

#include "core/Object.hpp"

namespace flx {

class FlxGame;
class FlxState;
class FlxRandom;
class CameraFrontEnd;     // display/
class BitmapFrontEnd;     // display/
class FlxKeyboard;        // input/
class FlxMouse;           // input/
class FlxGamepadManager;  // input/
class InputFrontEnd;      // input/ (FlxG.inputs: action managers)
class SoundFrontEnd;      // sound/
class FlxSave;            // save/
class FlxRenderer;        // render/
class PlatformWindow;     // platform/

struct FlxG {
    static int width;  // game size in pixels
    static int height;
    static double elapsed;  // seconds of the current frame, capped at maxElapsed
    static double maxElapsed;
    static double timeScale;
    static bool autoPause;
    static bool fixedTimestep;  // false: variable step, as the game runs

    static FlxGame* game;
    static FlxRandom& random;  // the shared generator

    static CameraFrontEnd* cameras;
    static BitmapFrontEnd* bitmap;
    static FlxKeyboard* keys;
    static FlxMouse* mouse;
    static FlxGamepadManager* gamepads;
    static InputFrontEnd* inputs;
    static SoundFrontEnd* sound;
    static FlxSave* save;
    static FlxRenderer* renderer;   // null when nothing is drawn (headless tests)
    static PlatformWindow* window;  // null without a window

    // Implemented by the app module (FlxGame); safe to call before a game exists.
    static FlxState* state();
    static int updateFramerate();
    static void setUpdateFramerate(int fps);
    static int drawFramerate();
    static void setDrawFramerate(int fps);
    static bool fullscreen();
    static void setFullscreen(bool on);
    static void resetState();
    // Asks the running game to switch at the start of the next frame.
    static void switchState(Ref<FlxState> next);
};

}  // namespace flx
