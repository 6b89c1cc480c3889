#pragma once
// A hue / saturation / brightness shift drawn by the sprite shader, plus an
// optional white outline around the opaque parts. Sprites that share one
// ColorSwap share its shift; each note, receptor and splash makes its own.
//
// Units: hue in turns (1 = the whole colour circle), saturation added to the
// 0..1 saturation, brightness as a factor minus 1 (-1 black, 0 unchanged).
#include "core/Object.hpp"
#include "render/FlxShader.hpp"

class ColorSwapShader : public flx::FlxShader {
public:
    ColorSwapShader();

    static const std::string& fragmentSource();

    // [hue, saturation, brightness] shift (the name is historical: no time).
    std::array<float, 3> uTime() const;
    void setUTime(float hue, float saturation, float brightness);
    bool awesomeOutline() const { return getBool("awesomeOutline"); }
    void setAwesomeOutline(bool on) { setBool("awesomeOutline", on); }

    // No shift and no outline: every pixel comes out as it went in.
    bool atRest() const override;

private:
    // atRest() is asked for every quad drawn: worked out once per change.
    mutable std::uint64_t restChecked_ = 0;
    mutable bool atRest_ = false;
};

class ColorSwap : public flx::Object {
public:
    ColorSwap();

    flx::Ref<ColorSwapShader> shader;

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    // Store the value and copy it into the shader's uniform.
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);

private:
    void upload();

    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 0;
};
