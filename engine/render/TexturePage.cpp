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

bool TexturePage::sizeFor(int w, int h, int first, int most, int& pageW, int& pageH) const {
    pageW = id ? width : std::min(first, most);
    pageH = id ? height : std::min(first, most);
    while (pageW < w && pageW < most) pageW = std::min(pageW * 2, most);
    for (;;) {
        int x = 0, y = 0;
        if (TexturePage(*this).take(w, h, pageW, pageH, x, y)) return true;
        if (pageW <= pageH && pageW < most)
            pageW = std::min(pageW * 2, most);
        else if (pageH < most)
            pageH = std::min(pageH + GROW_ROWS, most);
        else
            return false;
    }
}

bool TexturePage::make(int pageW, int pageH) {
    id = newRgbaTexture(pageW, pageH);
    width = id ? pageW : 0;
    height = id ? pageH : 0;
    return id != 0;
}

bool TexturePage::remake(int pageW, int pageH, int keepW, int keepH) {
    const GLuint made = newRgbaTexture(pageW, pageH);
    if (!made) return false;
    if (keepW > 0 && keepH > 0 && !copyTexels(id, 0, 0, keepW, keepH, made)) {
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

bool TexturePage::trim(int least) {
    int bottom = 0, right = 0;
    for (const Span& s : skyline) {
        bottom = std::max(bottom, s.y);
        if (s.y > 0) right = std::max(right, s.x + s.width);
    }
    // The least size on the grid growth keeps to (columns doubled from
    // `least`, rows GROW_ROWS at a time) that holds what is taken. Not the
    // size growth itself would reach: that widens a page while it is not the
    // longer side, and a page of tall pictures cut down would stay wider
    // than they need.
    int columns = std::min(least, width);
    while (columns < right && columns < width) columns = std::min(columns * 2, width);
    const int rows = std::min(height, std::max(least, (bottom + GROW_ROWS - 1) / GROW_ROWS * GROW_ROWS));
    if (!id || (columns == width && rows == height)) return false;
    return remake(columns, rows, right, bottom);
}

}  // namespace flx
