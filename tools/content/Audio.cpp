/*
 * Synthesises drums, instruments and a sung voice as mono sample buffers, mixes them into stereo
 * and encodes the result as Ogg Vorbis. The generators share one scheme: for each sample they
 * derive the time, advance an oscillator or draw noise, and shape the result with an envelope,
 * often after a filter. Sounds that take an Rng draw one value per sample, so the order of calls
 * affects what later ones produce. Mixing adds without limiting; encoding clamps the peaks.
 */
#include "Audio.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace content {

namespace {

constexpr double kTau = 6.283185307179586;

// A state-variable filter (Chamberlin), stable for the cut-offs used here.
struct Svf {
    double low = 0, band = 0;
    double process(double in, double cutoff, double q, double* bandOut = nullptr, double* highOut = nullptr) {
        // Capping the cut-off at a sixth of the sample rate keeps f at or below 2 * sin(pi / 6) =
        // 1. A smaller q means less damping and a sharper resonance.
        double f = 2 * std::sin(kTau / 2 * std::min(cutoff, kRate / 6.0) / kRate);
        double high = in - low - q * band;
        band += f * high;
        low += f * band;
        if (bandOut) *bandOut = band;
        if (highOut) *highOut = high;
        return low;
    }
};

// Expects phase in [0, 1). The correction smooths the jump within dt of the wrap: at phase 0 the
// raw value -1 becomes 0, and just below 1 the value also approaches 0, so both sides meet.
double polyBlepSaw(double phase, double dt) {
    double v = 2 * phase - 1;
    auto blep = [](double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0.0;
    };
    return v - blep(phase, dt);
}

// Negative lengths give no samples, and a fraction of a sample is dropped.
size_t frames(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

}  // namespace

// Each step of 12 doubles the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
double midiToHz(double n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

void Stereo::add(size_t at, const std::vector<float>& mono, double gain, double pan) {
    ensure(at + mono.size());
    // Equal-power panning for pan from -1 to 1. The factor 1.414 brings the centre back to about
    // gain on both sides; hard left gives 1.414 * gain there and silence on the right.
    double gl = gain * std::sqrt((1 - pan) / 2) * 1.414, gr = gain * std::sqrt((1 + pan) / 2) * 1.414;
    for (size_t i = 0; i < mono.size(); ++i) {
        l[at + i] += static_cast<float>(mono[i] * gl);
        r[at + i] += static_cast<float>(mono[i] * gr);
    }
}

void Stereo::addStereo(size_t at, const Stereo& s, double gain) {
    ensure(at + s.frames());
    for (size_t i = 0; i < s.frames(); ++i) {
        l[at + i] += static_cast<float>(s.l[i] * gain);
        r[at + i] += static_cast<float>(s.r[i] * gain);
    }
}

// Dividing by tanh(drive) maps an input of 1 back to 1 and means drive must not be zero. Louder
// input can still pass 1, up to about 1.31 for a drive of 1.
void Stereo::softClip(double drive) {
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = static_cast<float>(std::tanh(l[i] * drive) / std::tanh(drive));
        r[i] = static_cast<float>(std::tanh(r[i] * drive) / std::tanh(drive));
    }
}

void Stereo::fadeOut(double seconds) {
    size_t n = std::min(static_cast<size_t>(seconds * kRate), l.size());
    for (size_t i = 0; i < n; ++i) {
        // Counts back from the end, so the very last sample is multiplied by 0.
        double g = double(i) / n;
        size_t k = l.size() - 1 - i;
        l[k] = static_cast<float>(l[k] * g);
        r[k] = static_cast<float>(r[k] * g);
    }
}

std::vector<float> kick(double punch) {
    std::vector<float> o(frames(0.42));
    double ph = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate;
        // With punch 1 the pitch drops from 155 Hz towards 45. Phase is summed step by step
        // because the frequency changes; multiplying it by t would give the wrong pitch.
        double f = 45 + 110 * std::exp(-t * 30) * punch;
        ph += f / kRate;
        double env = std::exp(-t * 7.5);
        double click = std::exp(-t * 400) * 0.4;
        o[i] = static_cast<float>(std::sin(kTau * ph) * env + click);
    }
    return o;
}

std::vector<float> snare(Rng& rng, double toneHz) {
    std::vector<float> o(frames(0.25));
    Svf hp;
    double ph = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate;
        double high;
        hp.process(rng.bipolar(), 1800, 0.8, nullptr, &high);
        ph += toneHz / kRate;
        o[i] = static_cast<float>(high * std::exp(-t * 18) * 0.7 +
                                  std::sin(kTau * ph) * std::exp(-t * 30) * 0.5);
    }
    return o;
}

std::vector<float> hat(Rng& rng, bool open) {
    std::vector<float> o(frames(open ? 0.3 : 0.06));
    Svf f;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate, high;
        f.process(rng.bipolar(), 7000, 0.6, nullptr, &high);
        o[i] = static_cast<float>(high * std::exp(-t * (open ? 9 : 70)) * 0.5);
    }
    return o;
}

std::vector<float> clap(Rng& rng) {
    std::vector<float> o(frames(0.2));
    Svf f;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate, band;
        f.process(rng.bipolar(), 1200, 0.5, &band);
        // Three bursts start at 0, 11 and 22 ms, each decaying to about 4%, then a longer tail
        // takes over at 33 ms.
        double env = std::exp(-std::fmod(t, 0.011) * 300) * (t < 0.033 ? 1 : 0) +
                     (t >= 0.033 ? std::exp(-(t - 0.033) * 20) : 0);
        o[i] = static_cast<float>(band * env * 0.8);
    }
    return o;
}

std::vector<float> crash(Rng& rng) {
    std::vector<float> o(frames(1.6));
    Svf f;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate, high;
        f.process(rng.bipolar(), 5000, 0.7, nullptr, &high);
        o[i] = static_cast<float>(high * std::exp(-t * 2.5) * 0.35);
    }
    return o;
}

std::vector<float> bass(double hz, double dur, double brightness, bool square) {
    std::vector<float> o(frames(dur + 0.05));
    Svf a, b;
    double ph = 0, sub = 0, dt = hz / kRate;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate;
        ph += dt;
        if (ph >= 1) ph -= 1;
        sub += dt;
        double src = square ? (ph < 0.5 ? 0.7 : -0.7) : polyBlepSaw(ph, dt);
        double cut = (200 + 1400 * brightness * std::exp(-t * 9));
        // Two filters in series cut the highs more steeply than one; the sine added afterwards at
        // the same pitch keeps the fundamental strong as the cut-off falls.
        double v = b.process(a.process(src, cut, 0.7), cut * 1.5, 0.9);
        v += std::sin(kTau * sub) * 0.5;
        // The 50 ms beyond dur let the release fall to e^-4, about 2%, before the buffer ends.
        double env = std::min(1.0, t * 300) * (t < dur ? 1.0 : std::exp(-(t - dur) * 80));
        o[i] = static_cast<float>(v * env * 0.7);
    }
    return o;
}

std::vector<float> pad(const std::vector<double>& hz, double dur, double brightness) {
    std::vector<float> o(frames(dur + 0.4));
    for (size_t n = 0; n < hz.size(); ++n) {
        Svf f;
        double ph[3] = {0.0, 0.33, 0.66};
        // Three saws 0.4% apart beat slowly against each other: 440 Hz is joined by 438.24 and
        // 441.76. Notes are summed without scaling, so larger chords can get louder.
        double det[3] = {0.996, 1.0, 1.004};
        for (size_t i = 0; i < o.size(); ++i) {
            double t = double(i) / kRate, s = 0;
            for (int k = 0; k < 3; ++k) {
                double dt = hz[n] * det[k] / kRate;
                ph[k] += dt;
                if (ph[k] >= 1) ph[k] -= 1;
                s += polyBlepSaw(ph[k], dt);
            }
            double v = f.process(s / 3, 600 + 900 * brightness, 1.0);
            double env = std::min(1.0, t / 0.15) * (t < dur ? 1.0 : std::exp(-(t - dur) * 10));
            o[i] += static_cast<float>(v * env * 0.25);
        }
    }
    return o;
}

std::vector<float> voice(double hz, double prevHz, double dur, double f1, double f2, bool chip) {
    std::vector<float> o(frames(dur + 0.12));
    Svf r1, r2, lp;
    double ph = 0, ph2 = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate;
        double glide = prevHz > 0 ? std::exp(-t * 40) : 0;
        // Glides from prevHz to hz evenly in musical pitch. From 220 to 440 it starts at 220 and
        // reaches about 341 Hz after 25 ms. A prevHz of zero or less means no glide.
        double f = hz * std::pow(prevHz > 0 ? prevHz / hz : 1.0, glide);
        // Vibrato waits 0.18 s, then grows over 0.25 s to 0.6% of the pitch, so short notes stay
        // steady.
        double vib = t > 0.18 ? std::sin(kTau * 5.5 * t) * 0.006 * std::min(1.0, (t - 0.18) * 4) : 0;
        f *= 1 + vib;
        double dt = f / kRate;
        ph += dt;
        if (ph >= 1) ph -= 1;
        ph2 += dt * 0.5;
        if (ph2 >= 1) ph2 -= 1;
        double env = std::min(1.0, t / 0.015) *
                     (t < dur ? 1.0 - 0.15 * std::min(1.0, t / 0.6) : std::exp(-(t - dur) * 45) * 0.85);
        double v;
        if (chip) {
            // The quarter-width pulse averages zero, 0.25 * 0.6 - 0.75 * 0.2, and ph2 adds a quiet
            // square an octave below.
            v = (ph < 0.25 ? 0.6 : -0.2) + (ph2 < 0.5 ? 0.1 : -0.1);
            v = lp.process(v, 5000, 1.0);
        } else {
            double src = polyBlepSaw(ph, dt) * 0.8 + (ph < 0.5 ? 0.2 : -0.2);
            double b1, b2;
            // Two band-passes run side by side on the same source, tuned to f1 and f2, to form the
            // vowel.
            r1.process(src, f1, 0.25, &b1);
            r2.process(src, f2, 0.3, &b2);
            v = b1 * 0.9 + b2 * 0.55 + src * 0.08;
        }
        o[i] = static_cast<float>(v * env * 0.55);
    }
    // A consonant at the start of each syllable: a short burst of bright noise.
    std::uint32_t seed = static_cast<std::uint32_t>(hz * 1000) | 1u;
    double prev = 0;
    for (size_t i = 0; i < o.size() && i < static_cast<size_t>(0.018 * kRate); ++i) {
        seed = seed * 1664525u + 1013904223u;
        double n = (seed >> 8) / double(1u << 24) * 2 - 1;
        double hp = n - prev;
        prev = n;
        double t = double(i) / kRate;
        o[i] += static_cast<float>(hp * 0.22 * std::exp(-t * 160) * (chip ? 0.3 : 1.0));
    }
    return o;
}

std::vector<float> pluck(double hz, double dur, double brightness) {
    std::vector<float> o(frames(dur + 0.2));
    Svf f;
    double ph = 0, dt = hz / kRate;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate;
        ph += dt;
        if (ph >= 1) ph -= 1;
        // The cut-off closes from 400 + 3000 * brightness towards 400, so the tone starts bright
        // and darkens.
        double v = f.process(polyBlepSaw(ph, dt), 400 + 3000 * brightness * std::exp(-t * 12), 0.8);
        o[i] = static_cast<float>(v * std::exp(-t * 6) * (t < dur ? 1 : std::exp(-(t - dur) * 30)) * 0.5);
    }
    return o;
}

std::vector<float> noiseSweep(Rng& rng, double dur, double f0, double f1) {
    std::vector<float> o(frames(dur));
    Svf f;
    for (size_t i = 0; i < o.size(); ++i) {
        // u runs from 0 towards 1, moving the cut-off linearly from f0 to f1 while a half sine
        // raises the level from silence and returns it there.
        double t = double(i) / kRate, u = t / dur, band;
        f.process(rng.bipolar(), f0 + (f1 - f0) * u, 0.4, &band);
        o[i] = static_cast<float>(band * std::sin(kTau / 2 * u) * 0.6);
    }
    return o;
}

std::vector<float> tone(double hz0, double hz1, double dur, double shape, double decay) {
    std::vector<float> o(frames(dur));
    double ph = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        double t = double(i) / kRate, u = t / dur;
        ph += (hz0 + (hz1 - hz0) * u) / kRate;
        double s = std::sin(kTau * ph), sq = s >= 0 ? 1.0 : -1.0;
        // Ramps of 2 ms at the start and 5 ms at the end prevent clicks, whatever the decay.
        double env = std::min(1.0, t * 500) * std::exp(-t * decay) * std::min(1.0, (dur - t) * 200);
        o[i] = static_cast<float>((s * (1 - shape) + sq * shape * 0.6) * env * 0.6);
    }
    return o;
}

std::vector<std::uint8_t> encodeOgg(const Stereo& s, double quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Libvorbis takes quality from -0.1 to 1.0; on a refusal vi is cleared before the throw, since
    // the clean-up at the end is not reached.
    if (vorbis_encode_init_vbr(&vi, 2, kRate, static_cast<float>(quality)) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "quorvel content");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::vector<std::uint8_t> out;
    auto put = [&](const ogg_page& pg) {
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };
    {
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        // Flushing ends the page after the headers, as Ogg Vorbis requires audio data to begin on
        // a new page.
        ogg_page pg;
        while (ogg_stream_flush(&os, &pg)) put(pg);
    }
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, s.frames() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended; it then releases
            // its last blocks, with the final packet marked as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = std::clamp(s.l[pos + i], -1.f, 1.f);
                buf[1][i] = std::clamp(s.r[pos + i], -1.f, 1.f);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page pg;
                while (!eos && ogg_stream_pageout(&os, &pg)) {
                    put(pg);
                    if (ogg_page_eos(&pg)) eos = true;
                }
            }
        }
        if (n == 0) {
            // Pushes out a partly filled page that pageout holds back, then ends the loop even if
            // no page was left.
            ogg_page pg;
            while (ogg_stream_flush(&os, &pg)) put(pg), eos = true;
            eos = true;
        }
    }
    // Cleared in reverse order of set-up, because the block and dsp state refer to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace content
