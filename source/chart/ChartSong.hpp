#pragma once
// The song record of a chart file (under its key "song"); see Song.hpp for
// the keys. Held as an untyped record.
#include "core/Dynamic.hpp"

using ChartSong = flx::Dynamic;
