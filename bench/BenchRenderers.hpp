#pragma once
// The renderers the frame benchmarks choose between: none, a counting one
// (every quad taken and counted, no GL: the CPU cost of the draw submission)
// and, where an offscreen GL context can be made, the real one.
#include <cstdlib>
#include <exception>
#include <memory>
#include <unordered_set>

#include "platform/PlatformWindow.hpp"
#include "render/FlxRenderer.hpp"

namespace bench {

// Takes the frame as the real renderer would and keeps count, without GL.
class CountingRenderer : public flx::FlxRenderer {
public:
    int quads = 0, fills = 0, clips = 0;
    std::unordered_set<const void*> textures;
    float sink = 0;

    void beginFrame(int, int, flx::FlxRect, int, int) override {
        quads = fills = clips = 0;
        textures.clear();
    }
    void setClip(const flx::FlxRect*) override { ++clips; }
    void drawQuad(const flx::TextureSource& tex, flx::FlxShader*, flx::BlendMode,
                  const flx::RenderVertex v[4]) override {
        ++quads;
        textures.insert(tex.key);
        sink += v[0].x + v[2].y;
    }
    void fillRect(const flx::FlxRect& r, flx::FlxColor) override {
        ++fills;
        sink += static_cast<float>(r.width);
    }
    void endFrame() override {}
};

enum RendererKind { NO_RENDERER = 0, COUNTING = 1, OPENGL = 2 };

// An offscreen window with a GL 3.3 context and the real renderer, made once.
struct GlContext {
    std::unique_ptr<flx::PlatformWindow> window;
    std::unique_ptr<flx::FlxRenderer> renderer;
    GlContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        try {
            flx::WindowAttributes attributes;
            attributes.hidden = true;
            window = std::make_unique<flx::PlatformWindow>(attributes);
            window->makeCurrent();
            renderer = std::make_unique<flx::FlxRenderer>();
            if (!renderer->init()) renderer.reset();
        } catch (const std::exception&) {
            renderer.reset();
        }
    }
};

inline GlContext& glContext() {
    static GlContext c;
    return c;
}

}  // namespace bench
