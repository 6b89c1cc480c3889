/*
 * Builds a fading trail from a queue of the target's recent states, newest first, copied onto a
 * row of sprites held as group members. increaseLength() makes the copies hidden; update() takes a
 * record when the delay has run out and shows as many copies as there are records. resetTrail()
 * empties the queue and hides the copies without removing them.
 */
#include "display/FlxTrail.hpp"

namespace flx {

FlxTrail::FlxTrail(Ref<FlxSprite> t, const FlxGraphicAsset& graphic, int length, int delay_, double alpha_,
                   double diff)
    : target(std::move(t)), delay(delay_), graphic_(graphic), transparency_(alpha_), diff_(diff) {
    increaseLength(length);
}

void FlxTrail::increaseLength(int amount) {
    if (amount <= 0 || !target) return;
    // Grows by the full amount even if the loop stops early: alpha 0.4, diff 0.15 and length 10
    // give copies at 0.4, 0.25 and 0.1, then the next value falls below 0 and ends the loop.
    trailLength_ += amount;
    for (int i = 0; i < amount; ++i) {
        auto copy = make<FlxSprite>();
        if (graphic_.empty())
            copy->loadGraphicFromSprite(*target);
        else
            copy->loadGraphic(graphic_);
        copy->exists = false;
        copy->active = false;
        add(copy);
        copy->alpha = transparency_;
        transparency_ -= diff_;
        if (transparency_ <= 0) break;
    }
}

void FlxTrail::resetTrail() {
    recent_.clear();
    for (auto& m : members())
        if (m) m->exists = false;
}

void FlxTrail::update(double elapsed) {
    ++counter_;
    if (target && counter_ >= delay && trailLength_ >= 1) {
        counter_ = 0;
        Record r;
        r.position.set(target->x - target->offset.x, target->y - target->offset.y);
        r.angle = target->angle;
        r.scale = target->scale;
        r.frame = target->animation.frameIndex();
        // No animation is played on a copy here, so the flip of the target's current animation is
        // folded in: two flips cancel.
        r.flipX = target->flipX != (target->animation.curAnim && target->animation.curAnim->flipX);
        r.flipY = target->flipY != (target->animation.curAnim && target->animation.curAnim->flipY);
        recent_.push_front(r);
        if (static_cast<int>(recent_.size()) > trailLength_) recent_.pop_back();

        const auto& ms = members();
        for (std::size_t i = 0; i < recent_.size() && i < ms.size(); ++i) {
            FlxSprite* copy = ms[i].get();
            if (!copy) continue;
            copy->x = recent_[i].position.x;
            copy->y = recent_[i].position.y;
            if (rotationsEnabled) {
                copy->angle = recent_[i].angle;
                copy->origin = target->origin;
            }
            if (scalesEnabled) copy->scale = recent_[i].scale;
            // A frame index means the same picture only within the same frames, so copies with
            // their own graphic keep their frame.
            if (framesEnabled && copy->frames.get() == target->frames.get())
                copy->animation.setFrameIndex(recent_[i].frame);
            copy->flipX = recent_[i].flipX;
            copy->flipY = recent_[i].flipY;
            copy->scrollFactor = target->scrollFactor;
            copy->cameras = target->cameras;
            copy->antialiasing = target->antialiasing;
            copy->exists = true;
        }
    }
    FlxSpriteGroup::update(elapsed);
}

}  // namespace flx
