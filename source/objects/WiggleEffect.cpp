/*
 * Ripples a texture by moving the point at which each pixel reads it. WiggleEffect holds the
 * wave's settings and copies each one to a uniform of its WiggleShader when it is set, while the
 * running time lives in the shader's uTime alone. The fragment source turns time, speed, frequency
 * and amplitude into an offset, with effectType choosing the direction. The tables at the end open
 * both classes and the enumeration's values to the registry.
 */
#include "objects/WiggleEffect.hpp"

#include "core/Registry.hpp"

namespace {

// The branches 0 to 4 follow the order of WiggleEffectType, so a change to either must be made in
// both; any other index leaves the picture undistorted. Example for type 0 with frequency 5,
// amplitude 0.1 and phase 0: at pt.y = 0.3 the shift is sin(1.5) * 0.1, about 0.0997 sideways, and
// pt.y stays as it is. Names such as uTexture, vTexCoord and fragColor are used but not declared
// here, so they have to come from FlxShader.
const char* const WIGGLE_FRAGMENT = R"(
uniform float uTime;
uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

vec2 sineWave(vec2 pt) {
    float x = 0.0;
    float y = 0.0;
    float phase = uTime * uSpeed;
    if (effectType == 0) {
        x = sin(pt.y * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 1) {
        y = sin(pt.x * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 2) {
        x = sin(pt.x * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 3) {
        y = sin(pt.y * uFrequency + phase) * uWaveAmplitude;
    } else if (effectType == 4) {
        x = sin(pt.x * uFrequency + 5.0 * pt.y + phase) * uWaveAmplitude;
        y = sin(pt.y * uFrequency + 10.0 * pt.x + phase) * uWaveAmplitude;
    }
    return vec2(pt.x + x, pt.y + y);
}

void main() {
    fragColor = texture(uTexture, sineWave(vTexCoord));
}
)";

}  // namespace

const std::string& WiggleShader::fragmentSource() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and all shaders share one string.
    static const std::string source = WIGGLE_FRAGMENT;
    return source;
}

WiggleShader::WiggleShader() : flx::FlxShader(fragmentSource()) {}

WiggleEffect::WiggleEffect() : shader(flx::make<WiggleShader>()) {
    // update reads uTime back before adding to it, so the uniform needs a starting value.
    shader->setFloat("uTime", 0);
}

WiggleEffectType WiggleEffect::set_effectType(WiggleEffectType value) {
    effectType_ = value;
    // The shader knows the pattern by its number alone: FLAG arrives as 4.
    shader->setInt("effectType", static_cast<int>(value));
    return value;
}

double WiggleEffect::set_waveSpeed(double value) {
    waveSpeed_ = value;
    // The member keeps the full double for the getter; the shader gets it rounded to float.
    shader->setFloat("uSpeed", static_cast<float>(value));
    return value;
}

double WiggleEffect::set_waveFrequency(double value) {
    waveFrequency_ = value;
    shader->setFloat("uFrequency", static_cast<float>(value));
    return value;
}

double WiggleEffect::set_waveAmplitude(double value) {
    waveAmplitude_ = value;
    shader->setFloat("uWaveAmplitude", static_cast<float>(value));
    return value;
}

void WiggleEffect::update(double elapsed) {
    // There is no copy of the time in this class. A value written through setValue or the shader's
    // own uTime field is therefore where the next update continues: setValue(2), then update(0.5),
    // gives 2.5.
    shader->setFloat("uTime", shader->getFloat("uTime") + static_cast<float>(elapsed));
}

void WiggleEffect::setValue(double value) {
    shader->setFloat("uTime", static_cast<float>(value));
}

// These fields read and write the uniforms directly. Setting uSpeed here changes the picture but
// not the waveSpeed_ held by a WiggleEffect, whose getter goes on returning its own last value.
FLX_CLASS(WiggleShader, flx::Object) {
    field(
        "uTime", [](const WiggleShader& s) { return static_cast<double>(s.getFloat("uTime")); },
        [](WiggleShader& s, double v) { s.setFloat("uTime", static_cast<float>(v)); });
    field(
        "effectType", [](const WiggleShader& s) { return s.getInt("effectType"); },
        [](WiggleShader& s, int v) { s.setInt("effectType", v); });
    field(
        "uSpeed", [](const WiggleShader& s) { return static_cast<double>(s.getFloat("uSpeed")); },
        [](WiggleShader& s, double v) { s.setFloat("uSpeed", static_cast<float>(v)); });
    field(
        "uFrequency", [](const WiggleShader& s) { return static_cast<double>(s.getFloat("uFrequency")); },
        [](WiggleShader& s, double v) { s.setFloat("uFrequency", static_cast<float>(v)); });
    field(
        "uWaveAmplitude",
        [](const WiggleShader& s) { return static_cast<double>(s.getFloat("uWaveAmplitude")); },
        [](WiggleShader& s, double v) { s.setFloat("uWaveAmplitude", static_cast<float>(v)); });
    constructor<>();
}

FLX_CLASS(WiggleEffect, flx::Object) {
    field("shader", &WiggleEffect::shader);
    // Writes go through the setters, so a script assignment reaches the uniform as well as the
    // member.
    field("effectType", &WiggleEffect::effectType, &WiggleEffect::set_effectType);
    field("waveSpeed", &WiggleEffect::waveSpeed, &WiggleEffect::set_waveSpeed);
    field("waveFrequency", &WiggleEffect::waveFrequency, &WiggleEffect::set_waveFrequency);
    field("waveAmplitude", &WiggleEffect::waveAmplitude, &WiggleEffect::set_waveAmplitude);
    method("update", &WiggleEffect::update);
    method("setValue", &WiggleEffect::setValue);
    method("set_effectType", &WiggleEffect::set_effectType);
    method("set_waveSpeed", &WiggleEffect::set_waveSpeed);
    method("set_waveFrequency", &WiggleEffect::set_waveFrequency);
    method("set_waveAmplitude", &WiggleEffect::set_waveAmplitude);
    constructor<>();
}

// The enumeration's values, listed here so the table is linked wherever the
// effect is; the registry describes classes, so they hang off a tag.
namespace {
struct WiggleEffectTypeValues {};
}  // namespace

// The tag has no base class and no instances; the table offers static values under the
// enumeration's own name.
FLX_DETAIL_TABLE_AS(WiggleEffectType, "WiggleEffectType", WiggleEffectTypeValues, void,
                    ::flx::ClassInfo::Kind::Statics) {
    // Each value is returned as the enumerator itself, so reordering the enumeration needs no
    // change here, though the shader's branches would need one.
    staticField("DREAMY", [] { return WiggleEffectType::DREAMY; });
    staticField("WAVY", [] { return WiggleEffectType::WAVY; });
    staticField("HEAT_WAVE_HORIZONTAL", [] { return WiggleEffectType::HEAT_WAVE_HORIZONTAL; });
    staticField("HEAT_WAVE_VERTICAL", [] { return WiggleEffectType::HEAT_WAVE_VERTICAL; });
    staticField("FLAG", [] { return WiggleEffectType::FLAG; });
}
