/*
 * Builds GL programs from sprite fragment sources and feeds them uniform values. A shader object
 * keeps its values on the CPU; apply() compiles on first use, binds the program and sends them.
 * Shaders of equal source share one counted Program record, found through programs() and dropped
 * by releaseProgram(). Since those shaders take turns in one program, a global revision number
 * tells apply() whether the program already holds this shader's values. Compiling, applying and
 * releasing a built program need the GL context current; setting uniforms does not.
 */
#include "render/FlxShader.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

namespace flx {

namespace {

// Positions are in game units with y pointing down, so y is flipped for clip space: at a game
// width of 1280, x = 640 gives 0, and y = 0 gives +1, the top. A marked u of 16.25 sets vNearest
// and becomes 0.25 again; the test at 8 leaves ordinary coordinates alone.
const char* const VERTEX_SOURCE = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
uniform vec2 uGameSize;
out vec2 vTexCoord;
out vec4 vColor;
flat out float vNearest;
void main() {
    // The renderer marks pixel art on a shared (linear) page by moving its u
    // 16 along: sampled at texel centres, it reads as nearest filtering would.
    vNearest = aTexCoord.x >= 8.0 ? 1.0 : 0.0;
    vTexCoord = aTexCoord - vec2(vNearest * 16.0, 0.0);
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uGameSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uGameSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const FRAGMENT_PRELUDE = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
flat in float vNearest;
out vec4 fragColor;
vec4 flxTexture(vec2 uv) {
    // A pixel centre exactly on a texel edge (art at a half-pixel place)
    // takes the texel to its right, as nearest filtering of the picture's own
    // texture does: the page coordinate's rounding error must not tip it.
    if (vNearest > 0.5) uv = (floor(uv * uTextureSize + 1.0 / 256.0) + 0.5) / uTextureSize;
    return texture(uTexture, uv) * vColor;
}
#define main flxSpriteMain
#line 1
)";

// The framebuffer holds premultiplied colour so that every blend mode is one
// fixed-function equation; shaders write straight colour and this converts.
const char* const FRAGMENT_WRAPPER = R"(
#undef main
void main() {
    flxSpriteMain();
    fragColor = vec4(fragColor.rgb * fragColor.a, fragColor.a);
}
)";

// The length GL reports includes the terminating null, so that is trimmed along with trailing
// newlines. With no log the result is an empty string.
std::string infoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::string log(len > 0 ? len : 0, '\0');
    if (len > 0) {
        if (program)
            glGetProgramInfoLog(object, len, nullptr, log.data());
        else
            glGetShaderInfoLog(object, len, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Whether the GLSL compiler ran since it was last told to let go.
bool g_compilerUsed = false;

// The caller owns the returned shader object. On failure the log is read before the object is
// deleted, and nothing is left to free.
GLuint compileStage(GLenum type, const std::string& text, const char* what) {
    g_compilerUsed = true;
    GLuint s = glCreateShader(type);
    const char* p = text.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(s, false);
        glDeleteShader(s);
        throw ShaderError(std::string(what) + " shader failed to compile: " + log);
    }
    return s;
}

}  // namespace

// One record per distinct source text, shared by the shaders that compiled it. It is created in
// compile() and deleted by the releaseProgram() call that drops the last user.
struct FlxShader::Program {
    struct Active {
        GLint location;
        GLenum type;
        GLint size;
    };
    std::string source;
    int users = 0;
    // Stays 0 until a link succeeds, so it also serves as the "built" flag.
    GLuint id = 0;
    bool failed = false, reported = false;
    std::string log;
    std::map<std::string, Active> active;  // arrays by their bare name
    GLint locTexture = -1, locTextureSize = -1, locGameSize = -1;
    // Starts at 0, which matches no shader because revisions begin at 1; the first apply()
    // therefore sends everything.
    std::uint64_t lastRevision = 0;  // whose values the program holds now
    std::set<std::string> touched;   // names any shader has sent
};

namespace {

// Shared by all shaders, so one number stands for one state of one shader. If A is created (1),
// then B (2), and A sets a uniform (3), B's 2 can never be mistaken for A's values.
std::uint64_t nextRevision = 0;

// Keyed by the full source text. The pointers are owning: an entry must be erased when its Program
// is deleted, or the next compile of that text would pick up a dangling one.
std::unordered_map<std::string, FlxShader::Program*>& programs() {
    static std::unordered_map<std::string, FlxShader::Program*> all;
    return all;
}

// Components per element and whether GL wants integers, for the types a
// sprite shader's own uniforms can have; 0 for the rest (matrices, samplers).
int components(GLenum type, bool& integer) {
    integer = false;
    switch (type) {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        default:
            break;
    }
    // Also left true for unsupported types, so callers must check for a count of 0 before trusting
    // it.
    integer = true;
    switch (type) {
        case GL_INT:
        case GL_BOOL:
            return 1;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            return 2;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            return 3;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            return 4;
        default:
            return 0;
    }
}

// Sends values in the declared type, so setFloat on an int or bool uniform
// (or setInt on a float) still takes effect.
void send(const FlxShader::Program::Active& a, std::vector<float> values) {
    bool integer = false;
    int n = components(a.type, integer);
    if (n == 0) return;
    // Whole elements only, at least one and at most the declared size. Six values for a float[4]
    // give 4 and the rest are cut; two values for a vec3 give 2 / 3 = 0, raised to 1 and padded
    // with a zero. An empty list thus sends one zero element.
    std::size_t count = std::max<std::size_t>(1, std::min<std::size_t>(a.size, values.size() / n));
    values.resize(count * n, 0.0f);
    if (integer) {
        std::vector<GLint> ints(values.size());
        // The cast drops the fraction, so 2.9 arrives as 2.
        for (std::size_t k = 0; k < values.size(); ++k) ints[k] = static_cast<GLint>(values[k]);
        const GLsizei c = static_cast<GLsizei>(count);
        switch (n) {
            case 1:
                glUniform1iv(a.location, c, ints.data());
                break;
            case 2:
                glUniform2iv(a.location, c, ints.data());
                break;
            case 3:
                glUniform3iv(a.location, c, ints.data());
                break;
            default:
                glUniform4iv(a.location, c, ints.data());
                break;
        }
    } else {
        const GLsizei c = static_cast<GLsizei>(count);
        switch (n) {
            case 1:
                glUniform1fv(a.location, c, values.data());
                break;
            case 2:
                glUniform2fv(a.location, c, values.data());
                break;
            case 3:
                glUniform3fv(a.location, c, values.data());
                break;
            default:
                glUniform4fv(a.location, c, values.data());
                break;
        }
    }
}

// Flattens a stored uniform to floats whatever its type, so send() can convert by what the program
// declares rather than by which setter was used.
std::vector<float> valuesOf(const ShaderUniform& u) {
    switch (u.type) {
        case ShaderUniform::Type::Float:
            return {u.f[0]};
        case ShaderUniform::Type::Vec2:
            return {u.f[0], u.f[1]};
        case ShaderUniform::Type::Vec3:
            return {u.f[0], u.f[1], u.f[2]};
        case ShaderUniform::Type::Vec4:
            return {u.f[0], u.f[1], u.f[2], u.f[3]};
        case ShaderUniform::Type::Int:
        case ShaderUniform::Type::Bool:
            return {static_cast<float>(u.i)};
        case ShaderUniform::Type::FloatArray:
            return u.array;
    }
    return {};
}

void link(FlxShader::Program& p) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, VERTEX_SOURCE, "vertex");
    GLuint fs = 0;
    try {
        fs = compileStage(GL_FRAGMENT_SHADER, FlxShader::buildFragment(p.source), "fragment");
    } catch (...) {
        // The vertex shader is not attached to anything yet, so it must be deleted here when the
        // fragment stage throws.
        glDeleteShader(vs);
        throw;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion; GL frees them once the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(id, true);
        glDeleteProgram(id);
        throw ShaderError("shader program failed to link: " + log);
    }
    // Set only after a successful link, so any throw above leaves the id at 0.
    p.id = id;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint k = 0; k < count; ++k) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(k), sizeof name, &len, &size, &type, name);
        std::string n(name, len);
        // GL reports an array as "name[0]"; the suffix is cut so that the bare name passed to
        // setFloatArray finds it in apply().
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        p.active[n] = {glGetUniformLocation(id, name), type, size};
    }
    // A location is -1 when the linked program does not use the uniform, for example uTextureSize
    // in a source that never calls flxTexture. apply() tests for that.
    p.locTexture = glGetUniformLocation(id, "uTexture");
    p.locTextureSize = glGetUniformLocation(id, "uTextureSize");
    p.locGameSize = glGetUniformLocation(id, "uGameSize");
}

// One copy of each source text while a shader holds it.
std::shared_ptr<const std::string> sharedSource(std::string text) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> texts;
    const std::lock_guard<std::mutex> held(lock);
    // The table holds weak references, so it never keeps a text alive by itself. Indexing copies
    // the text into the key, which is why it can still be moved from below.
    std::weak_ptr<const std::string>& slot = texts[text];
    if (auto shared = slot.lock()) return shared;
    auto made = std::make_shared<const std::string>(std::move(text));
    slot = made;
    // Texts no shader holds any more go now and then, not one by one.
    if (texts.size() > 64) std::erase_if(texts, [](const auto& entry) { return entry.second.expired(); });
    return made;
}

}  // namespace

// Makes no GL calls. Taking a fresh revision even with no uniforms set makes the first apply()
// look at values left in the program by another shader.
FlxShader::FlxShader(std::string fragmentSource)
    : source_(sharedSource(std::move(fragmentSource))), revision_(++nextRevision) {}

FlxShader::~FlxShader() {
    releaseProgram();
}

const std::string& FlxShader::defaultFragmentSource() {
    static const std::string s = "void main() { fragColor = flxTexture(vTexCoord); }\n";
    return s;
}

const char* FlxShader::vertexSource() {
    return VERTEX_SOURCE;
}

std::string FlxShader::buildFragment(const std::string& source) {
    return std::string(FRAGMENT_PRELUDE) + source + FRAGMENT_WRAPPER;
}

// Every setter comes through here, so the revision moves even when the same value is set again.
// The entry is created if missing and takes the type of the latest setter.
ShaderUniform& FlxShader::slot(const std::string& name, ShaderUniform::Type t) {
    revision_ = ++nextRevision;
    ShaderUniform& u = uniforms_[name];
    u.type = t;
    return u;
}

// Unused components are written as zero, so a name that earlier held a vec4 leaves nothing behind
// in getVec() or in the comparison made by drawsLike().
void FlxShader::setFloat(const std::string& name, float v) {
    slot(name, ShaderUniform::Type::Float).f = {v, 0, 0, 0};
}
void FlxShader::setVec2(const std::string& name, float x, float y) {
    slot(name, ShaderUniform::Type::Vec2).f = {x, y, 0, 0};
}
void FlxShader::setVec3(const std::string& name, float x, float y, float z) {
    slot(name, ShaderUniform::Type::Vec3).f = {x, y, z, 0};
}
void FlxShader::setVec4(const std::string& name, float x, float y, float z, float w) {
    slot(name, ShaderUniform::Type::Vec4).f = {x, y, z, w};
}
void FlxShader::setInt(const std::string& name, int v) {
    slot(name, ShaderUniform::Type::Int).i = v;
}
void FlxShader::setBool(const std::string& name, bool v) {
    slot(name, ShaderUniform::Type::Bool).i = v ? 1 : 0;
}
void FlxShader::setFloatArray(const std::string& name, std::vector<float> values) {
    slot(name, ShaderUniform::Type::FloatArray).array = std::move(values);
}

// Converts from whatever type was stored: a vector or array gives its first element, and an empty
// array counts as unset.
float FlxShader::getFloat(const std::string& name, float fallback) const {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) return fallback;
    const ShaderUniform& u = it->second;
    switch (u.type) {
        case ShaderUniform::Type::Int:
        case ShaderUniform::Type::Bool:
            return static_cast<float>(u.i);
        case ShaderUniform::Type::FloatArray:
            return u.array.empty() ? fallback : u.array[0];
        default:
            return u.f[0];
    }
}

std::array<float, 4> FlxShader::getVec(const std::string& name) const {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) return {};
    const ShaderUniform& u = it->second;
    if (u.type == ShaderUniform::Type::Int || u.type == ShaderUniform::Type::Bool)
        return {static_cast<float>(u.i), 0, 0, 0};
    if (u.type == ShaderUniform::Type::FloatArray) {
        std::array<float, 4> r{};
        for (std::size_t k = 0; k < u.array.size() && k < 4; ++k) r[k] = u.array[k];
        return r;
    }
    return u.f;
}

int FlxShader::getInt(const std::string& name, int fallback) const {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) return fallback;
    const ShaderUniform& u = it->second;
    // Integers are returned directly rather than through getFloat(), which would round large ones.
    if (u.type == ShaderUniform::Type::Int || u.type == ShaderUniform::Type::Bool) return u.i;
    return static_cast<int>(getFloat(name, static_cast<float>(fallback)));
}

bool FlxShader::getBool(const std::string& name, bool fallback) const {
    // Checked first because getFloat() returns 0 for an unset name, which would look like a stored
    // false.
    if (!hasUniform(name)) return fallback;
    return getFloat(name) != 0;
}

std::vector<float> FlxShader::getFloatArray(const std::string& name) const {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) return {};
    const ShaderUniform& u = it->second;
    if (u.type == ShaderUniform::Type::FloatArray) return u.array;
    // Float, Int and Bool all give one element; getVec() has already converted integers.
    int n = u.type == ShaderUniform::Type::Vec2   ? 2
            : u.type == ShaderUniform::Type::Vec3 ? 3
            : u.type == ShaderUniform::Type::Vec4 ? 4
                                                  : 1;
    std::array<float, 4> v = getVec(name);
    return std::vector<float>(v.begin(), v.begin() + n);
}

bool FlxShader::compiled() const {
    return program_ && program_->id != 0;
}
bool FlxShader::failed() const {
    return program_ && program_->failed;
}
unsigned FlxShader::program() const {
    return program_ ? program_->id : 0;
}

// Returns a reference, so the empty case needs a static string. A real log lives in the shared
// Program and is gone once its last user releases it.
const std::string& FlxShader::errorLog() const {
    static const std::string none;
    return program_ ? program_->log : none;
}

bool FlxShader::takeFailureReport() {
    if (!failed() || program_->reported) return false;
    program_->reported = true;
    return true;
}

// Compares program pointers, not sources, so it is false until both shaders have been through
// compile(), even if their texts are equal.
bool FlxShader::drawsLike(const FlxShader& other) const {
    return program_ && program_ == other.program_ && uniforms_ == other.uniforms_;
}

void FlxShader::compile() {
    if (!program_) {
        // A new key starts as a null pointer, and the reference lets the new Program be stored
        // straight into the table.
        Program*& p = programs()[*source_];
        if (!p) {
            p = new Program;
            p->source = *source_;
        }
        program_ = p;
        // Counted before linking, so a shader whose build fails still holds the record and
        // releases it like any other.
        ++p->users;
    }
    if (program_->id) return;
    // A failed source is not compiled again while anyone holds its record; every later attempt
    // throws the saved log.
    if (program_->failed) throw ShaderError(program_->log);
    try {
        link(*program_);
    } catch (const ShaderError& e) {
        program_->failed = true;
        program_->log = e.what();
        throw;
    }
}

void FlxShader::releaseCompiler() {
    if (!g_compilerUsed) return;
    g_compilerUsed = false;
    glReleaseShaderCompiler();
}

void FlxShader::apply(float texWidth, float texHeight, float gameWidth, float gameHeight) {
    compile();
    Program& p = *program_;
    glUseProgram(p.id);
    // The sampler reads texture unit 0. These inputs are sent on every call because they can
    // change without the revision moving.
    if (p.locTexture >= 0) glUniform1i(p.locTexture, 0);
    if (p.locTextureSize >= 0) glUniform2f(p.locTextureSize, texWidth, texHeight);
    if (p.locGameSize >= 0) glUniform2f(p.locGameSize, gameWidth, gameHeight);
    if (p.lastRevision == revision_) return;  // the program already holds these values
    // Names sent earlier by some shader but not set on this one get an empty list, which for a
    // float or vector uniform means zero.
    for (const std::string& name : p.touched) {
        if (uniforms_.count(name)) continue;
        auto a = p.active.find(name);
        if (a != p.active.end()) send(a->second, {});
    }
    for (const auto& [name, u] : uniforms_) {
        auto a = p.active.find(name);
        // The program does not use this name, so there is nowhere to send it.
        if (a == p.active.end()) continue;
        send(a->second, valuesOf(u));
        p.touched.insert(name);
    }
    p.lastRevision = revision_;
}

void FlxShader::releaseProgram() {
    if (!program_) return;
    if (--program_->users == 0) {
        if (program_->id) glDeleteProgram(program_->id);
        // Must come before the delete, since the key is read from the Program itself.
        programs().erase(program_->source);
        delete program_;
    }
    // Makes a second call harmless and lets compile() look the program up afresh.
    program_ = nullptr;
}

}  // namespace flx
