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
        tone = soundtest::makeOgg("stereo44k", 44100, 2, 44100);
        Ref<AssetLibrary> songs = make<AssetLibrary>("songs");
        songs->add("assets/songs/test/Inst.ogg", tone, AssetType::MUSIC);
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

TEST_F(SoundCacheTest, UnknownIdsAndLibrariesGiveNothing) {
    for (const char* id :
         {"songs:assets/songs/none/Inst.ogg", "nolib:assets/nolib/x.ogg", "assets/sounds/x.ogg"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SoundCache::get(id));
        EXPECT_TRUE(traced(id));
    }
}

}  // namespace
