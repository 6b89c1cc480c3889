/*
 * Moves cameras after their targets, runs their flash, fade and shake effects, and collects quads
 * per camera to be rendered together. A frame goes drawBegin(), then any number of drawQuad()
 * calls, then drawEnd(), which renders the queues and empties them. The frame counter and the list
 * of cameras drawn to are shared by all cameras, which lets one that is not in the front end's
 * list still be rendered when something draws to it.
 */
#include "display/FlxCamera.hpp"

#include <algorithm>

#include "core/FlxRandom.hpp"

namespace flx {

namespace {
// Scales the colour's own alpha by a and rounds to the nearest byte: alpha 0x80 at a = 0.5 becomes
// 0x40.
FlxColor withAlpha(FlxColor c, double a) {
    double base = ((c >> 24) & 0xFF) / 255.0;
    auto byte = static_cast<std::uint32_t>(std::clamp(base * a, 0.0, 1.0) * 255.0 + 0.5);
    return (c & 0x00FFFFFFu) | (byte << 24);
}
}  // namespace

void FlxCamera::follow(Ref<FlxObject> t, FlxCameraFollowStyle s, double lerp) {
    target = std::move(t);
    style = s;
    followLerp = lerp;
    // Cleared first, so NO_DEAD_ZONE leaves it unset and updateFollow() centres on the target's
    // midpoint.
    deadzone.reset();
    double w = target ? target->width : 0, h = target ? target->height : 0;
    switch (s) {
        case FlxCameraFollowStyle::LOCKON:
            // A zone exactly the target's size, raised by a quarter of its height: a 32x32 target
            // in a 640x480 view gets x 304, y 216.
            deadzone = FlxRect((width - w) / 2, (height - h) / 2 - h * 0.25, w, h);
            break;
        case FlxCameraFollowStyle::PLATFORMER: {
            double dw = width / 8.0, dh = height / 3.0;
            // In a 640x480 view this is an 80x160 zone at 280, 120, a quarter of its height above
            // centre.
            deadzone = FlxRect((width - dw) / 2, (height - dh) / 2 - dh * 0.25, dw, dh);
            break;
        }
        case FlxCameraFollowStyle::TOPDOWN: {
            double helper = std::max(width, height) / 4.0;
            // A centred square based on the longer side: 160x160 at 240, 160 in a 640x480 view.
            // The tight style uses half that size.
            deadzone = FlxRect((width - helper) / 2, (height - helper) / 2, helper, helper);
            break;
        }
        case FlxCameraFollowStyle::TOPDOWN_TIGHT: {
            double helper = std::max(width, height) / 8.0;
            deadzone = FlxRect((width - helper) / 2, (height - helper) / 2, helper, helper);
            break;
        }
        case FlxCameraFollowStyle::SCREEN_BY_SCREEN:
            deadzone = FlxRect(0, 0, width, height);
            break;
        case FlxCameraFollowStyle::NO_DEAD_ZONE:
            break;
    }
}

void FlxCamera::updateFollow(double elapsed) {
    if (!target) return;
    FlxPoint goal = scroll;
    if (!deadzone) {
        FlxPoint mid = target->getMidpoint();
        goal.set(mid.x + targetOffset.x - width * 0.5, mid.y + targetOffset.y - height * 0.5);
    } else {
        double tx = target->x + targetOffset.x, ty = target->y + targetOffset.y;
        const FlxRect& dz = *deadzone;
        // Turns at most one page per axis and update, judged by the target's position alone and
        // not its size.
        if (style == FlxCameraFollowStyle::SCREEN_BY_SCREEN) {
            if (tx >= scroll.x + width)
                goal.x += width;
            else if (tx < scroll.x)
                goal.x -= width;
            if (ty >= scroll.y + height)
                goal.y += height;
            else if (ty < scroll.y)
                goal.y -= height;
        } else {
            // Scroll moves just far enough to bring the target back inside the zone. With a zone
            // from 280 to 360 and scroll 0, a 32 wide target at 500 gives 532 - 360 = 172, which
            // puts its right edge on the zone's right edge.
            double edge = tx - dz.x;
            if (goal.x > edge) goal.x = edge;
            edge = tx + target->width - dz.x - dz.width;
            if (goal.x < edge) goal.x = edge;
            edge = ty - dz.y;
            if (goal.y > edge) goal.y = edge;
            edge = ty + target->height - dz.y - dz.height;
            if (goal.y < edge) goal.y = edge;
        }
    }
    // The lerp is meant per 1/60 second: 0.5 covers half the way in such a step and all of it in
    // 1/30. The clamp prevents overshooting on long steps; 1 or more jumps to the goal whatever
    // the elapsed time.
    double k = followLerp >= 1 ? 1 : std::clamp(followLerp * elapsed * 60.0, 0.0, 1.0);
    scroll.x += (goal.x - scroll.x) * k;
    scroll.y += (goal.y - scroll.y) * k;
}

void FlxCamera::shake(double intensity, double duration, std::function<void()> onComplete, bool force,
                      FlxAxes axes) {
    // Without force, a running shake keeps its settings and the new callback is dropped.
    if (!force && fxShakeDuration_ > 0) return;
    fxShakeIntensity_ = intensity;
    fxShakeDuration_ = duration;
    fxShakeComplete_ = std::move(onComplete);
    fxShakeAxes_ = axes;
    fxShakeOffset_ = {};
}

void FlxCamera::flash(FlxColor color, double duration, std::function<void()> onComplete, bool force) {
    if (!force && fxFlashAlpha_ > 0) return;
    fxFlashColor_ = color;
    // A tiny duration stands in for 0 or less, because updateCamera() divides by it.
    fxFlashDuration_ = duration > 0 ? duration : 0.000001;
    fxFlashComplete_ = std::move(onComplete);
    fxFlashAlpha_ = 1;
}

void FlxCamera::fade(FlxColor color, double duration, bool fadeIn, std::function<void()> onComplete,
                     bool force) {
    // Progress is judged by the completed flag and not by alpha, since a finished fade-out rests
    // at alpha 1.
    if (!fxFadeCompleted_ && !force) return;
    fxFadeColor_ = color;
    fxFadeDuration_ = duration > 0 ? duration : 0.000001;
    fxFadeIn_ = fadeIn;
    fxFadeComplete_ = std::move(onComplete);
    // Starts just inside 0..1, so a fade-out is already above the 0 that render() tests for.
    fxFadeAlpha_ = fadeIn ? 0.999999 : 0.000001;
    fxFadeCompleted_ = false;
}

// Ends all effects without calling their callbacks and also removes the cover a finished fade-out
// leaves behind.
void FlxCamera::stopFX() {
    fxFlashAlpha_ = 0;
    fxFadeAlpha_ = 0;
    fxFadeCompleted_ = true;
    fxShakeDuration_ = 0;
    fxShakeOffset_ = {};
}

void FlxCamera::updateCamera(double elapsed) {
    updateFollow(elapsed);

    if (fxFlashAlpha_ > 0) {
        fxFlashAlpha_ -= elapsed / fxFlashDuration_;
        if (fxFlashAlpha_ <= 0) {
            fxFlashAlpha_ = 0;
            // The callback is taken out and the effect marked as over before the call, so the
            // callback can start a new flash, even without force, and its own callback is not
            // overwritten. Fade and shake end the same way.
            if (auto cb = std::move(fxFlashComplete_)) {
                fxFlashComplete_ = nullptr;
                cb();
            }
        }
    }

    if (!fxFadeCompleted_) {
        bool done = false;
        if (fxFadeIn_) {
            fxFadeAlpha_ -= elapsed / fxFadeDuration_;
            if (fxFadeAlpha_ <= 0) {
                fxFadeAlpha_ = 0;
                done = true;
            }
        } else {
            fxFadeAlpha_ += elapsed / fxFadeDuration_;
            if (fxFadeAlpha_ >= 1) {
                // Alpha stays at 1, so the colour keeps covering the view until another fade or
                // stopFX().
                fxFadeAlpha_ = 1;
                done = true;
            }
        }
        if (done) {
            fxFadeCompleted_ = true;
            if (auto cb = std::move(fxFadeComplete_)) {
                fxFadeComplete_ = nullptr;
                cb();
            }
        }
    }

    if (fxShakeDuration_ > 0) {
        fxShakeDuration_ -= elapsed;
        if (fxShakeDuration_ <= 0) {
            fxShakeDuration_ = 0;
            fxShakeOffset_ = {};
            if (auto cb = std::move(fxShakeComplete_)) {
                fxShakeComplete_ = nullptr;
                cb();
            }
        } else {
            // Each axis moves unless the shake is limited to the other one.
            bool ax = fxShakeAxes_ != FlxAxes::Y, ay = fxShakeAxes_ != FlxAxes::X;
            // Intensity is a share of the view: 0.05 on a width of 640 gives up to 32 pixels
            // either way, before zoom.
            double rx = fxShakeIntensity_ * width, ry = fxShakeIntensity_ * height;
            fxShakeOffset_.x = ax ? FlxG::random.float_(-rx, rx) * zoom : 0;
            fxShakeOffset_.y = ay ? FlxG::random.float_(-ry, ry) * zoom : 0;
        }
    }
}

void FlxCamera::drawQuad(Ref<Object> owner, const TextureSource& tex, FlxShader* shader, BlendMode blend,
                         const RenderVertex v[4]) {
    // The bounding box of the four corners, so rotated quads are tested correctly too.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    // Quads wholly outside the view are dropped before queueing; merely touching an edge counts as
    // outside.
    if (maxX <= x || minX >= x + width || maxY <= y || minY >= y + height) return;
    // The first visible quad of a frame discards anything left from an earlier one and registers
    // the camera, so it appears in drawnThisFrame once per frame.
    if (queueFrame_ != drawFrame) {
        queue_.clear();
        queueFrame_ = drawFrame;
        drawnThisFrame.emplace_back(this);
    }
    // The queue holds references to the owner and the shader until it is cleared, because
    // rendering happens later, in drawEnd().
    QueuedQuad q{std::move(owner), tex, Ref<FlxShader>(shader), blend, {v[0], v[1], v[2], v[3]}};
    if (alpha != 1)
        for (auto& c : q.v) c.a *= static_cast<float>(alpha);
    queue_.push_back(std::move(q));
}

// Drawn back to front: background, quads in queue order, flash, then fade, which therefore covers
// the flash as well.
void FlxCamera::render(FlxRenderer& r) const {
    FlxRect clip = rect();
    r.setClip(&clip);
    // A fully transparent background is skipped, leaving what earlier cameras drew visible.
    if ((bgColor >> 24) != 0) r.fillRect(clip, bgColor);
    for (const auto& q : queue_) r.drawQuad(q.texture, q.shader.get(), q.blend, q.v);
    if (fxFlashAlpha_ > 0) r.fillRect(clip, withAlpha(fxFlashColor_, fxFlashAlpha_));
    if (fxFadeAlpha_ > 0) r.fillRect(clip, withAlpha(fxFadeColor_, fxFadeAlpha_));
    r.setClip(nullptr);
}

// ---------------------------------------------------------------------------

CameraFrontEnd::CameraFrontEnd() = default;

Ref<FlxCamera> CameraFrontEnd::add(Ref<FlxCamera> cam, bool defaultDrawTarget) {
    if (!cam) return cam;
    // Adding a camera twice has no effect on either list, and the first camera added becomes the
    // main one.
    if (std::find(list.begin(), list.end(), cam) == list.end()) list.push_back(cam);
    if (defaultDrawTarget && std::find(defaults.begin(), defaults.end(), cam) == defaults.end())
        defaults.push_back(cam);
    if (!main_) main_ = cam;
    return cam;
}

void CameraFrontEnd::remove(FlxCamera* cam, bool destroy) {
    // Dropping the camera from the lists could release its last reference, so one is held here
    // until destroy() has run.
    Ref<FlxCamera> keep(cam);
    auto drop = [cam](std::vector<Ref<FlxCamera>>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [cam](const Ref<FlxCamera>& c) { return c.get() == cam; }),
                v.end());
    };
    drop(list);
    drop(defaults);
    if (main_.get() == cam) main_ = list.empty() ? nullptr : list.front();
    if (destroy && cam) cam->destroy();
}

// Touches only the default draw targets; the camera is neither added to nor removed from the list.
// Repeated calls change nothing.
void CameraFrontEnd::setDefaultDrawTarget(FlxCamera* cam, bool value) {
    auto it = std::find_if(defaults.begin(), defaults.end(),
                           [cam](const Ref<FlxCamera>& c) { return c.get() == cam; });
    if (value && it == defaults.end() && cam) defaults.emplace_back(cam);
    if (!value && it != defaults.end()) defaults.erase(it);
}

void CameraFrontEnd::reset(FlxCamera* newDefault) {
    Ref<FlxCamera> next(newDefault);
    // The lists are emptied before any camera is destroyed, so destroy() runs with no old camera
    // still registered. newDefault is spared.
    auto old = std::move(list);
    list.clear();
    defaults.clear();
    main_ = nullptr;
    for (auto& c : old)
        if (c != next) {
            c->target = nullptr;
            c->destroy();
        }
    // Without a given camera, a new one of the game's size takes over, with the colour last passed
    // to setBgColor().
    if (!next) {
        next = make<FlxCamera>(0, 0, FlxG::width, FlxG::height);
        next->bgColor = bgColor_;
    }
    main_ = next;
    add(next);
}

void CameraFrontEnd::setBgColor(FlxColor c) {
    bgColor_ = c;
    for (auto& cam : list) cam->bgColor = c;
}

void CameraFrontEnd::flash(FlxColor color, double duration, std::function<void()> onComplete, bool force) {
    // Every camera gets its own copy of the callback, so it runs once for each camera that accepts
    // and finishes the effect. The same goes for fade() and shake().
    for (auto& c : list) c->flash(color, duration, onComplete, force);
}
void CameraFrontEnd::fade(FlxColor color, double duration, bool fadeIn, std::function<void()> onComplete,
                          bool force) {
    for (auto& c : list) c->fade(color, duration, fadeIn, onComplete, force);
}
void CameraFrontEnd::shake(double intensity, double duration, std::function<void()> onComplete, bool force) {
    for (auto& c : list) c->shake(intensity, duration, onComplete, force);
}

void CameraFrontEnd::update(double elapsed) {
    // Works on a copy, because effect callbacks may add or remove cameras during the loop.
    auto cams = list;
    for (auto& c : cams)
        if (c->exists && c->active) c->updateCamera(elapsed);
}

void CameraFrontEnd::drawBegin() {
    // The new number makes the queues of unlisted cameras count as stale; the listed ones are
    // cleared directly below.
    ++FlxCamera::drawFrame;
    FlxCamera::drawnThisFrame.clear();
    for (auto& c : list) c->clearQueue();
}

void CameraFrontEnd::drawEnd() {
    // Moved out so these references keep the cameras alive to the end of this call.
    auto drawn = std::move(FlxCamera::drawnThisFrame);
    FlxCamera::drawnThisFrame.clear();
    auto listed = [this](const Ref<FlxCamera>& c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    if (FlxG::renderer) {
        // Each camera's small pictures on pages of its own.
        FlxRenderer& r = *FlxG::renderer;
        for (auto& c : list) {
            r.setPageGroup(c.get());
            if (c->exists && c->visible) c->render(r);
        }
        for (auto& c : drawn) {
            // Listed cameras were rendered above in list order; the remaining ones follow, on top
            // of them.
            if (listed(c)) continue;
            r.setPageGroup(c.get());
            if (c->exists && c->visible) c->render(r);
        }
        r.flush();
        r.setPageGroup(nullptr);
    }
    // Clearing also happens without a renderer, so the queues do not hold on to their owners
    // between frames.
    for (auto& c : list) c->clearQueue();
    for (auto& c : drawn) c->clearQueue();
}

const std::vector<Ref<FlxCamera>>& camerasFor(const FlxBasic& object) {
    // Static because a reference is returned; it serves when there is no camera front end.
    static const std::vector<Ref<FlxCamera>> none;
    const auto& own = object.drawCameras();
    if (!own.empty()) return own;
    return FlxG::cameras ? FlxG::cameras->defaults : none;
}

}  // namespace flx

// --- by-name access -------------------------------------------------------
#include "core/Registry.hpp"

namespace flx {

namespace {
std::function<void()> asCallback(const Dynamic& f) {
    // Anything but a function gives an empty callback, which updateCamera() skips.
    if (!f.isFunction()) return {};
    return [f] { f.call(); };
}
}  // namespace

FLX_CLASS(FlxCamera, FlxBasic) {
    field("x", &FlxCamera::x);
    field("y", &FlxCamera::y);
    field("width", &FlxCamera::width);
    field("height", &FlxCamera::height);
    field("scroll", &FlxCamera::scroll);
    field("zoom", &FlxCamera::zoom);
    field("bgColor", &FlxCamera::bgColor);
    field("alpha", &FlxCamera::alpha);
    field("antialiasing", &FlxCamera::antialiasing);
    field("target", &FlxCamera::target);
    field("followLerp", &FlxCamera::followLerp);
    field("targetOffset", &FlxCamera::targetOffset);
    method("follow",
           [](FlxCamera& c, Ref<FlxObject> t, int style, double lerp) {
               // By name, the style arrives as the enum's number.
               c.follow(std::move(t), static_cast<FlxCameraFollowStyle>(style), lerp);
           },
           {Dynamic(0), Dynamic(1)});
    method("focusOn", &FlxCamera::focusOn);
    method("shake",
           [](FlxCamera& c, double intensity, double duration, const Dynamic& done, bool force) {
               // No axes are passed here, so the default in the method's declaration applies.
               c.shake(intensity, duration, asCallback(done), force);
           },
           {Dynamic(0.05), Dynamic(0.5), Dynamic(), Dynamic(true)});
    method("flash",
           [](FlxCamera& c, FlxColor color, double duration, const Dynamic& done, bool force) {
               c.flash(color, duration, asCallback(done), force);
           },
           {Dynamic(static_cast<std::int32_t>(FlxColors::WHITE)), Dynamic(1), Dynamic(), Dynamic(false)});
    method("fade",
           [](FlxCamera& c, FlxColor color, double duration, bool fadeIn, const Dynamic& done, bool force) {
               c.fade(color, duration, fadeIn, asCallback(done), force);
           },
           {Dynamic(static_cast<std::int32_t>(FlxColors::BLACK)), Dynamic(1), Dynamic(false), Dynamic(),
            Dynamic(false)});
    method("stopFX", &FlxCamera::stopFX);
    constructor<double, double, int, int, double>(
        {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(1)});
}

}  // namespace flx
