/*
 * Turns a list of named frames into one sheet image and a text description of where each frame
 * sits. Frames gather in order through the add calls; a write call then measures them, maps
 * duplicates to a shared region, places the regions on shelves, copies their pixels and emits
 * either XML or a plain list. Packing leaves the frame list untouched, so the same atlas can be
 * written more than once.
 */
#include "Atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace content {

// Works one input character at a time, so the ampersands it adds are not escaped a second time.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            case '\'':
                o += "&apos;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// Pads to at least four digits: 7 gives 0007, while 12345 keeps all five. The buffer holds any
// int.
std::string frameName(const std::string& prefix, int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", index);
    return prefix + buf;
}

void Atlas::add(const std::string& name, Canvas frame) {
    frames_.push_back({name, std::move(frame)});
}

void Atlas::addAnim(const std::string& prefix, const std::vector<Canvas>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) add(frameName(prefix, static_cast<int>(i)), frames[i]);
}

namespace {

struct Box {
    int x0, y0, x1, y1;  // trimmed box inside the frame, x1/y1 exclusive
};

Box opaqueBox(const Canvas& c) {
    // The box starts inside out, so the first pixel with non-zero alpha sets all four edges: a
    // lone pixel at (3, 5) gives {3, 5, 4, 6}.
    int x0 = c.width(), y0 = c.height(), x1 = 0, y1 = 0;
    const auto& p = c.pixels();
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (p[(static_cast<size_t>(y) * c.width() + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0) return {0, 0, 1, 1};  // fully transparent: keep one pixel
    return {x0, y0, x1, y1};
}

}  // namespace

void Atlas::write(JobContext& ctx, const std::string& library, const std::string& key, bool trim) const {
    pack(ctx, library, key, trim, false);
}

void Atlas::writePacker(JobContext& ctx, const std::string& library, const std::string& key) const {
    pack(ctx, library, key, false, true);
}

void Atlas::pack(JobContext& ctx, const std::string& library, const std::string& key, bool trim,
                 bool packer) const {
    if (frames_.empty()) throw std::runtime_error("atlas " + key + " has no frames");
    struct Region {
        int w, h, x = 0, y = 0;
        const Canvas* src;
        Box box;
    };
    std::vector<Region> regions;
    std::vector<int> regionOf(frames_.size());
    std::map<std::uint64_t, std::vector<int>> byHash;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Canvas& img = frames_[i].img;
        Box b = trim ? opaqueBox(img) : Box{0, 0, img.width(), img.height()};
        // Hash the trimmed pixels plus the box; equal frames reuse the first region.
        std::uint64_t h = fnv1a(&b, sizeof b);
        for (int y = b.y0; y < b.y1; ++y)
            h = fnv1a(&img.pixels()[(static_cast<size_t>(y) * img.width() + b.x0) * 4], (b.x1 - b.x0) * 4, h);
        int found = -1;
        // A matching hash only nominates a region; the full comparison decides. It covers the
        // whole images, so frames that differ just outside their boxes, for example in the colour
        // of transparent pixels, get separate regions.
        for (int r : byHash[h]) {
            const Region& o = regions[r];
            if (o.box.x0 == b.x0 && o.box.y0 == b.y0 && o.box.x1 == b.x1 && o.box.y1 == b.y1 &&
                o.src->width() == img.width() && o.src->height() == img.height() &&
                o.src->pixels() == img.pixels()) {
                found = r;
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(regions.size());
            // Keeps a pointer into frames_, which holds because nothing is added to that list
            // during packing.
            regions.push_back({b.x1 - b.x0, b.y1 - b.y0, 0, 0, &img, b});
            byHash[h].push_back(found);
        }
        regionOf[i] = found;
    }
    // Shelf packing, tallest first; the order is fully determined by sizes and insertion order.
    std::vector<int> order(regions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return regions[a].h > regions[b].h; });
    constexpr int pad = 2;
    double area = 0;
    int widest = 0;
    for (const Region& r : regions)
        area += double(r.w + pad) * (r.h + pad), widest = std::max(widest, r.w + pad);
    // Aims for a roughly square sheet with 15% spare width. Four 62x62 regions cost 64x64 each
    // with padding, so area is 16384, its root 128 and maxW 148; two fit on a shelf and the sheet
    // ends up 128x128.
    int maxW = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area) * 1.15)));
    maxW = std::min(std::max(maxW, widest), 8192);
    int x = 0, y = 0, shelfH = 0, usedW = 0;
    for (int i : order) {
        Region& r = regions[i];
        // Opens a new shelf below the current one. Since regions come tallest first, the first on
        // a shelf sets its height.
        if (x + r.w + pad > maxW) x = 0, y += shelfH, shelfH = 0;
        r.x = x, r.y = y;
        x += r.w + pad;
        shelfH = std::max(shelfH, r.h + pad);
        usedW = std::max(usedW, x);
    }
    int sheetH = y + shelfH;
    Canvas sheet(usedW, sheetH);
    for (const Region& r : regions)
        for (int yy = 0; yy < r.h; ++yy)
            for (int xx = 0; xx < r.w; ++xx) {
                const std::uint8_t* s =
                    &r.src->pixels()[(static_cast<size_t>(r.box.y0 + yy) * r.src->width() + r.box.x0 + xx) *
                                     4];
                sheet.setRaw(r.x + xx, r.y + yy, s[0], s[1], s[2], s[3]);
            }
    // This format has no trim offsets, so it relies on writePacker passing trim as false. Frames
    // that share a region each get a line with the same coordinates.
    if (packer) {
        std::string txt;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Region& r = regions[regionOf[i]];
            txt += frames_[i].name + " = " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                   std::to_string(r.w) + " " + std::to_string(r.h) + "\n";
        }
        ctx.writePng(library, key + ".png", sheet);
        ctx.writeText(library, key + ".txt", txt);
        return;
    }
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole key is
    // used.
    std::string base = key.substr(key.find_last_of('/') + 1);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
                      xmlEscape(base) + ".png\">\n";
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Region& r = regions[regionOf[i]];
        const Canvas& img = frames_[i].img;
        char buf[256];
        // frameX and frameY are negated offsets: a box starting 5 pixels in gives frameX -5, from
        // which a reader can restore the untrimmed position. The name stays out of buf because its
        // length has no limit.
        std::snprintf(buf, sizeof buf,
                      "\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" frameX=\"%d\" frameY=\"%d\" "
                      "frameWidth=\"%d\" frameHeight=\"%d\"/>\n",
                      r.x, r.y, r.w, r.h, -r.box.x0, -r.box.y0, img.width(), img.height());
        xml += "\t<SubTexture name=\"" + xmlEscape(frames_[i].name) + buf;
    }
    xml += "</TextureAtlas>\n";
    ctx.writePng(library, key + ".png", sheet);
    ctx.writeText(library, key + ".xml", xml);
}

}  // namespace content
