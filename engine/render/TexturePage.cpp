#include "render/TexturePage.hpp"

#include "render/RendererTextures.hpp"

#include <algorithm>

namespace flx {

bool TexturePage::take(int w, int h, int pageW, int pageH, int& x, int& y) {
    if (w > pageW || h > pageH) return false;
    // A page grown wider has its new columns empty.
    const int covered = skyline.empty() ? 0 : skyline.back().x + skyline.back().width;
    if (covered < pageW) skyline.push_back({covered, 0, pageW - covered});
    std::size_t best = skyline.size();
    int bestTop = 0;
    for (std::size_t i = 0; i < skyline.size() && skyline[i].x + w <= pageW; ++i) {
        // Its top edge: the lowest of the outline under its width.
        int top = 0;
        for (std::size_t j = i; j < skyline.size() && skyline[j].x < skyline[i].x + w; ++j)
            top = std::max(top, skyline[j].y);
        if (top + h > pageH) continue;
        if (best == skyline.size() || top < bestTop) {
            best = i;
            bestTop = top;
        }
    }
    if (best == skyline.size()) return false;
    x = skyline[best].x;
    y = bestTop;
    // The outline under it becomes its bottom edge; the span it ends inside
    // keeps what is left of it.
    const int right = x + w;
    std::size_t after = best;
    while (after < skyline.size() && skyline[after].x + skyline[after].width <= right) ++after;
    if (after < skyline.size() && skyline[after].x < right) {
        skyline[after].width -= right - skyline[after].x;
        skyline[after].x = right;
    }
    skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(best),
                  skyline.begin() + static_cast<std::ptrdiff_t>(after));
    skyline.insert(skyline.begin() + static_cast<std::ptrdiff_t>(best), Span{x, y + h, w});
    // Side by side at one height, spans are one.
    for (std::size_t i = 1; i < skyline.size();)
        if (skyline[i].y == skyline[i - 1].y) {
            skyline[i - 1].width += skyline[i].width;
            skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    return true;
}

namespace {
// On the growth grid, at once as wide and as tall as a w x h place (not
// first wider for nothing when it is only taller).
void atLeast(int w, int h, int most, int& pageW, int& pageH) {
    while (pageW < w && pageW < most) pageW = std::min(pageW * 2, most);
    while (pageH < h && pageH < most) pageH = std::min(pageH + TexturePage::GROW_ROWS, most);
}
// One step up the grid; false when both sides are at `most`.
bool grown(int most, int& pageW, int& pageH) {
    if (pageW <= pageH && pageW < most)
        pageW = std::min(pageW * 2, most);
    else if (pageH < most)
        pageH = std::min(pageH + TexturePage::GROW_ROWS, most);
    else
        return false;
    return true;
}
}  // namespace

bool TexturePage::sizeFor(int w, int h, int first, int most, int& pageW, int& pageH) const {
    pageW = id ? width : std::min(first, most);
    pageH = id ? height : std::min(first, most);
    atLeast(w, h, most, pageW, pageH);
    for (;;) {
        int x = 0, y = 0;
        if (TexturePage(*this).take(w, h, pageW, pageH, x, y)) return true;
        if (!grown(most, pageW, pageH)) return false;
    }
}

bool TexturePage::sizeForBlocks(int w, int h, int most, int& pageW, int& pageH) const {
    if (!id) {
        pageW = (w + 3) / 4 * 4;
        pageH = (h + 3) / 4 * 4;
        return pageW <= most && pageH <= most;
    }
    // At least the place's size; then wider, or taller, whichever takes it
    // with less memory.
    const int leastW = std::max(width, w), leastH = std::max(height, h);
    long best = 0;
    int x = 0, y = 0;
    for (int W = leastW; W <= most; W += GROW_ROWS)
        if (TexturePage(*this).take(w, h, W, leastH, x, y)) {
            best = static_cast<long>(W) * leastH;
            pageW = W;
            pageH = leastH;
            break;
        }
    for (int H = leastH; H <= most && (!best || static_cast<long>(leastW) * H < best); H += GROW_ROWS)
        if (TexturePage(*this).take(w, h, leastW, H, x, y)) {
            best = static_cast<long>(leastW) * H;
            pageW = leastW;
            pageH = H;
            break;
        }
    return best != 0;
}

namespace {
GLuint newPageTexture(bool compressed, int w, int h) {
    if (!compressed) return newRgbaTexture(w, h);
    const GLuint id = newTexture();
    if (id)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, COMPRESSED_RGBA_DXT5, w, h, 0, static_cast<GLsizei>(w) * h,
                               nullptr);
    return id;
}
}  // namespace

bool TexturePage::make(int pageW, int pageH) {
    id = newPageTexture(compressed, pageW, pageH);
    width = id ? pageW : 0;
    height = id ? pageH : 0;
    return id != 0;
}

bool TexturePage::remake(int pageW, int pageH, int keepW, int keepH) {
    const GLuint made = newPageTexture(compressed, pageW, pageH);
    if (!made) return false;
    if (compressed && keepW > 0 && keepH > 0) {
        // Blocks are copied as they are (a framebuffer cannot read them).
        glCopyImageSubData(id, GL_TEXTURE_2D, 0, 0, 0, 0, made, GL_TEXTURE_2D, 0, 0, 0, 0, keepW, keepH, 1);
    } else if (keepW > 0 && keepH > 0 && !copyTexels(id, 0, 0, keepW, keepH, made)) {
        glDeleteTextures(1, &made);
        return false;
    }
    glDeleteTextures(1, &id);
    id = made;
    width = pageW;
    height = pageH;
    return true;
}

bool TexturePage::grow(int pageW, int pageH) {
    return remake(pageW, pageH, width, height);
}

bool TexturePage::pack(std::vector<Place>& places, int least, int most, int& pageW, int& pageH) {
    pageW = std::min(least, most);
    pageH = pageW;
    for (const Place& p : places) atLeast(p.w, p.h, most, pageW, pageH);
    for (;;) {
        skyline.clear();
        std::size_t placed = 0;
        while (placed < places.size()) {
            Place& p = places[placed];
            if (!take(p.w, p.h, pageW, pageH, p.x, p.y)) break;
            ++placed;
        }
        if (placed == places.size()) return true;
        if (!grown(most, pageW, pageH)) return false;
    }
}

}  // namespace flx
