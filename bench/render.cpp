// One frame of sprites from one atlas: the CPU cost of building and submitting
// the batch, and how many draw calls it took; and a HUD-like frame of small
// pictures, each its own image (ratings, digits, icons, bars), drawn
// interleaved with one big picture and fills, with the shared texture pages on
// and off: its draw calls against the distinct textures (pages) plus shader
// programs they used (goal: calls <= pages + programs). Headless (SDL's
// offscreen driver).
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

// Argument: shared pages (1) or a texture per picture (0).
void BM_InterleavedSmallPictures(benchmark::State& state) {
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    const bool pages = state.range(0) != 0;
    c.renderer->setTexturePages(pages);
    // Twenty small pictures of the sizes a song's HUD shows, and a stage-sized one.
    struct Picture {
        int w, h;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Picture> pictures;
    const int sizes[][2] = {{368, 145}, {396, 145}, {260, 145}, {283, 145}, {433, 145},
                            {300, 150}, {300, 150}, {400, 19},  {601, 19}};
    for (int i = 0; i < 20; ++i) {
        const int w = i < 9 ? sizes[i][0] : 92, h = i < 9 ? sizes[i][1] : 139;  // then the digits
        Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
        for (std::size_t k = 0; k < p.rgba.size(); ++k)
            p.rgba[k] = static_cast<std::uint8_t>(k * (i + 3) % 251);
        pictures.push_back(std::move(p));
    }
    Picture stage{1280, 720, std::vector<std::uint8_t>(std::size_t(1280) * 720 * 4, 90)};
    auto source = [](const Picture& p) { return flx::TextureSource{&p, 1, p.w, p.h, p.rgba.data(), true}; };
    auto draw = [&](const Picture& p, float x, float y, float scale) {
        const float w = p.w * scale, h = p.h * scale;
        const flx::RenderVertex q[4] = {{x, y, 0, 0, 1, 1, 1, 1},
                                        {x + w, y, 1, 0, 1, 1, 1, 1},
                                        {x + w, y + h, 1, 1, 1, 1, 1, 1},
                                        {x, y + h, 0, 1, 1, 1, 1, 1}};
        c.renderer->drawQuad(source(p), nullptr, flx::BlendMode::Normal, q);
    };
    for (auto _ : state) {
        c.renderer->beginFrame(GAME_W, GAME_H, flx::FlxRect(0, 0, GAME_W, GAME_H), GAME_W, GAME_H);
        draw(stage, 0, 0, 1);
        for (int i = 0; i < 60; ++i) {
            const Picture& p = pictures[static_cast<std::size_t>(i * 7 % 20)];
            draw(p, static_cast<float>(i * 41 % 1100), static_cast<float>(i * 67 % 600), 0.7f);
            if (i % 10 == 0) c.renderer->fillRect(flx::FlxRect(i * 10.0, 700, 20, 10), 0xFF00FF00);
        }
        c.renderer->endFrame();
    }
    const int calls = c.renderer->drawCalls();
    const int textures = c.renderer->frameTextures(), programs = c.renderer->framePrograms();
    state.counters["draw_calls"] = calls;
    state.counters["pages"] = textures;  // distinct textures bound: pages and the stage's own
    state.counters["programs"] = programs;
    state.counters["calls_over_goal"] = static_cast<double>(calls) / (textures + programs);
    for (const Picture& p : pictures) c.renderer->releaseTexture(&p);
    c.renderer->releaseTexture(&stage);
    c.renderer->setTexturePages(true);
}
BENCHMARK(BM_InterleavedSmallPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SpriteFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteBatchOnly)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
