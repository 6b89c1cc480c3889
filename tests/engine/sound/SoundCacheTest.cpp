/*
 * Checks that sounds asked for by asset id are decoded once, shared, and swept at the right state
 * switch. SetUp registers two in-memory libraries over generated Ogg files, and the tests then go
 * through SoundCache directly or through FlxSound. Sweeps depend on who still holds the data, so
 * the order of destroying a sound, mixing a frame and sweeping matters.
 */
#include <gtest/gtest.h>

#include "SoundFixture.hpp"
#include "assets/Assets.hpp"
#include "sound/SoundCache.hpp"

using namespace flx;

namespace {

class SoundCacheTest : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        soundtest::SoundFixture::SetUp();
        Assets::reset();
        // 44100 frames at 44100 Hz make exactly one second, hence the 44100 frames and the length
        // of 1000 ms expected below.
        tone = soundtest::makeOgg("stereo44k", 44100, 2, 44100);
        Ref<AssetLibrary> songs = make<AssetLibrary>("songs");
        songs->add("assets/songs/test/Inst.ogg", tone, AssetType::MUSIC);
        // Seven seconds would decode to 308700 * 4 = 1234800 bytes, enough to be streamed, while
        // the one-second tone (176400 bytes) is decoded whole. The sweep test needs one track of
        // each kind.
        songs->add("assets/songs/test/Voices.ogg", soundtest::makeOgg("stream-long", 44100, 2, 44100 * 7),
                   AssetType::MUSIC);
        Assets::registerLibrary("songs", songs);
        Ref<AssetLibrary> def = make<AssetLibrary>(Assets::DEFAULT_LIBRARY);
        def->add("assets/sounds/beep.ogg", tone, AssetType::SOUND);
        Assets::registerLibrary(Assets::DEFAULT_LIBRARY, def);
    }
    void TearDown() override {
        Assets::reset();
        soundtest::SoundFixture::TearDown();
    }
    std::string tone;
};

TEST_F(SoundCacheTest, AssetIdsOfBothFormsDecodeOnceAndAreServedFromTheCache) {
    for (const char* id : {"songs:assets/songs/test/Inst.ogg", "assets/sounds/beep.ogg"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SoundCache::has(id));
        Ref<SoundData> first = SoundCache::get(id);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->frames(), 44100);
        EXPECT_TRUE(SoundCache::has(id));
        EXPECT_EQ(SoundCache::get(id), first);
        EXPECT_NE(SoundCache::get(id, false), first) << "useCache false decodes afresh";
        EXPECT_TRUE(SoundCache::remove(id));
        // `first` is still held here, so a fresh decode cannot land at its address and the
        // pointers must differ.
        EXPECT_NE(SoundCache::get(id), first);
    }
}

TEST_F(SoundCacheTest, SoundsByIdShareTheirData) {
    Ref<FlxSound> a = make<FlxSound>();
    Ref<FlxSound> b = make<FlxSound>();
    a->loadEmbedded("songs:assets/songs/test/Inst.ogg");
    b->loadEmbedded(Dynamic("songs:assets/songs/test/Inst.ogg"));
    EXPECT_DOUBLE_EQ(a->length(), 1000);
    EXPECT_EQ(a->data(), b->data());
}

// At a state switch (its sounds destroyed, then the cache swept) a song track the
// state played goes, streamed or not, even while its voice is still being let go;
// one loaded ahead for the next state stays for that one switch.
TEST_F(SoundCacheTest, PlayedSongTracksGoWithTheirStateTracksLoadedAheadWaitOneSwitch) {
    for (bool streamedPlayed : {false, true}) {
        SCOPED_TRACE(streamedPlayed ? "streamed track played" : "decoded track played");
        // Both passes use the same two ids with their roles swapped, so entries left by the first
        // pass would spoil the second.
        Assets::cache().clear();
        const char* inst = "songs:assets/songs/test/Inst.ogg";
        const char* voices = "songs:assets/songs/test/Voices.ogg";
        const char* played = streamedPlayed ? voices : inst;
        const char* ahead = streamedPlayed ? inst : voices;
        Ref<FlxSound> s = make<FlxSound>();
        s->loadEmbedded(played);
        s->play();
        EXPECT_EQ(s->data()->streamed(), streamedPlayed);
        ASSERT_TRUE(SoundCache::get(ahead));
        s->destroy();
        Assets::cache().clearUnusedSounds("songs:");
        EXPECT_EQ(SoundCache::has(played), !streamedPlayed) << "a decoded voice is let go a frame later";
        EXPECT_TRUE(SoundCache::has(ahead));
        // Mixing and updating once lets the destroyed sound's voice go, so the second sweep can
        // drop the decoded track too.
        frame(64);
        Assets::cache().clearUnusedSounds("songs:");
        EXPECT_FALSE(SoundCache::has(played));
        EXPECT_FALSE(SoundCache::has(ahead));
    }
}

TEST_F(SoundCacheTest, UnknownIdsAndLibrariesGiveNothing) {
    for (const char* id :
         {"songs:assets/songs/none/Inst.ogg", "nolib:assets/nolib/x.ogg", "assets/sounds/x.ogg"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SoundCache::get(id));
        EXPECT_TRUE(traced(id));
    }
}

}  // namespace
