#pragma once
// FlxG.mouse: the pointer in game pixels and in a camera's world, its three
// buttons and the wheel, latched once per frame like the keyboard.
//
// Events arrive in window pixels; setWindowMapping tells how the game area
// sits in the window (the letterbox), so that screen positions are in game
// pixels whatever the window's size.
#include "core/FlxPoint.hpp"
#include "input/FlxInputState.hpp"
#include "platform/PlatformEvent.hpp"

namespace flx {

class FlxBasic;
class FlxCamera;

// Where a camera shows the world, in game pixels: its rectangle on the game
// screen, its zoom (about its centre) and its scroll.
struct CameraView {
    double x = 0, y = 0, width = 0, height = 0;
    double zoom = 1;
    FlxPoint scroll;
};
// The view of a camera; null = the game screen at zoom 1, unscrolled.
CameraView cameraView(const FlxCamera* camera);
// A point on the game screen as seen by the camera before scrolling (zoom
// undone): add scroll × scrollFactor to get a world position.
FlxPoint screenToView(const CameraView& view, FlxPoint screen);

class FlxMouse : public FlxInputManager {
public:
    FlxMouse();

    // World position under the default camera, whole pixels (floored).
    int x = 0;
    int y = 0;
    // Position on the game screen, whole pixels.
    int screenX = 0;
    int screenY = 0;
    // Wheel steps this frame, up positive.
    int wheel = 0;
    // The system cursor over the window; applied at the next update.
    bool visible = true;

    bool pressed() const { return buttons_.pressed(0); }
    bool justPressed() const { return buttons_.justPressed(0); }
    bool justReleased() const { return buttons_.justReleased(0); }
    bool pressedMiddle() const { return buttons_.pressed(1); }
    bool justPressedMiddle() const { return buttons_.justPressed(1); }
    bool justReleasedMiddle() const { return buttons_.justReleased(1); }
    bool pressedRight() const { return buttons_.pressed(2); }
    bool justPressedRight() const { return buttons_.justPressed(2); }
    bool justReleasedRight() const { return buttons_.justReleased(2); }
    FlxInputState state(MouseButton b) const { return buttons_.state(int(b)); }

    // Game-screen position this frame, unrounded.
    FlxPoint getScreenPosition() const { return screen_; }
    // World position seen through the camera (null = the default camera), for
    // an object with the given scroll factor.
    FlxPoint getWorldPosition(const FlxCamera* camera = nullptr, FlxPoint scrollFactor = {1, 1}) const;
    // Whether the pointer is over an object (its hitbox, through its own
    // camera, else the given one, else the default camera) or, for a group,
    // over any of its existing members.
    bool overlaps(const FlxBasic* objectOrGroup, const FlxCamera* camera = nullptr) const;

    // The game area inside the window, in window pixels, and the game's size.
    void setWindowMapping(const FlxRect& viewport, int gameW, int gameH);
    FlxPoint windowToGame(int wx, int wy) const;

    void onMove(int windowX, int windowY);
    void onButton(MouseButton button, bool down, int windowX, int windowY);
    void onWheel(int steps);

    void update() override;
    void reset() override;

private:
    bool overlapsWith(const FlxBasic* b, const FlxCamera* camera) const;

    InputLatch buttons_;
    FlxRect viewport_;
    int gameW_ = 0, gameH_ = 0;
    bool mapped_ = false;
    FlxPoint pendingScreen_, screen_;
    int pendingWheel_ = 0;
    int cursorShown_ = -1;  // what the window was last told: -1 unknown
};

}  // namespace flx
