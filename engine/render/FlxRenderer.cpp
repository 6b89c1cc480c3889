#include "render/FlxRenderer.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/Trace.hpp"

namespace flx {

struct FlxRenderer::Gl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::size_t indexQuads = 0;  // quads the index buffer covers
};

struct FlxRenderer::Tile {
    GLuint id = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the tile's pixels within the image
};

struct FlxRenderer::Texture {
    std::uint64_t version = 0;
    int width = 0, height = 0, tileSize = 0;
    int columns = 0, rows = 0;
    bool mipmapped = false;   // drawn at less than half its size once: keeps mipmaps from then on
    std::vector<Tile> tiles;  // row-major, columns x rows
};

namespace {

void setFilter(bool smooth, bool mipmapped = false) {
    GLint f = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth && mipmapped ? GL_LINEAR_MIPMAP_LINEAR : f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// How many texels one window pixel covers along the quad's shorter-shrunk
// edge: above 1 the picture is drawn smaller than its size.
float minification(const RenderVertex v[4], float texW, float texH, float pixelsPerGameX,
                   float pixelsPerGameY) {
    auto along = [&](const RenderVertex& a, const RenderVertex& b) {
        const float px = std::hypot((b.x - a.x) * pixelsPerGameX, (b.y - a.y) * pixelsPerGameY);
        const float tx = std::hypot((b.u - a.u) * texW, (b.v - a.v) * texH);
        return px > 0 ? tx / px : 0.0f;
    };
    return std::min(along(v[0], v[1]), along(v[0], v[3]));
}

RenderVertex lerp(const RenderVertex& a, const RenderVertex& b, float k) {
    return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.u + (b.u - a.u) * k, a.v + (b.v - a.v) * k,
            a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// The quad as a bilinear patch: (0,0) = v0, (1,0) = v1, (1,1) = v2, (0,1) = v3.
RenderVertex at(const RenderVertex v[4], float s, float t) {
    return lerp(lerp(v[0], v[1], s), lerp(v[3], v[2], s), t);
}

// Parameter range [lo, hi] of the patch axis along which a texture coordinate
// runs from c0 (at 0) to c1 (at 1) that falls inside the texel span [a, b].
bool span(float c0, float c1, float a, float b, float& lo, float& hi) {
    if (c0 == c1) {
        // The whole quad samples one line of texels: keep the tile that holds it.
        bool inside = (c0 >= a && c0 < b) || (b >= 1.0f && c0 >= b) || (a <= 0.0f && c0 < a);
        lo = 0, hi = 1;
        return inside;
    }
    float p = (a - c0) / (c1 - c0), q = (b - c0) / (c1 - c0);
    lo = std::max(0.0f, std::min(p, q));
    hi = std::min(1.0f, std::max(p, q));
    return hi > lo;
}

}  // namespace

FlxRenderer::FlxRenderer() = default;

FlxRenderer::~FlxRenderer() {
    shutdown();
}

bool FlxRenderer::init() {
    if (gl_) return true;
    auto gl = std::make_unique<Gl>();
    glGenVertexArrays(1, &gl->vao);
    glGenBuffers(1, &gl->vbo);
    glGenBuffers(1, &gl->ibo);
    if (!gl->vao || !gl->vbo || !gl->ibo) {
        FLX_TRACE("renderer: cannot create GL buffers (no GL 3.3 context current?)");
        return false;
    }
    glBindVertexArray(gl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->ibo);
    const GLsizei stride = sizeof(RenderVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, r)));
    gl_ = std::move(gl);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpuMaxTextureSize_);
    if (gpuMaxTextureSize_ <= 0) gpuMaxTextureSize_ = 2048;
    maxTextureSize_ = gpuMaxTextureSize_;

    defaultShader_ = make<FlxShader>();
    try {
        defaultShader_->compile();
    } catch (const ShaderError& e) {
        FLX_TRACE("renderer: " << e.what());
        shutdown();
        return false;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    return true;
}

void FlxRenderer::shutdown() {
    if (!gl_) return;
    vertices_.clear();
    batchShader_.reset();
    for (auto& [key, t] : textures_)
        for (Tile& tile : t->tiles) glDeleteTextures(1, &tile.id);
    textures_.clear();
    if (defaultShader_) defaultShader_->releaseProgram();
    defaultShader_.reset();
    glDeleteBuffers(1, &gl_->vbo);
    glDeleteBuffers(1, &gl_->ibo);
    glDeleteVertexArrays(1, &gl_->vao);
    gl_.reset();
}

void FlxRenderer::setMaxTextureSizeForTesting(int size) {
    maxTextureSize_ = size > 0 ? std::min(size, gpuMaxTextureSize_) : gpuMaxTextureSize_;
}

void FlxRenderer::beginFrame(int windowW, int windowH, FlxRect viewport, int gameW, int gameH) {
    windowW_ = windowW;
    windowH_ = windowH;
    gameW_ = std::max(1, gameW);
    gameH_ = std::max(1, gameH);
    viewport_ = viewport;
    drawCalls_ = 0;
    vertices_.clear();
    batchShader_.reset();
    clipOn_ = false;
    if (!gl_) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowW, windowH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int vx = static_cast<int>(std::lround(viewport.x));
    int vy = static_cast<int>(std::lround(viewport.y));
    int vw = static_cast<int>(std::lround(viewport.x + viewport.width)) - vx;
    int vh = static_cast<int>(std::lround(viewport.y + viewport.height)) - vy;
    glViewport(vx, windowH - vy - vh, std::max(0, vw), std::max(0, vh));
    glEnable(GL_BLEND);
}

void FlxRenderer::setClip(const FlxRect* gameRect) {
    bool on = gameRect != nullptr;
    if (on == clipOn_ && (!on || *gameRect == clip_)) return;
    flush();
    clipOn_ = on;
    if (on) clip_ = *gameRect;
    applyClip();
}

void FlxRenderer::applyClip() {
    if (!gl_) return;
    if (!clipOn_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    double sx = viewport_.width / gameW_, sy = viewport_.height / gameH_;
    long left = std::lround(viewport_.x + clip_.x * sx);
    long right = std::lround(viewport_.x + (clip_.x + clip_.width) * sx);
    long top = std::lround(viewport_.y + clip_.y * sy);
    long bottom = std::lround(viewport_.y + (clip_.y + clip_.height) * sy);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(left), static_cast<GLint>(windowH_ - bottom),
              static_cast<GLsizei>(std::max(0L, right - left)),
              static_cast<GLsizei>(std::max(0L, bottom - top)));
}

FlxRenderer::Texture* FlxRenderer::texture(const TextureSource& src) {
    auto it = textures_.find(src.key);
    if (it == textures_.end()) {
        auto t = std::make_unique<Texture>();
        if (!upload(*t, src)) return nullptr;
        it = textures_.emplace(src.key, std::move(t)).first;
    } else if (it->second->version != src.version || it->second->width != src.width ||
               it->second->height != src.height) {
        // Quads already batched must still see the old pixels.
        flush();
        if (!upload(*it->second, src)) return nullptr;
    }
    return it->second.get();
}

bool FlxRenderer::upload(Texture& t, const TextureSource& src) {
    const std::uint8_t* pixels = src.rgba ? src.rgba : src.lazy ? src.lazy->pixelsForUpload() : nullptr;
    if (!pixels) return false;
    ++uploads_;
    int size = maxTextureSize_;
    bool sameLayout =
        !t.tiles.empty() && t.width == src.width && t.height == src.height && t.tileSize == size;
    if (!sameLayout) {
        for (Tile& tile : t.tiles) glDeleteTextures(1, &tile.id);
        t.tiles.clear();
        t.width = src.width;
        t.height = src.height;
        t.tileSize = size;
        t.columns = (src.width + size - 1) / size;
        t.rows = (src.height + size - 1) / size;
        for (int r = 0; r < t.rows; ++r) {
            for (int c = 0; c < t.columns; ++c) {
                Tile tile;
                tile.x = c * size;
                tile.y = r * size;
                tile.w = std::min(size, src.width - tile.x);
                tile.h = std::min(size, src.height - tile.y);
                glGenTextures(1, &tile.id);
                t.tiles.push_back(tile);
            }
        }
    }
    t.version = src.version;
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, src.width);
    for (Tile& tile : t.tiles) {
        glBindTexture(GL_TEXTURE_2D, tile.id);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, tile.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, tile.y);
        if (sameLayout) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tile.w, tile.h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tile.w, tile.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            setFilter(true);
        }
        if (t.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    if (src.lazy) src.lazy->uploaded();
    return true;
}

void FlxRenderer::makeMipmaps(Texture& t) {
    // Batched quads of this texture are drawn with the new filter too: the
    // same picture, only sampled better.
    t.mipmapped = true;
    ++mipmappedTextures_;
    glActiveTexture(GL_TEXTURE0);
    for (Tile& tile : t.tiles) {
        glBindTexture(GL_TEXTURE_2D, tile.id);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

void FlxRenderer::releaseTexture(const void* key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    flush();
    for (Tile& tile : it->second->tiles) glDeleteTextures(1, &tile.id);
    textures_.erase(it);
}

FlxShader* FlxRenderer::usable(FlxShader* shader) {
    if (!shader) return defaultShader_.get();
    if (!shader->compiled()) {
        try {
            shader->compile();
        } catch (const ShaderError& e) {
            if (shader->takeFailureReport()) FLX_TRACE(e.what() << " (drawing with the default shader)");
            return defaultShader_.get();
        }
    }
    return shader;
}

void FlxRenderer::drawQuad(const TextureSource& tex, FlxShader* shader, BlendMode blend,
                           const RenderVertex v[4]) {
    if (!gl_ || (!tex.rgba && !tex.lazy) || tex.width <= 0 || tex.height <= 0) return;
    FlxShader* program = usable(shader);
    Texture* found = texture(tex);
    if (!found) return;
    Texture& t = *found;
    if (tex.smooth && !t.mipmapped) {
        const float sx = static_cast<float>(viewport_.width / gameW_);
        const float sy = static_cast<float>(viewport_.height / gameH_);
        if (minification(v, static_cast<float>(t.width), static_cast<float>(t.height), sx, sy) >= 2.0f)
            makeMipmaps(t);
    }
    if (t.tiles.size() == 1) {
        pushQuad(t.tiles[0].id, t.width, t.height, tex.smooth, t.mipmapped, program, blend, v);
    } else {
        drawTiled(t, tex.smooth, program, blend, v);
    }
}

void FlxRenderer::drawTiled(Texture& t, bool smooth, FlxShader* shader, BlendMode blend,
                            const RenderVertex v[4]) {
    // Which patch axis the u coordinate runs along (the other carries v).
    // Sprites give either layout (rotated atlas frames swap them).
    bool uAlongS = v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[3].v == v[2].v;
    bool uAlongT = v[0].u == v[1].u && v[3].u == v[2].u && v[0].v == v[3].v && v[1].v == v[2].v;
    if (!uAlongS && !uAlongT) uAlongS = true;  // skewed texture mapping: approximate
    float u0 = v[0].u, u1 = uAlongS ? v[1].u : v[3].u;
    float w0 = v[0].v, w1 = uAlongS ? v[3].v : v[1].v;
    const float W = static_cast<float>(t.width), H = static_cast<float>(t.height);
    for (int r = 0; r < t.rows; ++r) {
        const Tile& rowTile = t.tiles[static_cast<std::size_t>(r) * t.columns];
        float vlo, vhi;
        if (!span(w0, w1, rowTile.y / H, (rowTile.y + rowTile.h) / H, vlo, vhi)) continue;
        for (int c = 0; c < t.columns; ++c) {
            const Tile& tile = t.tiles[static_cast<std::size_t>(r) * t.columns + c];
            float ulo, uhi;
            if (!span(u0, u1, tile.x / W, (tile.x + tile.w) / W, ulo, uhi)) continue;
            float s0 = uAlongS ? ulo : vlo, s1 = uAlongS ? uhi : vhi;
            float t0 = uAlongS ? vlo : ulo, t1 = uAlongS ? vhi : uhi;
            RenderVertex q[4] = {at(v, s0, t0), at(v, s1, t0), at(v, s1, t1), at(v, s0, t1)};
            for (RenderVertex& p : q) {
                p.u = (p.u * W - tile.x) / tile.w;
                p.v = (p.v * H - tile.y) / tile.h;
            }
            pushQuad(tile.id, tile.w, tile.h, smooth, t.mipmapped, shader, blend, q);
        }
    }
}

void FlxRenderer::pushQuad(unsigned glTexture, int tileW, int tileH, bool smooth, bool mipmapped,
                           FlxShader* shader, BlendMode blend, const RenderVertex v[4]) {
    if (!vertices_.empty() && (glTexture != batchTexture_ || smooth != batchSmooth_ || blend != batchBlend_ ||
                               (shader != batchShader_.get() && !shader->drawsLike(*batchShader_))))
        flush();
    if (vertices_.empty()) {
        batchTexture_ = glTexture;
        batchTexW_ = tileW;
        batchTexH_ = tileH;
        batchSmooth_ = smooth;
        batchMipmapped_ = mipmapped;
        batchShader_ = shader;
        batchBlend_ = blend;
    }
    vertices_.insert(vertices_.end(), v, v + 4);
}

void FlxRenderer::fillRect(const FlxRect& r, FlxColor color) {
    float a = ((color >> 24) & 0xFF) / 255.0f, red = ((color >> 16) & 0xFF) / 255.0f;
    float g = ((color >> 8) & 0xFF) / 255.0f, b = (color & 0xFF) / 255.0f;
    float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
    RenderVertex v[4] = {{x0, y0, 0.5f, 0.5f, red, g, b, a},
                         {x1, y0, 0.5f, 0.5f, red, g, b, a},
                         {x1, y1, 0.5f, 0.5f, red, g, b, a},
                         {x0, y1, 0.5f, 0.5f, red, g, b, a}};
    TextureSource white{white_, 1, 1, 1, white_, false};
    FlxRenderer::drawQuad(white, nullptr, BlendMode::Normal, v);
}

void FlxRenderer::flush() {
    if (vertices_.empty() || !gl_) {
        vertices_.clear();
        return;
    }
    std::size_t quads = vertices_.size() / 4;
    glBindVertexArray(gl_->vao);
    if (quads > gl_->indexQuads) {
        std::size_t cap = std::max<std::size_t>(1024, gl_->indexQuads);
        while (cap < quads) cap *= 2;
        std::vector<GLuint> idx(cap * 6);
        for (std::size_t q = 0; q < cap; ++q) {
            GLuint b = static_cast<GLuint>(q * 4);
            GLuint* p = &idx[q * 6];
            p[0] = b, p[1] = b + 1, p[2] = b + 2, p[3] = b, p[4] = b + 2, p[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                     idx.data(), GL_STATIC_DRAW);
        gl_->indexQuads = cap;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(RenderVertex)),
                 vertices_.data(), GL_STREAM_DRAW);

    // Framebuffer colour is premultiplied (the fragment wrapper multiplies).
    switch (batchBlend_) {
        case BlendMode::Normal:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Add:
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Screen:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
            break;
    }
    batchShader_->apply(static_cast<float>(batchTexW_), static_cast<float>(batchTexH_),
                        static_cast<float>(gameW_), static_cast<float>(gameH_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    setFilter(batchSmooth_, batchMipmapped_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    batchShader_.reset();
}

void FlxRenderer::endFrame() {
    flush();
    if (clipOn_) {
        clipOn_ = false;
        applyClip();
    }
    lastDrawCalls_ = drawCalls_;
}

std::vector<std::uint8_t> FlxRenderer::readPixels(int& w, int& h) {
    w = windowW_;
    h = windowH_;
    if (!gl_ || w <= 0 || h <= 0) {
        w = h = 0;
        return {};
    }
    flush();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> out(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(h - 1 - y) * row], row);
    return out;
}

}  // namespace flx
