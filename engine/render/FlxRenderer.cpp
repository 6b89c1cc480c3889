#include "render/FlxRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/SystemMemory.hpp"
#include "core/Trace.hpp"
#include "render/RendererTextures.hpp"
#include "render/TextureCompression.hpp"
#include "render/TexturePage.hpp"

namespace flx {

struct FlxRenderer::Gl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::size_t indexQuads = 0;  // quads the index buffer covers
    GLsync lastFrame = nullptr;  // signalled once the driver has drawn the last frame ended
};

namespace {

// Added to u of a quad of pixel art drawn with the default shader, on a page
// or not; the default vertex shader takes it off again and tells the
// fragment stage, which then picks texels itself by one rule, so a picture
// looks the same on a page as on its own texture.
constexpr float NEAREST_MARK = 16.0f;

// Small by area (a health bar or a line of text is long and thin).
bool pageSized(int w, int h) {
    const int most = FlxRenderer::PAGE_PICTURE_MAX;
    return w + 2 * PAGE_BORDER <= FlxRenderer::PAGE_SIZE && h + 2 * PAGE_BORDER <= FlxRenderer::PAGE_SIZE &&
           static_cast<long>(w) * h <= static_cast<long>(most) * most;
}

// How many of the picture's pixels one window pixel covers, along the quad's
// less shrunk edge: 2 or more, the picture is shown at less than half its size.
float shrinkage(const RenderVertex v[4], float texW, float texH, float pixelsPerGameX, float pixelsPerGameY) {
    auto along = [&](const RenderVertex& a, const RenderVertex& b) {
        const float dx = (b.x - a.x) * pixelsPerGameX, dy = (b.y - a.y) * pixelsPerGameY;
        const float du = (b.u - a.u) * texW, dv = (b.v - a.v) * texH;
        const float px = dx * dx + dy * dy;
        return px > 0 ? std::sqrt((du * du + dv * dv) / px) : 0.0f;
    };
    return std::min(along(v[0], v[1]), along(v[0], v[3]));
}

// The share of the picture a quad shows (its area in texture coordinates).
float shownShare(const RenderVertex v[4]) {
    const float a = (v[1].u - v[0].u) * (v[3].v - v[0].v) - (v[1].v - v[0].v) * (v[3].u - v[0].u);
    return std::fabs(a);
}

// A picture whose first quad shows this share of it or less is a sheet of
// frames: much memory, few pixels sampled from it a frame.
constexpr float SHEET_SHARE = 0.25f;

// Large pictures shown this much smaller keep a copy on the GPU only at the
// size they are shown at, in whole steps, at most this many pixels to one.
constexpr int MOST_REDUCTION = 8;
// Pictures from files shown at least this much smaller (a character on a
// stage the camera shows at 0.9) are held at the size they are shown at.
constexpr float LEAST_REDUCTION = 1.1f;
// Sharp pictures drawn at least this much larger than their size are pixel
// art; drawn smaller (a stage left unfiltered) they are compressed as
// smooth ones are.
constexpr float PIXEL_ART_SCALE = 2.0f;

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
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    bool copyImage = false;
    for (GLint i = 0; i < extensions; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (!name) continue;
        compressionAvailable_ =
            compressionAvailable_ || std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0;
        copyImage = copyImage || std::strcmp(name, "GL_ARB_copy_image") == 0;
    }
    compressionOn_ = compressionAvailable_;
    sheetPagesAvailable_ = compressionAvailable_ && copyImage;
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
    whiteTexture_ = newRgbaTexture(1, 1);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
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
        deleteTiles(t->tiles);
    textures_.clear();
    for (auto& page : pages_)
        if (page->id) glDeleteTextures(1, &page->id);
    pages_.clear();
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    whiteTexture_ = 0;
    if (defaultShader_) defaultShader_->releaseProgram();
    defaultShader_.reset();
    if (gl_->lastFrame) glDeleteSync(gl_->lastFrame);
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
    lastFrameRuns_.swap(frameRuns_);
    frameRuns_.clear();
    frameProgramIds_.clear();
    if (!vertices_.empty()) ++batchSerial_;
    vertices_.clear();
    batchShader_.reset();
    clipOn_ = false;
    frameDrawn_ = false;
    if (!gl_) return;
    clearWindow();
    glEnable(GL_BLEND);
}

void FlxRenderer::clearWindow() {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowW_, windowH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int vx = static_cast<int>(std::lround(viewport_.x));
    int vy = static_cast<int>(std::lround(viewport_.y));
    int vw = static_cast<int>(std::lround(viewport_.x + viewport_.width)) - vx;
    int vh = static_cast<int>(std::lround(viewport_.y + viewport_.height)) - vy;
    glViewport(vx, windowH_ - vy - vh, std::max(0, vw), std::max(0, vh));
}

// Before the first draw of a frame that follows the letting go of large
// textures: the driver finishes the frames before, and the window is
// cleared twice with a flush between (nothing is drawn yet, so the frame is
// the same). A software driver frees a texture only once it reuses the
// command buffer of the last frame that drew it, taking the first buffer it
// finds done. After the finish all are done: the first clear takes the
// first, the flush keeps it busy, the second clear takes the next. The old
// textures then go before the new ones are made, not a frame or two later.
void FlxRenderer::settle() {
    if (retiredPixels_ < SETTLE_PIXELS || frameDrawn_) return;
    retiredPixels_ = 0;
    glFinish();
    clearWindow();
    glFlush();
    clearWindow();
    if (clipOn_) applyClip();
}

void FlxRenderer::setClip(const FlxRect* gameRect) {
    // A clip that holds the whole game area clips nothing the viewport does
    // not: the cameras that fill the screen then share draw calls.
    if (gameRect && gameRect->x <= 0 && gameRect->y <= 0 && gameRect->x + gameRect->width >= gameW_ &&
        gameRect->y + gameRect->height >= gameH_)
        gameRect = nullptr;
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

void FlxRenderer::sendQuadsOf(const Texture& t) {
    if (t.batch == batchSerial_ && !vertices_.empty()) flush();
}

FlxRenderer::Texture* FlxRenderer::texture(const TextureSource& src, bool onPage, float shrink, float shown,
                                           bool magnified) {
    const bool shrunk = shrink >= 2;
    auto it = textures_.find(src.key);
    if (it == textures_.end()) {
        auto t = std::make_unique<Texture>();
        // Shown far smaller than its size (a stage's background, combo
        // digits at half size): the GPU holds it at about the size it is
        // shown at, which looks as its mipmaps would, and a small one still
        // shares a page.
        if (shrunk)
            t->reduction = static_cast<float>(std::min(MOST_REDUCTION, static_cast<int>(shrink)));
        else if (shrink >= LEAST_REDUCTION && src.lazy && !src.rgba && src.lazy->fromFile())
            t->reduction = shrink;
        std::uint8_t pixel[4];
        t->uniform = onPage && src.lazy && src.lazy->uniformPixel(pixel);
        if (t->uniform) t->reduction = 1;
        // Compressed pictures cost more to sample on a software driver: only
        // sheets of frames and the largest pictures (a stage's backdrop),
        // whose memory is what counts, are compressed.
        const long held = std::lround(src.width / t->reduction) * std::lround(src.height / t->reduction);
        t->compressible = shown <= SHEET_SHARE || held >= COMPRESS_LARGE_PIXELS;
        t->exact = magnified;
        t->pageable = pagesOn_ && onPage && (t->uniform || pageSized(src.width, src.height));
        t->sheet = pagesOn_ && sheetPagesAvailable_ && onPage && !t->pageable && shown <= SHEET_SHARE &&
                   src.width <= PAGE_SIZE && src.height <= PAGE_SIZE;
        t->croppable = onPage;
        if (!upload(*t, src)) return nullptr;
        it = textures_.emplace(src.key, std::move(t)).first;
        return it->second.get();
    }
    Texture& t = *it->second;
    const bool resized = t.sourceWidth != src.width || t.sourceHeight != src.height;
    if (t.version != src.version || resized) {
        sendQuadsOf(t);
        t.compressible = false;
        t.croppable = false;
        // Changed pictures are held in whole steps: no resampling per change.
        t.reduction = std::max(1.0f, std::floor(t.reduction));
        if (t.uniform) {
            // Changed: its one pixel no longer tells its picture.
            t.uniform = false;
            leavePage(t);
            t.pageable = pagesOn_ && onPage && pageSized(src.width, src.height);
        } else if (resized && t.page >= 0) {
            // Its place fits the old size only: a picture whose size changes
            // (a text being typed) would use up page after page.
            leavePage(t);
            t.pageable = false;
        }
        if (!upload(t, src)) return nullptr;
    }
    if ((t.cropped || t.uniform) && !onPage) {
        // A shader of its own may draw where the picture is transparent, or
        // read its size: the whole picture from now on.
        sendQuadsOf(t);
        t.croppable = false;
        if (t.uniform) {
            t.uniform = false;
            leavePage(t);
            t.pageable = false;
        }
        if (!upload(t, src)) return nullptr;
    }
    if (t.page >= 0 && !onPage && t.tiles.empty()) {
        // A shader of its own reads the picture's own coordinates (and size):
        // from now on it has a texture of its own (what is batched still
        // reads the page, which keeps its pixels).
        leavePage(t);
        t.pageable = false;
        t.sheet = false;
        if (!upload(t, src)) return nullptr;
    }
    return &t;
}

void FlxRenderer::setTexturePages(bool on) {
    if (on == pagesOn_) return;
    flush();
    pagesOn_ = on;
    // Every picture is uploaded again at its next draw, on a page or not.
    for (auto& [key, t] : textures_)
        deleteTiles(t->tiles);
    textures_.clear();
    for (auto& page : pages_)
        if (page->id) glDeleteTextures(1, &page->id);
    pages_.clear();
}

int FlxRenderer::texturePages() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->live > 0; }));
}

std::size_t FlxRenderer::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, t] : textures_) {
        std::size_t own = static_cast<std::size_t>(t->packedW) * static_cast<std::size_t>(t->packedH) *
                          (t->compressed ? 1 : 4);
        if (own == 0)
            for (const Tile& tile : t->tiles)
                own += t->compressed ? compressedSize(tile.w, tile.h, tile.opaque)
                                     : std::size_t(tile.w) * tile.h * 4;
        bytes += t->mipmapped ? own + own / 3 : own;
    }
    for (const auto& page : pages_)
        if (page->id)
            bytes += static_cast<std::size_t>(page->width) * static_cast<std::size_t>(page->height) *
                     (page->compressed ? 1 : 4);
    return bytes;
}

bool FlxRenderer::placeOnPage(Texture& t) {
    const int most = std::min(PAGE_SIZE, maxTextureSize_);
    const int w = t.width + 2 * PAGE_BORDER, h = t.height + 2 * PAGE_BORDER;
    if (w > most || h > most) return false;
    TexturePage* page = nullptr;
    int pageW = 0, pageH = 0;
    // The page of the batch being drawn, which the picture joins; else none
    // of the group's pages this frame bound before it, or the last frame
    // bound after what is drawn just before it (unless right after it: the
    // picture then joins that batch). On those it would bind its page twice
    // in a frame (a stage's light between large pictures and the ratings
    // over the characters later, whichever shows first): else a page of its
    // own for its place in the frame, from its first frame on.
    const unsigned batched = vertices_.empty() ? 0 : batchTexture_;
    const unsigned before = batched ? batched : frameRuns_.empty() ? 0 : frameRuns_.back().texture;
    auto later = lastFrameRuns_.begin();
    if (before) {
        later = std::find_if(lastFrameRuns_.begin(), lastFrameRuns_.end(),
                             [&](const Run& r) { return r.texture == before; });
        if (later != lastFrameRuns_.end()) ++later;
    }
    const auto boundEarlier = [&](const TexturePage& p) {
        if (!p.id || p.id == batched) return false;
        if (boundThisFrame(p.id)) return true;
        const auto bound = [&](const Run& r) { return r.texture == p.id; };
        return later != lastFrameRuns_.end() && !bound(*later) &&
               std::any_of(later, lastFrameRuns_.end(), bound);
    };
    // A page beside the group's first starts at about the size of its first
    // picture (a light that shows alone): it grows if others come.
    const bool another = std::any_of(pages_.begin(), pages_.end(), [&](const auto& p) {
        return p->live > 0 && p->group == pageGroup_ && !p->compressed;
    });
    const int first = another ? TexturePage::GROW_ROWS : PAGE_FIRST_SIZE;
    std::vector<std::size_t> order;
    order.reserve(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (batched && pages_[i]->id == batched)
            order.insert(order.begin(), i);
        else if (!boundEarlier(*pages_[i]))
            order.push_back(i);
    for (std::size_t k = 0; k < order.size() && !page; ++k) {
        const std::size_t i = order[k];
        TexturePage& p = *pages_[i];
        if (p.live > 0 && (p.group != pageGroup_ || p.compressed)) continue;
        if (p.live == 0) {
            // A page let go of (the state that filled it is gone): made anew
            // for this group at the size its pictures need.
            p.clear();
            p.group = pageGroup_;
            p.compressed = false;
        }
        if (!p.sizeFor(w, h, first, most, pageW, pageH)) continue;
        if (p.id && (pageW > p.width || pageH > p.height)) {
            flush();  // quads batched from it were placed by its old size
            if (!p.grow(pageW, pageH)) continue;
        }
        page = &p;
        t.page = static_cast<int>(i);
    }
    if (!page) {
        pages_.push_back(std::make_unique<TexturePage>());
        page = pages_.back().get();
        t.page = static_cast<int>(pages_.size()) - 1;
        page->group = pageGroup_;
        page->sizeFor(w, h, first, most, pageW, pageH);
    }
    // A new page, or one let go of.
    if (!page->id && !makePage(*page, pageW, pageH)) {
        t.page = -1;
        return false;
    }
    putOnPage(t, *page, w, h, PAGE_BORDER);
    return true;
}

bool FlxRenderer::boundThisFrame(unsigned texture) const {
    return std::any_of(frameRuns_.begin(), frameRuns_.end(),
                       [&](const Run& r) { return r.texture == texture; });
}

void FlxRenderer::putOnPage(Texture& t, TexturePage& page, int w, int h, int border) {
    int x = 0, y = 0;
    page.take(w, h, page.width, page.height, x, y);
    t.pageX = x + border;
    t.pageY = y + border;
    ++page.live;
}

void FlxRenderer::letLonePicturesGo() {
    for (std::size_t i = 0; i < frameRuns_.size(); ++i) {
        const Run& run = frameRuns_[i];
        if (!run.picture) continue;
        const bool boundAgain =
            std::any_of(frameRuns_.begin() + static_cast<std::ptrdiff_t>(i) + 1, frameRuns_.end(),
                        [&](const Run& later) { return later.texture == run.texture; });
        auto it = textures_.find(run.picture);
        if (!boundAgain || it == textures_.end() || it->second->page < 0) continue;
        Texture& t = *it->second;
        if (t.loneFrame == frames_) continue;
        t.loneFrames = t.loneFrame + 1 == frames_ ? t.loneFrames + 1 : 1;
        t.loneFrame = frames_;
        if (t.loneFrames < LONE_FRAMES) continue;
        // Its page stays bound once, for the pictures drawn together.
        leavePage(t);
        t.pageable = false;
        t.sheet = false;
        t.remake = true;
    }
}

bool FlxRenderer::placeOnSheetPage(Texture& t, int w, int h) {
    const int most = std::min(SHEET_PAGE_SIZE, maxTextureSize_);
    // A character's sheet is drawn alone among large pictures: nothing to share.
    if (w > PAGE_SIZE || h > PAGE_SIZE) return false;
    TexturePage* page = nullptr;
    int pageW = 0, pageH = 0;
    for (std::size_t i = 0; i < pages_.size() && !page; ++i) {
        TexturePage& p = *pages_[i];
        if (p.live == 0 || !p.compressed || p.group != pageGroup_) continue;
        if (!p.sizeForBlocks(w, h, most, pageW, pageH)) continue;
        if (pageW > p.width || pageH > p.height) {
            flush();  // quads batched from it were placed by its old size
            if (!p.grow(pageW, pageH)) continue;
        }
        page = &p;
        t.page = static_cast<int>(i);
    }
    if (!page) {
        auto slot = std::find_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->live == 0; });
        if (slot == pages_.end()) slot = pages_.insert(pages_.end(), std::make_unique<TexturePage>());
        page = slot->get();
        t.page = static_cast<int>(slot - pages_.begin());
        page->clear();
        page->group = pageGroup_;
        page->compressed = true;
        page->whiteX = page->whiteY = -1;
        page->sizeForBlocks(w, h, most, pageW, pageH);
        if (!page->make(pageW, pageH)) {
            t.page = -1;
            return false;
        }
    }
    putOnPage(t, *page, w, h, SHEET_BORDER);
    return true;
}

bool FlxRenderer::makePage(TexturePage& page, int pageW, int pageH) {
    if (!page.make(pageW, pageH)) return false;
    const int side = TexturePage::WHITE_PLACE;
    int x = 0, y = 0;
    if (page.take(side, side, page.width, page.height, x, y)) {
        const std::vector<std::uint8_t> white(side * side * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, side, side, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        page.whiteX = x + side / 2;
        page.whiteY = y + side / 2;
    }
    return true;
}

void FlxRenderer::leavePage(Texture& t) {
    if (t.page < 0) return;
    if (t.page < static_cast<int>(pages_.size())) {
        TexturePage& page = *pages_[static_cast<std::size_t>(t.page)];
        // The place stays taken until the page is packed anew, once the
        // pictures leaving with this one (a state's, over a frame or two) are gone.
        if (--page.live > 0) {
            page.trimAfter = frames_ + PAGE_TRIM_FRAMES;
        } else if (page.id) {
            // Nothing on it any more: its memory goes at once, so the next
            // state's pages are made after it is gone (see settle), not
            // beside a page sized for the last state's pictures.
            if (batchTexture_ == page.id && !vertices_.empty()) flush();
            glDeleteTextures(1, &page.id);
            retiredPixels_ += static_cast<std::size_t>(page.width) * page.height;
            page.id = 0;
            page.width = page.height = 0;
            page.whiteX = page.whiteY = -1;
            page.trimAfter = 0;
        }
    }
    t.page = -1;
}

bool FlxRenderer::repackPage(std::size_t index) {
    TexturePage& page = *pages_[index];
    // A sheet rarely leaves its page alone (it is let go with its state).
    if (page.compressed) return false;
    std::vector<Texture*> on;
    for (auto& [key, t] : textures_)
        if (t->page == static_cast<int>(index)) on.push_back(t.get());
    std::sort(on.begin(), on.end(), [](const Texture* a, const Texture* b) {
        return a->height != b->height ? a->height > b->height : a->width > b->width;
    });
    std::vector<TexturePage::Place> places;
    for (const Texture* t : on)
        places.push_back({0, 0, t->width + 2 * PAGE_BORDER, t->height + 2 * PAGE_BORDER});
    const int side = TexturePage::WHITE_PLACE;
    if (page.whiteX >= 0) places.push_back({0, 0, side, side});
    TexturePage packed;
    int pageW = 0, pageH = 0;
    if (!packed.pack(places, std::min(PAGE_FIRST_SIZE, maxTextureSize_), std::min(PAGE_SIZE, maxTextureSize_),
                     pageW, pageH) ||
        static_cast<long>(pageW) * pageH >= static_cast<long>(page.width) * page.height)
        return false;
    std::vector<TexelCopy> copies;
    for (std::size_t i = 0; i < on.size(); ++i)
        copies.push_back({on[i]->pageX - PAGE_BORDER, on[i]->pageY - PAGE_BORDER, places[i].w, places[i].h,
                          places[i].x, places[i].y});
    if (page.whiteX >= 0)
        copies.push_back(
            {page.whiteX - side / 2, page.whiteY - side / 2, side, side, places.back().x, places.back().y});
    const GLuint made = newRgbaTexture(pageW, pageH);
    if (!made) return false;
    if (!copyTexels(page.id, made, copies)) {
        glDeleteTextures(1, &made);
        return false;
    }
    glDeleteTextures(1, &page.id);
    retiredPixels_ += static_cast<std::size_t>(page.width) * page.height;
    page.id = made;
    page.width = pageW;
    page.height = pageH;
    page.skyline = std::move(packed.skyline);
    for (std::size_t i = 0; i < on.size(); ++i) {
        on[i]->pageX = places[i].x + PAGE_BORDER;
        on[i]->pageY = places[i].y + PAGE_BORDER;
    }
    if (page.whiteX >= 0) {
        page.whiteX = places.back().x + side / 2;
        page.whiteY = places.back().y + side / 2;
    }
    return true;
}

void FlxRenderer::releaseTexture(const void* key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    flush();
    deleteTiles(it->second->tiles);
    leavePage(*it->second);
    textures_.erase(it);
}

FlxShader* FlxRenderer::usable(FlxShader* shader) {
    if (!shader || shader->atRest()) return defaultShader_.get();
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
    settle();
    FlxShader* program = usable(shader);
    const float pixelsPerGameX = static_cast<float>(viewport_.width / gameW_);
    const float pixelsPerGameY = static_cast<float>(viewport_.height / gameH_);
    const float texelsPerPixel = shrinkage(v, static_cast<float>(tex.width), static_cast<float>(tex.height),
                                           pixelsPerGameX, pixelsPerGameY);
    // Sharp art is never reduced: a smaller copy would average what nearest
    // sampling picks.
    const float shrink = tex.smooth ? texelsPerPixel : 0.0f;
    const bool magnified = !tex.smooth && texelsPerPixel * PIXEL_ART_SCALE <= 1.0f;
    Texture* found = texture(tex, program == defaultShader_.get(), shrink, shownShare(v), magnified);
    if (!found) return;
    Texture& t = *found;
    if (t.remake && !upload(t, tex)) return;
    if (magnified && !t.exact) {
        // Pixel art after all (a sharp picture first shown at its size, now
        // enlarged): made again exact.
        t.exact = true;
        if (t.compressed) {
            sendQuadsOf(t);
            if (!upload(t, tex)) return;
        }
    }
    if (t.uniform) {
        // Its one pixel looks the same at any size: no finer copy, no mipmaps.
    } else if (t.reduction > 1 && shrink * 4 < t.reduction * 3 &&
               !(t.page >= 0 && pages_[static_cast<std::size_t>(t.page)]->compressed)) {
        // Shown larger now than the reduced copy holds (by a third or more):
        // a finer one, made from the picture again, but from the next frame
        // on. This one is drawn from the copy it has, which goes at its end,
        // before the finer one is made: a driver holds a texture until the
        // frames that drew it are done, and would hold both for a while.
        const float finer = std::max(1.0f, std::floor(shrink));
        if (t.finer == 0) finerNext_.push_back(tex.key);
        t.finer = t.finer == 0 ? finer : std::min(t.finer, finer);
    }
    if (!t.uniform && shrink >= 2.0f * t.reduction && !t.mipmapped) {
        if (t.page >= 0) {
            // Mipmaps on a page would mix in the neighbours: a picture drawn
            // that small gets a texture of its own.
            leavePage(t);
            t.pageable = false;
            t.sheet = false;
            t.mipmapped = true;
            ++mipmappedTextures_;
            if (!upload(t, tex)) return;
        } else if (t.packedW) {
            // Mipmaps of packed blocks would mix in their neighbours too: the
            // picture whole, with its mipmaps.
            sendQuadsOf(t);
            t.croppable = false;
            t.mipmapped = true;
            ++mipmappedTextures_;
            if (!upload(t, tex)) return;
        } else {
            makeMipmaps(t);
        }
    }
    if (t.page >= 0) {
        const TexturePage& page = *pages_[static_cast<std::size_t>(t.page)];
        const float pageW = static_cast<float>(page.width), pageH = static_cast<float>(page.height);
        RenderVertex q[4];
        // Pixel art is marked for the default shader's nearest sampling
        // (NEAREST_MARK), so smooth and sharp pictures batch together.
        const float mark = tex.smooth ? 0.0f : NEAREST_MARK;
        for (int i = 0; i < 4; ++i) {
            q[i] = v[i];
            q[i].u = (t.pageX + v[i].u * t.width) / pageW + mark;
            q[i].v = (t.pageY + v[i].v * t.height) / pageH;
        }
        pushQuad(page.id, page.width, page.height, true, false, program, blend, q);
        if (vertices_.size() == 4)
            batchPicture_ = tex.key;
        else if (batchPicture_ != tex.key)
            batchPicture_ = nullptr;
        t.batch = batchSerial_;
        return;
    }
    const float mark = !tex.smooth && program == defaultShader_.get() ? NEAREST_MARK : 0.0f;
    if (t.tiles.size() == 1 && !t.cropped) {
        RenderVertex q[4];
        for (int i = 0; i < 4; ++i) {
            q[i] = v[i];
            q[i].u += mark;
        }
        pushQuad(t.tiles[0].id, t.width, t.height, tex.smooth, t.mipmapped, program, blend, q);
        t.batch = batchSerial_;
    } else {
        drawTiled(t, tex.smooth, mark, program, blend, v);
    }
}

void FlxRenderer::drawTiled(Texture& t, bool smooth, float mark, FlxShader* shader, BlendMode blend,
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
            if (tile.w == 0 || tile.h == 0) continue;  // cropped to nothing: all transparent
            float ulo, uhi;
            if (!span(u0, u1, tile.x / W, (tile.x + tile.w) / W, ulo, uhi)) continue;
            float s0 = uAlongS ? ulo : vlo, s1 = uAlongS ? uhi : vhi;
            float t0 = uAlongS ? vlo : ulo, t1 = uAlongS ? vhi : uhi;
            RenderVertex q[4] = {at(v, s0, t0), at(v, s1, t0), at(v, s1, t1), at(v, s0, t1)};
            const int texW = tile.texW ? tile.texW : tile.w, texH = tile.texH ? tile.texH : tile.h;
            for (RenderVertex& p : q) {
                p.u = (p.u * W - tile.x + tile.texX) / texW + mark;
                p.v = (p.v * H - tile.y + tile.texY) / texH;
            }
            pushQuad(tile.id, texW, texH, smooth, t.mipmapped, shader, blend, q);
            t.batch = batchSerial_;
        }
    }
}

void FlxRenderer::pushQuad(unsigned glTexture, int tileW, int tileH, bool smooth, bool mipmapped,
                           FlxShader* shader, BlendMode blend, const RenderVertex v[4]) {
    if (!vertices_.empty() && (glTexture != batchTexture_ || smooth != batchSmooth_ || blend != batchBlend_ ||
                               (shader != batchShader_.get() && !shader->drawsLike(*batchShader_))))
        flush();
    if (vertices_.empty()) {
        batchPicture_ = nullptr;
        batchTexture_ = glTexture;
        batchTexW_ = tileW;
        batchTexH_ = tileH;
        batchSmooth_ = smooth;
        batchMipmapped_ = mipmapped;
        batchShader_ = shader;
        batchBlend_ = blend;
    }
    vertices_.insert(vertices_.end(), v, v + 4);
    frameDrawn_ = true;
}

void FlxRenderer::fillRect(const FlxRect& r, FlxColor color) {
    if (gl_) settle();
    if (gl_ && (color >> 24) == 0xFF && !clipOn_ && r.x <= 0 && r.y <= 0 && r.x + r.width >= gameW_ &&
        r.y + r.height >= gameH_) {
        // An opaque fill of the whole game area (a camera's background)
        // hides all that came before it: a clear of the game area, which
        // needs no draw call of its own.
        vertices_.clear();
        batchShader_.reset();
        ++batchSerial_;
        const long left = std::lround(viewport_.x), right = std::lround(viewport_.x + viewport_.width);
        const long top = std::lround(viewport_.y), bottom = std::lround(viewport_.y + viewport_.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(left), static_cast<GLint>(windowH_ - bottom),
                  static_cast<GLsizei>(std::max(0L, right - left)),
                  static_cast<GLsizei>(std::max(0L, bottom - top)));
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        frameDrawn_ = true;
        return;
    }
    float a = ((color >> 24) & 0xFF) / 255.0f, red = ((color >> 16) & 0xFF) / 255.0f;
    float g = ((color >> 8) & 0xFF) / 255.0f, b = (color & 0xFF) / 255.0f;
    float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
    RenderVertex v[4] = {{x0, y0, 0.5f, 0.5f, red, g, b, a},
                         {x1, y0, 0.5f, 0.5f, red, g, b, a},
                         {x1, y1, 0.5f, 0.5f, red, g, b, a},
                         {x0, y1, 0.5f, 0.5f, red, g, b, a}};
    if (!gl_) return;
    // A white texel of a page of the group drawing, sampled at its centre:
    // the same with either filter, so fills batch with the usual (smooth)
    // sprites on that page. The page batched, else one the frame has not
    // bound yet; not one bound before, which pictures drawn after the fill
    // would then join too (see placeOnPage).
    const TexturePage* page = nullptr;
    for (const auto& p : pages_) {
        if (!p->id || p->group != pageGroup_ || p->whiteX < 0) continue;
        if (!vertices_.empty() && p->id == batchTexture_) {
            page = p.get();
            break;
        }
        if (!page && !boundThisFrame(p->id)) page = p.get();
    }
    if (!page) {
        pushQuad(whiteTexture_, 1, 1, true, false, defaultShader_.get(), BlendMode::Normal, v);
        return;
    }
    for (RenderVertex& c : v) {
        c.u = (static_cast<float>(page->whiteX) + 0.5f) / static_cast<float>(page->width);
        c.v = (static_cast<float>(page->whiteY) + 0.5f) / static_cast<float>(page->height);
    }
    pushQuad(page->id, page->width, page->height, true, false, defaultShader_.get(), BlendMode::Normal, v);
    batchPicture_ = nullptr;
}

void FlxRenderer::flush() {
    if (!vertices_.empty()) ++batchSerial_;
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
    frameRuns_.push_back({batchTexture_, batchPicture_});
    const void* program = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(batchShader_->program()));
    if (std::find(frameProgramIds_.begin(), frameProgramIds_.end(), program) == frameProgramIds_.end())
        frameProgramIds_.push_back(program);
    vertices_.clear();
    batchShader_.reset();
}

void FlxRenderer::endFrame() {
    flush();
    // One frame queued in the driver at most: a software rasterizer that
    // falls behind (or a surface whose swap does not flush) would otherwise
    // hold the commands of every frame queued, tens of megabytes.
    if (gl_) {
        if (gl_->lastFrame) {
            glClientWaitSync(gl_->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, FRAME_WAIT_NS);
            glDeleteSync(gl_->lastFrame);
        }
        gl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        FlxShader::releaseCompiler();
    }
    // Pictures shown larger this frame than their reduced copies let those
    // go; the finer copies are made when they are next drawn.
    for (const void* key : finerNext_) {
        auto it = textures_.find(key);
        if (it == textures_.end() || it->second->finer == 0) continue;
        Texture& t = *it->second;
        emptyTexture(t);
        leavePage(t);
        t.reduction = t.finer;
        t.finer = 0;
        t.remake = true;
    }
    finerNext_.clear();
    letLonePicturesGo();
    // Pages some pictures left, once the rest have settled: cut down to
    // what those on them now take.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        TexturePage& page = *pages_[i];
        if (page.trimAfter && frames_ >= page.trimAfter) {
            page.trimAfter = 0;
            repackPage(i);
        }
    }
    ++frames_;
    if (clipOn_) {
        clipOn_ = false;
        applyClip();
    }
    // A frame that loaded pictures freed their decoded pixels and the
    // driver's scratch memory in small pieces: back to the system now, a few
    // milliseconds on a frame that loading made long.
    if (frameUploadBytes_ >= TRIM_AFTER_UPLOAD_BYTES) returnFreedMemory();
    frameUploadBytes_ = 0;
    lastDrawCalls_ = static_cast<int>(frameRuns_.size());
    std::vector<unsigned> textures;
    for (const Run& run : frameRuns_)
        if (std::find(textures.begin(), textures.end(), run.texture) == textures.end())
            textures.push_back(run.texture);
    lastFrameTextures_ = static_cast<int>(textures.size());
    lastFramePrograms_ = static_cast<int>(frameProgramIds_.size());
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
