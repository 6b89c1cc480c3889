/*
 * Checks fragment shaders end to end: GLSL text goes into a shader object, uniforms are set on it,
 * a sprite is drawn through it and a pixel is read back. The drawing tests set uniforms first,
 * then call begin, draw and finish, and only then read the pixel. Other tests need no drawing and
 * look at the stored uniform values or at compile errors directly. The trace test alone uses
 * shared state, a file-level pointer through which a plain callback reaches the test's local list.
 */
#include "render/FlxShader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.hpp"
#include "core/Trace.hpp"

namespace flx::test {
namespace {

using ShaderTest = RenderTest;

// Turns each pixel's hue by uHue (in turns), through the sprite sampling.
const char* const HUE_SHIFT = R"(
uniform float uHue;
vec3 rgb2hsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 hsv2rgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}
void main() {
    vec4 c = flxTexture(vTexCoord);
    vec3 hsv = rgb2hsv(c.rgb);
    hsv.x = fract(hsv.x + uHue);
    fragColor = vec4(hsv2rgb(hsv), c.a);
}
)";

// Red has hue 0, so adding 1/3 of a turn gives 1/3. In hsv2rgb that makes p about (1, 3, 1), which
// clamps to (0, 1, 0), pure green; 2/3 gives blue in the same way.
TEST_F(ShaderTest, HueShiftUniformTurnsARedSpriteGreen) {
    Image red(2, 2, {255, 0, 0, 255});
    auto shader = make<FlxShader>(HUE_SHIFT);
    // Draws a whole new frame on each call, so a uniform changed between two calls has to show in
    // the second one.
    auto frame = [&] {
        begin(8, 8);
        draw(red, quad(0, 0, 8, 8), shader.get());
        finish();
        return pixel(4, 4);
    };
    shader->setFloat("uHue", 0);
    EXPECT_TRUE(near(frame(), {255, 0, 0, 255}));
    // Set between frames (as from update): seen in the next draw.
    shader->setFloat("uHue", 1.0f / 3);
    EXPECT_TRUE(near(frame(), {0, 255, 0, 255}));
    shader->setFloat("uHue", 2.0f / 3);
    EXPECT_TRUE(near(frame(), {0, 0, 255, 255}));
}

// Each frame that compiled lets the compiler go: the next program, one that
// calls built-in functions, still compiles and draws, and a broken one still
// fails with its log.
TEST_F(ShaderTest, ProgramsCompileInLaterFramesAfterTheCompilerIsLetGo) {
    Image red(2, 2, {255, 0, 0, 255});
    auto first = make<FlxShader>(HUE_SHIFT);
    first->setFloat("uHue", 1.0f / 3);
    begin(8, 8);
    draw(red, quad(0, 0, 8, 8), first.get());
    finish();
    EXPECT_TRUE(near(pixel(4, 4), {0, 255, 0, 255}));

    // The appended GLSL comment changes only the text. That is enough to get a separate program,
    // whereas shaders with identical text share one.
    auto second = make<FlxShader>(std::string(HUE_SHIFT) + "// another program\n");
    second->setFloat("uHue", 2.0f / 3);
    begin(8, 8);
    draw(red, quad(0, 0, 8, 8), second.get());
    finish();
    EXPECT_NE(first->program(), second->program());
    EXPECT_TRUE(near(pixel(4, 4), {0, 0, 255, 255}));

    // The missing semicolon after vec4(...) is what makes this source fail; the corrected text
    // below also calls the built-in fract.
    FlxShader broken("void main() { fragColor = vec4(fract(1.5)) }");
    EXPECT_THROW(broken.compile(), ShaderError);
    finish();
    FlxShader fixed("void main() { fragColor = vec4(fract(1.5), 0.0, 0.0, 1.0); }");
    EXPECT_NO_THROW(fixed.compile());
}

TEST_F(ShaderTest, ShaderSeesTintAlphaAndTextureSizeThroughTheStage) {
    // Width and height differ so that swapped axes would show: 5 / 10 gives 128 in red and 3 / 10
    // gives 77 in green. The sprite is white, so the blue of 128 can come only from the 0.5 tint.
    Image white(5, 3, {255, 255, 255, 255});
    // Writes the texture size and the tint it receives back as colour.
    auto shader = make<FlxShader>(
        "void main() { vec4 c = flxTexture(vTexCoord);"
        " fragColor = vec4(uTextureSize.x / 10.0, uTextureSize.y / 10.0, c.b, 1.0); }");
    begin(8, 8);
    draw(white, quad(0, 0, 8, 8, 1, 1, 0.5f, 1), shader.get());
    finish();
    EXPECT_TRUE(near(pixel(4, 4), {128, 77, 128, 255}));
}

// Each uniform type is written by a shader straight into the pixel's colour.
struct UniformCase {
    const char* name;
    const char* source;
    // A plain function pointer, so the lambdas in the table can't capture anything and must hold
    // their values as literals.
    void (*set)(FlxShader&);
    // The pixel after blending, not the raw shader output: in the vec4 case yellow with alpha 0.5
    // ends as 128, 128, 0 with full alpha.
    Rgba expected;
};

TEST_F(ShaderTest, EveryUniformTypeReachesTheProgram) {
    const std::vector<UniformCase> cases = {
        {"float",
         "uniform float k; void main() { fragColor = vec4(k, 0.0, 0.0, 1.0); }",
         [](FlxShader& s) { s.setFloat("k", 0.5f); },
         {128, 0, 0, 255}},
        {"vec2",
         "uniform vec2 k; void main() { fragColor = vec4(k, 0.0, 1.0); }",
         [](FlxShader& s) { s.setVec2("k", 0.25f, 1.0f); },
         {64, 255, 0, 255}},
        {"vec3",
         "uniform vec3 k; void main() { fragColor = vec4(k, 1.0); }",
         [](FlxShader& s) { s.setVec3("k", 0.0f, 0.5f, 1.0f); },
         {0, 128, 255, 255}},
        {"vec4",
         "uniform vec4 k; void main() { fragColor = k; }",
         [](FlxShader& s) { s.setVec4("k", 1.0f, 1.0f, 0.0f, 0.5f); },
         {128, 128, 0, 255}},
        {"int",
         "uniform int k; void main() { fragColor = vec4(k == 3 ? 1.0 : 0.0, 0.0, 0.0, 1.0); }",
         [](FlxShader& s) { s.setInt("k", 3); },
         {255, 0, 0, 255}},
        {"bool",
         "uniform bool k; void main() { fragColor = k ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0); }",
         [](FlxShader& s) { s.setBool("k", true); },
         {0, 255, 0, 255}},
        {"float array",
         "uniform float k[3]; void main() { fragColor = vec4(k[0], k[1], k[2], 1.0); }",
         [](FlxShader& s) {
             s.setFloatArray("k", {1.0f, 0.0f, 0.5f});
         },
         {255, 0, 128, 255}},
        {"float sent to a bool",
         "uniform bool k; void main() { fragColor = k ? vec4(1.0) : vec4(0.0, 0.0, 0.0, 1.0); }",
         [](FlxShader& s) { s.setFloat("k", 1.0f); },
         {255, 255, 255, 255}},
        {"int sent to a float",
         "uniform float k; void main() { fragColor = vec4(0.0, k / 4.0, 0.0, 1.0); }",
         [](FlxShader& s) { s.setInt("k", 2); },
         {0, 128, 0, 255}},
        {"unknown names are ignored",
         "void main() { fragColor = vec4(0.0, 0.0, 1.0, 1.0); }",
         [](FlxShader& s) { s.setFloat("nothing", 1.0f); },
         {0, 0, 255, 255}},
    };
    Image white(1, 1, {255, 255, 255, 255});
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shader for each case keeps values apart, since nearly all cases reuse the name k
        // with different types.
        auto shader = make<FlxShader>(c.source);
        c.set(*shader);
        begin(4, 4);
        draw(white, quad(0, 0, 4, 4), shader.get());
        finish();
        // The pixel alone can't prove success. A shader that fails is drawn with the default
        // program, which would leave this white sprite white, just what the "float sent to a bool"
        // case expects.
        EXPECT_FALSE(shader->failed()) << shader->errorLog();
        EXPECT_TRUE(near(pixel(2, 2), c.expected));
    }
}

TEST_F(ShaderTest, ShadersSharingASourceKeepTheirOwnValues) {
    const char* source = "uniform float k; uniform vec2 m; void main() { fragColor = vec4(k, m, 1.0); }";
    auto a = make<FlxShader>(source), b = make<FlxShader>(source), c = make<FlxShader>(source);
    a->setFloat("k", 1.0f);
    a->setVec2("m", 0.5f, 0.0f);
    b->setVec2("m", 0.0f, 1.0f);  // k never set on b: it reads 0, not a's 1
    c->setFloat("k", 0.5f);
    Image white(1, 1, {255, 255, 255, 255});
    // The second frame starts with whatever the last draw left in the shared program, so values
    // leaking from one shader to another would show here even if the first frame passed.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        begin(12, 4);
        draw(white, quad(0, 0, 4, 4), a.get());
        draw(white, quad(4, 0, 4, 4), b.get());
        draw(white, quad(8, 0, 4, 4), c.get());
        finish();
        EXPECT_EQ(a->program(), b->program());
        // The three quads are 4 pixels wide, so x = 2, 6 and 10 fall inside a, b and c. Red shows
        // k, green and blue show m; c never sets m and must read 0, although b drew just before
        // with m = (0, 1).
        EXPECT_TRUE(near(pixel(2, 2), {255, 128, 0, 255}));
        EXPECT_TRUE(near(pixel(6, 2), {0, 0, 255, 255}));
        EXPECT_TRUE(near(pixel(10, 2), {128, 0, 0, 255}));
        a->setFloat("k", 0.0f);
        a->setFloat("k", 1.0f);  // a new revision with the same values
    }
    // One copy of the text for all of them (a song makes a shader per note).
    EXPECT_EQ(&a->fragmentSource(), &c->fragmentSource());
    // One trailing space makes this a different text, so it must not share the stored copy.
    auto other = make<FlxShader>(std::string(source) + " ");
    EXPECT_NE(&other->fragmentSource(), &a->fragmentSource());
    // Dropping one owner must leave the shared text intact for the shaders still using it.
    a = nullptr;
    EXPECT_EQ(b->fragmentSource(), source);
}

TEST_F(ShaderTest, UniformsReadBackAsSet) {
    FlxShader s;
    s.setVec3("uTime", 0.25f, -1.0f, 2.0f);
    s.setBool("awesomeOutline", true);
    s.setInt("effectType", 4);
    // getVec returns four floats whatever was set, with zeros in the unused places.
    EXPECT_EQ(s.getVec("uTime"), (std::array<float, 4>{0.25f, -1.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(s.getBool("awesomeOutline"));
    EXPECT_EQ(s.getInt("effectType"), 4);
    EXPECT_FALSE(s.hasUniform("uSpeed"));
    EXPECT_EQ(s.getFloat("uSpeed", 7.0f), 7.0f);
    s.setFloat("uTime", 3.0f);  // a later set may change the type
    // The old -1 and 2 must be gone, not left behind the new single float.
    EXPECT_EQ(s.getVec("uTime"), (std::array<float, 4>{3.0f, 0.0f, 0.0f, 0.0f}));
}

// Must point at a live list whenever captureTrace can run, because the callback doesn't check for
// null.
std::vector<std::string>* traced = nullptr;
void captureTrace(const std::string& line) {
    traced->push_back(line);
}

TEST_F(ShaderTest, ABrokenShaderDrawsWithTheDefaultProgramAndTracesOnce) {
    std::vector<std::string> lines;
    traced = &lines;
    setTraceSink(captureTrace);
    Image green(1, 1, {0, 255, 0, 255});
    auto broken = make<FlxShader>("void main() { fragColor = undefinedThing; }");
    for (int frame = 0; frame < 2; ++frame) {
        begin(4, 4);
        draw(green, quad(0, 0, 4, 4, 1, 1, 1, 0.5f), broken.get());
        finish();
        EXPECT_TRUE(near(pixel(2, 2), {0, 128, 0, 255}));
    }
    // The sink is removed before the pointer is cleared, and both happen before the ASSERT_EQ,
    // which could leave the test early with the callback still pointing at a dead local list.
    setTraceSink(nullptr);
    traced = nullptr;
    EXPECT_TRUE(broken->failed());
    // Two frames drew the broken shader, yet only one line may appear. ASSERT stops here on a
    // wrong count, as lines[0] needs an element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("undefinedThing"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("FlxRenderer.cpp:"), std::string::npos) << lines[0];
}

TEST_F(ShaderTest, CompileThrowsWithTheInfoLog) {
    FlxShader broken("void main() { fragColor = vec4(1.0) }");
    try {
        broken.compile();
        FAIL() << "compiled a broken shader";
    } catch (const ShaderError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("fragment"), std::string::npos) << what;
        // A message longer than the bare prefix shows that some log text follows it.
        EXPECT_GT(what.size(), std::string("fragment shader failed to compile: ").size()) << what;
    }
    EXPECT_THROW(broken.compile(), ShaderError);  // stays failed
    EXPECT_EQ(broken.program(), 0u);
}

}  // namespace
}  // namespace flx::test
