#pragma once
// The real frame loop: runs a game in a window until the window is closed.
namespace flx {

class FlxGame;
class PlatformWindow;

// Each frame: the window's events go to FlxG's inputs (focus to the game's
// onFocus / onFocusLost), then one FlxGame::step with the time measured since
// the previous frame, drawn by a renderer made here into the letterboxed game
// area, then the swap and a sleep to FlxG's draw rate. Sets FlxG::window and
// FlxG::renderer while it runs. Returns the exit code (0) once the window is
// closed; errors from the game propagate.
int runGame(FlxGame& game, PlatformWindow& window);

}  // namespace flx
