#pragma once
// A sprite shader: a GLSL fragment program on the shared sprite vertex stage,
// with named uniforms that can be set at any time (typically from update) and
// are applied when the sprite is drawn in that frame.
//
// Writing a fragment source. The renderer puts this prelude in front of it
// (so the source must not carry its own #version line):
//
//     #version 330 core
//     in vec2 vTexCoord;          // 0..1 across the bound texture
//     in vec4 vColor;             // the quad's tint (rgb) and alpha (a), straight
//     uniform sampler2D uTexture; // the sprite's texture, straight alpha
//     uniform vec2 uTextureSize;  // its size in texels (of the tile, for images drawn in tiles)
//     out vec4 fragColor;         // write the pixel here, straight alpha
//     vec4 flxTexture(vec2 uv);   // texture(uTexture, uv) * vColor: the usual sprite sampling
//
// and defines `void main()`. The default program is simply
//     void main() { fragColor = flxTexture(vTexCoord); }
// A shader that samples `uTexture` directly ignores the sprite's tint and alpha.
// Blending is handled after main: write straight (not premultiplied) colour.
//
// The program is compiled and linked the first time it is drawn. compile()
// throws ShaderError with the GL info log; the renderer catches it, traces once
// and draws that shader's sprites with the default program from then on.
//
// Shaders with the same source share one GL program (a chart makes one shader
// per note), and sprites whose shaders share a program and hold equal uniform
// values batch together. Each shader keeps its own uniform values; a uniform
// that one shader never set reads as 0 in its draws, whatever others set.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class ShaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ShaderUniform {
    enum class Type { Float, Vec2, Vec3, Vec4, Int, Bool, FloatArray };
    Type type = Type::Float;
    std::array<float, 4> f{};  // Float .. Vec4
    int i = 0;                 // Int, Bool
    std::vector<float> array;  // FloatArray (uniform float name[N])
    bool operator==(const ShaderUniform&) const = default;
};

class FlxShader : public Object {
public:
    explicit FlxShader(std::string fragmentSource = defaultFragmentSource());
    ~FlxShader() override;

    static const std::string& defaultFragmentSource();

    const std::string& fragmentSource() const { return *source_; }

    // Setting a uniform the program does not declare is harmless (GL ignores it).
    void setFloat(const std::string& name, float v);
    void setVec2(const std::string& name, float x, float y);
    void setVec3(const std::string& name, float x, float y, float z);
    void setVec4(const std::string& name, float x, float y, float z, float w);
    void setInt(const std::string& name, int v);
    void setBool(const std::string& name, bool v);
    void setFloatArray(const std::string& name, std::vector<float> values);

    // Reads return `fallback` (or zeros / empty) when the name was never set.
    bool hasUniform(const std::string& name) const { return uniforms_.count(name) != 0; }
    float getFloat(const std::string& name, float fallback = 0) const;
    std::array<float, 4> getVec(const std::string& name) const;  // x, y, z, w (unused ones 0)
    int getInt(const std::string& name, int fallback = 0) const;
    bool getBool(const std::string& name, bool fallback = false) const;
    std::vector<float> getFloatArray(const std::string& name) const;
    const std::map<std::string, ShaderUniform>& uniforms() const { return uniforms_; }

    // --- GL side (a GL 3.3 core context must be current) ----------------------
    // Builds the program if not built yet; throws ShaderError with the log.
    void compile();
    bool compiled() const;
    bool failed() const;
    const std::string& errorLog() const;
    // True the first time it is called after this shader's program failed
    // (shaders sharing a source share the answer), so a failure is traced once.
    bool takeFailureReport();
    // Same program and equal uniforms: the two draw alike and may share a batch.
    bool drawsLike(const FlxShader& other) const;
    // True while the uniforms it holds make it draw every pixel as the default
    // program does (a colour shift of zero): the renderer then draws with the
    // default program, so a shader left at rest costs no program of its own
    // and its sprites batch with plain ones. Sources that know when they are
    // at rest say so; any other shader is drawn as written.
    virtual bool atRest() const { return false; }
    // Binds the program and sends every uniform plus the stage's own inputs
    // (the renderer calls this per batch).
    void apply(float texWidth, float texHeight, float gameWidth, float gameHeight);
    unsigned program() const;  // 0 until compiled
    // Lets go of the GL program (deleted when no shader uses it); compile() rebuilds it.
    void releaseProgram();

    // Lets the driver free what its GLSL compiler keeps after compiling (on
    // Mesa, its built-in function library: megabytes for the rest of the run);
    // a later compile builds it again. The renderer calls this once a frame,
    // so a frame that compiles several programs builds it once.
    static void releaseCompiler();

    // The full fragment text handed to GL (prelude + source + wrapper).
    static std::string buildFragment(const std::string& source);
    static const char* vertexSource();

    struct Program;

protected:
    // Changes with every uniform set (for answers worked out from the uniforms).
    std::uint64_t revision() const { return revision_; }

private:
    ShaderUniform& slot(const std::string& name, ShaderUniform::Type t);

    // Shared by every shader made from the same text (each note has its own
    // shader, all of one source).
    std::shared_ptr<const std::string> source_;
    std::map<std::string, ShaderUniform> uniforms_;
    std::uint64_t revision_ = 0;  // bumped on every set
    Program* program_ = nullptr;  // shared per source
};

}  // namespace flx
