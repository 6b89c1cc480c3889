#pragma once
// A rippling picture: each pixel reads the texture at a point displaced by a
// moving sine wave. The owner advances the time with update(); a sprite shows
// the effect by taking `shader` as its sprite shader. The shader reads the
// texture directly, so the sprite's alpha and tint do not apply.
#include "core/Object.hpp"
#include "objects/WiggleEffectType.hpp"
#include "render/FlxShader.hpp"

class WiggleShader : public flx::FlxShader {
public:
    WiggleShader();
    static const std::string& fragmentSource();
};

class WiggleEffect : public flx::Object {
public:
    WiggleEffect();

    flx::Ref<WiggleShader> shader;

    WiggleEffectType effectType() const { return effectType_; }
    double waveSpeed() const { return waveSpeed_; }          // radians of phase per second
    double waveFrequency() const { return waveFrequency_; }  // radians per texture unit
    double waveAmplitude() const { return waveAmplitude_; }  // in texture units

    // Each stores the value and writes its uniform.
    WiggleEffectType set_effectType(WiggleEffectType value);
    double set_waveSpeed(double value);
    double set_waveFrequency(double value);
    double set_waveAmplitude(double value);

    // Adds the seconds to the shader's time.
    void update(double elapsed);
    // Sets the shader's time outright.
    void setValue(double value);

private:
    WiggleEffectType effectType_ = WiggleEffectType::DREAMY;
    double waveSpeed_ = 0;
    double waveFrequency_ = 0;
    double waveAmplitude_ = 0;
};
