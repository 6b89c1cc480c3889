/*
 * Keeps a sprite's named animations in a short list of slots and maps the playing one to a sprite
 * frame index. The add methods turn names, numbers or prefixes into indices of the sprite's
 * present frames, so the frames must be set first. play() picks a slot, building its animation if
 * need be, and update() advances it. Since curFrame may be written from outside, sync() compares
 * it with the position last seen and refreshes frameIndex_ and the sprite's frame size; the frame
 * getters and setters go through it.
 */
#include "display/FlxAnimationController.hpp"

#include <algorithm>
#include <cctype>
#include <climits>

#include "display/FlxSprite.hpp"

namespace flx {

namespace {

// The integer at the start of s (blanks skipped), as the frame numbers of
// atlases are written: "0004" -> 4. False when s does not start with a digit.
bool leadingNumber(const std::string& s, long& out) {
    // Text after the digits is ignored, and out is left untouched when false is returned.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) v = v * 10 + (s[i] - '0');
    out = neg ? -v : v;
    return true;
}

// Sort key of a frame found by prefix: the number right after the prefix, else
// the last number in the rest of the name, else none (kept in atlas order).
long sortNumber(const std::string& rest) {
    // After the prefix, "0012" gives 12, and "left7b" falls back to its last digits, 7.
    long v = 0;
    if (leadingNumber(rest, v)) return v;
    std::size_t end = rest.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(rest[end - 1]))) --end;
    // The lowest key puts frames without a number ahead of the numbered ones.
    if (end == 0) return LONG_MIN;
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(rest[start - 1]))) --start;
    leadingNumber(rest.substr(start, end - start), v);
    return v;
}

}  // namespace

FlxAnimationController::FlxAnimationController(FlxSprite* sprite) : Object(sprite), sprite_(sprite) {
}

FlxAnimationController::~FlxAnimationController() = default;

// Zero without a sprite or frames, which makes add() drop each index and frameIndex() return 0.
int FlxAnimationController::numFrames() const {
    return sprite_ && sprite_->frames ? sprite_->frames->numFrames() : 0;
}

// A sprite has a handful of animations: a look along the list beats a tree.
FlxAnimationController::Entries::iterator FlxAnimationController::find(const std::string& name) const {
    // anims_ is mutable, so this const look-up can return an iterator through which made() fills
    // the slot.
    return std::find_if(anims_.begin(), anims_.end(), [&name](const Slot& e) { return e.name() == name; });
}

void FlxAnimationController::putSlot(Slot slot) {
    auto it = find(slot.name());
    if (it != anims_.end()) {
        // curAnim is a plain pointer to an animation the slot holds, so it is cleared before the
        // assignment lets go of that animation. The new slot keeps the old one's place in the
        // list.
        if (it->anim && it->anim.get() == curAnim) curAnim = nullptr;
        *it = std::move(slot);
        return;
    }
    if (anims_.capacity() == 0) anims_.reserve(4);
    anims_.push_back(std::move(slot));
}

void FlxAnimationController::put(Ref<FlxAnimation> anim) {
    // Only the name is filled in: made() reads the other fields just for slots without an
    // animation, and this one has its animation already.
    auto def = std::make_shared<FlxFramesCollection::PrefixAnimation>();
    def->name = anim->name;
    putSlot({std::move(def), std::move(anim)});
}

FlxAnimation* FlxAnimationController::made(Slot& slot) const {
    if (!slot.anim) {
        const auto& d = *slot.def;
        // The frame list is copied into the animation, so editing one sprite's frames leaves the
        // shared definition as it was.
        slot.anim = make<FlxAnimation>(const_cast<FlxAnimationController*>(this), d.name, *d.frames, d.frameRate,
                                       d.looped, d.flipX, d.flipY);
    }
    return slot.anim.get();
}

void FlxAnimationController::add(const std::string& name, const std::vector<int>& frames, double frameRate,
                                 bool looped, bool flipX, bool flipY) {
    int n = numFrames();
    // Order and repeats are kept: of {0, 7, 2, 2} on a sprite with four frames, {0, 2, 2} remains.
    std::vector<int> keep;
    for (int f : frames)
        if (f >= 0 && f < n) keep.push_back(f);
    if (keep.empty()) return;
    put(make<FlxAnimation>(this, name, std::move(keep), frameRate, looped, flipX, flipY));
}

void FlxAnimationController::addByPrefix(const std::string& name, const std::string& prefix, double frameRate,
                                         bool looped, bool flipX, bool flipY) {
    if (!sprite_ || !sprite_->frames) return;
    const auto& fr = sprite_->frames->frames;
    auto& match = sprite_->frames->prefixMatch(prefix);
    // The look-up is kept with the sheet and redone when its number of frames has changed. A
    // prefix that matched nothing is remembered too, as an empty list, so it is not searched for
    // again.
    if (!match.indices || match.frameCount != fr.size()) {
        std::vector<std::pair<long, int>> found;
        for (int i = 0; i < static_cast<int>(fr.size()); ++i)
            if (fr[i].name.starts_with(prefix))
                found.emplace_back(sortNumber(fr[i].name.substr(prefix.size())), i);
        // Sorted by number, so 2 comes before 10 even without leading zeros; a stable sort keeps
        // frames with equal numbers in sheet order.
        std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // A new list, not an edit of the old one, which definitions held by other slots may still
        // use.
        auto indices = std::make_shared<std::vector<int>>();
        for (auto& [k, i] : found) indices->push_back(i);
        match.indices = std::move(indices);
        match.frameCount = fr.size();
        match.animations.clear();  // made of the frames the sheet had
    }
    if (match.indices->empty()) return;
    // An equal definition is shared rather than made again; the prefix need not be compared, as
    // the list belongs to one prefix.
    for (const auto& def : match.animations)
        if (def->name == name && def->frameRate == frameRate && def->looped == looped && def->flipX == flipX &&
            def->flipY == flipY)
            return putSlot({def, nullptr});
    auto def = std::make_shared<FlxFramesCollection::PrefixAnimation>();
    def->name = name;
    def->frames = match.indices;
    def->frameRate = frameRate;
    def->looped = looped;
    def->flipX = flipX;
    def->flipY = flipY;
    match.animations.push_back(def);
    putSlot({std::move(def), nullptr});
}

void FlxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int>& indices, const std::string& postfix,
                                          double frameRate, bool looped, bool flipX, bool flipY) {
    if (!sprite_ || !sprite_->frames) return;
    const auto& fr = sprite_->frames->frames;
    std::vector<int> idx;
    // An index asked for twice is added twice, and the first matching frame in sheet order wins.
    for (int want : indices) {
        for (int i = 0; i < static_cast<int>(fr.size()); ++i) {
            const std::string& n = fr[i].name;
            // The length test keeps prefix and postfix from overlapping: "abc" starts with "ab"
            // and ends with "bc", but is too short for both. It also keeps the subtraction below
            // from wrapping round.
            if (n.size() < prefix.size() + postfix.size() || !n.starts_with(prefix) || !n.ends_with(postfix))
                continue;
            long v = 0;
            // Compared as numbers, so index 4 finds "0004" as well as "4".
            if (leadingNumber(n.substr(prefix.size(), n.size() - prefix.size() - postfix.size()), v) &&
                v == want) {
                idx.push_back(i);
                break;
            }
        }
    }
    if (idx.empty()) return;
    put(make<FlxAnimation>(this, name, std::move(idx), frameRate, looped, flipX, flipY));
}

void FlxAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                        double frameRate, bool looped, bool flipX, bool flipY) {
    if (!sprite_ || !sprite_->frames) return;
    std::vector<int> idx;
    for (const auto& fn : frameNames) {
        int i = sprite_->frames->indexOf(fn);
        // Names the sheet does not have are skipped; the others keep the order given.
        if (i >= 0) idx.push_back(i);
    }
    if (idx.empty()) return;
    put(make<FlxAnimation>(this, name, std::move(idx), frameRate, looped, flipX, flipY));
}

void FlxAnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
    auto it = find(name);
    if (it == anims_.end()) return;
    FlxAnimation* next = made(*it);
    // Stopping marks the old animation finished, so a later unforced play of it starts afresh
    // instead of resuming midway.
    if (curAnim && curAnim != next) curAnim->stop();
    // Set before play(), which may fire the finish callback at once (frame rate 0); name() then
    // already gives the new animation.
    curAnim = next;
    curAnim->play(force, reversed, frame);
    sync();
}

void FlxAnimationController::remove(const std::string& name) {
    auto it = find(name);
    if (it == anims_.end()) return;
    FlxAnimation* anim = it->anim.get();
    if (anim && anim == curAnim) {
        // Takes over the frame shown now while the animation still exists, so the sprite stays on
        // it afterwards.
        frameIndex_ = frameIndex();
        curAnim = nullptr;
    }
    if (anim && shownAnim_ == anim) shownAnim_ = nullptr;
    anims_.erase(it);
}

FlxAnimation* FlxAnimationController::getByName(const std::string& name) const {
    auto it = find(name);
    // Builds the animation if it has not been made yet, so exists() does so as well.
    return it == anims_.end() ? nullptr : made(*it);
}

std::vector<std::string> FlxAnimationController::getNameList() const {
    std::vector<std::string> out;
    for (const Slot& slot : anims_) out.push_back(slot.name());
    std::sort(out.begin(), out.end());
    return out;
}

void FlxAnimationController::pause() {
    if (curAnim) curAnim->pause();
}
void FlxAnimationController::resume() {
    if (curAnim) curAnim->resume();
}
void FlxAnimationController::stop() {
    if (curAnim) curAnim->stop();
}
// reset() and finish() move curFrame without a sync(); the next call of frameIndex() picks the
// move up.
void FlxAnimationController::reset() {
    if (curAnim) curAnim->reset();
}
void FlxAnimationController::finish() {
    if (curAnim) curAnim->finish();
}

void FlxAnimationController::sync() const {
    if (!curAnim) return;
    // While the animation stays on its position, frameIndex_ is left alone, which lets an index
    // set by setFrameIndex() hold until the animation moves.
    if (curAnim == shownAnim_ && curAnim->curFrame == shownCurFrame_) return;
    shownAnim_ = curAnim;
    shownCurFrame_ = curAnim->curFrame;
    int before = frameIndex_;
    frameIndex_ = curAnim->curIndex();
    if (frameIndex_ != before && sprite_) sprite_->updateFrameSize();
}

int FlxAnimationController::frameIndex() const {
    sync();
    int n = numFrames();
    if (n <= 0) return 0;
    // Clamped, as the animation's indices may lie past the end of the sprite's frames.
    return std::clamp(frameIndex_, 0, n - 1);
}

void FlxAnimationController::setFrameIndex(int index) {
    // Takes in any pending move of the animation first; otherwise the next sync() would overwrite
    // the index set here.
    sync();
    int n = numFrames();
    // Wraps in both directions: with four frames, 5 becomes 1 and -1 becomes 3.
    frameIndex_ = n > 0 ? ((index % n) + n) % n : 0;
    if (sprite_) sprite_->updateFrameSize();
    if (callback) callback(name(), curAnim ? curAnim->curFrame : 0, frameIndex_);
}

std::string FlxAnimationController::frameName() const {
    if (!sprite_ || !sprite_->frames) return {};
    const FlxFrame* f = sprite_->frames->getByIndex(frameIndex());
    return f ? f->name : std::string();
}

void FlxAnimationController::setFrameName(const std::string& name) {
    if (!sprite_ || !sprite_->frames) return;
    int i = sprite_->frames->indexOf(name);
    // An unknown name leaves the shown frame as it is.
    if (i >= 0) setFrameIndex(i);
}

void FlxAnimationController::update(double elapsed) {
    if (!curAnim) return;
    if (curAnim->update(elapsed)) {
        // Comes before the callback, so that code run there finds the new frame index and frame
        // size in place.
        sync();
        if (callback && curAnim) callback(curAnim->name, curAnim->curFrame, curAnim->curIndex());
    }
}

void FlxAnimationController::destroyAnimations() {
    // Both pointers refer to animations held by anims_, so they go before the list is cleared. The
    // index restarts at 0, as the old one counted in the old frames.
    curAnim = nullptr;
    shownAnim_ = nullptr;
    shownCurFrame_ = -1;
    frameIndex_ = 0;
    anims_.clear();
}

void FlxAnimationController::fireFinishCallback(const std::string& name) {
    if (finishCallback) finishCallback(name);
}

}  // namespace flx
