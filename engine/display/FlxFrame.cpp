/*
 * Looks frames up by index or name and maps points of an upright image to where they are stored in
 * the graphic. Name look-ups go through indexOf() to getByIndex(), whose range check turns the -1
 * of an unknown name into null.
 */
#include "display/FlxFrame.hpp"

namespace flx {

FlxPoint FlxFrame::texel(double ix, double iy) const {
    if (!rotated) return {frame.x + ix, frame.y + iy};
    // Stored turned clockwise: the upright top-left is the stored top-right.
    return {frame.x + frame.width - iy, frame.y + ix};
}

const FlxFrame* FlxFramesCollection::getByIndex(int i) const {
    if (i < 0 || i >= numFrames()) return nullptr;
    return &frames[static_cast<std::size_t>(i)];
}

int FlxFramesCollection::indexOf(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

const FlxFrame* FlxFramesCollection::getByName(const std::string& name) const {
    return getByIndex(indexOf(name));
}

FlxFramesCollection::PrefixMatch& FlxFramesCollection::prefixMatch(const std::string& prefix) const {
    for (PrefixMatch& m : prefixMatches_)
        if (m.prefix.size() == prefix.size() && m.prefix == prefix) return m;
    // Adding an entry may move the others, so a reference returned earlier must not be used after
    // this.
    PrefixMatch& m = prefixMatches_.emplace_back();
    m.prefix = prefix;
    return m;
}

void FlxFramesCollection::addFrame(FlxFrame f) {
    // Must come before push_back: numFrames() is then the index the new frame will get.
    byName_.try_emplace(f.name, numFrames());
    frames.push_back(std::move(f));
}

void FlxFramesCollection::addWholeImage(const std::string& name) {
    FlxFrame f;
    f.name = name;
    double w = parent ? parent->width() : 0, h = parent ? parent->height() : 0;
    f.frame = {0, 0, w, h};
    f.sourceSize = {w, h};
    addFrame(std::move(f));
}

Ref<FlxImageFrame> FlxImageFrame::fromGraphic(Ref<FlxGraphic> graphic) {
    if (!graphic) return nullptr;
    auto c = make<FlxImageFrame>(graphic);
    c->addWholeImage(graphic->key());
    return c;
}

}  // namespace flx
