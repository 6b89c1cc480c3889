/*
 * Stands in for the real renderer and appends a record of each clip, fill and quad to one list, so
 * that a test can check both what was drawn and in which order.
 */
#pragma once
// A renderer that records what it is asked to draw (no GL context needed).
#include <string>
#include <vector>

#include "render/FlxRenderer.hpp"

namespace flx::test {

class FakeRenderer : public FlxRenderer {
public:
    struct Call {
        enum Kind { Clip, NoClip, Fill, Quad } kind = Quad;
        FlxRect rect;
        FlxColor color = 0;
        // The source's key, kept only to compare identity; nothing is owned through it.
        const void* texture = nullptr;
        RenderVertex v[4]{};
    };
    std::vector<Call> calls;

    void setClip(const FlxRect* r) override {
        Call c;
        c.kind = r ? Call::Clip : Call::NoClip;
        if (r) c.rect = *r;
        calls.push_back(c);
    }
    void fillRect(const FlxRect& r, FlxColor color) override {
        Call c;
        c.kind = Call::Fill;
        c.rect = r;
        c.color = color;
        calls.push_back(c);
    }
    // Shader and blend mode are not recorded, so a test cannot check them here. The vertices are
    // copied because v is the caller's array.
    void drawQuad(const TextureSource& tex, FlxShader*, BlendMode, const RenderVertex v[4]) override {
        Call c;
        c.kind = Call::Quad;
        c.texture = tex.key;
        for (int i = 0; i < 4; ++i) c.v[i] = v[i];
        calls.push_back(c);
    }
    // The pointers lead into calls, so they hold only until the next recorded call, which may move
    // the vector's storage.
    std::vector<const Call*> quads() const {
        std::vector<const Call*> out;
        for (auto& c : calls)
            if (c.kind == Call::Quad) out.push_back(&c);
        return out;
    }
};

}  // namespace flx::test
