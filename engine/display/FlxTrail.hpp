#pragma once
// Fading copies of a sprite that show where it was a few frames ago.
//
// Every `delay` updates the target's place (position less offset), angle,
// scale, frame and flip are recorded; copy i shows the i-th most recent
// record, the first at `alpha`, each next one `diff` more transparent.
#include <deque>

#include "display/FlxSpriteGroup.hpp"

namespace flx {

class FlxTrail : public FlxSpriteGroup {
public:
    explicit FlxTrail(Ref<FlxSprite> target, const FlxGraphicAsset& graphic = {}, int length = 10,
                      int delay = 3, double alpha = 0.4, double diff = 0.05);

    Ref<FlxSprite> target;
    int delay;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;

    int trailLength() const { return trailLength_; }
    void increaseLength(int amount);
    // Forgets the recorded places; the copies disappear until the next record.
    void resetTrail();

    void update(double elapsed) override;

private:
    struct Record {
        FlxPoint position;
        double angle = 0;
        FlxPoint scale;
        int frame = 0;
        bool flipX = false, flipY = false;
    };
    FlxGraphicAsset graphic_;
    int trailLength_ = 0;
    int counter_ = 0;
    double transparency_;
    double diff_;
    std::deque<Record> recent_;
};

}  // namespace flx
