#pragma once
// The five wave patterns of WiggleEffect; the shader receives the index.
enum class WiggleEffectType {
    DREAMY,                // sideways, varying down the picture
    WAVY,                  // up and down, varying across the picture
    HEAT_WAVE_HORIZONTAL,  // sideways, varying across the picture
    HEAT_WAVE_VERTICAL,    // up and down, varying down the picture
    FLAG,                  // both ways, each varying with both coordinates
};
