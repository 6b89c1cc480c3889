/*
 * Gives the global services their storage and starting values; the service pointers stay null
 * until something sets them.
 */
#include "core/FlxG.hpp"

#include "core/FlxRandom.hpp"

namespace flx {
namespace {
FlxRandom g_random;
}

int FlxG::width = 1280;
int FlxG::height = 720;
double FlxG::elapsed = 0;
double FlxG::maxElapsed = 0.1;
double FlxG::timeScale = 1;
bool FlxG::autoPause = true;
bool FlxG::fixedTimestep = false;

FlxGame* FlxG::game = nullptr;
// Bound to the generator above, which is constructed first because it is defined earlier in this
// file.
FlxRandom& FlxG::random = g_random;

CameraFrontEnd* FlxG::cameras = nullptr;
BitmapFrontEnd* FlxG::bitmap = nullptr;
FlxKeyboard* FlxG::keys = nullptr;
FlxMouse* FlxG::mouse = nullptr;
FlxGamepadManager* FlxG::gamepads = nullptr;
InputFrontEnd* FlxG::inputs = nullptr;
SoundFrontEnd* FlxG::sound = nullptr;
FlxSave* FlxG::save = nullptr;
FlxRenderer* FlxG::renderer = nullptr;
PlatformWindow* FlxG::window = nullptr;

}  // namespace flx
