#pragma once
// Cameras: a view of the world (scroll, zoom) shown in a rectangle of the game
// area, with follow, shake, flash and fade; and CameraFrontEnd (FlxG::cameras),
// the list of cameras, drawn in list order.
//
// Drawing: objects hand each camera finished quads in game pixels during the
// state's draw; drawEnd() then sends the cameras one after the other, each
// clipped to its rectangle: background colour, its quads in the order they
// came, then its flash and fade. So everything on a later camera covers
// everything on an earlier one, whatever the order of the objects. A camera
// that is not in the list but was drawn to (an overlay's own camera) comes
// after all listed ones.
//
// A world point p drawn with scroll factor sf lands on the game area at
//     ((p - scroll * sf) - size / 2) * zoom + size / 2 + (x, y) + shake offset.
//
// The camera itself is plain data plus header-only construction, so modules
// below the display module can make and hold cameras.
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/FlxG.hpp"
#include "core/FlxPoint.hpp"
#include "display/FlxBasic.hpp"
#include "display/FlxObject.hpp"
#include "render/FlxRenderer.hpp"

namespace flx {

enum class FlxCameraFollowStyle {
    LOCKON,
    PLATFORMER,
    TOPDOWN,
    TOPDOWN_TIGHT,
    SCREEN_BY_SCREEN,
    NO_DEAD_ZONE
};

class FlxCamera : public FlxBasic {
public:
    // The zoom of cameras made with a zoom of 0.
    static inline double defaultZoom = 1;

    // A width or height of 0 or less covers the game area at that zoom.
    explicit FlxCamera(double x_ = 0, double y_ = 0, int width_ = 0, int height_ = 0, double zoom_ = 0)
        : x(x_), y(y_), zoom(zoom_ > 0 ? zoom_ : (defaultZoom > 0 ? defaultZoom : 1)) {
        width = width_ > 0 ? width_ : static_cast<int>(std::ceil(FlxG::width / zoom));
        height = height_ > 0 ? height_ : static_cast<int>(std::ceil(FlxG::height / zoom));
    }

    // Where the camera sits on the game area, and its size there.
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;

    FlxPoint scroll;  // the world point at the top-left (at zoom 1)
    double zoom = 1;
    FlxColor bgColor = FlxColors::BLACK;  // alpha 0: nothing is cleared
    double alpha = 1;                     // multiplies everything drawn on it
    bool antialiasing = false;

    // Following.
    Ref<FlxObject> target;
    FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON;
    double followLerp = 1;  // share of the way covered per 1/60 s; 1 or more snaps
    FlxPoint targetOffset;
    std::optional<FlxRect> deadzone;

    void follow(Ref<FlxObject> target, FlxCameraFollowStyle style = FlxCameraFollowStyle::LOCKON,
                double lerp = 1);
    // Puts the point at the centre of the view.
    void focusOn(const FlxPoint& point) { scroll.set(point.x - width * 0.5, point.y - height * 0.5); }

    // A new shake replaces a running one unless force is false.
    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {},
               bool force = true, FlxAxes axes = FlxAxes::XY);
    // Ignored while a flash shows, unless force.
    void flash(FlxColor color = FlxColors::WHITE, double duration = 1, std::function<void()> onComplete = {},
               bool force = false);
    // Ignored while a fade runs, unless force. A fade out ends covered (and
    // stays so); a fade in ends clear.
    void fade(FlxColor color = FlxColors::BLACK, double duration = 1, bool fadeIn = false,
              std::function<void()> onComplete = {}, bool force = false);
    void stopFX();

    // Follow, then flash, fade and shake (CameraFrontEnd::update calls it).
    void updateCamera(double elapsed);

    // Current effect state (for drawing and tests).
    double flashAlpha() const { return fxFlashAlpha_; }
    double fadeAlpha() const { return fxFadeAlpha_; }
    bool fading() const { return !fxFadeCompleted_; }
    bool shaking() const { return fxShakeDuration_ > 0; }
    FlxPoint shakeOffset() const { return fxShakeOffset_; }

    FlxRect rect() const { return {x, y, double(width), double(height)}; }
    void setSize(int w, int h) {
        width = w;
        height = h;
    }
    void setPosition(double x_, double y_) {
        x = x_;
        y = y_;
    }
    // A point already moved by scroll (view space) to game-area pixels.
    FlxPoint viewToGame(double vx, double vy) const {
        return {(vx - width * 0.5) * zoom + width * 0.5 + x + fxShakeOffset_.x,
                (vy - height * 0.5) * zoom + height * 0.5 + y + fxShakeOffset_.y};
    }

    // The quads handed to this camera in the current frame.
    struct QueuedQuad {
        Ref<Object> owner;  // keeps the pixels alive until the frame is sent
        TextureSource texture;
        Ref<FlxShader> shader;
        BlendMode blend;
        RenderVertex v[4];
    };
    // Takes a quad in game-area pixels (alpha times the camera's). Dropped
    // when it lies wholly outside the camera.
    void drawQuad(Ref<Object> owner, const TextureSource& tex, FlxShader* shader, BlendMode blend,
                  const RenderVertex v[4]);
    const std::vector<QueuedQuad>& queued() const { return queue_; }
    void clearQueue() { queue_.clear(); }
    // Bumped by CameraFrontEnd::drawBegin: a queue left from an earlier frame
    // (a camera that is not in the list) is emptied on its next quad.
    static inline std::uint64_t drawFrame = 0;
    // Cameras that took quads this frame, in the order of their first one.
    static inline std::vector<Ref<FlxCamera>> drawnThisFrame;
    // Sends background, quads and effects to the renderer.
    void render(FlxRenderer& r) const;

private:
    void updateFollow(double elapsed);

    FlxColor fxFlashColor_ = 0;
    double fxFlashDuration_ = 0;
    double fxFlashAlpha_ = 0;
    std::function<void()> fxFlashComplete_;

    FlxColor fxFadeColor_ = 0;
    double fxFadeDuration_ = 0;
    double fxFadeAlpha_ = 0;
    bool fxFadeIn_ = false;
    bool fxFadeCompleted_ = true;
    std::function<void()> fxFadeComplete_;

    double fxShakeIntensity_ = 0;
    double fxShakeDuration_ = 0;
    FlxAxes fxShakeAxes_ = FlxAxes::XY;
    FlxPoint fxShakeOffset_;
    std::function<void()> fxShakeComplete_;

    std::vector<QueuedQuad> queue_;
    std::uint64_t queueFrame_ = 0;
};

class CameraFrontEnd {
public:
    CameraFrontEnd();

    // Drawn in this order.
    std::vector<Ref<FlxCamera>> list;
    // The cameras of objects that have none of their own (and no group's).
    std::vector<Ref<FlxCamera>> defaults;

    // The camera given to (or made by) the last reset.
    FlxCamera* main() const { return main_.get(); }

    // Appends a camera (again: nothing); defaultDrawTarget adds it to defaults.
    Ref<FlxCamera> add(Ref<FlxCamera> cam, bool defaultDrawTarget = true);
    void remove(FlxCamera* cam, bool destroy = true);
    void setDefaultDrawTarget(FlxCamera* cam, bool value);
    // Drops every camera and starts again with one covering the game area.
    void reset(FlxCamera* newDefault = nullptr);

    // The colour newly made cameras... and all listed ones get.
    FlxColor bgColor() const { return bgColor_; }
    void setBgColor(FlxColor c);

    // Effects on every listed camera.
    void flash(FlxColor color = FlxColors::WHITE, double duration = 1, std::function<void()> onComplete = {},
               bool force = false);
    void fade(FlxColor color = FlxColors::BLACK, double duration = 1, bool fadeIn = false,
              std::function<void()> onComplete = {}, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, std::function<void()> onComplete = {},
               bool force = true);

    void update(double elapsed);
    // Starts a frame: every camera's queue emptied.
    void drawBegin();
    // Sends the cameras in list order (see the top of this file).
    void drawEnd();

private:
    Ref<FlxCamera> main_;
    FlxColor bgColor_ = FlxColors::BLACK;
};

// The cameras an object draws to: its own, its group's, else the defaults.
const std::vector<Ref<FlxCamera>>& camerasFor(const FlxBasic& object);

}  // namespace flx
