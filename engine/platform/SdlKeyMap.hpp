#pragma once
// SDL keycode -> the framework's key code (FlxKey). Takes and gives plain
// ints so that callers need no SDL header.

namespace flx {

// -1 for keys the framework has no code for. Both Shift, Control, Alt and
// system keys share one code each, as the framework's keyboard has.
int flxKeyFromSdl(int sdlKeycode);

}  // namespace flx
