#pragma once
// A drawable object: frames of a graphic, an animation controller, and the
// transform it is drawn with.
//
// Drawn at position - offset - camera scroll * scrollFactor, scaled and rotated
// (angle, degrees clockwise) about `origin` (relative to the frame's top-left),
// then through the camera (zoom about its centre, then its position). width and
// height are the hitbox; frameWidth and frameHeight the untrimmed frame size.
#include <optional>
#include <string>

#include "display/FlxAnimationController.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxFrame.hpp"
#include "display/FlxGraphic.hpp"
#include "display/FlxObject.hpp"
#include "render/FlxRenderer.hpp"
#include "render/FlxShader.hpp"

namespace flx {

// An opacity that stays within 0..1 whatever is written to it.
class FlxAlpha {
public:
    FlxAlpha(double v = 1) : v_(clamp(v)) {}
    FlxAlpha& operator=(double v) {
        v_ = clamp(v);
        return *this;
    }
    operator double() const { return v_; }
    FlxAlpha& operator+=(double d) { return *this = v_ + d; }
    FlxAlpha& operator-=(double d) { return *this = v_ - d; }
    FlxAlpha& operator*=(double d) { return *this = v_ * d; }
    FlxAlpha& operator/=(double d) { return *this = v_ / d; }

private:
    static double clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : (v == v ? v : 0)); }
    double v_;
};

class FlxSprite;

// The sprite's frames: assigning a collection resets the animations, the
// frame size, the hitbox and the origin from its first frame.
class FlxSpriteFrames {
public:
    explicit FlxSpriteFrames(FlxSprite* owner) : owner_(owner) {}
    FlxSpriteFrames(const FlxSpriteFrames&) = delete;
    FlxSpriteFrames& operator=(const FlxSpriteFrames&) = delete;
    FlxSpriteFrames& operator=(Ref<FlxFramesCollection> f);

    FlxFramesCollection* get() const { return value_.get(); }
    FlxFramesCollection* operator->() const { return value_.get(); }
    explicit operator bool() const { return value_ != nullptr; }
    operator Ref<FlxFramesCollection>() const { return value_; }
    const Ref<FlxFramesCollection>& ref() const { return value_; }

private:
    friend class FlxSprite;
    FlxSprite* owner_;
    Ref<FlxFramesCollection> value_;
};

class FlxSprite : public FlxObject {
public:
    explicit FlxSprite(double x = 0, double y = 0, const FlxGraphicAsset& graphic = {});
    ~FlxSprite() override;

    // New sprites take this smoothing.
    static bool defaultAntialiasing;

    FlxAnimationController animation{this};
    FlxSpriteFrames frames{this};

    int frameWidth = 0;
    int frameHeight = 0;
    FlxPoint scale{1, 1};
    FlxPoint offset;
    FlxPoint origin;
    FlxAlpha alpha = 1;
    FlxColor color = FlxColors::WHITE;  // tint; the alpha byte is ignored
    bool flipX = false;
    bool flipY = false;
    bool antialiasing = defaultAntialiasing;
    Ref<FlxShader> shader;
    // Region of the frame (its own pixels, before flips and scale) to draw.
    std::optional<FlxRect> clipRect;
    BlendMode blend = BlendMode::Normal;

    // Assigning frames (as `frames = f` does); saveAnimations keeps them.
    void setFrames(Ref<FlxFramesCollection> f, bool saveAnimations = false);
    FlxGraphic* graphic() const { return frames ? frames->parent.get() : nullptr; }
    BitmapData* pixels() const { return graphic() ? graphic()->bitmap() : nullptr; }
    const FlxFrame* frame() const;
    // frameWidth and frameHeight from the frame shown now (the animation
    // controller calls it whenever the shown frame changes).
    void updateFrameSize();
    int numFrames() const { return frames ? frames->numFrames() : 0; }

    // A plain rectangle (cached by size and colour unless unique).
    FlxSprite& makeGraphic(int width, int height, FlxColor color = FlxColors::WHITE, bool unique = false,
                           const std::string& key = {});
    // The whole picture, or (animated) a grid of frameWidth x frameHeight; a
    // frame width of 0 takes the picture's height (square frames), a frame
    // height of 0 the frame width (animated) or the picture's height.
    FlxSprite& loadGraphic(const FlxGraphicAsset& graphic, bool animated = false, int frameWidth = 0,
                           int frameHeight = 0, bool unique = false, const std::string& key = {});
    // The same frames as another sprite.
    FlxSprite& loadGraphicFromSprite(const FlxSprite& other);

    // Scales to whole-pixel sizes: a height of 0 keeps the aspect of the width,
    // a width of 0 that of the height; both 0 (or below 1) does nothing.
    void setGraphicSize(double width = 0, double height = 0);
    // Hitbox to the scaled frame size, offset to keep it centred, origin centred.
    void updateHitbox();
    // Offset that centres the frame on the hitbox (adjustPosition moves the
    // sprite by it instead of leaving the picture where it was drawn).
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin() { origin.set(frameWidth * 0.5, frameHeight * 0.5); }
    FlxPoint getGraphicMidpoint() const { return {x + frameWidth * 0.5, y + frameHeight * 0.5}; }
    // Position less the camera's scroll times the scroll factor (null: the
    // first camera the sprite draws to, the defaults included).
    FlxPoint getScreenPosition(const FlxCamera* camera = nullptr) const override;

    // The drawn quad on a camera, in game-area pixels, corners in picture order
    // (top-left, top-right, bottom-right, bottom-left before flips); false when
    // there is nothing to draw (no frame, or clipped away).
    bool buildQuad(const FlxCamera& camera, RenderVertex out[4]) const;
    // Whether the drawn quad overlaps the camera (null: the first of its cameras).
    bool isOnScreen(const FlxCamera* camera = nullptr) const;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    // The colour the pixels are multiplied by when drawn.
    virtual FlxColor drawTint() const { return color; }
};

}  // namespace flx
