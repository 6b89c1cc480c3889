/*
 * Steps a position through a list of frame indices by collecting elapsed time and spending it one
 * frame delay at a time. play() sets the position and clears the timer, update() moves it on, and
 * the end of a one-shot run is reported through the parent controller, if there is one.
 */
#include "display/FlxAnimation.hpp"

#include <algorithm>

#include "display/FlxAnimationController.hpp"

namespace flx {

namespace {
constexpr int MAX_FRAMES_PER_UPDATE = 1000;
}  // namespace

FlxAnimation::FlxAnimation(FlxAnimationController* parent, std::string name_, std::vector<int> frames_,
                           double frameRate_, bool looped_, bool flipX_, bool flipY_)
    : name(std::move(name_)),
      frames(std::move(frames_)),
      frameRate(frameRate_),
      looped(looped_),
      flipX(flipX_),
      flipY(flipY_),
      parent_(parent) {}

int FlxAnimation::curIndex() const {
    if (frames.empty()) return 0;
    return frames[static_cast<std::size_t>(std::clamp(curFrame, 0, numFrames() - 1))];
}

void FlxAnimation::play(bool force, bool reversed_, int frame) {
    // Leaves the position and the collected time alone, so a paused run goes on where it was.
    if (!force && !finished && reversed == reversed_) {
        paused = false;
        return;
    }
    reversed = reversed_;
    paused = false;
    frameTimer_ = 0;
    finished = delay() <= 0;
    int last = numFrames() - 1;
    frame = std::clamp(frame, 0, std::max(last, 0));
    // Of four frames, a reversed play from frame 1 starts at position 2. An empty list gives -1
    // here, which the next line turns into 0.
    curFrame = reversed ? last - frame : frame;
    if (curFrame < 0) curFrame = 0;
    if (finished && parent_) parent_->fireFinishCallback(name);
}

void FlxAnimation::markFinished() {
    finished = true;
    if (parent_) parent_->fireFinishCallback(name);
}

void FlxAnimation::finish() {
    stop();
    curFrame = reversed ? 0 : std::max(numFrames() - 1, 0);
    if (parent_) parent_->fireFinishCallback(name);
}

bool FlxAnimation::update(double elapsed) {
    double d = delay();
    if (d <= 0 || finished || paused || frames.empty()) return false;
    int before = curFrame;
    frameTimer_ += elapsed;
    int last = numFrames() - 1;
    // A hair of slack so that frame times summed in floating point (3 x 0.1)
    // reach the frames they add up to.
    int steps = 0;
    while (frameTimer_ >= d - 1e-9 && !finished) {
        // A frame rate far past any screen's (1e300) still advances a bounded
        // number of frames per update.
        if (++steps > MAX_FRAMES_PER_UPDATE) {
            // Drops the time still owed, or the next update would start with the same backlog.
            frameTimer_ = 0;
            break;
        }
        // The remainder carries over: at 10 frames a second, 0.25 s moves two frames and leaves
        // 0.05 s.
        frameTimer_ -= d;
        if (reversed) {
            if (curFrame <= 0) {
                // With six frames and a loopPoint of 2, a reversed run wraps to position 3, a
                // forward one to 2.
                if (looped)
                    curFrame = std::clamp(last - loopPoint, 0, last);
                else
                    markFinished();
            } else {
                --curFrame;
            }
        } else {
            if (curFrame >= last) {
                if (looped)
                    curFrame = std::clamp(loopPoint, 0, last);
                else
                    markFinished();
            } else {
                ++curFrame;
            }
        }
    }
    // Compares positions, not steps: three looped frames advanced by three report no change.
    return curFrame != before;
}

}  // namespace flx
