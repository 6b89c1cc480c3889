// The Ogg Vorbis decoder on any bytes, then the conversion the mixer plays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Trace.hpp"
#include "sound/OggDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (flx::setTraceSink([](const std::string&) {}), true);
    (void)quiet;
    auto pcm = flx::OggDecoder::decode(data, size, "fuzz.ogg");
    if (!pcm) return 0;
    if (pcm->channels <= 0 || pcm->sampleRate <= 0) std::abort();
    flx::OggDecoder::toStereo(*pcm, 44100);
    return 0;
}
