#pragma once
// The song clock. Whoever plays music writes songPosition; the beat-driven
// states turn it into steps and beats.
#include <vector>

#include "core/BpmChangeEvent.hpp"
#include "core/Dynamic.hpp"

struct Conductor {
    static double bpm;
    static double crochet;      // ms per beat
    static double stepCrochet;  // ms per step (a quarter beat)
    static double songPosition;
    static double lastSongPos;
    static double offset;
    static int safeFrames;
    // The hit window on each side of a note, fixed at start from safeFrames.
    static double safeZoneOffset;
    static std::vector<BpmChangeEvent> bpmChangeMap;

    // Rebuilds bpmChangeMap from a chart's sections (a ChartSong record). The
    // starting tempo is the caller's to set.
    static void mapBPMChanges(const flx::Dynamic& song);
    static void changeBPM(double newBpm);
    // The step at a song position: counted from the last tempo change at the
    // position (or, with atPositionCounts false, strictly before it), after
    // taking offsetMs off the position.
    static int stepAt(double songPosition, bool atPositionCounts, double offsetMs);
};
