/*
 * Tracks the mouse in game coordinates and converts it to camera and world space. Events map
 * window pixels to game pixels and store them as pending; update() publishes position, wheel and
 * buttons for the frame. World position and overlap tests start from that published position and
 * undo the camera's offset and zoom, falling back to a default camera when none is given.
 */
#include "input/FlxMouse.hpp"

#include <algorithm>
#include <cmath>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "platform/PlatformWindow.hpp"

namespace flx {

namespace {

// May return null; cameraView() then describes the whole game area.
const FlxCamera* defaultCamera() {
    if (!FlxG::cameras) return nullptr;
    if (!FlxG::cameras->defaults.empty()) return FlxG::cameras->defaults.front().get();
    return FlxG::cameras->main();
}

}  // namespace

CameraView cameraView(const FlxCamera* camera) {
    CameraView v;
    if (camera) {
        v.x = camera->x;
        v.y = camera->y;
        v.width = camera->width;
        v.height = camera->height;
        v.zoom = camera->zoom;
        v.scroll = camera->scroll;
        return v;
    }
    v.width = FlxG::width;
    v.height = FlxG::height;
    return v;
}

// Undoes zoom about the centre of the view. With x 0, width 640 and zoom 2, screen 480 becomes
// (480 - 320) / 2 + 320 = 400. A zoom of 0 counts as 1 to avoid dividing by zero.
FlxPoint screenToView(const CameraView& v, FlxPoint s) {
    const double zoom = v.zoom != 0 ? v.zoom : 1;
    return {(s.x - v.x - v.width / 2) / zoom + v.width / 2, (s.y - v.y - v.height / 2) / zoom + v.height / 2};
}

FlxMouse::FlxMouse() : buttons_(3) {}

void FlxMouse::setWindowMapping(const FlxRect& viewport, int gameW, int gameH) {
    viewport_ = viewport;
    gameW_ = gameW;
    gameH_ = gameH;
    // Guards the divisions in windowToGame(); until all sizes are positive, window coordinates
    // pass through unchanged.
    mapped_ = viewport.width > 0 && viewport.height > 0 && gameW > 0 && gameH > 0;
}

FlxPoint FlxMouse::windowToGame(int wx, int wy) const {
    if (!mapped_) return {double(wx), double(wy)};
    // With the viewport at x 100, 1280 wide, and a 640 wide game, window x 740 maps to 320. Points
    // outside the viewport are not clamped and may be negative.
    return {(wx - viewport_.x) * gameW_ / viewport_.width, (wy - viewport_.y) * gameH_ / viewport_.height};
}

void FlxMouse::onMove(int wx, int wy) {
    pendingScreen_ = windowToGame(wx, wy);
}

void FlxMouse::onButton(MouseButton button, bool down, int wx, int wy) {
    pendingScreen_ = windowToGame(wx, wy);
    buttons_.queue(int(button), down);
}

void FlxMouse::onWheel(int steps) {
    pendingWheel_ += steps;
}

void FlxMouse::update() {
    buttons_.latch();
    screen_ = pendingScreen_;
    // floor rather than a plain cast, so that -0.5 lands on pixel -1 instead of 0.
    screenX = int(std::floor(screen_.x));
    screenY = int(std::floor(screen_.y));
    wheel = pendingWheel_;
    pendingWheel_ = 0;
    // Reads screen_, so it must follow the assignment above.
    const FlxPoint w = getWorldPosition();
    // A camera zoom of 0 puts the world position at infinity or NaN.
    auto toInt = [](double v) { return v == v ? int(std::floor(std::clamp(v, -1e9, 1e9))) : 0; };
    // NaN fails v == v and becomes 0; the clamp keeps infinities within what a 32-bit int can
    // hold.
    x = toInt(w.x);
    y = toInt(w.y);
    // The window is called only when visibility changes. Without a window nothing is recorded, so
    // a later update tries again.
    if (FlxG::window && cursorShown_ != int(visible)) {
        FlxG::window->setCursorVisible(visible);
        cursorShown_ = int(visible);
    }
}

// The pointer position is kept, since the pointer does not move on a reset.
void FlxMouse::reset() {
    buttons_.reset();
    wheel = pendingWheel_ = 0;
}

FlxPoint FlxMouse::getWorldPosition(const FlxCamera* camera, FlxPoint sf) const {
    const CameraView v = cameraView(camera ? camera : defaultCamera());
    const FlxPoint p = screenToView(v, screen_);
    // A scroll factor of 0 leaves the position in view space; 1 gives the full world position.
    return {p.x + v.scroll.x * sf.x, p.y + v.scroll.y * sf.y};
}

bool FlxMouse::overlaps(const FlxBasic* b, const FlxCamera* camera) const {
    return overlapsWith(b, camera);
}

bool FlxMouse::overlapsWith(const FlxBasic* b, const FlxCamera* camera) const {
    if (!b) return false;
    // An object's own camera beats the one passed in, and a container hands its choice down to its
    // members.
    const FlxCamera* cam = b->camera() ? b->camera() : camera;
    if (auto* group = dynamic_cast<const Indexable*>(b)) {
        // A container is hit only through members that exist, at any depth; an empty one never is.
        for (int i = 0, n = group->indexableLength(); i < n; ++i) {
            Ref<Object> m = group->indexableAt(i);
            auto* member = dynamic_cast<const FlxBasic*>(m.get());
            if (member && member->exists && overlapsWith(member, cam)) return true;
        }
        return false;
    }
    auto* o = dynamic_cast<const FlxObject*>(b);
    if (!o) return false;
    const CameraView v = cameraView(cam ? cam : defaultCamera());
    const FlxPoint p = screenToView(v, screen_);
    // Shifts the object into view space: x 300 with scroll 100 and factor 0.5 puts its left edge
    // at 250.
    const double left = o->x - v.scroll.x * o->scrollFactor.x;
    const double top = o->y - v.scroll.y * o->scrollFactor.y;
    // Right and bottom edges are excluded, so boxes that merely touch do not both match and a
    // zero-sized one never does.
    return p.x >= left && p.x < left + o->width && p.y >= top && p.y < top + o->height;
}

}  // namespace flx
