// Stages built in code (layers, sizes, draw order), the art-style swaps and
// black-outs at their steps, and the older stages' passages, which skip the
// props nobody builds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "objects/BGSprite.hpp"
#include "core/Paths.hpp"
#include "source/play/PlayStateTestFixture.hpp"
#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "core/FlxRandom.hpp"
#include "display/FlxCamera.hpp"

using namespace playtest;
using flx::Dynamic;

namespace {

// Each test writes plain white pictures into a scratch folder, starts a chart on a named stage and
// checks the sprites that the stage code built from them. Effects tied to a moment in a song are
// reached by setting the step and beat counters and calling beatHit directly, so no test has to
// play up to them. The song name selects those effects and the stage name selects the layers,
// which is why many tests pass both. The working directory, image caches and preferences are
// shared by the whole process, so they are set before every test and put back after it.
class PlayStateStageTest : public PlayStateTest {
protected:
    // The directory to return to in TearDown; file lookups are relative to the working directory,
    // which each test changes.
    std::string oldCwd;
    std::filesystem::path root;
    // The scratch folder is wiped first, so pictures from an earlier test cannot make a layer
    // appear. The asset caches are cleared after the directory changes, otherwise results found
    // under the old one could be reused.
    void SetUp() override {
        PlayStateTest::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        root = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-stage-test";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        Paths::customImagesLoaded.clear();
        ClientPrefs::lowQuality = false;
        ClientPrefs::flashing = true;
    }
    // The base fixture goes first, while the scratch folder is still the working directory. The
    // folder itself stays on disk until the next SetUp removes it.
    void TearDown() override {
        PlayStateTest::TearDown();
        ClientPrefs::lowQuality = false;
        ClientPrefs::flashing = true;
        Paths::customImagesLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        flx::Assets::reset();
    }
    // The key may contain folders, so they are created first: "pollwick/win0" becomes
    // mods/images/pollwick/win0.png under the scratch folder.
    void picture(const std::string& key, int w, int h) {
        const auto file = root / ("mods/images/" + key + ".png");
        std::filesystem::create_directories(file.parent_path());
        flx::BitmapData::create(w, h, 0xFFFFFFFF)->savePng(file.string());
    }
    // The sizes differ between art styles on purpose, so a layer reaches its expected width only
    // if it is scaled to fit. No middleground_pixel is written, which leaves that layer unbuilt.
    void quorvelPictures() {
        picture("quorvelBG/background", 1000, 500);
        picture("quorvelBG/middleground", 400, 100);
        picture("quorvelBG/foreground", 300, 100);
        picture("quorvelBG/artstyles/background_hd", 2000, 1000);
        picture("quorvelBG/artstyles/middleground_hd", 100, 50);
        picture("quorvelBG/artstyles/foreground_hd", 300, 100);
        picture("quorvelBG/artstyles/background_corrupted", 500, 250);
        picture("quorvelBG/artstyles/middleground_corrupted", 800, 100);
        picture("quorvelBG/artstyles/foreground_corrupted", 600, 100);
        picture("quorvelBG/artstyles/background_pixel", 100, 50);
        picture("quorvelBG/artstyles/foreground_pixel", 100, 50);
    }
    // Members are drawn in list order, so a higher index means further in front. The result is -1
    // for a sprite that is not in the state, and callers must rule that out before comparing
    // positions.
    int indexOf(const flx::FlxBasic* b) const {
        for (std::size_t i = 0; i < ps->members.size(); ++i)
            if (ps->members[i].get() == b) return static_cast<int>(i);
        return -1;
    }
    // Takes the unscaled frame width times the scale, which is the drawn width even if the hitbox
    // was never updated.
    static double shownWidth(const flx::FlxSprite& s) { return s.frameWidth * s.scale.x; }
    // One beat at a step (steps of these effects are multiples of 4).
    void beatAt(int curStep) {
        // Both counters must be set before beatHit, since effects are looked up by them. Four
        // steps make a beat, so step 1408 is beat 352.
        ps->curStep = curStep;
        ps->curBeat = curStep / 4;
        ps->beatHit();
    }
};

TEST_F(PlayStateStageTest, QuorvelStageLayersAndTheirSizes) {
    quorvelPictures();
    start(chart({section(true, {})}, 100, 1, "Test Song", "quorvelBG"));
    ASSERT_TRUE(ps->quorvelbg && ps->quorvelbghd && ps->quorvelbgcorrupted && ps->quorvelbgpixel);
    // The art-style backgrounds come out the size of the normal one.
    EXPECT_NEAR(shownWidth(*ps->quorvelbg), 320, 1);
    // The pictures are 1000, 2000 and 500 wide, so the scales have to be 0.32, 0.16 and 0.64 to
    // reach the same 320.
    EXPECT_NEAR(shownWidth(*ps->quorvelbghd), 320, 1);
    EXPECT_NEAR(shownWidth(*ps->quorvelbgcorrupted), 320, 1);
    // 560 is 1.4 times the 400 of the normal middle picture, although the hd one is just 100 wide.
    // In the same way 420 is 1.4 times 300, from a corrupted picture of 600.
    EXPECT_NEAR(shownWidth(*ps->lightshd), 560, 1);
    EXPECT_NEAR(shownWidth(*ps->foregroundshitcorrupted), 420, 1);
    EXPECT_DOUBLE_EQ(ps->quorvelbgpixel->scale.x, 6);
    // Parked far below the view; the swap that brings this set in moves it up by 5000, to -250.
    EXPECT_DOUBLE_EQ(ps->quorvelbghd->y, 4750);
    EXPECT_DOUBLE_EQ(ps->lights->scrollFactor.x, 1.1);
    EXPECT_FALSE(ps->lightspixel);
    // Backgrounds behind the characters, the rest in front of them.
    const int bfAt = indexOf(ps->boyfriendGroup.get());
    // If the group were not found, its index of -1 would let every check for a layer in front
    // pass.
    ASSERT_GE(bfAt, 0);
    for (const flx::FlxBasic* back :
         std::vector<const flx::FlxBasic*>{ps->quorvelbg.get(), ps->quorvelbghd.get(),
                                           ps->quorvelbgcorrupted.get(), ps->quorvelbgpixel.get()}) {
        // Needed because a missing layer has index -1 and would otherwise count as being behind.
        EXPECT_GE(indexOf(back), 0);
        EXPECT_LT(indexOf(back), bfAt);
    }
    for (const flx::FlxBasic* front : std::vector<const flx::FlxBasic*>{
             ps->lights.get(), ps->foregroundshit.get(), ps->audience.get(), ps->lightshd.get(),
             ps->foregroundshithd.get(), ps->lightscorrupted.get(), ps->foregroundshitcorrupted.get(),
             ps->foregroundshitpixel.get()})
        EXPECT_GT(indexOf(front), bfAt);
}

// A scroll factor of zero pins both overlays to the screen however the camera moves. The 200 pixel
// pictures are shown 230 wide, and both lie in front of the player's character.
TEST_F(PlayStateStageTest, MirrelBarsAndTintStayOnScreen) {
    picture("bonus/mirrel/mirrel", 100, 100);
    picture("bonus/mirrel/black", 200, 100);
    picture("bonus/mirrel/ostrapel-tint", 200, 100);
    start(chart({section(true, {})}, 100, 1, "Test Song", "mirrel"));
    for (const auto& s : {ps->blackBars, ps->tint}) {
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->scrollFactor.x, 0);
        EXPECT_DOUBLE_EQ(s->scrollFactor.y, 0);
        EXPECT_NEAR(shownWidth(*s), 230, 1);
        EXPECT_GT(indexOf(s.get()), indexOf(ps->boyfriendGroup.get()));
    }
}

// Swaps are done by moving whole layers 5000 pixels in or out of view, not by hiding them. One
// game runs through the steps in order, so each row relies on the moves of the rows before it.
TEST_F(PlayStateStageTest, ArtStylesSwapAtTheirSteps) {
    quorvelPictures();
    start(chart({section(true, {})}, 100, 1, "Zell-Ka-Prond", "quorvelBG"));
    const double mainY = ps->quorvelbg->y, hdY = ps->quorvelbghd->y, corruptY = ps->quorvelbgcorrupted->y,
                 pixelY = ps->quorvelbgpixel->y, lightsY = ps->lights->y;
    struct Case {
        int step;
        double main, corrupted, pixel, hd;  // offsets from the start
    };
    // Steps come in pairs: the first sends the normal background down and brings another set up,
    // the second undoes both. At 1408, for example, the normal one is at +5000 and the corrupted
    // one at -5000, and at 1664 both are back at 0.
    const std::vector<Case> cases = {
        {1408, 5000, -5000, 0, 0}, {1664, 0, 0, 0, 0},        {1792, 5000, 0, -5000, 0},
        {1920, 0, 0, 0, 0},        {2176, 5000, 0, 0, -5000}, {2432, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        beatAt(c.step);
        EXPECT_DOUBLE_EQ(ps->quorvelbg->y - mainY, c.main);
        EXPECT_DOUBLE_EQ(ps->quorvelbgcorrupted->y - corruptY, c.corrupted);
        EXPECT_DOUBLE_EQ(ps->quorvelbgpixel->y - pixelY, c.pixel);
        EXPECT_DOUBLE_EQ(ps->quorvelbghd->y - hdY, c.hd);
        // The pixel set also brings a closer camera, and its leaving at 1920 must set the zoom
        // back.
        if (c.step == 1792) {
            EXPECT_DOUBLE_EQ(ps->defaultCamZoom, 1.1);
        }
        if (c.step == 1920) {
            EXPECT_DOUBLE_EQ(ps->defaultCamZoom, 1.0);
        }
    }
    // The middle layer stays hidden after the hd set leaves.
    EXPECT_DOUBLE_EQ(ps->lights->y - lightsY, 5000);
}

// The two steps are ones that would move the background by 5000 and change the zoom to 1.1 at
// normal quality. The preference is set before start() so that it already holds while the stage is
// built.
TEST_F(PlayStateStageTest, LowQualityKeepsTheStageStill) {
    quorvelPictures();
    ClientPrefs::lowQuality = true;
    start(chart({section(true, {})}, 100, 1, "Zell-Ka-Prond", "quorvelBG"));
    const double mainY = ps->quorvelbg->y, zoom = ps->defaultCamZoom;
    for (int step : {1408, 1792}) beatAt(step);
    EXPECT_DOUBLE_EQ(ps->quorvelbg->y, mainY);
    EXPECT_DOUBLE_EQ(ps->defaultCamZoom, zoom);
}

// Step 1024 puts up an overlay and hides the HUD; step 1152 shows the HUD again and fades the
// overlay away.
TEST_F(PlayStateStageTest, BlackOutHidesTheHudAndFadesBack) {
    quorvelPictures();
    ClientPrefs::flashing = false;
    start(chart({section(true, {})}, 100, 1, "Zell-Ka-Prond", "quorvelBG"));
    beatAt(1024);
    ASSERT_TRUE(ps->black);
    // A second reference keeps the sprite alive, so its address can still be searched for after
    // the state has dropped it.
    const flx::Ref<flx::FlxSprite> overlay = ps->black;
    EXPECT_FALSE(ps->camHUD->visible);
    EXPECT_GE(indexOf(overlay.get()), 0);
    EXPECT_DOUBLE_EQ(overlay->scrollFactor.x, 0);
    beatAt(1152);
    EXPECT_TRUE(ps->camHUD->visible);
    // Twelve default steps of 1/60 s, about 0.2 s, must be enough for the fade to end.
    for (int i = 0; i < 12; ++i) step();
    EXPECT_DOUBLE_EQ(ps->camHUD->alpha, 1);
    EXPECT_EQ(indexOf(overlay.get()), -1);  // removed once faded
}

TEST_F(PlayStateStageTest, FadeBackWithoutTheBlackOutDoesNotCrash) {
    quorvelPictures();
    start(chart({section(true, {})}, 100, 1, "Zell-Ka-Prond", "quorvelBG"));
    // Imitates what the missed beat would have left behind, but with no overlay made.
    ps->camHUD->visible = false;
    beatAt(1152);  // the beat of step 1024 never came
    EXPECT_TRUE(ps->camHUD->visible);
    for (int i = 0; i < 12; ++i) step();
}

// Step 3200 sets a drift that lowers the zoom frame by frame until it reaches 0.9. The last frame
// may go slightly past, hence a lower bound of 0.88 in place of an exact value.
TEST_F(PlayStateStageTest, ZoomCreepsOutAndStops) {
    quorvelPictures();
    start(chart({section(true, {})}, 100, 1, "Zell-Ka-Prond", "quorvelBG"));
    // A fixed starting point, so the result does not depend on the stage's own zoom.
    ps->defaultCamZoom = 1.0;
    beatAt(3200);
    EXPECT_DOUBLE_EQ(ps->camMovement, 0.03);
    for (int i = 0; i < 120; ++i) step();
    EXPECT_LE(ps->defaultCamZoom, 0.9);
    EXPECT_GT(ps->defaultCamZoom, 0.88);
}

// Each song has its own step, 1228 or 1152, and the beat just before it must do nothing yet. The
// overlay is drawn by the HUD camera alone.
TEST_F(PlayStateStageTest, HudBlackOutOfTwoSongs) {
    for (auto [song, at] : {std::pair<const char*, int>{"Pell-Hadrow", 1228}, {"Kresh Vollo", 1152}}) {
        SCOPED_TRACE(song);
        start(chart({section(true, {})}, 100, 1, song));
        beatAt(at - 4);
        EXPECT_FALSE(ps->black);
        beatAt(at);
        ASSERT_TRUE(ps->black);
        // Checked first because the next line reads element 0.
        ASSERT_EQ(ps->black->cameras.size(), 1u);
        EXPECT_EQ(ps->black->cameras[0].get(), ps->camHUD.get());
        EXPECT_GE(indexOf(ps->black.get()), 0);
        game.reset();
    }
}

// The five lights start out invisible, and the event makes one of them visible. Its value counts
// from 1, so "2" shows the light at index 1.
TEST_F(PlayStateStageTest, PollwickEventLightsAreBuiltHidden) {
    for (int i = 0; i < 5; ++i) picture("pollwick/win" + std::to_string(i), 100, 40);
    start(chart({section(true, {})}, 100, 1, "Test Song", "pollwick"));
    ASSERT_TRUE(ps->pollwickCityLightsEvent);
    ASSERT_EQ(ps->pollwickCityLightsEvent->length(), 5);
    for (const auto& light : ps->pollwickCityLightsEvent->members) {
        EXPECT_FALSE(light->visible);
        EXPECT_DOUBLE_EQ(light->scrollFactor.x, 0.3);
        // 85% of the 100 pixel picture; width is the hitbox, so this also shows that it was
        // updated after scaling.
        EXPECT_EQ(light->width, 85);
    }
    EXPECT_GT(indexOf(ps->pollwickCityLightsEvent.get()), indexOf(ps->backgroundGroup.get()));
    // The lights event shows its light on this stage.
    ps->triggerEventNote("Kabrim Lights", "2", "");
    EXPECT_TRUE(ps->pollwickCityLightsEvent->members[1]->visible);
    EXPECT_FALSE(ps->pollwickCityLightsEvent->members[0]->visible);
}

// None of the stage pictures is written here, so the passages must cope with props that do not
// exist. Each stage runs 200 beats and some frames, and then every prop routine is called whether
// or not it belongs to that stage.
TEST_F(PlayStateStageTest, OlderStagesRunWithoutTheirProps) {
    // Trains and lightning depend on chance. A fixed seed makes the same beats trigger them on
    // each run, which the checks below rely on.
    flx::FlxG::random.setCurrentSeed(12345);
    for (const char* stage : {"vorrel", "tresk", "pollwick", "lannet", "lannetEvil", "ghastel"}) {
        SCOPED_TRACE(stage);
        start(chart({section(true, {})}, 100, 1, "Test Song", stage));
        for (int beat = 1; beat <= 200; ++beat) beatAt(beat * 4);
        for (int i = 0; i < 30; ++i) step();
        if (std::string(stage) == "pollwick") {
            // Has to be read before the direct calls below, because trainReset clears it.
            EXPECT_TRUE(ps->trainMoving);  // some beat started the train
        }
        ps->killHenchmen();
        ps->resetVorrelKill();
        ps->fastCarDrive();
        ps->trainStart();
        ps->updateTrainPos();
        ps->trainReset();
        EXPECT_EQ(ps->vorrelKillingState, 0);
        if (std::string(stage) == "ghastel") {
            EXPECT_GT(ps->lightningStrikeBeat, 0);  // some beat struck
            EXPECT_GE(ps->lightningOffset, 8);
            EXPECT_LE(ps->lightningOffset, 24);
        }
        if (std::string(stage) == "pollwick") {
            EXPECT_FALSE(ps->trainMoving);  // reset above
        }
        game.reset();
    }
}

// A speed found by dividing by the frame time would be infinite after a frame of zero seconds, and
// an infinite velocity would ruin the car's position.
TEST_F(PlayStateStageTest, CarSpeedStaysFiniteOnAFrameOfNoTime) {
    start(chart({section(true, {})}));
    // Put in by hand, so the test does not need a stage that builds a car.
    ps->fastCar = flx::make<BGSprite>();
    ps->stageUpdate(0);
    ps->fastCarDrive();
    EXPECT_TRUE(std::isfinite(ps->fastCar->velocity.x));
    EXPECT_GT(ps->fastCar->velocity.x, 0);
    // While one drive is under way, another may not begin.
    EXPECT_FALSE(ps->fastCarCanDrive);
    // 130 steps of 1/60 s are about 2.17 s, just past the 2 s reset.
    for (int i = 0; i < 130; ++i) step();
    EXPECT_TRUE(ps->fastCarCanDrive);  // reset after 2 s
    EXPECT_DOUBLE_EQ(ps->fastCar->x, -12600);
}

}  // namespace
