/*
 * Drives FlxGame one frame at a time with step() and checks what it does to states, sub-states,
 * tweens, timers, focus and input. The recording classes append a line to the shared g_log at each
 * stage they reach, and tests compare that list with an exact sequence, so both order and absence
 * are checked. The fixture resets the shared log, FlxG settings and global managers around each
 * test, and start() builds a game around a given first state. Requests such as switches are mostly
 * made from hooks or between steps, then observed after the next step. Tests clear g_log midway to
 * look at a single frame.
 */
#include "app/FlxGame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FlxSubState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "app/FlxUIState.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/InputFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using namespace flx;

namespace {

std::vector<std::string> g_log;

void logLine(const std::string& s) {
    g_log.push_back(s);
}

// A state that records what the game does to it, with hooks for each stage.
class Recorder : public FlxState {
public:
    // The name prefixes each log entry, so two recorders in one test need different names to be
    // told apart.
    explicit Recorder(std::string n = "state") : name(std::move(n)) {}
    std::string name;
    std::function<void(Recorder&)> onCreate, onUpdate, onDestroy;
    int updates = 0;
    void create() override {
        logLine(name + ".create");
        if (onCreate) onCreate(*this);
    }
    // The counter goes up before the hook runs, so a hook sees 1 during the first update. The hook
    // also runs before the base update, which means its requests are already recorded when
    // FlxState::update starts.
    void update(double elapsed) override {
        ++updates;
        logLine(name + ".update");
        if (onUpdate) onUpdate(*this);
        FlxState::update(elapsed);
    }
    // Logs and runs the hook before the base class tears down, so the hook still finds the state
    // intact and this entry precedes anything logged from within FlxState::destroy.
    void destroy() override {
        logLine(name + ".destroy");
        if (onDestroy) onDestroy(*this);
        FlxState::destroy();
    }
    // Logged and then forwarded; without the base call a sub-state's close request would be
    // recorded here but never carried out.
    void closeSubState() override {
        logLine(name + ".closeSubState");
        FlxState::closeSubState();
    }
    void onFocus() override { logLine(name + ".onFocus"); }
    void onFocusLost() override { logLine(name + ".onFocusLost"); }
};

class OtherRecorder : public Recorder {
public:
    OtherRecorder() : Recorder("other") {}
};

// The sub-state counterpart of Recorder. It has no destroy hook, so a test that needs to act at
// that point derives from it and overrides destroy.
class SubRecorder : public FlxSubState {
public:
    explicit SubRecorder(std::string n = "sub") : name(std::move(n)) {}
    std::string name;
    std::function<void(SubRecorder&)> onUpdate;
    void create() override { logLine(name + ".create"); }
    void update(double elapsed) override {
        logLine(name + ".update");
        if (onUpdate) onUpdate(*this);
        FlxSubState::update(elapsed);
    }
    void destroy() override {
        logLine(name + ".destroy");
        FlxSubState::destroy();
    }
};

// Counts draws, to see which states are drawn.
class DrawProbe : public FlxBasic {
public:
    explicit DrawProbe(std::string n) : name(std::move(n)) {}
    std::string name;
    void draw() override { logLine(name + ".draw"); }
};

class GameTest : public ::testing::Test {
protected:
    // These settings and managers are static and outlive a single game, so a value changed by one
    // test would otherwise leak into the next.
    void SetUp() override {
        g_log.clear();
        FlxG::autoPause = true;
        FlxG::timeScale = 1;
        FlxG::fixedTimestep = false;
        FlxTween::globalManager.clear();
        FlxTimer::globalManager.clear();
    }
    // The game goes first, while the managers and the log still exist for whatever its destruction
    // touches. The log is emptied last, which also drops entries made during that teardown.
    void TearDown() override {
        game_.reset();
        FlxTween::globalManager.clear();
        FlxTimer::globalManager.clear();
        g_log.clear();
    }
    // A game whose first state is `first`.
    FlxGame& start(Ref<FlxState> first) {
        // The lambda holds its own reference to the state and returns that same instance on each
        // call. A test that needs a fresh instance from the first-state function has to build its
        // own game instead.
        game_ = std::make_unique<FlxGame>(
            1280, 720, [first] { return first; }, 60, 60, true, false);
        return *game_;
    }
    std::unique_ptr<FlxGame> game_;
};

}  // namespace

TEST_F(GameTest, FirstStepCreatesTheInitialStateAndUpdatesIt) {
    auto s = make<Recorder>("title");
    auto& game = start(s);
    EXPECT_EQ(FlxG::game, &game);
    EXPECT_EQ(FlxG::state(), nullptr);  // nothing made before the first frame
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), s.get());
    EXPECT_EQ(g_log, (std::vector<std::string>{"title.create", "title.update"}));
}

TEST_F(GameTest, FrameOrderInputStateTweensTimers) {
    // Lives on the stack while FlxG keeps only a raw pointer to it, hence the reset to null before
    // the test returns.
    InputFrontEnd inputs;
    FlxG::inputs = &inputs;
    auto s = make<Recorder>("s");
    std::uint64_t frameSeenInUpdate = 0;
    s->onCreate = [&](Recorder&) {
        // The tween lasts 10 seconds, so it is still running after this frame and logs once for
        // its step. The timer's 0.02 seconds equal the step length, so it fires in the very first
        // frame.
        FlxTween::num(0, 1, 10, {}, [](double) { logLine("tween"); });
        make<FlxTimer>()->start(
            0.02, [](FlxTimer*) { logLine("timer"); }, 0);
    };
    s->onUpdate = [&](Recorder&) { frameSeenInUpdate = InputFrontEnd::frame(); };
    auto& game = start(s);
    // The frame counter is static and may already have advanced, so the check is relative to this
    // value rather than to a fixed number.
    const std::uint64_t before = InputFrontEnd::frame();
    game.step(0.02);
    EXPECT_EQ(frameSeenInUpdate, before + 1);  // input was latched before the update
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.create", "s.update", "tween", "timer"}));
    FlxG::inputs = nullptr;
}

TEST_F(GameTest, SwitchIsAppliedAtTheStartOfTheNextFrame) {
    auto a = make<Recorder>("a");
    auto b = make<Recorder>("b");
    a->onUpdate = [&](Recorder& self) {
        // Fires in the second step only. The switch is therefore pending when that step returns,
        // and the third step carries it out before updating anything.
        if (self.updates == 2) FlxGame::switchState(b);
    };
    auto& game = start(a);
    game.step(0.016);
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), a.get());  // still a until the next frame
    EXPECT_TRUE(game.switchPending());
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), b.get());
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.destroy", "b.create", "b.update"}));
    // The test's own reference keeps the old state alive after the game drops it, which is what
    // makes this query possible.
    EXPECT_TRUE(a->destroyed());
}

TEST_F(GameTest, RequestMadeInsideTheOldStatesDestroyWins) {
    auto a = make<Recorder>("a");
    auto b = make<Recorder>("b");
    auto c = make<Recorder>("c");
    a->onDestroy = [&](Recorder&) {
        EXPECT_EQ(FlxG::state(), a.get());  // still current while it is destroyed
        // Replaces the pending request for b while that very switch is being carried out. The log
        // below has no b.create, so b is dropped without ever being started.
        FlxGame::switchState(c);
    };
    auto& game = start(a);
    game.step(0.016);
    FlxGame::switchState(b);
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), c.get());
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.destroy", "c.create", "c.update"}));
    EXPECT_FALSE(game.switchPending());
    g_log.clear();
    // One more frame shows that neither request is left over: c just updates and is not created a
    // second time.
    game.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.update"}));
}

TEST_F(GameTest, LastRequestBeforeTheFrameWinsAndSwitchToCanRefuse) {
    // Refuses to be left until allow is set, standing in for a state that wants to hold back a
    // switch.
    struct Stubborn : Recorder {
        using Recorder::Recorder;
        bool allow = false;
        bool switchTo(FlxState*) override { return allow; }
    };
    auto a = make<Stubborn>("a");
    auto& game = start(a);
    game.step(0.016);
    FlxGame::switchState(make<Recorder>("b"));
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), a.get());
    // With leaving allowed, b and then c are requested before the same frame; only the later one
    // becomes the current state.
    a->allow = true;
    FlxGame::switchState(make<Recorder>("b"));
    auto c = make<Recorder>("c");
    FlxGame::switchState(c);
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), c.get());
}

TEST_F(GameTest, ResetStateMakesAFreshInstanceOfTheCurrentClass) {
    // The game's first-state function is also how that class is made again.
    game_ = std::make_unique<FlxGame>(1280, 720, [] { return make<OtherRecorder>(); });
    auto& game = *game_;
    game.step(0.016);
    FlxState* first = FlxG::state();
    FlxG::resetState();
    game.step(0.016);
    ASSERT_NE(FlxG::state(), first);
    EXPECT_NE(dynamic_cast<OtherRecorder*>(FlxG::state()), nullptr);
    // The old instance is destroyed before the new one is created, the same order as in an
    // ordinary switch.
    EXPECT_EQ(g_log, (std::vector<std::string>{"other.create", "other.update", "other.destroy",
                                               "other.create", "other.update"}));
}

namespace {
// Each of these three classes is used for one route only, so what the game learns about one cannot
// make another route pass. They need no constructor arguments, so an instance can be made from the
// type alone.
class SwitchedTo : public Recorder {
public:
    SwitchedTo() : Recorder("switched") {}
};
class ThroughBase : public Recorder {
public:
    ThroughBase() : Recorder("base") {}
};
class ByName : public Recorder {
public:
    ByName() : Recorder("byname") {}
};
}  // namespace

// Gives the class a constructor that can be called by name, which is the only thing the last part
// of the restart test relies on.
FLX_CLASS(ByName, void) {
    constructor<>();
}

TEST_F(GameTest, RestartKnowsClassesSwitchedToRegisteredOrMadeByName) {
    auto& game = start(make<Recorder>("a"));
    game.step(0.016);

    // Switched to with its own type: known from then on.
    FlxGame::switchState(make<SwitchedTo>());
    game.step(0.016);
    FlxState* before = FlxG::state();
    FlxG::resetState();
    game.step(0.016);
    EXPECT_NE(FlxG::state(), before);
    EXPECT_NE(dynamic_cast<SwitchedTo*>(FlxG::state()), nullptr);

    // Handed over as a plain FlxState: unknown until registered.
    FlxGame::switchState(Ref<FlxState>(make<ThroughBase>()));
    game.step(0.016);
    // The failed reset leaves the current state in place, so registering its class afterwards is
    // enough for the next reset to work.
    EXPECT_THROW(FlxG::resetState(), std::logic_error);
    FlxState::registerClass<ThroughBase>();
    FlxG::resetState();
    game.step(0.016);
    EXPECT_NE(dynamic_cast<ThroughBase*>(FlxG::state()), nullptr);

    // A class with a by-name constructor needs nothing more.
    FlxGame::switchState(Ref<FlxState>(make<ByName>()));
    game.step(0.016);
    before = FlxG::state();
    FlxG::resetState();
    game.step(0.016);
    EXPECT_NE(FlxG::state(), before);
    EXPECT_NE(dynamic_cast<ByName*>(FlxG::state()), nullptr);
}

TEST_F(GameTest, SubStateOpensAfterTheParentsUpdateAndCoversIt) {
    auto s = make<Recorder>("s");
    auto sub = make<SubRecorder>();
    s->onUpdate = [&](Recorder& self) {
        if (self.updates == 1) {
            self.openSubState(sub);
            EXPECT_EQ(self.subState(), nullptr);  // only recorded
        }
    };
    bool opened = false;
    sub->openCallback = [&] { opened = true; };
    auto& game = start(s);
    game.step(0.016);
    EXPECT_EQ(s->subState(), sub.get());
    EXPECT_TRUE(opened);
    EXPECT_EQ(sub->parentState(), s.get());
    // The sub-state is created and updated within the frame that asked for it, after the parent's
    // own update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.create", "s.update", "sub.create", "sub.update"}));
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub.update"}));  // persistentUpdate is off
    // With the flag on, the parent updates again under the open sub-state, and before it.
    s->persistentUpdate = true;
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.update", "sub.update"}));
}

TEST_F(GameTest, CloseCallsTheParentAndIsAppliedOnTheNextFrame) {
    auto s = make<Recorder>("s");
    auto sub = make<SubRecorder>();
    int closed = 0;
    sub->closeCallback = [&] { ++closed; };
    sub->onUpdate = [&](SubRecorder& self) { self.close(); };
    s->onCreate = [&](Recorder& self) { self.openSubState(sub); };
    auto& game = start(s);
    game.step(0.016);  // s.update, sub opens, sub.update asks to close
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.create", "s.update", "sub.create", "sub.update",
                                               "s.closeSubState"}));
    EXPECT_EQ(s->subState(), sub.get());
    EXPECT_EQ(closed, 0);
    // Stops the sub-state from asking again, so what the next frame does comes from the first
    // request alone.
    sub->onUpdate = nullptr;
    g_log.clear();
    game.step(0.016);  // still covered for the update, then closed
    // Neither update appears. The parent is still covered when its turn comes, and the sub-state
    // is gone before it would have its own, so this one frame updates neither of them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub.destroy"}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s->subState(), nullptr);
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.update"}));
}

TEST_F(GameTest, OpeningASecondSubStateClosesTheFirst) {
    auto s = make<Recorder>("s");
    auto one = make<SubRecorder>("one");
    auto two = make<SubRecorder>("two");
    int oneClosed = 0;
    one->closeCallback = [&] { ++oneClosed; };
    s->onCreate = [&](Recorder& self) { self.openSubState(one); };
    auto& game = start(s);
    game.step(0.016);
    // The request comes from the sub-state that is about to be replaced. It stays open for the
    // rest of this frame, and the swap shows only after the next step.
    one->onUpdate = [&](SubRecorder&) { s->openSubState(two); };
    g_log.clear();
    game.step(0.016);  // one asks during its update: applied on the next parent reset
    EXPECT_EQ(s->subState(), one.get());
    one->onUpdate = nullptr;
    g_log.clear();
    game.step(0.016);
    // The parent has no entry because it is covered throughout: one sub-state is replaced by the
    // other with no frame of its own in between.
    EXPECT_EQ(g_log, (std::vector<std::string>{"one.destroy", "two.create", "two.update"}));
    EXPECT_EQ(oneClosed, 1);
    EXPECT_EQ(s->subState(), two.get());
    one->close();  // no longer open: does nothing
    game.step(0.016);
    EXPECT_EQ(s->subState(), two.get());
}

TEST_F(GameTest, SwitchDestroysTheOpenSubStateWithItsParent) {
    auto s = make<Recorder>("s");
    auto sub = make<SubRecorder>();
    s->onCreate = [&](Recorder& self) { self.openSubState(sub); };
    auto& game = start(s);
    game.step(0.016);
    FlxGame::switchState(make<Recorder>("next"));
    g_log.clear();
    game.step(0.016);
    // The parent's entry comes first because Recorder logs before calling the base destroy, and
    // the sub-state's follows from there.
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.destroy", "sub.destroy", "next.create", "next.update"}));
    EXPECT_TRUE(sub->destroyed());
}

TEST_F(GameTest, PersistentDrawDecidesWhetherTheParentDrawsUnderTheSubState) {
    auto s = make<Recorder>("s");
    s->add(make<DrawProbe>("parentItem"));
    auto sub = make<SubRecorder>();
    sub->add(make<DrawProbe>("subItem"));
    s->onCreate = [&](Recorder& self) { self.openSubState(sub); };
    auto& game = start(s);
    // Opens the sub-state, so that the direct draw calls below run with the parent covered.
    game.step(0.016);
    struct Case {
        bool persistentDraw;
        std::vector<std::string> drawn;
    };
    for (const auto& c : {Case{true, {"parentItem.draw", "subItem.draw"}}, Case{false, {"subItem.draw"}}}) {
        s->persistentDraw = c.persistentDraw;
        g_log.clear();
        s->draw();
        EXPECT_EQ(g_log, c.drawn);
    }
}

TEST_F(GameTest, TweensAndTimersEndWithTheStateWithoutCallbacks) {
    auto a = make<Recorder>("a");
    int calls = 0;
    a->onCreate = [&](Recorder&) {
        FlxTween::num(0, 1, 1.0, {.onComplete = [&](FlxTween*) { ++calls; }}, [&](double) {});
        make<FlxTimer>()->start(1.0, [&](FlxTimer*) { ++calls; });
    };
    auto& game = start(a);
    game.step(0.016);
    // Confirms that both are running before the switch; without this, zero callbacks later would
    // prove nothing.
    EXPECT_EQ(FlxTween::globalManager.size(), 1);
    EXPECT_EQ(FlxTimer::globalManager.size(), 1);
    FlxGame::switchState(make<Recorder>("b"));
    // Thirty steps of 0.1 make 3 seconds, well past the 1 second that both would have needed to
    // complete. The first of these steps applies the switch.
    for (int i = 0; i < 30; ++i) game.step(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FlxTween::globalManager.size(), 0);
    EXPECT_EQ(FlxTimer::globalManager.size(), 0);
}

TEST_F(GameTest, ElapsedIsCappedThenScaled) {
    auto s = make<Recorder>("s");
    std::vector<double> seen;
    s->onUpdate = [&](Recorder&) { seen.push_back(FlxG::elapsed); };
    auto& game = start(s);
    game.step(0.016);
    game.step(0.5);
    game.step(-1);
    FlxG::timeScale = 0.5;
    // The order matters here: 1.0 is capped to 0.1 and then halved to 0.05. Scaling first would
    // give 0.5, capped to 0.1.
    game.step(1.0);
    // Must stop the test on failure, since the checks below index into the vector.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[0], 0.016);
    EXPECT_DOUBLE_EQ(seen[1], 0.1);
    EXPECT_DOUBLE_EQ(seen[2], 0);
    EXPECT_DOUBLE_EQ(seen[3], 0.05);
}

TEST_F(GameTest, FrameRates) {
    auto& game = start(make<Recorder>());
    EXPECT_EQ(FlxG::updateFramerate(), 60);
    EXPECT_EQ(FlxG::drawFramerate(), 60);
    FlxG::setUpdateFramerate(144);  // raising the update rate raises the draw rate
    EXPECT_EQ(FlxG::drawFramerate(), 144);
    FlxG::setDrawFramerate(90);
    FlxG::setUpdateFramerate(90);
    EXPECT_EQ(game.updateFramerate(), 90);
    EXPECT_EQ(game.drawFramerate(), 90);
    // A rate of zero is not taken as it is; the getter must still report at least 1.
    FlxG::setUpdateFramerate(0);
    EXPECT_GE(FlxG::updateFramerate(), 1);
}

TEST_F(GameTest, FocusReachesTheStateAndAutoPauseFreezesUpdates) {
    auto s = make<Recorder>("s");
    auto& game = start(s);
    game.step(0.016);
    g_log.clear();
    game.onFocusLost();
    game.step(0.016);
    game.onFocus();
    game.step(0.016);
    // The step between losing and regaining focus leaves no entry, so the pause holds back the
    // update while the focus calls themselves still arrive.
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.onFocusLost", "s.onFocus", "s.update"}));
    FlxG::autoPause = false;
    g_log.clear();
    game.onFocusLost();
    game.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"s.onFocusLost", "s.update"}));
}

TEST_F(GameTest, StateClassesAndFlags) {
    FlxTransitionableState::skipNextTransIn = true;
    FlxTransitionableState::skipNextTransOut = false;
    EXPECT_TRUE(FlxTransitionableState::skipNextTransIn);
    FlxTransitionableState::skipNextTransIn = false;

    struct Editor : FlxUIState {
        std::string last;
        void getEvent(const std::string& name, FlxBasic*, const Dynamic& data,
                      const std::vector<Dynamic>&) override {
            last = name + "=" + data.asString();
        }
    };
    auto e = make<Editor>();
    FlxUIState* asUi = e.get();
    // Called through the base pointer to show that the override is reached by virtual dispatch, as
    // framework code holding an FlxUIState would do.
    asUi->getEvent("click_button", nullptr, Dynamic(3), {});
    EXPECT_EQ(e->last, "click_button=3");
    FlxState s;
    EXPECT_FALSE(s.persistentUpdate);
    EXPECT_TRUE(s.persistentDraw);
    FlxSubState sub;
    EXPECT_EQ(sub.bgColor(), FlxColors::TRANSPARENT);
}

TEST_F(GameTest, FrameworkNamesReachableByName) {
    auto s = make<Recorder>("s");
    auto& game = start(s);
    game.step(0.016);
    EXPECT_EQ(Registry::getStatic("flixel.FlxG", "width").asInt(), 1280);
    // The draw rate follows from 60 to 120, which shows that setting by name runs the same logic
    // as FlxG::setUpdateFramerate rather than just storing a number.
    Registry::setStatic("flixel.FlxG", "updateFramerate", Dynamic(120));
    EXPECT_EQ(FlxG::updateFramerate(), 120);
    EXPECT_EQ(FlxG::drawFramerate(), 120);
    EXPECT_EQ(Registry::getStatic("flixel.FlxG", "state").asObject(), s.get());

    Registry::setStatic("flixel.addons.transition.FlxTransitionableState", "skipNextTransIn", Dynamic(true));
    EXPECT_TRUE(FlxTransitionableState::skipNextTransIn);
    // The flag is static and the fixture does not reset it, so the test puts it back itself.
    FlxTransitionableState::skipNextTransIn = false;

    Dynamic state(static_cast<Object*>(s.get()));
    Registry::setProperty(state, "persistentUpdate", Dynamic(true));
    EXPECT_TRUE(s->persistentUpdate);
    EXPECT_TRUE(Registry::getProperty(state, "persistentDraw").asBool());
    auto probe = make<DrawProbe>("p");
    s->add(probe);
    EXPECT_EQ(Registry::getProperty(state, "length").asInt(), 1);
    EXPECT_EQ(Registry::getIndex(state, 0).asObject(), probe.get());
}

TEST_F(GameTest, KeyThatOpensASubStateDoesNotActInItOnTheSameFrame) {
    InputFrontEnd inputs;
    auto keys = make<FlxKeyboard>();
    inputs.add(keys);
    FlxG::inputs = &inputs;
    auto s = make<Recorder>("s");
    auto pause = make<SubRecorder>("pause");
    std::vector<bool> enterSeenByPause;
    s->onUpdate = [&](Recorder& self) {
        // The press is seen here in the second step, and the sub-state opens and updates in that
        // same frame, where the key must no longer count as just pressed.
        if (keys->justPressed(FlxKey::ENTER)) self.openSubState(pause);
    };
    pause->onUpdate = [&](SubRecorder&) { enterSeenByPause.push_back(keys->justPressed(FlxKey::ENTER)); };
    auto& game = start(s);
    game.step(0.016);
    keys->onKeyDown(FlxKey::ENTER);
    game.step(0.016);
    ASSERT_EQ(s->subState(), pause.get());
    // Exactly one entry, so the check also proves that the sub-state did update in that frame and
    // was not merely skipped.
    EXPECT_EQ(enterSeenByPause, (std::vector<bool>{false}));
    FlxG::inputs = nullptr;
}

TEST_F(GameTest, SubStateDestroyedWithItsParentCanRedirectTheSwitch) {
    // An overlay whose destroy asks for a switch (as a fade that finishes the
    // switch it started): its request, made during the old state's destroy,
    // is the one the game follows.
    struct Fade : SubRecorder {
        Ref<FlxState> target;
        void destroy() override {
            // Asks before the base destroy runs, while the parent state is itself being destroyed
            // for the switch to "first". That request is overridden, so "first" never shows up in
            // the log.
            FlxGame::switchState(target);
            SubRecorder::destroy();
        }
    };
    auto a = make<Recorder>("a");
    auto fade = make<Fade>();
    auto second = make<Recorder>("second");
    fade->target = second;
    a->onCreate = [&](Recorder& self) { self.openSubState(fade); };
    auto& game = start(a);
    game.step(0.016);
    FlxGame::switchState(make<Recorder>("first"));
    g_log.clear();
    game.step(0.016);
    EXPECT_EQ(FlxG::state(), second.get());
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a.destroy", "sub.destroy", "second.create", "second.update"}));
}
