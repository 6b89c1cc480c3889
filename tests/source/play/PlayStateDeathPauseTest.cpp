// Death and pausing as the play state starts them: the game-over screen at
// exactly no health, bound to the play state that died; the pause menu; and
// the rare alternative pause screen that replaces the song.
#include <gtest/gtest.h>

#include "play/GameOverSubstate.hpp"
#include "play/PauseSubState.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "play/WendrelPause.hpp"
#include "core/FlxRandom.hpp"

using namespace playtest;
using flx::Dynamic;

namespace {

class PlayStateDeathPauseTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        start(chart({section(true, {})}));
        runCountdown();
    }
    void TearDown() override {
        PlayState::practiceMode = false;
        PlayState::deathCounter = 0;
        PlayStateTest::TearDown();
    }
};

TEST_F(PlayStateDeathPauseTest, DeathOnlyAtNoHealth) {
    struct Case {
        double health;
        bool practice;
        bool dies;
    };
    for (const Case& c :
         {Case{0.0001, false, false}, Case{-5, true, false}, Case{std::nan(""), false, false}}) {
        SCOPED_TRACE(c.health);
        ps->health = c.health;
        PlayState::practiceMode = c.practice;
        EXPECT_EQ(ps->doDeathCheck(), c.dies);
        ps->resetSubState();
        EXPECT_EQ(ps->subState(), nullptr);
    }
    PlayState::practiceMode = false;
    PlayState::deathCounter = 0;
    ps->health = 0;
    ASSERT_TRUE(ps->doDeathCheck());
    EXPECT_TRUE(ps->isDead);
    EXPECT_TRUE(ps->paused);
    EXPECT_EQ(PlayState::deathCounter, 1);
    ps->resetSubState();
    auto* over = dynamic_cast<GameOverSubstate*>(ps->subState());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->lePlayState, ps);
    // A second check opens nothing more.
    EXPECT_FALSE(ps->doDeathCheck());
    EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(PlayStateDeathPauseTest, AScriptCanCancelTheDeath) {
    auto lua = flx::make<RecordingLua>(ps, Dynamic(JambleLua::Function_Stop), "onGameOver");
    ps->luaArray.push_back(lua);
    ps->health = 0;
    EXPECT_FALSE(ps->doDeathCheck());
    EXPECT_FALSE(ps->isDead);
    ps->resetSubState();
    EXPECT_EQ(ps->subState(), nullptr);
    EXPECT_EQ(lua->count("onGameOver"), 1);
}

// The first seed whose first draw from [0, 100) is below `limit` (or at least it).
std::int64_t seedWhoseFirstDraw(bool below) {
    for (std::int64_t seed = 1; seed < 10000000; ++seed) {
        flx::FlxRandom r(seed);
        if ((r.float_(0, 100) < 0.1) == below) return seed;
    }
    return 0;
}

TEST_F(PlayStateDeathPauseTest, PauseKeyOpensThePauseMenu) {
    flx::FlxG::random.setCurrentSeed(seedWhoseFirstDraw(false));
    flx::FlxG::keys->onKeyDown(flx::FlxKey::ENTER);
    step();
    EXPECT_TRUE(ps->paused);
    EXPECT_NE(dynamic_cast<PauseSubState*>(ps->subState()), nullptr);
}

TEST_F(PlayStateDeathPauseTest, RarePauseLeavesTheSongForTheAlternativeScreen) {
    const std::int64_t seed = seedWhoseFirstDraw(true);
    ASSERT_NE(seed, 0);
    flx::FlxG::random.setCurrentSeed(seed);
    flx::FlxG::keys->onKeyDown(flx::FlxKey::ENTER);
    step();
    EXPECT_TRUE(ps->paused);
    EXPECT_EQ(dynamic_cast<PauseSubState*>(ps->subState()), nullptr);  // no menu over the song
    const PlayState* old = ps;
    for (int i = 0; i < 120 && flx::FlxG::state() == old; ++i) step();
    EXPECT_NE(dynamic_cast<WendrelPause*>(flx::FlxG::state()), nullptr);
}

}  // namespace
