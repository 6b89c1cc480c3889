// Long sounds played from their compressed bytes: every sample the same as the
// decoded sound, wherever it is seeked or looped, and never out of step when the
// decoder falls behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SoundFixture.hpp"
#include "sound/FlxSound.hpp"
#include "sound/Mixer.hpp"
#include "sound/SoundData.hpp"
#include "sound/SoundStream.hpp"

using namespace flx;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Mixes by hand in device-sized pieces, letting the decoder catch up before each, as
// a decoder that keeps up with a device would.
void pull(Mixer& m, std::int64_t frames, std::vector<float>& out) {
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, 1500));
        m.streams().waitIdle();
        const std::size_t at = out.size();
        out.resize(at + std::size_t(n) * 2);
        m.pull(n, out.data() + at);
        frames -= n;
    }
}

// The first sample where two mixes differ (-1: none).
std::int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return std::int64_t(std::min(a.size(), b.size()));
    auto d = std::mismatch(a.begin(), a.end(), b.begin());
    return d.first == a.end() ? -1 : std::int64_t(d.first - a.begin());
}

struct Playback {
    const char* name;
    int rate, channels;
    std::int64_t fileFrames;  // at the file's rate
    bool looped;
    std::int64_t start, first;  // start frame, frames mixed from there
    std::int64_t seekTo, then;  // then a seek (-1: none) and frames mixed after it
};

void PrintTo(const Playback& p, std::ostream* os) {
    *os << p.name;
}

class StreamedPlayback : public ::testing::TestWithParam<Playback> {};

// Played through the mixer, seeked and looped the same way, a streamed sound and
// the decoded one give the same mix to the sample, and the same positions.
TEST_P(StreamedPlayback, MixesTheSamplesOfTheDecodedSound) {
    const Playback& p = GetParam();
    const std::string path =
        soundtest::makeOgg(std::string("stream-") + p.name, p.rate, p.channels, p.fileFrames, 440, 660);
    ASSERT_FALSE(path.empty());
    Ref<SoundData> decoded = SoundData::fromFile(path, SoundData::Storage::Decoded);
    Ref<SoundData> streamed = SoundData::fromFile(path, SoundData::Storage::Streamed);
    ASSERT_TRUE(decoded && streamed);
    ASSERT_FALSE(decoded->streamed());
    ASSERT_TRUE(streamed->streamed());
    EXPECT_EQ(streamed->frames(), decoded->frames()) << "the length comes from the file, exactly";

    std::vector<float> mixes[2];
    std::vector<std::int64_t> positions[2];
    for (int k = 0; k < 2; ++k) {
        Ref<Mixer> m = make<Mixer>();
        Mixer::VoiceId v = m->start(k ? streamed : decoded, p.start, 0.9f, 0.25f, p.looped);
        pull(*m, p.first, mixes[k]);
        positions[k].push_back(m->position(v));
        if (p.seekTo >= 0) {
            m->seek(v, p.seekTo);
            pull(*m, p.then, mixes[k]);
            positions[k].push_back(m->position(v));
        }
        positions[k].push_back(m->ended(v));
    }
    EXPECT_EQ(firstDifference(mixes[1], mixes[0]), -1);
    EXPECT_EQ(positions[1], positions[0]);
    // Not trivially equal: the sound was heard.
    EXPECT_NE(std::count(mixes[0].begin(), mixes[0].end(), 0.0f), std::ptrdiff_t(mixes[0].size()));
}

INSTANTIATE_TEST_SUITE_P(Sound, StreamedPlayback,
                         ::testing::Values(
                             // name, rate, channels, file frames, looped, start, first, seek, then
                             Playback{"whole", 44100, 2, 66150, false, 0, 70000, -1, 0},
                             Playback{"seekAhead", 44100, 2, 66150, false, 1234, 20000, 50000, 30000},
                             Playback{"seekBackResampled", 48000, 2, 72000, false, 30000, 10000, 100, 20000},
                             Playback{"loopMono22k", 22050, 1, 33075, true, 60000, 100000, 65000, 10000},
                             Playback{"loopWhileSeekedPastTheEnd", 44100, 1, 50000, true, 0, 7000, 49990,
                                      60000}),
                         [](const auto& info) { return std::string(info.param.name); });

class StreamTest : public soundtest::SoundFixture {};

// Four voices in one batch: two streams of a file and two decoded copies of its
// negation. They cancel on every sample only while both streams stay on the very
// sample of the decoded ones, across odd buffer sizes, seeks and pauses.
TEST_F(StreamTest, StreamedTracksStartedTogetherStaySampleLocked) {
    const std::string path = soundtest::makeOgg("stream-lock", 44100, 2, 44100 * 3, 440, 660);
    Ref<SoundData> streamed = SoundData::fromFile(path, SoundData::Storage::Streamed);
    ASSERT_TRUE(streamed && streamed->streamed());
    std::vector<std::int16_t> negated = streamed->decodeAll();
    for (auto& s : negated) s = std::int16_t(-std::max<int>(s, -32767));
    Ref<SoundData> negation = SoundData::fromStereoPcm(std::move(negated));

    Ref<Mixer> m = make<Mixer>();
    const Mixer::VoiceId voices[] = {m->start(streamed, 0, 1, 0, true), m->start(negation, 0, 1, 0, true),
                                     m->start(streamed, 0, 1, 0, true), m->start(negation, 0, 1, 0, true)};
    const int sizes[] = {1, 511, 1024, 4093, 733, 2048, 17, 3001};
    int loud = 0;
    std::vector<float> out(4093 * 2);
    for (int chunk = 1; chunk <= 400; ++chunk) {
        const int n = sizes[chunk % 8];
        m->streams().waitIdle();
        m->pull(n, out.data());
        loud += int(std::count_if(out.begin(), out.begin() + n * 2, [](float s) { return s != 0.0f; }));
        const std::int64_t pos = m->position(voices[0]);
        for (Mixer::VoiceId v : voices) ASSERT_EQ(m->position(v), pos) << "chunk " << chunk;
        if (chunk % 60 == 0)  // all back a second, as a resync does
            for (Mixer::VoiceId v : voices) m->seek(v, std::max<std::int64_t>(0, pos - 44100));
        if (chunk % 77 == 0) {
            for (Mixer::VoiceId v : voices) m->setPaused(v, true);
            m->pull(999);
            for (Mixer::VoiceId v : voices) m->setPaused(v, false);
        }
    }
    EXPECT_EQ(loud, 0);
}

// With the decoder held back the voice plays silence but keeps time; once the decoder
// runs again it picks the sound up where the voice has got to, at the start of a sound
// and in the middle of one whose buffer ran dry.
TEST_F(StreamTest, AVoiceWhoseDataIsLateStillMovesOn) {
    const std::string path = soundtest::makeOgg("stream-late", 44100, 2, 44100 * 3, 440, 660);
    Ref<SoundData> streamed = SoundData::fromFile(path, SoundData::Storage::Streamed);
    ASSERT_TRUE(streamed);
    const std::vector<std::int16_t> all = streamed->decodeAll();
    auto heard = [&](std::int64_t from, const std::vector<float>& mix, std::int64_t at) {
        // The left sample of frame `at` of the mix is that of frame `from` of the sound.
        return mix[std::size_t(at * 2)] == float(all[std::size_t(from * 2)]) / 32768.0f;
    };
    Ref<Mixer> m = make<Mixer>();
    m->streams().hold(true);
    Mixer::VoiceId v = m->start(streamed, 0, 1, 0, false);
    std::vector<float> out(5000 * 2);
    m->pull(5000, out.data());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), std::ptrdiff_t(out.size()));
    EXPECT_EQ(m->position(v), 5000);

    m->streams().hold(false);
    std::vector<float> mix;
    pull(*m, 3000, mix);
    for (std::int64_t f = 0; f < 3000; f += 97) ASSERT_TRUE(heard(5000 + f, mix, f)) << f;

    // Dry: what was decoded ahead plays, then silence, and the time goes on.
    m->streams().hold(true);
    mix.assign(60000 * 2, 1.0f);
    m->pull(60000, mix.data());
    EXPECT_EQ(m->position(v), 68000);
    EXPECT_TRUE(heard(8000, mix, 0));
    EXPECT_EQ(mix[mix.size() - 2], 0.0f);
    m->streams().hold(false);
    mix.clear();
    pull(*m, 3000, mix);
    for (std::int64_t f = 0; f < 3000; f += 97) ASSERT_TRUE(heard(68000 + f, mix, f)) << f;
    EXPECT_FALSE(traced("Ogg"));
}

// A file whose audio is damaged still plays to its end in time, as silence where it
// does not decode, and says what was wrong once; one cut short (or damaged to its
// end) is as long as what it holds; one whose headers are gone gives no sound at all.
TEST_F(StreamTest, BrokenFilesStreamToATracedError) {
    const std::vector<std::uint8_t> good =
        bytesOf(soundtest::makeOgg("stream-broken20", 44100, 2, 44100 * 20, 440, 660));
    ASSERT_GT(good.size(), 10000u);
    struct Damage {
        const char* what;
        std::size_t from, to;  // bytes overwritten with noise
        std::size_t keep;      // bytes kept from the start
        bool reported;         // else the file reads as a shorter one
    };
    const std::size_t n = good.size();
    for (const Damage& d :
         {Damage{"noise in the middle", n * 2 / 5, n * 3 / 5, n, true},
          Damage{"noise to the end", n / 2, n, n, false}, Damage{"cut short", 0, 0, n * 11 / 20, false}}) {
        SCOPED_TRACE(d.what);
        soundtest::traces().clear();
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(d.keep));
        std::uint32_t x = 12345;
        for (std::size_t i = d.from; i < d.to; ++i)
            bytes[i] = std::uint8_t((x = x * 1664525u + 1013904223u) >> 24);
        Ref<SoundData> s = SoundData::fromOggBytes(bytes.data(), bytes.size(), "mods/songs/x/Inst.ogg",
                                                   SoundData::Storage::Streamed);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->streamed());
        if (!d.reported) {
            Ref<SoundData> decoded =
                SoundData::fromOggBytes(bytes.data(), bytes.size(), "x", SoundData::Storage::Decoded);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(s->frames(), decoded->frames());
            EXPECT_GT(s->frames(), 44100 * 5);
        }
        Ref<FlxSound> sound = make<FlxSound>();
        bool completed = false;
        sound->loadEmbedded(s, false, false, [&] { completed = true; });
        sound->play();
        std::vector<float> mix;
        for (std::int64_t played = 0; played < s->frames() + 4000 && !completed; played += 1500) {
            pull(snd->mixer(), 1500, mix);
            snd->update(0);
        }
        EXPECT_TRUE(completed);
        EXPECT_NEAR(double(mix.size() / 2), double(s->frames()), 1500);
        EXPECT_EQ(traced("mods/songs/x/Inst.ogg"), d.reported);
        std::ptrdiff_t reports = std::count_if(
            soundtest::traces().begin(), soundtest::traces().end(),
            [](const std::string& l) { return l.find("mods/songs/x/Inst.ogg") != std::string::npos; });
        EXPECT_LE(reports, 1);
    }
    std::vector<std::uint8_t> headless(good.begin() + 200, good.end());
    EXPECT_FALSE(
        SoundData::fromOggBytes(headless.data(), headless.size(), "x", SoundData::Storage::Streamed));
}

// Left to itself a sound is streamed once it would decode to more than a megabyte.
// Loaded from a file it holds none of it: each voice reads the file as it plays, the
// one that was opened, so another put in its place meanwhile (written aside and
// renamed over it, as an editor saves) does not change what it plays. Handed over as
// bytes it keeps them. Its samples are there for whoever asks.
TEST_F(StreamTest, LongSoundsStreamFromTheirFile) {
    const std::string longFile = soundtest::makeOgg("stream-long", 44100, 2, 44100 * 7);
    const std::string shortFile = soundtest::makeOgg("stereo44k", 44100, 2, 44100);
    Ref<SoundData> longSound = SoundData::fromFile(longFile);
    Ref<SoundData> shortSound = SoundData::fromFile(shortFile);
    ASSERT_TRUE(longSound && shortSound);
    EXPECT_TRUE(longSound->streamed());
    EXPECT_FALSE(longSound->samples());
    EXPECT_EQ(longSound->frames(), 44100 * 7);
    EXPECT_EQ(longSound->memoryBytes(), 0u);
    EXPECT_FALSE(shortSound->streamed());
    EXPECT_EQ(shortSound->memoryBytes(), std::size_t(44100 * 4));
    const std::vector<std::uint8_t> bytes = bytesOf(longFile);
    Ref<SoundData> fromBytes = SoundData::fromOggBytes(bytes.data(), bytes.size(), "stream-long");
    ASSERT_TRUE(fromBytes && fromBytes->streamed());
    EXPECT_EQ(fromBytes->memoryBytes(), bytes.size());

    Ref<SoundData> decoded = SoundData::fromFile(longFile, SoundData::Storage::Decoded);
    ASSERT_TRUE(decoded);
    const std::vector<std::int16_t> whole = longSound->decodeAll();
    ASSERT_EQ(whole.size(), std::size_t(decoded->frames() * 2));
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), decoded->samples()));

    const std::string path = longFile + ".replaced.ogg";
    std::filesystem::copy_file(longFile, path, std::filesystem::copy_options::overwrite_existing);
    Ref<SoundData> held = SoundData::fromFile(path);
    ASSERT_TRUE(held && held->streamed());
    const std::string other = soundtest::makeOgg("stream-other", 44100, 2, 44100 * 3, 880, 990);
    std::filesystem::copy_file(other, path + ".new", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(path + ".new", path);
    std::vector<float> mixes[2];
    for (int k = 0; k < 2; ++k) {
        Ref<Mixer> m = make<Mixer>();
        m->start(k ? held : decoded, 0, 0.9f, 0.25f, false);
        pull(*m, 44100 * 5, mixes[k]);
    }
    EXPECT_EQ(firstDifference(mixes[1], mixes[0]), -1);
    const std::vector<std::int16_t> heldWhole = held->decodeAll();
    EXPECT_TRUE(std::equal(heldWhole.begin(), heldWhole.end(), decoded->samples()));
    std::filesystem::remove(path);
}

// A file cut short on disk while its sound plays (a tool rewriting it in place):
// the sound still plays to its end in time, silent past what is left.
TEST_F(StreamTest, AFileCutShortWhilePlayingEndsInTime) {
    const std::string source = soundtest::makeOgg("stream-cut", 44100, 2, 44100 * 8, 440, 660);
    const std::string path = source + ".cut.ogg";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    Ref<SoundData> s = SoundData::fromFile(path, SoundData::Storage::Streamed);
    ASSERT_TRUE(s && s->streamed());
    Ref<FlxSound> sound = make<FlxSound>();
    bool completed = false;
    sound->loadEmbedded(s, false, false, [&] { completed = true; });
    sound->play();
    std::vector<float> mix;
    pull(snd->mixer(), 44100, mix);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
    for (std::int64_t played = 44100; played < s->frames() + 4000 && !completed; played += 1500) {
        pull(snd->mixer(), 1500, mix);
        snd->update(0);
    }
    EXPECT_TRUE(completed);
    EXPECT_NEAR(double(mix.size() / 2), double(s->frames()), 1500);
    EXPECT_NE(std::count(mix.begin(), mix.begin() + 44100 * 2, 0.0f), 44100 * 2);  // heard before the cut
    EXPECT_EQ(s->decodeAll().size(), std::size_t(s->frames() * 2));
    std::filesystem::remove(path);
}

// A streamed sound behind FlxSound: its length, time, loop and completion, pause
// and volume, as for a decoded one; a playing voice costs its ring, which goes
// with the voice.
TEST_F(StreamTest, FlxSoundPlaysAStreamedSoundAsADecodedOne) {
    const std::string path = soundtest::makeOgg("stream-flx", 44100, 2, 44100 * 2, 440, 660);
    Ref<SoundData> data = SoundData::fromFile(path, SoundData::Storage::Streamed);
    ASSERT_TRUE(data && data->streamed());
    const std::vector<std::int16_t> all = data->decodeAll();
    Ref<FlxSound> s = make<FlxSound>();
    int wraps = 0;
    s->loadEmbedded(data, true, false, [&] { ++wraps; });
    EXPECT_DOUBLE_EQ(s->length(), 2000);
    s->play(false, 1500);
    std::vector<float> mix;
    pull(snd->mixer(), 30000, mix);
    snd->update(0);
    EXPECT_EQ(wraps, 1);
    EXPECT_NEAR(s->time(), soundtest::ms(66150 + 30000 - 88200), 1e-6);
    EXPECT_EQ(mix[2 * 30000 - 2], float(all[2 * (66150 + 29999 - 88200)]) / 32768.0f);
    EXPECT_GE(snd->mixer().streamBytes(), std::size_t(SoundStream::BUFFER_FRAMES * 4));

    s->pause();
    const double at = s->time();
    pull(snd->mixer(), 5000, mix);
    s->setVolume(0.5);
    s->resume();
    EXPECT_DOUBLE_EQ(s->time(), at);
    mix.clear();
    pull(snd->mixer(), 100, mix);
    const auto f = std::size_t(std::llround(at * 44.1));
    EXPECT_EQ(mix[0], float(all[2 * f]) * 0.5f / 32768.0f);
    s->destroy();
    snd->update(0);
    snd->mixer().pull(1);
    snd->update(0);
    EXPECT_EQ(snd->mixer().streamBytes(), 0u);
}

}  // namespace
