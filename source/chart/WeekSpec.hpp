#pragma once
// A week file, weeks/<week name>.json: {"songs": [WeekSongEntry...],
// "weekCharacters": [3 ids], "weekBackground", "weekBefore", "storyName",
// "weekName", "freeplayColor", "startUnlocked", "hideStoryMode",
// "hideFreeplay"}. Held as an untyped record.
#include "core/Dynamic.hpp"

using WeekSpec = flx::Dynamic;
