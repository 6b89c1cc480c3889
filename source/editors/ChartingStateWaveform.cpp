// The waveform behind the grid: the lowest and highest sample of each slice
// of the shown section, one pixel row a slice, from the decoded tracks.
#include <cmath>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/Conductor.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"

using flx::Dynamic;

// Fills slot 0 with the instrumental and slot 1 with the vocals, the order updateWaveform relies
// on. A mod's file is taken before the library's.
void ChartingState::loadAudioBuffer() {
    const char* const tracks[2] = {"Inst", "Voices"};
    for (int k = 0; k < 2; ++k) {
        // Cleared first, so a track that fails to load leaves null and not the previous song's
        // samples.
        audioBuffers[std::size_t(k)] = nullptr;
        const std::string file = currentSongName + "/" + tracks[k] + ".ogg";
        if (!flx::AssetPath::isSafe(file)) {
            FLX_TRACE("No waveform for \"" << currentSongName << "\": not a song path");
            continue;
        }
        const std::string modFile = flx::AssetPath::join("mods/songs", file);
        if (flx::FileSystem::isFile(modFile)) {
            audioBuffers[std::size_t(k)] = flx::AudioBuffer::fromFile(modFile);
        } else {
            // Stays null when Paths throws, which makes the string test below fail and leaves the
            // slot empty.
            Dynamic src;
            try {
                src = k == 0 ? Paths::inst(currentSongName) : Paths::voices(currentSongName);
            } catch (const flx::UnsafePathError&) {
            }
            // A library id ("songs:assets/songs/...") read as the file it names.
            if (src.isString() && flx::Assets::exists(src.str()) && src.str().size() > 6)
                audioBuffers[std::size_t(k)] = flx::AudioBuffer::fromFile("./" + src.str().substr(6));
        }
        if (!audioBuffers[std::size_t(k)])
            FLX_TRACE("No waveform data for " << file << ": the track is missing or not Ogg Vorbis");
    }
}

void ChartingState::updateWaveform() {
    if (!waveformSprite || !gridBG) return;
    // The transparent redraw comes before the checkbox test, so switching the waveform off also
    // erases it.
    waveformSprite->makeGraphic(GRID_SIZE * 8, int(gridBG->height), 0x00FFFFFF, true);
    if (!waveformEnabled || !waveformEnabled->checked()) return;

    const bool inst = waveformUseInstrumental && waveformUseInstrumental->checked();
    const flx::AudioBuffer* buffer = audioBuffers[inst ? 0 : 1].get();
    if (!buffer) {
        FLX_TRACE("No waveform: the " << (inst ? "instrumental" : "vocals") << " track has no sample data");
        return;
    }
    flx::BitmapData* pixels = waveformSprite->pixels();
    if (!pixels) return;

    const double sampleMult = buffer->sampleRate / 44100.0;
    // Counts four-byte groups from the start of the track, not bytes: a section starting at 2000
    // ms in a 44100 Hz track begins near 88175.
    std::int64_t index = std::int64_t(sectionStartTime() * 44.0875 * sampleMult);
    int steps = section(curSection).get("lengthInSteps").asInt();
    if (steps < 1) steps = 16;
    // Zoom levels 0 to 4 give 0.5, 1, 2, 4 and 8; a larger z means fewer samples per row and a
    // taller picture.
    const double z = zoomMult <= 0 ? 0.5 : double(1 << (zoomMult - 1));
    // With 16 steps of 125 ms at 44100 Hz and z of 1 this is 137. The minimum of 1 keeps the
    // remainder below from dividing by zero.
    const std::int64_t samplesPerRow =
        std::max<std::int64_t>(1, std::int64_t(((steps * Conductor::stepCrochet * 1.1 * sampleMult) / 16) / z));

    const std::vector<std::uint8_t>& bytes = buffer->data;
    const std::int64_t n = std::int64_t(bytes.size());
    auto byteAt = [&](std::int64_t at) -> double { return at < n ? bytes[std::size_t(at)] : 0; };
    double min = 0, max = 0;
    int row = 0;
    // Every fourth byte starts a value, whatever the channel count.
    while (index < n - 1) {
        // Two bytes, low one first, make a signed value: 65535 becomes 0 and 32768 becomes -32767.
        // Dividing by 65535 keeps s within half a unit of zero, so a peak reaches at most four
        // cells from the centre.
        double v = byteAt(index * 4) + byteAt(index * 4 + 1) * 256;
        if (v > 32767.5) v -= 65535;
        const double s = v / 65535;
        if (s > 0 && s > max) max = s;
        if (s < 0 && s < min) min = s;
        // Rows close on multiples of samplesPerRow, so the first may cover fewer samples than the
        // rest.
        if (index % samplesPerRow == 0) {
            const double left = std::abs(min * GRID_SIZE * 8);
            const double right = max * GRID_SIZE * 8;
            pixels->fillRect(flx::FlxRect(int(GRID_SIZE * 4 - left), row, left + right, 1), 0xFF0000FF);
            ++row;
            min = 0;
            max = 0;
            if (row > gridBG->height) break;
        }
        ++index;
    }
}
