#pragma once
// One section of a chart ({"sectionNotes", "lengthInSteps", "mustHitSection",
// "changeBPM", "bpm", "altAnim", ...}). Held as an untyped record.
#include "core/Dynamic.hpp"

using ChartSection = flx::Dynamic;
