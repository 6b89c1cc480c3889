// Chart events: the built-in events by name and value, the order in which due
// entries fire, and that every event reaches the scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "source/play/PlayStateTestFixture.hpp"
#include "display/FlxCamera.hpp"

using namespace playtest;
using flx::Dynamic;

namespace {

// Fires chart events at a running play state and checks what they change. Most tests call
// triggerEventNote() directly with a name and two text values; one goes through checkEventNote(),
// which picks due entries by song position. A recording script put into luaArray shows what the
// scripts are told. Events that start tweens or shakes need step() calls before their result can
// be seen. The countdown is not run here, and the zoom preference is set before each test and put
// back after it.
class PlayStateEventsTest : public PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        ClientPrefs::camZooms = true;
        start(chart({section(true, {})}));
    }
    void TearDown() override {
        ClientPrefs::camZooms = true;
        PlayStateTest::TearDown();
    }
};

// One row of the event table: before puts the play state into a known condition, the event is
// fired with v1 and v2, and check looks at the outcome. Values are text, as the events parse them
// themselves.
struct EventCase {
    const char* name;
    const char* v1;
    const char* v2;
    std::function<void(PlayState&)> before;
    std::function<void(PlayState&)> check;
};

TEST_F(PlayStateEventsTest, BuiltInEventsByValue) {
    // All rows run in order on the same play state, so whatever one event changes is still there
    // for the next. A new row must set in its before step every field its check depends on,
    // ideally to something other than the expected result.
    const std::vector<EventCase> cases = {
        {"Add Camera Zoom", "", "",
         [](PlayState& p) {
             p.camGame->zoom = 1;
             p.camHUD->zoom = 1;
         },
         [](PlayState& p) {
             // Blank values fall back to 0.015 for the game camera and 0.03 for the HUD.
             EXPECT_NEAR(p.camGame->zoom, 1.015, 1e-12);
             EXPECT_NEAR(p.camHUD->zoom, 1.03, 1e-12);
         }},
        {"Add Camera Zoom", "0.1", "0.2",
         [](PlayState& p) {
             p.camGame->zoom = 1;
             p.camHUD->zoom = 1;
         },
         [](PlayState& p) {
             EXPECT_NEAR(p.camGame->zoom, 1.1, 1e-12);
             EXPECT_NEAR(p.camHUD->zoom, 1.2, 1e-12);
         }},
        {"Add Camera Zoom", "", "",
         [](PlayState& p) {
             p.camGame->zoom = 1.35;
             p.camHUD->zoom = 1;
         },
         [](PlayState& p) {
             // A game zoom of 1.35 is already at the limit, so neither camera is bumped, not even
             // the HUD, which is still at 1.
             EXPECT_DOUBLE_EQ(p.camGame->zoom, 1.35);
             EXPECT_DOUBLE_EQ(p.camHUD->zoom, 1);
         }},
        {"Camera Follow Pos", "300", "", [](PlayState&) {},
         [](PlayState& p) {
             EXPECT_TRUE(p.isCameraOnForcedPos);
             EXPECT_DOUBLE_EQ(p.camFollow.x, 300);
             // One given coordinate is enough to force the position; the blank one counts as 0.
             // Only when both are blank is the camera released, as the next row shows.
             EXPECT_DOUBLE_EQ(p.camFollow.y, 0);
         }},
        {"Camera Follow Pos", "", "", [](PlayState& p) { p.isCameraOnForcedPos = true; },
         [](PlayState& p) { EXPECT_FALSE(p.isCameraOnForcedPos); }},
        {"Dodge", "1", "", [](PlayState& p) { p.canDodge = false; },
         [](PlayState& p) { EXPECT_TRUE(p.canDodge); }},
        {"Dodge", "2", "", [](PlayState& p) { p.canDodge = true; },
         [](PlayState& p) { EXPECT_TRUE(p.canDodge); }},
        {"Dodge", "", "", [](PlayState& p) { p.canDodge = true; },
         [](PlayState& p) { EXPECT_FALSE(p.canDodge); }},
        {"Health Drain", "1", "", [](PlayState& p) { p.healthDrainStuff = false; },
         [](PlayState& p) { EXPECT_TRUE(p.healthDrainStuff); }},
        {"Health Drain", "0", "", [](PlayState& p) { p.healthDrainStuff = true; },
         [](PlayState& p) { EXPECT_FALSE(p.healthDrainStuff); }},
        {"Hey!", "1", "2",
         [](PlayState& p) {
             p.boyfriend->heyTimer = 0;
             p.gf->heyTimer = 0;
             p.boyfriend->specialAnim = false;
         },
         [](PlayState& p) {
             // Value 1 picks gf alone, and the second value is the time in heyTimer.
             EXPECT_DOUBLE_EQ(p.gf->heyTimer, 2);
             EXPECT_TRUE(p.gf->specialAnim);
             EXPECT_DOUBLE_EQ(p.boyfriend->heyTimer, 0);
             EXPECT_FALSE(p.boyfriend->specialAnim);
         }},
        {"Hey!", "abc", "-1",
         [](PlayState& p) {
             p.boyfriend->heyTimer = 0;
             p.gf->heyTimer = 0;
         },
         [](PlayState& p) {
             // Text that is no number picks the boyfriend, and a time that is not positive, here
             // -1, is replaced by 0.6.
             EXPECT_DOUBLE_EQ(p.boyfriend->heyTimer, 0.6);
             EXPECT_TRUE(p.boyfriend->specialAnim);
             EXPECT_DOUBLE_EQ(p.gf->heyTimer, 0);
         }},
        {"Hey!", "5", "1.5",
         [](PlayState& p) {
             p.boyfriend->heyTimer = 0;
             p.gf->heyTimer = 0;
         },
         [](PlayState& p) {
             // A number that names neither single target, here 5, reaches both characters.
             EXPECT_DOUBLE_EQ(p.boyfriend->heyTimer, 1.5);
             EXPECT_DOUBLE_EQ(p.gf->heyTimer, 1.5);
         }},
        {"Set GF Speed", "2", "", [](PlayState& p) { p.gfSpeed = 1; },
         [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 2); }},
        {"Set GF Speed", "", "", [](PlayState& p) { p.gfSpeed = 4; },
         [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 1); }},
        {"Set GF Speed", "3.9", "", [](PlayState& p) { p.gfSpeed = 1; },
         [](PlayState& p) { EXPECT_EQ(p.gfSpeed, 3); }},
        {"Silly Cam Zooms", "1.2", "0.5", [](PlayState&) {},
         [](PlayState& p) {
             EXPECT_DOUBLE_EQ(p.defaultCamZoom, 1.2);
             EXPECT_DOUBLE_EQ(p.camMovement, 0.5);
         }},
        {"Silly Cam Zooms", "zoom", "", [](PlayState&) {},
         [](PlayState& p) {
             // Unlike the events with defaults, this one turns text and blanks into plain zeros,
             // even for the default zoom.
             EXPECT_DOUBLE_EQ(p.defaultCamZoom, 0);
             EXPECT_DOUBLE_EQ(p.camMovement, 0);
         }},
        {"Alt Idle Animation", "2", "-alt",
         [](PlayState& p) {
             p.gf->idleSuffix = "";
             p.dad->idleSuffix = "";
         },
         [](PlayState& p) {
             EXPECT_EQ(p.gf->idleSuffix, "-alt");
             EXPECT_EQ(p.dad->idleSuffix, "");
         }},
        {"Alt Idle Animation", "0", "-x", [](PlayState& p) { p.dad->idleSuffix = ""; },
         [](PlayState& p) { EXPECT_EQ(p.dad->idleSuffix, "-x"); }},
        {"Play Animation", "hey", "",
         [](PlayState& p) {
             p.dad->specialAnim = false;
             p.gf->specialAnim = false;
         },
         [](PlayState& p) {
             // With the second value blank, the animation goes to dad.
             EXPECT_TRUE(p.dad->specialAnim);
             EXPECT_FALSE(p.gf->specialAnim);
         }},
        // Events whose props this stage lacks do nothing, and do not crash.
        {"BG Freaks Expression", "", "", [](PlayState&) {}, [](PlayState&) {}},
        {"Trigger BG Ghouls", "", "", [](PlayState&) {}, [](PlayState&) {}},
        {"Kill Henchmen", "", "", [](PlayState&) {},
         [](PlayState& p) { EXPECT_EQ(p.vorrelKillingState, 0); }},
    };
    for (const auto& c : cases) {
        // Several rows share an event name, so the trace carries both values too, which tells a
        // failing row apart.
        SCOPED_TRACE(std::string(c.name) + " [" + c.v1 + "] [" + c.v2 + "]");
        c.before(*ps);
        ps->triggerEventNote(c.name, c.v1, c.v2);
        c.check(*ps);
    }
}

TEST_F(PlayStateEventsTest, EveryEventReachesTheScriptsWithItsValues) {
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    ps->triggerEventNote("Dodge", "1", "");
    ps->triggerEventNote("My Custom Event", "a", "b");
    ASSERT_EQ(lua->count("onEvent"), 2);
    std::vector<std::vector<Dynamic>> sent;
    // The recorder keeps events and args in step: args[i] belongs to events[i]. Other callbacks
    // may be recorded in between, so they are filtered out by name.
    for (std::size_t i = 0; i < lua->events.size(); ++i)
        if (lua->events[i] == "onEvent") sent.push_back(lua->args[i]);
    ASSERT_EQ(sent[1].size(), 3u);
    EXPECT_EQ(sent[0][0].asString(), "Dodge");
    EXPECT_EQ(sent[1][0].asString(), "My Custom Event");
    EXPECT_EQ(sent[1][1].asString(), "a");
    EXPECT_EQ(sent[1][2].asString(), "b");
}

TEST_F(PlayStateEventsTest, DueEntriesFireInOrderAndOnlyOnce) {
    auto lua = flx::make<RecordingLua>(ps);
    ps->luaArray.push_back(lua);
    // An entry holds time, -1, name and two values. The two entries at 1000 ms share a time, so
    // their order in the array decides which fires first.
    ps->eventNotes = Dynamic::array({entry({1000, -1, "First", "", ""}), entry({1000, -1, "Second", "", ""}),
                                     entry({2000, -1, "Later", "", ""})});
    Conductor::songPosition = 999;
    ps->checkEventNote();
    EXPECT_EQ(lua->count("onEvent"), 0);
    Conductor::songPosition = 1000;
    // An entry is due when the position equals its time: nothing fires at 999, both fire at 1000.
    // The second call finds them already removed, leaving only the entry at 2000.
    ps->checkEventNote();
    ps->checkEventNote();
    std::vector<std::string> fired;
    for (std::size_t i = 0; i < lua->events.size(); ++i)
        if (lua->events[i] == "onEvent") fired.push_back(lua->args[i][0].asString());
    EXPECT_EQ(fired, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(ps->eventNotes.size(), 1);
}

TEST_F(PlayStateEventsTest, ScreenShakeShakesOnlyTheCamerasGiven) {
    // The first value is for the game camera and the second for the HUD. The blanks around the
    // numbers must be tolerated.
    ps->triggerEventNote("Screen Shake", " 0.5 , 0.01 ", "");
    bool gameMoved = false, hudMoved = false;
    for (int i = 0; i < 5; ++i) {
        step();
        // Movement is gathered over five frames, so a single frame whose offset happens to be zero
        // does not fail the test.
        gameMoved = gameMoved || ps->camGame->shakeOffset().x != 0 || ps->camGame->shakeOffset().y != 0;
        hudMoved = hudMoved || ps->camHUD->shakeOffset().x != 0 || ps->camHUD->shakeOffset().y != 0;
    }
    EXPECT_TRUE(gameMoved);
    EXPECT_FALSE(hudMoved);
}

TEST_F(PlayStateEventsTest, KabrimLightsFadeInSwitchAndTurnOff) {
    ASSERT_TRUE(ps->kabrimLightsBlack);
    ps->triggerEventNote("Kabrim Lights", "3", "");
    EXPECT_EQ(ps->curLightEvent, 3);
    EXPECT_TRUE(ps->kabrimLightsBlackTween);
    // Long enough for the fade to finish; only then is the black layer fully opaque and the tween
    // reference dropped.
    for (int i = 0; i < 70; ++i) step();
    EXPECT_DOUBLE_EQ(ps->kabrimLightsBlack->alpha, 1);
    EXPECT_FALSE(ps->kabrimLightsBlackTween);  // cleared when done
    // The mask drops the top byte, leaving just the red, green and blue parts to compare.
    EXPECT_EQ(ps->boyfriend->color & 0xFFFFFFu, 0xF794F7u);
    EXPECT_EQ(ps->dad->color & 0xFFFFFFu, 0xF794F7u);
    EXPECT_FALSE(ps->dad->colorTween);

    // From one light to another: at once, no tween.
    ps->triggerEventNote("Kabrim Lights", "1", "");
    EXPECT_EQ(ps->curLightEvent, 1);
    EXPECT_FALSE(ps->kabrimLightsBlackTween);
    EXPECT_EQ(ps->gf->color & 0xFFFFFFu, 0x31A2FDu);

    // The same light again turns everything off.
    ps->triggerEventNote("Kabrim Lights", "1", "");
    // Turning off also fades, so the alpha and the white tint are read only after the tweens have
    // had time to end.
    for (int i = 0; i < 70; ++i) step();
    EXPECT_EQ(ps->curLightEvent, 0);
    EXPECT_DOUBLE_EQ(ps->kabrimLightsBlack->alpha, 0);
    EXPECT_EQ(ps->boyfriend->color & 0xFFFFFFu, 0xFFFFFFu);

    // Above five: a random light other than the current one.
    for (int round = 0; round < 20; ++round) {
        // The draw is random, so one round proves little. The lights are off in round one, which
        // leaves 19 rounds that could repeat a light; if the current one were not excluded, a one
        // in five chance each time would slip through all of them only about 1.4% of the time.
        const int before = ps->curLightEvent;
        ps->triggerEventNote("Kabrim Lights", "7", "");
        EXPECT_GE(ps->curLightEvent, 1);
        EXPECT_LE(ps->curLightEvent, 5);
        EXPECT_NE(ps->curLightEvent, before);
    }
}

TEST_F(PlayStateEventsTest, ChangeCharacterSwapsTheOpponentAndItsIcon) {
    // A raw pointer that is still read after the swap, so this test relies on the replaced
    // character staying alive, only hidden.
    const Character* old = ps->dad.get();
    ps->triggerEventNote("Change Character", "1", ps->dad->curCharacter);
    EXPECT_EQ(ps->dad.get(), old);  // same id: only the bar colours

    ps->triggerEventNote("Change Character", "1", "someone-else");
    ASSERT_NE(ps->dad.get(), old);
    EXPECT_EQ(ps->dad->curCharacter, "someone-else");
    EXPECT_TRUE(ps->dad->visible);
    EXPECT_FALSE(old->visible);
    EXPECT_EQ(ps->iconP2->getCharacter(), ps->dad->healthIcon);

    const Character* oldGf = ps->gf.get();
    // Hidden on purpose: a newcomer that simply appeared as visible would fail the check below.
    ps->gf->visible = false;
    ps->triggerEventNote("Change Character", "2", "gf-other");
    ASSERT_NE(ps->gf.get(), oldGf);
    EXPECT_FALSE(ps->gf->visible);  // takes the old spectator's visibility

    const Character* oldBf = ps->boyfriend.get();
    // Text that is no number selects the boyfriend, the same fallback as in the Hey! event.
    ps->triggerEventNote("Change Character", "letters", "bf-other");
    ASSERT_NE(ps->boyfriend.get(), oldBf);
    EXPECT_TRUE(ps->boyfriend->visible);
    EXPECT_FALSE(oldBf->visible);
}

}  // namespace
