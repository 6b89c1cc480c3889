/*
 * Queues the time of each update and drops those older than a second; the queue's length is the
 * count from which the shown rate is made.
 */
#include "display/FPS.hpp"

#include <cmath>

#include "core/FlxG.hpp"

namespace flx {

FPS::FPS(double x_, double y_, FlxColor color_) : FlxText(x_, y_, 0, "FPS: ", 12) {
    setFormat({}, 12, color_);
    scrollFactor.set(0, 0);
    overlayCamera_ = make<FlxCamera>(0, 0, FlxG::width, FlxG::height);
    overlayCamera_->bgColor = FlxColors::TRANSPARENT;
    cameras = {overlayCamera_};
}

void FPS::update(double elapsed) {
    now_ += elapsed;
    times_.push_back(now_);
    while (!times_.empty() && times_.front() < now_ - 1.0) times_.pop_front();
    const int currentCount = static_cast<int>(times_.size());
    // A count of 58 followed by 61 gives 59.5, which rounds to 60.
    currentFPS_ = static_cast<int>(std::lround((currentCount + cacheCount_) / 2.0));
    if (currentCount != cacheCount_) setText("FPS: " + std::to_string(currentFPS_));
    // Stored last, since the average and the comparison above need the previous update's count.
    cacheCount_ = currentCount;
    FlxText::update(elapsed);
}

void FPS::draw() {
    // Follows a change of game size (the camera was made for the first one).
    overlayCamera_->width = FlxG::width;
    overlayCamera_->height = FlxG::height;
    FlxText::draw();
}

}  // namespace flx
