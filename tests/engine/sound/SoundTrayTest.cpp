/*
 * Checks what the volume tray draws by catching its rectangles in a renderer that only records
 * them. Each check redraws the tray through litBars(), and the front end's update() runs the time
 * after which it hides.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.hpp"
#include "render/FlxRenderer.hpp"

using namespace flx;

namespace {

// Records the rectangles instead of drawing them.
class RecordingRenderer : public FlxRenderer {
public:
    struct Rect {
        FlxRect r;
        FlxColor c;
    };
    std::vector<Rect> rects;
    void fillRect(const FlxRect& r, FlxColor c) override { rects.push_back({r, c}); }
};

class SoundTrayTest : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        soundtest::SoundFixture::SetUp();
        FlxG::renderer = &renderer;
    }
    void TearDown() override {
        FlxG::renderer = nullptr;
        soundtest::SoundFixture::TearDown();
    }
    // Redraws into an emptied list, so `rects` afterwards holds just this draw; lit bars are the
    // white ones.
    int litBars() {
        renderer.rects.clear();
        snd->drawTray();
        int lit = 0;
        for (auto& r : renderer.rects) lit += r.c == FlxColors::WHITE;
        return lit;
    }
    RecordingRenderer renderer;
};

TEST_F(SoundTrayTest, ShowsTheVolumeInTenthsAtTheTopCentreThenGoesAway) {
    EXPECT_EQ(litBars(), 0);
    EXPECT_TRUE(renderer.rects.empty()) << "hidden until the volume changes";
    snd->changeVolume(-0.3);
    EXPECT_EQ(litBars(), 7);
    // The box comes first, then all bars, unlit ones included: volume 0.7 lights seven.
    ASSERT_EQ(renderer.rects.size(), 1u + FlxSoundTray::BARS);
    const FlxRect& box = renderer.rects[0].r;
    EXPECT_DOUBLE_EQ(box.x + box.width / 2, FlxG::width / 2.0);
    EXPECT_DOUBLE_EQ(box.y, 0);
    snd->toggleMuted();
    EXPECT_EQ(litBars(), 0) << "muted shows no bars";
    EXPECT_FALSE(renderer.rects.empty());
    // 90 frames of 1/60 s are 1.5 seconds.
    for (int i = 0; i < 90; ++i) snd->update(1.0 / 60);
    litBars();
    EXPECT_TRUE(renderer.rects.empty());
}

TEST_F(SoundTrayTest, DisabledTrayStaysHidden) {
    snd->soundTrayEnabled = false;
    // The volume still changes; only the display is off.
    snd->changeVolume(-0.5);
    EXPECT_DOUBLE_EQ(snd->volume(), 0.5);
    litBars();
    EXPECT_TRUE(renderer.rects.empty());
}

}  // namespace
