#pragma once
// A character file, characters/<id>.json, keys lower case with underscores:
// {"animations": [CharacterAnimSpec...], "image", "scale", "sing_duration",
//  "healthicon", "position": [x, y], "camera_position": [x, y], "flip_x",
//  "no_antialiasing", "healthbar_colors": [r, g, b]}.
// Held as an untyped record; each reader applies its own fallbacks.
#include "chart/CharacterAnimSpec.hpp"
#include "core/Dynamic.hpp"

using CharacterSpec = flx::Dynamic;
