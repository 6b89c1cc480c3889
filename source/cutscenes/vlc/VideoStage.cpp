/*
 * Keeps the list of video bitmaps shown over the game, draws them, and runs per-frame and resize
 * listeners for them. A single shared stage is made on first use and placed among the game's
 * overlays, whose update() and draw() drive it. Listeners are kept with ids, so they can be
 * removed while a dispatch is running. reset() disposes the bitmaps and drops the stage; a later
 * current() makes a fresh one.
 */
#include "cutscenes/vlc/VideoStage.hpp"

#include <algorithm>

#include "app/FlxGame.hpp"
#include "core/FlxG.hpp"
#include "cutscenes/vlc/VlcBitmap.hpp"
#include "display/FlxCamera.hpp"
#include "render/FlxRenderer.hpp"

namespace {
flx::Ref<VideoStage>& theStage() {
    static flx::Ref<VideoStage> stage;
    return stage;
}
}  // namespace

VideoStage& VideoStage::current() {
    flx::Ref<VideoStage>& stage = theStage();
    if (!stage) stage = flx::make<VideoStage>();
    if (flx::FlxGame* game = flx::FlxG::game) {
        auto& overlays = game->overlays;
        // Checked on every call, so the stage joins a game that was created after it, or rejoins
        // one whose overlay list was emptied.
        const bool joined =
            std::any_of(overlays.begin(), overlays.end(),
                        [&](const flx::Ref<flx::FlxBasic>& o) { return o.get() == stage.get(); });
        if (!joined) overlays.insert(overlays.begin(), flx::Ref<flx::FlxBasic>(stage));
    }
    return *stage;
}

void VideoStage::reset() {
    flx::Ref<VideoStage>& stage = theStage();
    if (!stage) return;
    // Disposing first: a bitmap's dispose reaches the stage through current().
    for (const auto& child : stage->children_)
        if (!child->isDisposed) child->dispose();
    if (flx::FlxGame* game = flx::FlxG::game) {
        // Comes after the disposals, since a current() call made during them could put the stage
        // back into the list.
        auto& overlays = game->overlays;
        overlays.erase(
            std::remove_if(overlays.begin(), overlays.end(),
                           [&](const flx::Ref<flx::FlxBasic>& o) { return o.get() == stage.get(); }),
            overlays.end());
    }
    stage->children_.clear();
    stage->enterFrame_.clear();
    stage->resize_.clear();
    stage = nullptr;
}

int VideoStage::stageWidth() const {
    // Until resize() has given a positive size, the game's own width stands in; the height works
    // the same way.
    return width_ > 0 ? width_ : flx::FlxG::width;
}
int VideoStage::stageHeight() const {
    return height_ > 0 ? height_ : flx::FlxG::height;
}

void VideoStage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // The new size is stored first, so listeners that ask for the stage size get the new values.
    dispatch(resize_);
}

void VideoStage::addChildBelowMouse(const flx::Ref<VlcBitmap>& bitmap) {
    // Null and repeated bitmaps are ignored, so onAddedToStage() runs once per addition.
    if (!bitmap || contains(bitmap.get())) return;
    children_.push_back(bitmap);
    bitmap->onAddedToStage();
}

void VideoStage::removeChild(VlcBitmap* bitmap) {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [&](const flx::Ref<VlcBitmap>& c) { return c.get() == bitmap; }),
                    children_.end());
}

bool VideoStage::contains(const VlcBitmap* bitmap) const {
    return std::any_of(children_.begin(), children_.end(),
                       [&](const flx::Ref<VlcBitmap>& c) { return c.get() == bitmap; });
}

int VideoStage::addEnterFrameListener(Listener listener) {
    // Both listener lists draw on one counter, so an id given out here does not also name a resize
    // listener.
    enterFrame_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}
void VideoStage::removeEnterFrameListener(int id) {
    removeFrom(enterFrame_, id);
}
int VideoStage::addResizeListener(Listener listener) {
    resize_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}
void VideoStage::removeResizeListener(int id) {
    removeFrom(resize_, id);
}

void VideoStage::removeFrom(std::vector<Entry>& list, int id) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; }),
               list.end());
}

void VideoStage::dispatch(std::vector<Entry>& list) {
    // Works from a snapshot of ids because listeners may change the list. With 4, 5 and 6
    // registered, if 4 removes 5 and adds 7, then 6 still runs, 5 does not, and 7 waits for the
    // next dispatch.
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const Entry& e : list) ids.push_back(e.id);
    for (int id : ids) {
        // Looked up afresh each time, as an added or removed entry may have invalidated earlier
        // iterators.
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; });
        if (it == list.end()) continue;
        Listener fn = it->fn;  // the listener may remove itself
        if (fn) fn();
    }
}

void VideoStage::enterFrame() {
    // A listener may call reset(), which drops the shared reference; this one keeps the list valid
    // until dispatch() returns.
    flx::Ref<VideoStage> keep(this);
    dispatch(enterFrame_);
}

void VideoStage::update(double) {
    enterFrame();
}

void VideoStage::draw() {
    if (!flx::FlxG::renderer) return;
    if (!camera_) {
        camera_ = flx::make<flx::FlxCamera>(0, 0, flx::FlxG::width, flx::FlxG::height);
        camera_->bgColor = flx::FlxColors::TRANSPARENT;
    }
    // Refreshed on each draw, so a changed game size reaches the camera made earlier.
    camera_->width = flx::FlxG::width;
    camera_->height = flx::FlxG::height;
    for (const auto& child : children_) {
        const flx::Ref<flx::BitmapData>& bmp = child->bitmapData;
        // A bitmap may be on the stage before it has a picture; it is passed over until it does.
        if (!child->visible || !bmp || bmp->width <= 0 || bmp->height <= 0) continue;
        const float x = static_cast<float>(child->x), y = static_cast<float>(child->y);
        // A child size of zero falls back to the picture's own. A 640x360 picture in a 1280x720
        // child is stretched to twice its size.
        const float w = static_cast<float>(child->get_width() > 0 ? child->get_width() : bmp->width);
        const float h = static_cast<float>(child->get_height() > 0 ? child->get_height() : bmp->height);
        const flx::TextureSource tex{bmp.get(),   bmp->version,           bmp->width,
                                     bmp->height, bmp->pixels().data(), child->smoothing};
        // Corners run clockwise from the top left, with texture coordinates 0 to 1 spanning the
        // whole picture.
        const flx::RenderVertex v[4] = {{x, y, 0, 0, 1, 1, 1, 1},
                                        {x + w, y, 1, 0, 1, 1, 1, 1},
                                        {x + w, y + h, 1, 1, 1, 1, 1, 1},
                                        {x, y + h, 0, 1, 1, 1, 1, 1}};
        camera_->drawQuad(flx::Ref<flx::Object>(bmp), tex, nullptr, flx::BlendMode::Normal, v);
    }
}
