#pragma once
// Packs named frames into one sheet and writes it as PNG plus Sparrow XML.
// Frames are trimmed to their opaque pixels (frameX/frameY/frameWidth/
// frameHeight keep the untrimmed box) and identical frames share one region.
#include <string>
#include <vector>

#include "Canvas.hpp"
#include "Pack.hpp"

namespace content {

class Atlas {
public:
    void add(const std::string& name, Canvas frame);
    // Adds frames named prefix + "0000", prefix + "0001", ...
    void addAnim(const std::string& prefix, const std::vector<Canvas>& frames);
    // Writes <key>.png and <key>.xml into the library ("images/..." keys).
    void write(JobContext& ctx, const std::string& library, const std::string& key, bool trim = true) const;
    // Writes <key>.png and a packer description <key>.txt ("name = x y width height" a line, untrimmed).
    void writePacker(JobContext& ctx, const std::string& library, const std::string& key) const;
    size_t size() const { return frames_.size(); }

private:
    void pack(JobContext& ctx, const std::string& library, const std::string& key, bool trim,
              bool packer) const;
    struct Frame {
        std::string name;
        Canvas img;
    };
    std::vector<Frame> frames_;
};

std::string xmlEscape(const std::string& s);
std::string frameName(const std::string& prefix, int index);

}  // namespace content
