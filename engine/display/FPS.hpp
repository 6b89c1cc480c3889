#pragma once
// The frame-rate counter shown above the game: "FPS: " and the frames of the
// last second (averaged with the previous count), rewritten only when the
// count changes. It draws through a camera of its own, so the game's cameras
// (zoom, scroll, shake) never move it.
#include <deque>

#include "display/FlxCamera.hpp"
#include "display/FlxText.hpp"

namespace flx {

class FPS : public FlxText {
public:
    FPS(double x = 10, double y = 10, FlxColor color = 0xFF000000);

    int currentFPS() const { return currentFPS_; }

    void update(double elapsed) override;
    void draw() override;

private:
    Ref<FlxCamera> overlayCamera_;
    std::deque<double> times_;
    double now_ = 0;
    int cacheCount_ = 0;
    int currentFPS_ = 0;
};

}  // namespace flx
