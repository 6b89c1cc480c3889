#pragma once
// A story-menu character file, images/menucharacters/<name>.json:
// {"image": atlas name under images/menucharacters/, "scale": number,
//  "position": [x, y] draw offset, "idle_anim": frame prefix of the looping
//  idle, "confirm_anim": frame prefix of the one-shot confirm}. Held as an
// untyped record; a missing key reads as null.
#include "core/Dynamic.hpp"

using MenuCharacterSpec = flx::Dynamic;
