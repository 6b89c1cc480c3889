#include "render/TexturePage.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>

namespace flx {

bool TexturePage::take(int w, int h, int pageW, int pageH, int& x, int& y) {
    if (w > pageW) return false;
    const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    Shelf* best = nullptr;
    for (Shelf& s : shelves)
        if (s.used + w <= pageW && s.height >= h && (!best || s.height < best->height)) best = &s;
    if (!best && !shelves.empty()) {
        Shelf& last = shelves.back();
        if (last.used + w <= pageW && last.y + h <= pageH) {
            best = &last;
            best->height = h;
        }
    }
    if (!best) {
        if (top + h > pageH) return false;
        shelves.push_back({top, h, 0});
        best = &shelves.back();
    }
    x = best->used;
    y = best->y;
    best->used += w;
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
    for (const Shelf& s : shelves) {
        bottom = std::max(bottom, s.y + s.height);
        right = std::max(right, s.used);
    }
    // The sizes it would have grown to for what it holds.
    int columns = std::min(least, width);
    while (columns < right && columns < width) columns = std::min(columns * 2, width);
    const int rows = std::min(height, std::max(least, (bottom + GROW_ROWS - 1) / GROW_ROWS * GROW_ROWS));
    if (!id || (columns == width && rows == height)) return false;
    return remake(columns, rows, right, bottom);
}

unsigned newRgbaTexture(int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    // The filter before the pixels: a texture whose filter reads mipmaps
    // (the default) when it is first given pixels is made with room for
    // them all, a third more.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return id;
}

bool copyTexels(unsigned from, int x, int y, int w, int h, unsigned to) {
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, to);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    glDeleteFramebuffers(1, &fbo);
    return readable;
}

}  // namespace flx
