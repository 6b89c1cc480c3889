/*
 * Recolours sprites in a fragment shader. Each ColorSwap setter stores a double, then upload()
 * sends all three together to the uTime uniform; main() adds the first two to the pixel's hue and
 * saturation, scales its value by the third and converts back to RGB. The shader holds its own
 * float copies, so a write made straight to its uniform does not show in the ColorSwap getters and
 * lasts until the next setter call.
 */
#include "objects/ColorSwap.hpp"

#include "core/Registry.hpp"

namespace {

// The hexcone model with 1e-10 in the divisors, so greys come out as hue 0,
// saturation 0. Only the hue's fractional part turns the colour.
const char* const COLOR_SWAP_FRAGMENT = R"(
uniform vec3 uTime;
uniform bool awesomeOutline;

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
    vec4 color = flxTexture(vTexCoord);
    vec3 hsv = rgb2hsv(color.rgb);
    hsv.x += uTime.x;
    hsv.y = clamp(hsv.y + uTime.y, 0.0, 1.0);
    hsv.z *= 1.0 + uTime.z;
    color = vec4(hsv2rgb(hsv), color.a);

    if (awesomeOutline && color.a <= 0.5) {
        vec2 step3 = vec2(3.0 / uTextureSize.x, 3.0 / uTextureSize.y);
        if (flxTexture(vTexCoord + vec2(step3.x, 0.0)).a != 0.0 ||
            flxTexture(vTexCoord - vec2(step3.x, 0.0)).a != 0.0 ||
            flxTexture(vTexCoord + vec2(0.0, step3.y)).a != 0.0 ||
            flxTexture(vTexCoord - vec2(0.0, step3.y)).a != 0.0)
            color = vec4(1.0);
    }
    fragColor = color;
}
)";

}  // namespace

// Converted to a string on the first call and shared by reference afterwards.
const std::string& ColorSwapShader::fragmentSource() {
    static const std::string source = COLOR_SWAP_FRAGMENT;
    return source;
}

ColorSwapShader::ColorSwapShader() : flx::FlxShader(fragmentSource()) {
    // Zero is neutral for all three: hue + 0, saturation + 0, value times 1 + 0.
    setUTime(0, 0, 0);
    setAwesomeOutline(false);
}

bool ColorSwapShader::atRest() const {
    // The answer stays valid as long as revision() stands still, so this depends on that number
    // changing with each uniform write.
    if (restChecked_ != revision()) {
        const auto shift = uTime();
        // Compared exactly: a hue of 1 is a full turn and draws the same colours, yet does not
        // count as at rest.
        atRest_ = shift[0] == 0 && shift[1] == 0 && shift[2] == 0 && !awesomeOutline();
        restChecked_ = revision();
    }
    return atRest_;
}

std::array<float, 3> ColorSwapShader::uTime() const {
    const auto v = getVec("uTime");
    return {v[0], v[1], v[2]};
}

// Nothing is clamped here. The shader limits the saturation sum, so 0.8 + 0.5 gives 1, while a
// brightness of 0.5 simply multiplies the value by 1.5.
void ColorSwapShader::setUTime(float hue, float saturation, float brightness) {
    setVec3("uTime", hue, saturation, brightness);
}

ColorSwap::ColorSwap() : shader(flx::make<ColorSwapShader>()) {}

double ColorSwap::set_hue(double value) {
    hue_ = value;
    upload();
    return value;
}

double ColorSwap::set_saturation(double value) {
    saturation_ = value;
    upload();
    return value;
}

double ColorSwap::set_brightness(double value) {
    brightness_ = value;
    upload();
    return value;
}

// The three values share one vec3, so a change to one resends the others. Narrowing to float
// happens only here; the getters keep returning the exact doubles.
void ColorSwap::upload() {
    shader->setUTime(static_cast<float>(hue_), static_cast<float>(saturation_),
                     static_cast<float>(brightness_));
}

FLX_CLASS(ColorSwapShader, flx::Object) {
    field(
        "uTime",
        [](const ColorSwapShader& s) {
            // Builds a new array on each read, so changing an element of it does not reach the
            // shader; the whole array has to be assigned back.
            const auto v = s.uTime();
            return flx::Dynamic::array({v[0], v[1], v[2]});
        },
        [](ColorSwapShader& s, const flx::Dynamic& v) {
            s.setUTime(static_cast<float>(v.at(0).asFloat()), static_cast<float>(v.at(1).asFloat()),
                       static_cast<float>(v.at(2).asFloat()));
        });
    field("awesomeOutline", &ColorSwapShader::awesomeOutline, &ColorSwapShader::setAwesomeOutline);
    constructor<>();
}

FLX_CLASS(ColorSwap, flx::Object) {
    field("shader", &ColorSwap::shader);
    // Bound through the setter so that assigning by name also updates the uniform.
    field("hue", &ColorSwap::hue, &ColorSwap::set_hue);
    field("saturation", &ColorSwap::saturation, &ColorSwap::set_saturation);
    field("brightness", &ColorSwap::brightness, &ColorSwap::set_brightness);
    method("set_hue", &ColorSwap::set_hue);
    method("set_saturation", &ColorSwap::set_saturation);
    method("set_brightness", &ColorSwap::set_brightness);
    constructor<>();
}
