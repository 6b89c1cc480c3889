/*
 * Keeps the tempo and turns song positions in milliseconds into step numbers. mapBPMChanges walks
 * a chart's sections and records where the tempo changes; changeBPM sets the running tempo and the
 * beat and step lengths derived from it. stepAt combines the two: it divides by the running
 * stepCrochet, so changeBPM must already have been given the tempo in force at the position asked
 * about.
 */
#include "core/Conductor.hpp"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/Registry.hpp"
#include "core/Trace.hpp"

double Conductor::bpm = 100;
// 100 BPM gives 600 ms per beat and 150 ms per step. stepCrochet reads crochet, so it has to be
// defined after it.
double Conductor::crochet = (60.0 / 100) * 1000;
double Conductor::stepCrochet = crochet / 4;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
int Conductor::safeFrames = 10;
// About 166.7 ms. The 10 repeats safeFrames, so the two change together.
double Conductor::safeZoneOffset = (10 / 60.0) * 1000;
std::vector<BpmChangeEvent> Conductor::bpmChangeMap;

namespace {

constexpr double FALLBACK_BPM = 100;

// Infinity passes the sign test but would make crochet 0, hence isfinite.
bool usableBpm(double b) {
    return std::isfinite(b) && b > 0;
}

}  // namespace

void Conductor::changeBPM(double newBpm) {
    // A zero, negative or non-numeric tempo would stop or reverse the clock:
    // the running tempo stays.
    if (!usableBpm(newBpm)) {
        // bpm can also be written directly, so the running tempo may itself be unusable.
        if (!usableBpm(bpm)) bpm = FALLBACK_BPM;
        FLX_TRACE("Refused the tempo " << newBpm << " BPM: keeping " << bpm << " BPM");
        newBpm = bpm;
    }
    bpm = newBpm;
    crochet = (60 / bpm) * 1000;
    stepCrochet = crochet * 0.25;
}

int Conductor::stepAt(double songPosition, bool atPositionCounts, double offsetMs) {
    BpmChangeEvent last;
    // The last match wins, which relies on the map being in time order.
    for (const BpmChangeEvent& e : bpmChangeMap)
        if (atPositionCounts ? songPosition >= e.songTime : songPosition > e.songTime) last = e;
    // With a change at step 16, 2400 ms and a stepCrochet of 100, position 2650 gives 16 +
    // floor(2.5) = 18. Rounding down keeps times before the reference negative: -50 ms is step -1,
    // not 0.
    const double steps = std::floor((songPosition - offsetMs - last.songTime) / stepCrochet);
    // Out-of-range counts wrap like a 32-bit integer.
    return last.stepTime + static_cast<int>(static_cast<std::int64_t>(steps));
}

void Conductor::mapBPMChanges(const flx::Dynamic& song) {
    bpmChangeMap.clear();
    double curBPM = song.get("bpm").asFloat();
    if (!usableBpm(curBPM)) curBPM = FALLBACK_BPM;
    int totalSteps = 0;
    double totalPos = 0;
    const flx::Dynamic notes = song.get("notes");
    const int count = notes.size();
    for (int i = 0; i < count; ++i) {
        const flx::Dynamic section = notes.at(i);
        const flx::Dynamic sectionBpm = section.get("bpm");
        // A change without a usable tempo would stop the clock; such a section
        // keeps the running tempo.
        if (section.get("changeBPM").asBool() && sectionBpm.isNumber() && sectionBpm.asFloat() > 0 &&
            sectionBpm.asFloat() != curBPM) {
            curBPM = sectionBpm.asFloat();
            bpmChangeMap.push_back({totalSteps, totalPos, curBPM});
        }
        const int deltaSteps = section.get("lengthInSteps").asInt();
        totalSteps += deltaSteps;
        // Runs after the tempo switch, so a section is timed at its own tempo: 16 steps at 100 BPM
        // add 2400 ms.
        totalPos += (60 / curBPM) * 1000 * 0.25 * deltaSteps;
    }
    std::ostringstream text;
    text << '[';
    for (std::size_t i = 0; i < bpmChangeMap.size(); ++i) {
        const auto& e = bpmChangeMap[i];
        if (i) text << ',';
        text << flx::Dynamic::record({{"stepTime", e.stepTime}, {"songTime", e.songTime}, {"bpm", e.bpm}});
    }
    text << ']';
    FLX_TRACE("new BPM map BUDDY " << text.str());
}

FLX_VALUE_TYPE(BpmChangeEvent) {
    field("stepTime", &BpmChangeEvent::stepTime);
    field("songTime", &BpmChangeEvent::songTime);
    field("bpm", &BpmChangeEvent::bpm);
}

FLX_STATICS(Conductor) {
    staticField("bpm", &Conductor::bpm);
    staticField("crochet", &Conductor::crochet);
    staticField("stepCrochet", &Conductor::stepCrochet);
    staticField("songPosition", &Conductor::songPosition);
    staticField("lastSongPos", &Conductor::lastSongPos);
    staticField("offset", &Conductor::offset);
    staticField("safeFrames", &Conductor::safeFrames);
    staticField("safeZoneOffset", &Conductor::safeZoneOffset);
    staticField("bpmChangeMap", &Conductor::bpmChangeMap);
    staticMethod("mapBPMChanges", &Conductor::mapBPMChanges);
    staticMethod("changeBPM", &Conductor::changeBPM);
}
