// One frame of sprites from one atlas: the CPU cost of building and submitting
// the batch, and how many draw calls it took. Headless (SDL's offscreen driver).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "render/FlxRenderer.hpp"

namespace {

constexpr int GAME_W = 1280, GAME_H = 720;
constexpr int ATLAS = 512, FRAME = 64;  // an 8 x 8 grid of frames

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<flx::FlxRenderer> renderer;
    std::vector<std::uint8_t> atlas;

    Context() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, GAME_W, GAME_H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        gl = SDL_GL_CreateContext(window);
        if (!gl) return;
        renderer = std::make_unique<flx::FlxRenderer>();
        if (!renderer->init()) renderer.reset();
        atlas.resize(static_cast<std::size_t>(ATLAS) * ATLAS * 4);
        for (std::size_t i = 0; i < atlas.size(); ++i) atlas[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    ~Context() {
        renderer.reset();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

Context& context() {
    static Context c;
    return c;
}

// offscreen: the sprites lie outside the game area, so the driver rasterises
// nothing and the figure is the engine's own cost of building the batch.
void spriteFrame(benchmark::State& state, bool offscreen) {
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    const int sprites = static_cast<int>(state.range(0));
    const flx::TextureSource atlas{&c.atlas, 1, ATLAS, ATLAS, c.atlas.data()};
    const float cell = static_cast<float>(FRAME) / ATLAS;
    std::int64_t frames = 0;
    for (auto _ : state) {
        c.renderer->beginFrame(GAME_W, GAME_H, flx::FlxRect(0, 0, GAME_W, GAME_H), GAME_W, GAME_H);
        for (int i = 0; i < sprites; ++i) {
            // Each sprite a different frame of the atlas, spread over the screen.
            float u = (i % 8) * cell, v = (i / 8 % 8) * cell;
            float x = static_cast<float>(i * 53 % (GAME_W - FRAME)),
                  y = static_cast<float>(i * 29 % (GAME_H - FRAME));
            if (offscreen) x -= 2 * GAME_W;
            const flx::RenderVertex q[4] = {{x, y, u, v, 1, 1, 1, 1},
                                            {x + FRAME, y, u + cell, v, 1, 1, 1, 1},
                                            {x + FRAME, y + FRAME, u + cell, v + cell, 1, 1, 1, 1},
                                            {x, y + FRAME, u, v + cell, 1, 1, 1, 1}};
            c.renderer->drawQuad(atlas, nullptr, flx::BlendMode::Normal, q);
        }
        c.renderer->endFrame();
        ++frames;
    }
    state.counters["draw_calls"] = c.renderer->drawCalls();
    state.counters["sprites"] = sprites;
    state.SetItemsProcessed(frames * sprites);
}

void BM_SpriteFrame(benchmark::State& state) {
    spriteFrame(state, false);
}
void BM_SpriteBatchOnly(benchmark::State& state) {
    spriteFrame(state, true);
}

BENCHMARK(BM_SpriteFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteBatchOnly)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
