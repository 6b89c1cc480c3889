#pragma once
// A stage file, stages/<stage id>.json: {"directory", "defaultZoom",
// "isPixelStage", "boyfriend": [x, y], "girlfriend": [x, y], "opponent": [x, y]}.
// Held as an untyped record; a missing position element reads as 0.
#include "core/Dynamic.hpp"

using StageSpec = flx::Dynamic;
