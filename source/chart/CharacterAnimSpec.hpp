#pragma once
// One animation of a character file: {"anim" (the name it is played by),
// "name" (frame-name prefix), "fps", "loop", "indices": [...], "offsets": [x, y]}.
// Held as an untyped record.
#include "core/Dynamic.hpp"

using CharacterAnimSpec = flx::Dynamic;
