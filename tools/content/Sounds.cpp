// Short sounds: countdown voices, misses, menu clicks, losses and stage noises.
#include <cmath>

#include "Audio.hpp"
#include "Jobs.hpp"

namespace content {

namespace {

// Synthesises the game's short sound effects from tones, noise and a voice, and registers them as
// four jobs. Small builders turn generated samples into a Stereo buffer, either layered, staggered
// or end to end. The job functions then pass that buffer to write, which sets the level, clips,
// pads, encodes and hands the result to the job context under a library and name. The jobs share
// no state, since those that need noise seed their own generator, so they can run in any order.
Stereo mono(const std::vector<float>& s, double gain = 1.0) {
    Stereo o;
    o.add(0, s, gain);
    return o;
}

// A sung syllable: the lead voice on a short pitch figure.
Stereo syllable(const std::vector<double>& notes, double each, double f1, double f2, bool chip) {
    // Note i starts at i * each seconds but lasts 95 percent of that slot, which leaves a short
    // gap between notes. With each = 0.16 the second note starts at 0.16 s and the first ends at
    // 0.152 s. The pitch before is passed along to voice, with 0 for the first note.
    Stereo o;
    double prev = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        double hz = midiToHz(notes[i]);
        o.add(static_cast<size_t>(i * each * kRate), voice(hz, prev, each * 0.95, f1, f2, chip), 0.9);
        prev = hz;
    }
    return o;
}

// Notes enter 0.03 s apart, so a four-note chord is strummed over 0.09 s, and neighbouring notes
// get opposite signs in the last argument.
Stereo chord(const std::vector<int>& notes, double dur, double gain, bool chip) {
    Stereo o;
    for (size_t i = 0; i < notes.size(); ++i) {
        auto s = chip ? tone(midiToHz(notes[i]), midiToHz(notes[i]), dur, 1.0, 3)
                      : pluck(midiToHz(notes[i]), dur, 0.9);
        o.add(static_cast<size_t>(i * 0.03 * kRate), s, gain, (i % 2 ? 0.3 : -0.3));
    }
    return o;
}

// Each part starts at the summed frame count of the parts before it, so nothing overlaps.
Stereo seq(std::initializer_list<Stereo> parts) {
    Stereo o;
    size_t at = 0;
    for (const Stereo& p : parts) {
        o.addStereo(at, p, 1.0);
        at += p.frames();
    }
    return o;
}

// Takes the buffer by value, so the scaling and padding leave the caller's sound untouched.
void write(JobContext& ctx, const std::string& lib, const std::string& name, Stereo s, double gain = 0.9) {
    for (auto& v : s.l) v = static_cast<float>(v * gain);
    for (auto& v : s.r) v = static_cast<float>(v * gain);
    // Clipping comes after the gain, so sounds written with a gain above 1, such as the thunder at
    // 1.4, are limited here.
    s.softClip(1.1);
    // Asks for a twentieth of a second beyond the sound's own length.
    s.ensure(s.frames() + kRate / 20);
    // An FNV-1a hash of the name gives encodeOgg a number that is the same on every run but
    // changes if the sound is renamed. The mask below keeps it non-negative as an int.
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    ctx.write(lib, "sounds/" + name + ".ogg", encodeOgg(s, 0.3, static_cast<int>(h & 0x7fffffff)), "SOUND");
}

void countdown(JobContext& ctx) {
    // Both passes sing the same pitches; chip switches the voice and adds the name suffix.
    for (int chip = 0; chip < 2; ++chip) {
        std::string sfx = chip ? "-pixel" : "";
        write(ctx, "shared", "intro3" + sfx, syllable({67, 64}, 0.16, 600, 1100, chip));
        write(ctx, "shared", "intro2" + sfx, syllable({69, 65}, 0.16, 600, 1100, chip));
        write(ctx, "shared", "intro1" + sfx, syllable({71, 67}, 0.16, 600, 1100, chip));
        write(ctx, "shared", "introGo" + sfx, syllable({72, 79}, 0.2, 750, 1300, chip));
    }
}

void gameplay(JobContext& ctx) {
    // The fixed seed makes the noise repeatable. The generator is handed from sound to sound, so
    // adding or reordering noise calls can alter the ones after them.
    Rng rng(99);
    // Higher numbers are lower in pitch: the first falls from 200 to 82 Hz, the third from 160 to
    // 66 Hz.
    for (int i = 1; i <= 3; ++i)
        write(ctx, "shared", "missnote" + std::to_string(i),
              mono(tone(220.0 - i * 20, 90.0 - i * 8, 0.22, 0.7, 9)), 0.8);
    write(ctx, "shared", "zrk_loss_sfx", seq({mono(tone(330, 110, 0.5, 0.6, 3)), mono(kick(1.2))}));
    write(ctx, "shared", "vesk_loss_sfx", seq({mono(tone(440, 140, 0.6, 0.3, 2)), mono(snare(rng))}));
    write(ctx, "shared", "drisk_loss_sfx",
          seq({mono(noiseSweep(rng, 0.5, 3000, 200)), mono(tone(180, 60, 0.5, 0.8, 3))}));
    write(ctx, "shared", "boxing_bell", mono(tone(1250, 1240, 1.2, 0.15, 3.5)));
    write(ctx, "shared", "Lights_Shut_off",
          seq({mono(tone(90, 60, 0.08, 1.0, 10)), mono(noiseSweep(rng, 0.3, 1200, 300))}));
    write(ctx, "shared", "thunder_1", mono(noiseSweep(rng, 2.0, 400, 60)), 1.4);
    write(ctx, "shared", "thunder_2", mono(noiseSweep(rng, 2.4, 300, 50)), 1.4);
    write(ctx, "shared", "carPass0", mono(noiseSweep(rng, 1.4, 300, 1800)));
    write(ctx, "shared", "carPass1", mono(noiseSweep(rng, 1.1, 400, 2200)));
    write(ctx, "shared", "dancerdeath", mono(tone(600, 100, 0.4, 0.5, 6)));
}

void menu(JobContext& ctx) {
    write(ctx, "default", "scrollMenu", mono(tone(880, 990, 0.06, 0.4, 30)), 0.7);
    write(ctx, "default", "confirmMenu", chord({72, 76, 79, 84}, 0.8, 0.5, false));
    write(ctx, "default", "cancelMenu", mono(tone(440, 300, 0.15, 0.4, 12)), 0.7);
    write(ctx, "default", "dialogue", mono(tone(700, 720, 0.05, 0.6, 40)), 0.5);
    write(ctx, "default", "dialogueClose", mono(tone(600, 300, 0.12, 0.5, 15)), 0.6);
    write(ctx, "default", "Incorrect",
          seq({mono(tone(300, 280, 0.12, 0.8, 8)), mono(tone(220, 200, 0.2, 0.8, 6))}), 0.6);
    write(ctx, "default", "pixelText", mono(tone(900, 900, 0.04, 1.0, 50)), 0.5);
    write(ctx, "default", "ChartingTick", mono(tone(1800, 1800, 0.03, 0.2, 90)), 0.6);
    write(ctx, "default", "Metronome_Tick", mono(tone(1400, 1400, 0.04, 0.1, 80)), 0.6);
    for (int i = 1; i <= 4; ++i) {
        static const double notes[4] = {64, 62, 67, 69};  // the spectator's voice, one pitch per lane
        write(ctx, "default", "GF_" + std::to_string(i), syllable({notes[i - 1]}, 0.18, 650, 1200, false));
    }
}

// The dialogue boxes' clicks and stings, and the title screen's secret.
void dialogueSounds(JobContext& ctx) {
    Rng rng(17);
    write(ctx, "default", "clickText", mono(tone(1200, 900, 0.05, 0.5, 60)), 0.6);
    write(ctx, "default", "ANGRY_TEXT_BOX", seq({mono(kick(1.4)), mono(tone(160, 90, 0.35, 0.9, 6))}), 0.8);
    {
        Stereo s = seq({mono(tone(520, 480, 0.8, 0.6, 1.5)), mono(noiseSweep(rng, 1.6, 2400, 120))});
        // Lies under the whole sequence: the two parts above last 0.8 and 1.6 s, which matches
        // this tone's 2.4 s.
        s.addStereo(0, mono(tone(130, 60, 2.4, 0.3, 0.8)), 0.8);
        write(ctx, "default", "Plenko_Dies", s, 0.8);
    }
    // Separate syllables rather than one four-note figure, so that the last can be longer and no
    // note is given a previous pitch.
    write(ctx, "default", "secretSound",
          seq({syllable({72}, 0.1, 700, 1300, true), syllable({76}, 0.1, 700, 1300, true),
               syllable({79}, 0.1, 700, 1300, true), syllable({84}, 0.3, 750, 1400, true)}));
}

}  // namespace

// Nothing is synthesised here; the functions run later, when their job does. The last value is the
// job's weight.
void addSoundJobs(std::vector<Job>& jobs) {
    jobs.push_back({"sounds-countdown", {}, countdown, 2});
    jobs.push_back({"sounds-gameplay", {}, gameplay, 2});
    jobs.push_back({"sounds-menu", {}, menu, 1});
    jobs.push_back({"sounds-dialogue", {}, dialogueSounds, 1});
}

}  // namespace content
