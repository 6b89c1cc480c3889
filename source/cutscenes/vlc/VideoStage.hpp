#pragma once
// The layer videos are shown on, above the game's cameras and below the
// frame-rate counter, with the two stage events the video code listens to:
// "enterFrame" (once per frame, paused or not) and "resize".
//
// It runs as one of the running game's overlays (FlxGame::overlays), joined on
// first use; without a game (unit tests) nothing drives it and enterFrame() is
// called by hand.
#include <functional>
#include <vector>

#include "display/FlxBasic.hpp"

class VlcBitmap;
namespace flx {
class FlxCamera;
}

class VideoStage : public flx::FlxBasic {
public:
    using Listener = std::function<void()>;

    // The stage, joined to the running game's overlays (below those already
    // there) when a game runs.
    static VideoStage& current();
    // Drops the stage and everything on it (tests).
    static void reset();

    // The stage's size: the game area unless a resize gave another.
    int stageWidth() const;
    int stageHeight() const;
    // Sets the size and runs the "resize" listeners.
    void resize(int width, int height);

    // The display list. Adding runs the bitmap's onAddedToStage.
    void addChildBelowMouse(const flx::Ref<VlcBitmap>& bitmap);
    void removeChild(VlcBitmap* bitmap);
    bool contains(const VlcBitmap* bitmap) const;
    const std::vector<flx::Ref<VlcBitmap>>& children() const { return children_; }

    // Listeners by id; a listener removed while the event runs is not called.
    int addEnterFrameListener(Listener listener);
    void removeEnterFrameListener(int id);
    int addResizeListener(Listener listener);
    void removeResizeListener(int id);
    int enterFrameListenerCount() const { return static_cast<int>(enterFrame_.size()); }

    // Runs the "enterFrame" listeners once.
    void enterFrame();

    void update(double elapsed) override;
    // Each child's picture, through the stage's own camera: the game sends
    // such overlay cameras after all of its listed ones.
    void draw() override;

private:
    struct Entry {
        int id;
        Listener fn;
    };
    static void dispatch(std::vector<Entry>& list);
    static void removeFrom(std::vector<Entry>& list, int id);

    std::vector<flx::Ref<VlcBitmap>> children_;
    flx::Ref<flx::FlxCamera> camera_;
    std::vector<Entry> enterFrame_, resize_;
    int nextId_ = 1;
    int width_ = 0, height_ = 0;  // 0: the game area
};
