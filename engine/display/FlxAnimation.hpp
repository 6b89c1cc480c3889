#pragma once
// One named animation: a list of frame indices played at a frame rate.
//
// Rules (the controller relies on them):
// - play() starts at `frame` (counted from the end when reversed); a play that
//   is not forced, of an animation that has not finished and in the same
//   direction, only un-pauses it.
// - A frame rate of 0 or less never advances, and such an animation counts as
//   finished as soon as it plays.
// - A one-shot animation finishes once its last frame (first, when reversed)
//   has shown for one frame time; it stays on that frame. A looped one wraps to
//   loopPoint and never finishes.
// - curFrame and frameRate may be written at any time.
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class FlxAnimationController;

class FlxAnimation : public Object {
public:
    FlxAnimation(FlxAnimationController* parent, std::string name, std::vector<int> frames,
                 double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);

    std::string name;
    std::vector<int> frames;  // indices into the sprite's frames
    double frameRate = 30;
    bool looped = true;
    bool flipX = false;
    bool flipY = false;
    int loopPoint = 0;
    int curFrame = 0;  // position in `frames`
    bool finished = true;
    bool paused = true;
    bool reversed = false;

    int numFrames() const { return static_cast<int>(frames.size()); }
    double delay() const { return frameRate > 0 ? 1.0 / frameRate : 0.0; }
    // The sprite frame shown now (curFrame clamped into range).
    int curIndex() const;

    void play(bool force = false, bool reversed = false, int frame = 0);
    void restart() { play(true, reversed); }
    void stop() {
        finished = true;
        paused = true;
    }
    void pause() { paused = true; }
    void resume() { paused = false; }
    void reset() {
        stop();
        curFrame = reversed ? numFrames() - 1 : 0;
    }
    // Jumps to the end and finishes.
    void finish();
    // Advances by elapsed seconds; true when the shown frame changed.
    bool update(double elapsed);

private:
    FlxAnimationController* parent_;
    double frameTimer_ = 0;
    void markFinished();
};

}  // namespace flx
