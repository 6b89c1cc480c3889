// A whole song of the content pack, played headless from the build to the
// menu: once in bot play, once by pressing the keys on time.
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/FreeplayState.hpp"
#include "core/Highscore.hpp"
#include "core/ManifestResources.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "chart/Song.hpp"

using namespace playtest;
using flx::Ref;

namespace {

class PlayStateSongPlayTest : public PlayStateTest {
protected:
    int playerHeads = 0;
    std::filesystem::path savedDir;

    void TearDown() override {
        PlayStateTest::TearDown();
        if (!savedDir.empty()) std::filesystem::current_path(savedDir);
    }

    void SetUp() override {
        PlayStateTest::SetUp();
        if (!std::filesystem::exists(std::filesystem::path(QUORVEL_BINARY_DIR) /
                                     "assets/data/tutorial/tutorial.json"))
            GTEST_SKIP() << "no content pack in " << QUORVEL_BINARY_DIR;
        savedDir = std::filesystem::current_path();
        std::filesystem::current_path(QUORVEL_BINARY_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        Highscore::songScores.clear();
        Highscore::songRating.clear();
    }

    void load() {
        start(Song::loadFromJson("tutorial", std::string("tutorial")));
        playerHeads = 0;
        for (const auto& n : ps->pendingNotes())
            if (n->mustPress && !n->isSustainNote) ++playerHeads;
        ASSERT_GT(playerHeads, 0);
    }

    // Frames until the game has left the song (at most `seconds` of song).
    template <class BeforeFrame>
    bool playToTheEnd(double seconds, BeforeFrame before) {
        Ref<PlayState> keep(ps);
        for (int frame = 0; frame < seconds * 60; ++frame) {
            before();
            step(1.0 / 60);
            if (flx::FlxG::state() != ps) return true;
        }
        return false;
    }
};

TEST_F(PlayStateSongPlayTest, BotPlayHitsEveryNoteAndSavesTheScore) {
    PlayState::cpuControlled = true;
    load();
    int maxCombo = 0;
    bool left = playToTheEnd(600, [&] { maxCombo = std::max(maxCombo, ps->combo); });
    ASSERT_TRUE(left) << "the song never ended";
    EXPECT_TRUE(ps->endingSong);
    EXPECT_EQ(ps->songMisses, 0);
    EXPECT_EQ(ps->combo, playerHeads);
    EXPECT_EQ(ps->pendingNoteCount(), 0u);
    EXPECT_GT(ps->health, 0);
    EXPECT_FALSE(PlayState::cpuControlled);  // cleared by the song's end
    EXPECT_EQ(Highscore::songScores.count(Highscore::formatSong("tutorial", PlayState::storyDifficulty)), 1u);
    step();
    EXPECT_NE(dynamic_cast<FreeplayState*>(flx::FlxG::state()), nullptr);
}

TEST_F(PlayStateSongPlayTest, PressingOnTimeHitsEveryNote) {
    load();
    bool held[4] = {};
    const int keys[4] = {flx::FlxKey::LEFT, flx::FlxKey::DOWN, flx::FlxKey::UP, flx::FlxKey::RIGHT};
    bool left = playToTheEnd(600, [&] {
        // Press a lane on the frame its next head note falls due; hold through its pieces.
        bool want[4] = {};
        bool fresh[4] = {};
        ps->notes->forEachAlive([&](const Ref<Note>& n) {
            if (!n->mustPress || n->wasGoodHit || n->noteData < 0 || n->noteData > 3) return;
            if (n->isSustainNote) {
                // Holds only keep a lane down: a press that finds only a
                // piece the hold already took would count as a miss.
                if (held[n->noteData] && n->strumTime - Conductor::songPosition < 300)
                    want[n->noteData] = true;
            } else if (n->strumTime <= Conductor::songPosition + 1000.0 / 60) {
                want[n->noteData] = fresh[n->noteData] = true;
            }
        });
        // A new head on a held lane needs a release first; it is pressed a frame later.
        bool released[4] = {};
        for (int l = 0; l < 4; ++l) {
            if (held[l] && (!want[l] || fresh[l])) {
                flx::FlxG::keys->onKeyUp(keys[l]);
                held[l] = false;
                released[l] = true;
            }
        }
        for (int l = 0; l < 4; ++l) {
            if (want[l] && !held[l] && !released[l]) {
                flx::FlxG::keys->onKeyDown(keys[l]);
                held[l] = true;
            }
        }
    });
    ASSERT_TRUE(left) << "the song never ended";
    EXPECT_EQ(ps->songMisses, 0);
    EXPECT_EQ(ps->songHits, playerHeads);
    EXPECT_GE(ps->songScore, playerHeads * 200);
    const std::string key = Highscore::formatSong("tutorial", PlayState::storyDifficulty);
    ASSERT_EQ(Highscore::songScores.count(key), 1u);
    EXPECT_EQ(Highscore::songScores[key], ps->songScore);
    EXPECT_GT(Highscore::songRating[key], 0.5);
}

}  // namespace
