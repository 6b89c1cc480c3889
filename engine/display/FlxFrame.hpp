#pragma once
// Frames: named regions of a graphic, and the collections that sprites show.
//
// A frame's image is `frame` (a rectangle of the graphic, as stored) placed at
// `offset` inside a box of `sourceSize` (the untrimmed size: frameWidth and
// frameHeight of a sprite). A rotated frame is stored turned a quarter turn
// clockwise in the graphic and is turned back when drawn.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/FlxPoint.hpp"
#include "core/Object.hpp"
#include "display/FlxGraphic.hpp"

namespace flx {

struct FlxFrame {
    std::string name;
    FlxRect frame;        // region of the graphic, in pixels, as stored
    FlxPoint sourceSize;  // the untrimmed box
    FlxPoint offset;      // where the region's top-left sits in that box
    bool rotated = false;

    // Width and height of the image once turned upright.
    double uprightWidth() const { return rotated ? frame.height : frame.width; }
    double uprightHeight() const { return rotated ? frame.width : frame.height; }
    // Texture coordinates (pixels of the graphic) of a point of the upright
    // image, given relative to its top-left corner.
    FlxPoint texel(double ix, double iy) const;
};

class FlxFramesCollection : public Object {
public:
    explicit FlxFramesCollection(Ref<FlxGraphic> parent) : parent(std::move(parent)) {}

    Ref<FlxGraphic> parent;
    std::vector<FlxFrame> frames;

    int numFrames() const { return static_cast<int>(frames.size()); }
    const FlxFrame* getByIndex(int i) const;
    const FlxFrame* getByName(const std::string& name) const;
    int indexOf(const std::string& name) const;  // -1 when absent
    bool exists(const std::string& name) const { return indexOf(name) >= 0; }

    // Adds a frame; a second frame of an existing name keeps the first's slot
    // in the name look-up.
    void addFrame(FlxFrame f);
    // A frame covering the whole graphic.
    void addWholeImage(const std::string& name = {});

    // An animation of a prefix's frames as a sprite defines it (its name,
    // rate, looping and flips): sprites that define the same one share it.
    struct PrefixAnimation {
        std::string name;
        std::shared_ptr<const std::vector<int>> frames;  // null: made whole by the sprite itself
        double frameRate = 30;
        bool looped = true, flipX = false, flipY = false;
    };
    // The frames an animation prefix picks, in play order, as the animation
    // controller found them: hundreds of sprites on one sheet (a chart's
    // notes) ask for the same prefixes. An entry holds for frameCount frames.
    struct PrefixMatch {
        std::string prefix;
        std::size_t frameCount = 0;
        std::shared_ptr<const std::vector<int>> indices;
        // The animations defined from `indices`, each once.
        std::vector<std::shared_ptr<const PrefixAnimation>> animations;
    };
    // A sheet is asked for a few dozen prefixes at most: a list, looked along.
    PrefixMatch& prefixMatch(const std::string& prefix) const;

private:
    std::unordered_map<std::string, int> byName_;
    mutable std::vector<PrefixMatch> prefixMatches_;
};

// One frame: the whole image (what loadGraphic gives without a grid).
class FlxImageFrame : public FlxFramesCollection {
public:
    using FlxFramesCollection::FlxFramesCollection;
    static Ref<FlxImageFrame> fromGraphic(Ref<FlxGraphic> graphic);
};

}  // namespace flx
