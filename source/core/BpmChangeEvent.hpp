#pragma once
// One tempo change of a chart: from step `stepTime` (at `songTime` ms) on, the
// song runs at `bpm`.
struct BpmChangeEvent {
    int stepTime = 0;
    double songTime = 0;
    double bpm = 0;
};

#include "core/Registry.hpp"
FLX_DECLARE_VALUE_TYPE(BpmChangeEvent)
