/*
 * Shows one frame of a picture as a textured quad on each of the sprite's cameras. The loading
 * functions end in setFrames(), which swaps the frame collection and resets frame size, hitbox and
 * origin; frame() then looks up the index the animation controller holds. draw() and isOnScreen()
 * share buildQuad(), so the visibility test sees the same clipping, flipping, scaling and rotation
 * as the drawing. A change of scale leaves the hitbox alone until updateHitbox() is called. The
 * tables at the end give by-name access to sprites, animations and sprite groups.
 */
#include "display/FlxSprite.hpp"

#include <algorithm>
#include <cmath>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "display/FlxAtlasFrames.hpp"
#include "display/FlxSpriteGroup.hpp"

namespace flx {

bool FlxSprite::defaultAntialiasing = false;

namespace {

// Sizes come from atlas files and scripts: out-of-range or NaN values must
// not reach a float-to-int conversion.
int toPixels(double v) {
    // NaN is the one value that differs from itself. The limit of 1e9 fits a 32-bit int, and the
    // cast cuts fractions, so 12.9 gives 12.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

// Assigning to `frames` has to run the whole of setFrames(), or the sizes, origin and animations
// would still describe the old collection.
FlxSpriteFrames& FlxSpriteFrames::operator=(Ref<FlxFramesCollection> f) {
    owner_->setFrames(std::move(f));
    return *this;
}

FlxSprite::FlxSprite(double x_, double y_, const FlxGraphicAsset& graphic) : FlxObject(x_, y_) {
    if (!graphic.empty()) loadGraphic(graphic);
}

FlxSprite::~FlxSprite() = default;

// The hitbox is reset along with the frame size, so a size set by the caller must be set again
// afterwards. With saveAnimations the animations and the current index are kept, yet the sizes
// still come from frame 0 of the new collection. A null or empty collection gives sizes of 0.
void FlxSprite::setFrames(Ref<FlxFramesCollection> f, bool saveAnimations) {
    if (!saveAnimations) animation.destroyAnimations();
    frames.value_ = std::move(f);
    const FlxFrame* first = frames ? frames->getByIndex(0) : nullptr;
    frameWidth = first ? toPixels(first->sourceSize.x) : 0;
    frameHeight = first ? toPixels(first->sourceSize.y) : 0;
    width = frameWidth;
    height = frameHeight;
    // This runs after the new collection is in place, so the index is set against the new frames
    // and not the old ones.
    if (!saveAnimations) animation.setFrameIndex(0);
    centerOrigin();
}

// Takes the frame size from the current frame but leaves the hitbox, offset and origin as they
// are. With no current frame the last known size stays.
void FlxSprite::updateFrameSize() {
    const FlxFrame* f = frames ? frames->getByIndex(animation.frameIndex()) : nullptr;
    if (!f) return;
    frameWidth = toPixels(f->sourceSize.x);
    frameHeight = toPixels(f->sourceSize.y);
}

const FlxFrame* FlxSprite::frame() const {
    return frames ? frames->getByIndex(animation.frameIndex()) : nullptr;
}

FlxSprite& FlxSprite::makeGraphic(int w, int h, FlxColor c, bool unique, const std::string& key) {
    setFrames(FlxImageFrame::fromGraphic(FlxGraphic::fromRectangle(w, h, c, unique, key)));
    return *this;
}

FlxSprite& FlxSprite::loadGraphic(const FlxGraphicAsset& asset, bool animated, int fw, int fh, bool unique,
                                  const std::string&) {
    Ref<FlxGraphic> g = asset.resolve(unique);
    // A missing picture leaves the sprite with whatever it showed before.
    if (!g) return *this;
    // Animated sheets default to square tiles as high as the sheet: 600 x 150 gives 150 x 150
    // tiles. The outer min keeps a tile inside a sheet that is narrower than it is high, so 100 x
    // 150 gives 100 x 100. Without `animated` the whole picture is one frame and fw and fh have no
    // effect.
    if (fw <= 0) fw = std::min(animated ? g->height() : g->width(), g->width());
    if (fh <= 0) fh = std::min(animated ? fw : g->height(), g->height());
    if (animated)
        setFrames(FlxTileFrames::fromGraphic(g, fw, fh));
    else
        setFrames(FlxImageFrame::fromGraphic(g));
    return *this;
}

// The frame collection is shared, not copied. Scale, colour and animations do not come along; this
// sprite's own animations are dropped by setFrames().
FlxSprite& FlxSprite::loadGraphicFromSprite(const FlxSprite& other) {
    setFrames(other.frames.ref());
    antialiasing = other.antialiasing;
    return *this;
}

// A side of 0 or less means "keep the proportions": a 200 x 100 frame with w = 100 and h = 0 gets
// scale 0.5 on both axes. With neither side given, or no frame to measure, the scale stays
// unchanged.
void FlxSprite::setGraphicSize(double w, double h) {
    int iw = toPixels(w), ih = toPixels(h);
    if ((iw <= 0 && ih <= 0) || frameWidth <= 0 || frameHeight <= 0) return;
    double sx = double(iw) / frameWidth, sy = double(ih) / frameHeight;
    scale.set(sx, sy);
    if (iw <= 0)
        scale.x = sy;
    else if (ih <= 0)
        scale.y = sx;
}

// Fits the hitbox to the scaled picture and shifts the drawing to match. For a frame 100 wide at
// scale 0.5, width is 50 and offset.x is 25: scaling about an origin of 50 puts the left edge 25
// to the right, and the offset brings it back to x. abs() keeps the size positive when a negative
// scale mirrors the sprite.
void FlxSprite::updateHitbox() {
    width = std::abs(scale.x) * frameWidth;
    height = std::abs(scale.y) * frameHeight;
    offset.set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
    centerOrigin();
}

// Centres the frame on the hitbox: a frame 100 wide over a width of 60 gives offset.x = 20.
// Because drawing subtracts the offset, adjustPosition adds it to x and y, which keeps the picture
// where it was if the offset was 0 before.
void FlxSprite::centerOffsets(bool adjustPosition) {
    offset.x = (frameWidth - width) * 0.5;
    offset.y = (frameHeight - height) * 0.5;
    if (adjustPosition) {
        x += offset.x;
        y += offset.y;
    }
}

// Fills out[] with the corners in the order top left, top right, bottom right, bottom left of the
// unflipped frame. Returns false, with out[] untouched, when there is no picture or clipping
// leaves nothing.
bool FlxSprite::buildQuad(const FlxCamera& cam, RenderVertex out[4]) const {
    const FlxFrame* f = frame();
    FlxGraphic* g = graphic();
    if (!f || !g || g->width() <= 0 || g->height() <= 0) return false;

    // The frame's pixels inside its untrimmed box, cut to clipRect.
    double l = f->offset.x, t = f->offset.y;
    double r = l + f->uprightWidth(), b = t + f->uprightHeight();
    if (clipRect) {
        l = std::max(l, clipRect->x);
        t = std::max(t, clipRect->y);
        r = std::min(r, clipRect->x + clipRect->width);
        b = std::min(b, clipRect->y + clipRect->height);
    }
    if (r <= l || b <= t) return false;

    // The sprite's flip and the current animation's flip cancel each other when both are set.
    bool fx = flipX != (animation.curAnim && animation.curAnim->flipX);
    bool fy = flipY != (animation.curAnim && animation.curAnim->flipY);
    double boxW = f->sourceSize.x, boxH = f->sourceSize.y;

    double rad = angle * M_PI / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    // Corners are scaled and rotated relative to the origin, so the origin is added back here,
    // together with position, offset and scroll.
    double baseX = x - offset.x - cam.scroll.x * scrollFactor.x + origin.x;
    double baseY = y - offset.y - cam.scroll.y * scrollFactor.y + origin.y;
    const FlxColor tint = drawTint();
    float tr = ((tint >> 16) & 0xFF) / 255.0f, tg = ((tint >> 8) & 0xFF) / 255.0f,
          tb = (tint & 0xFF) / 255.0f;
    float ta = static_cast<float>(static_cast<double>(alpha));

    const double corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    for (int i = 0; i < 4; ++i) {
        double lx = corners[i][0], ly = corners[i][1];
        // The texture position comes from the unflipped corner and only the drawn position is
        // mirrored, which is what turns the picture round. Mirroring uses the untrimmed box: in a
        // box 100 wide, a trimmed edge at 10 lands at 90. clipRect was applied before this, so it
        // is flipped along with the picture.
        FlxPoint tex = f->texel(lx - f->offset.x, ly - f->offset.y);
        double dx = fx ? boxW - lx : lx, dy = fy ? boxH - ly : ly;
        double px = (dx - origin.x) * scale.x, py = (dy - origin.y) * scale.y;
        double wx = px * c - py * s + baseX, wy = px * s + py * c + baseY;
        FlxPoint p = cam.viewToGame(wx, wy);
        out[i] = {static_cast<float>(p.x),
                  static_cast<float>(p.y),
                  static_cast<float>(tex.x / g->width()),
                  static_cast<float>(tex.y / g->height()),
                  tr,
                  tg,
                  tb,
                  ta};
    }
    return true;
}

// The camera is chosen through camerasFor() here; a null that remains falls back to the base
// class's own choice. The result is x and y after scrolling, without offset, origin or scale.
FlxPoint FlxSprite::getScreenPosition(const FlxCamera* camera) const {
    if (!camera) {
        const auto& cams = camerasFor(*this);
        if (!cams.empty()) camera = cams.front().get();
    }
    return FlxObject::getScreenPosition(camera);
}

bool FlxSprite::isOnScreen(const FlxCamera* camera) const {
    if (!camera) {
        const auto& cams = camerasFor(*this);
        if (cams.empty()) return false;
        camera = cams.front().get();
    }
    RenderVertex v[4];
    if (!buildQuad(*camera, v)) return false;
    // The test uses the upright box around the four corners, so a rotated sprite can count as on
    // screen when only an empty corner of that box overlaps the camera. Merely touching an edge
    // does not count.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    return maxX > camera->x && minX < camera->x + camera->width && maxY > camera->y &&
           minY < camera->y + camera->height;
}

void FlxSprite::update(double elapsed) {
    FlxObject::update(elapsed);
    animation.update(elapsed);
}

void FlxSprite::draw() {
    if (!FlxG::renderer || alpha <= 0) return;
    FlxGraphic* g = graphic();
    // A graphic that was destroyed still exists as an object but has no bitmap, so it is skipped
    // here.
    if (!g || !g->bitmap()) return;
    TextureSource tex = g->textureSource(antialiasing);
    for (const auto& cam : camerasFor(*this)) {
        if (!cam || !cam->exists || !cam->visible) continue;
        RenderVertex v[4];
        // The quad is built anew for each camera because scroll and view differ between them; the
        // texture source is shared by them.
        if (!buildQuad(*cam, v)) continue;
        cam->drawQuad(Ref<Object>(g), tex, shader.get(), blend, v);
    }
}

void FlxSprite::destroy() {
    animation.destroyAnimations();
    // This reference keeps the graphic alive while the frames let go of it. The order matters:
    // dropIfUnused() can release the graphic only if the cache alone holds it besides the
    // reference passed in, so the sprite's frames must be gone first.
    Ref<FlxGraphic> shown(graphic());
    frames.value_ = nullptr;
    if (FlxG::bitmap) FlxG::bitmap->dropIfUnused(std::move(shown));
    shader = nullptr;
    FlxObject::destroy();
}

}  // namespace flx

// --- by-name access -------------------------------------------------------
namespace flx {

FLX_CLASS(FlxSprite, FlxObject) {
    field(
        "alpha", [](const FlxSprite& s) { return static_cast<double>(s.alpha); },
        [](FlxSprite& s, double v) { s.alpha = v; });
    field("color", &FlxSprite::color);
    field("flipX", &FlxSprite::flipX);
    field("flipY", &FlxSprite::flipY);
    field("antialiasing", &FlxSprite::antialiasing);
    field("scale", &FlxSprite::scale);
    field("offset", &FlxSprite::offset);
    field("origin", &FlxSprite::origin);
    field("frameWidth", &FlxSprite::frameWidth);
    field("frameHeight", &FlxSprite::frameHeight);
    field("numFrames", &FlxSprite::numFrames);
    field("blend", &FlxSprite::blend);
    field("shader", &FlxSprite::shader);
    // Writing goes through setFrames(), so it also drops the animations and resets the hitbox.
    field(
        "frames", [](const FlxSprite& s) { return s.frames.ref(); },
        [](FlxSprite& s, Ref<FlxFramesCollection> f) { s.setFrames(std::move(f)); });
    field("animation", [](const FlxSprite& s) {
        return Dynamic(static_cast<Object*>(const_cast<FlxAnimationController*>(&s.animation)));
    });
    // Null stands for "no clipping" in both directions.
    field(
        "clipRect", [](const FlxSprite& s) { return s.clipRect ? toDynamic(*s.clipRect) : Dynamic(); },
        [](FlxSprite& s, const Dynamic& v) {
            if (v.isNull())
                s.clipRect.reset();
            else
                s.clipRect = fromDynamic<FlxRect>(v);
        });
    // By name, only the colour has a default, and `unique` and `key` cannot be given. Returning
    // the sprite lets calls be chained.
    method("makeGraphic",
           [](FlxSprite& s, int w, int h, FlxColor c) {
               s.makeGraphic(w, h, c);
               return Dynamic(static_cast<Object*>(&s));
           },
           {Dynamic(static_cast<std::int32_t>(FlxColors::WHITE))});
    method("loadGraphic",
           [](FlxSprite& s, std::string id, bool animated, int fw, int fh) {
               s.loadGraphic(FlxGraphicAsset(std::move(id)), animated, fw, fh);
               return Dynamic(static_cast<Object*>(&s));
           },
           {Dynamic(false), Dynamic(0), Dynamic(0)});
    method("setGraphicSize", &FlxSprite::setGraphicSize, {Dynamic(0), Dynamic(0)});
    method("updateHitbox", &FlxSprite::updateHitbox);
    method("centerOffsets", &FlxSprite::centerOffsets, {Dynamic(false)});
    method("centerOrigin", &FlxSprite::centerOrigin);
    method("getGraphicMidpoint", &FlxSprite::getGraphicMidpoint);
    constructor<double, double>({Dynamic(0), Dynamic(0)});
}

FLX_CLASS(FlxAnimationController, Object) {
    field("curAnim",
          [](const FlxAnimationController& c) { return Dynamic(static_cast<Object*>(c.curAnim)); });
    field("name", &FlxAnimationController::name);
    field("finished", &FlxAnimationController::finished);
    field("paused", &FlxAnimationController::paused);
    // Frame index and name are written through the controller's setters instead of directly into a
    // member.
    field("frameIndex", &FlxAnimationController::frameIndex, &FlxAnimationController::setFrameIndex);
    field("frameName", &FlxAnimationController::frameName, &FlxAnimationController::setFrameName);
    field("numFrames", &FlxAnimationController::numFrames);
    method("play", &FlxAnimationController::play, {Dynamic(false), Dynamic(false), Dynamic(0)});
    method("add", &FlxAnimationController::add, {Dynamic(30), Dynamic(true), Dynamic(false), Dynamic(false)});
    method("addByPrefix", &FlxAnimationController::addByPrefix,
           {Dynamic(30), Dynamic(true), Dynamic(false), Dynamic(false)});
    method("addByIndices", &FlxAnimationController::addByIndices,
           {Dynamic(30), Dynamic(true), Dynamic(false), Dynamic(false)});
    method("remove", &FlxAnimationController::remove);
    method("exists", &FlxAnimationController::exists);
    method("getByName", &FlxAnimationController::getByName);
    method("pause", &FlxAnimationController::pause);
    method("resume", &FlxAnimationController::resume);
    method("stop", &FlxAnimationController::stop);
    method("reset", &FlxAnimationController::reset);
    method("finish", &FlxAnimationController::finish);
}

FLX_CLASS(FlxAnimation, Object) {
    field("name", &FlxAnimation::name);
    field("curFrame", &FlxAnimation::curFrame);
    field("frameRate", &FlxAnimation::frameRate);
    field("looped", &FlxAnimation::looped);
    field("finished", &FlxAnimation::finished);
    field("paused", &FlxAnimation::paused);
    field("reversed", &FlxAnimation::reversed);
    field("flipX", &FlxAnimation::flipX);
    field("flipY", &FlxAnimation::flipY);
    field("frames", &FlxAnimation::frames);
    field("numFrames", &FlxAnimation::numFrames);
    field("delay", &FlxAnimation::delay);
    method("play", &FlxAnimation::play, {Dynamic(false), Dynamic(false), Dynamic(0)});
    method("stop", &FlxAnimation::stop);
    method("pause", &FlxAnimation::pause);
    method("resume", &FlxAnimation::resume);
    method("restart", &FlxAnimation::restart);
    method("finish", &FlxAnimation::finish);
}

// Sprite groups are listed here, with the sprite, so that the table is always
// linked where sprites are.
FLX_CLASS(FlxSpriteGroupBase, FlxSprite) {
    alias("FlxSpriteGroup");
    alias("FlxTypedSpriteGroup");
    // These four replace the plain sprite fields. The value is stored before sync() is called,
    // since sync() takes no argument and has to read it from the group.
    field(
        "x", [](const FlxSpriteGroupBase& g) { return g.x; },
        [](FlxSpriteGroupBase& g, double v) {
            g.x = v;
            g.sync();
        });
    field(
        "y", [](const FlxSpriteGroupBase& g) { return g.y; },
        [](FlxSpriteGroupBase& g, double v) {
            g.y = v;
            g.sync();
        });
    field(
        "alpha", [](const FlxSpriteGroupBase& g) { return static_cast<double>(g.alpha); },
        [](FlxSpriteGroupBase& g, double v) {
            g.alpha = v;
            g.sync();
        });
    field(
        "visible", [](const FlxSpriteGroupBase& g) { return g.visible; },
        [](FlxSpriteGroupBase& g, bool v) {
            g.visible = v;
            g.sync();
        });
    // Members by index: "members.0.x".
    field("members", [](const FlxSpriteGroupBase& g) {
        // Hands back the group itself as the list, so the index that follows in the path is looked
        // up on the group.
        return Dynamic(static_cast<Object*>(const_cast<FlxSpriteGroupBase*>(&g)));
    });
    field("length", &FlxSpriteGroupBase::memberCount);
}

}  // namespace flx
