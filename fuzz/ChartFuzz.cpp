// Chart text to what the play state builds from it: the reader, the tempo map
// and the song clock's step count over the whole song.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "chart/Song.hpp"
#include "core/Conductor.hpp"
#include "core/Trace.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (flx::setTraceSink([](const std::string&) {}), true);
    (void)quiet;
    ChartSong song;
    try {
        song = Song::parseJSONshit(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const std::exception&) {
        return 0;
    }
    Conductor::changeBPM(song.get("bpm").asFloat());
    Conductor::mapBPMChanges(song);
    for (const BpmChangeEvent& e : Conductor::bpmChangeMap) {
        if (!(e.bpm > 0)) std::abort();  // a tempo the clock cannot run at
        Conductor::stepAt(e.songTime, true, 0);
    }
    if (!(Conductor::stepCrochet > 0) || !std::isfinite(Conductor::stepCrochet)) std::abort();
    return 0;
}
