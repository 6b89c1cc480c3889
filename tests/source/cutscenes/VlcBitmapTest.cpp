/*
 * Drives a VlcBitmap from play to disposal, first against a fake libvlc whose events, sizes and
 * pictures are raised by hand, then against the real library on one-second clips made by ffmpeg.
 * An event only raises a flag; VideoStage::enterFrame() later turns it into a callback or a copied
 * picture, so a test fires, steps a frame and then checks. The stage, the timer and the extra
 * libvlc arguments are static state shared between tests, which is why the fixtures reset or
 * restore them. The live tests poll the same enterFrame() against real time and skip when ffmpeg
 * or the plugins are absent.
 */
#include "cutscenes/vlc/VlcBitmap.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/FlxG.hpp"
#include "cutscenes/vlc/VideoStage.hpp"
#include "display/FlxCamera.hpp"
#include "platform/PlatformWindow.hpp"
#include "render/FlxRenderer.hpp"
#include "source/cutscenes/VlcApiFake.hpp"

namespace fs = std::filesystem;

namespace {

// A bitmap on the stage, started on the fake, with a hand-driven clock.
class VlcBitmapFake : public ::testing::Test {
protected:
    // Declared before bmp because members are destroyed in reverse order: the fake is still in
    // place when the fixture drops its reference to the bitmap.
    ScopedVlcFake vlc;
    // Milliseconds handed out by getTimer. Only frame() moves it, so the intervals between copies
    // are exact and do not depend on the machine's speed.
    std::int64_t now = 1000;
    std::function<std::int64_t()> savedTimer;
    flx::Ref<VlcBitmap> bmp;
    int completes = 0, errors = 0, pauses = 0, resumes = 0, progress = 0, ready = 0;

    void SetUp() override {
        VideoStage::reset();
        vlc.fake.errorOnMissingFile = false;
        savedTimer = VlcBitmap::getTimer;
        VlcBitmap::getTimer = [this] { return now; };
        bmp = flx::make<VlcBitmap>();
        bmp->onComplete = [this] { ++completes; };
        bmp->onError = [this] { ++errors; };
        bmp->onPause = [this] { ++pauses; };
        bmp->onResume = [this] { ++resumes; };
        bmp->onProgress = [this] { ++progress; };
        bmp->onVideoReady = [this] { ++ready; };
        // The bitmap gets its frames from the stage, so without this frame() would not reach it
        // and no flag would be handled.
        VideoStage::current().addChildBelowMouse(bmp);
    }
    void TearDown() override {
        VideoStage::reset();
        // The timer set in SetUp captures this; left in place, it would point at a destroyed
        // fixture once the next test runs.
        VlcBitmap::getTimer = savedTimer;
    }
    // The default step of 17 ms is shorter than the 29 ms kept between copies, so a test that
    // needs another picture passes a longer step, such as 40.
    void frame(int ms = 17) {
        now += ms;
        VideoStage::current().enterFrame();
    }
    void start() {
        // Starting prints the path to stdout; it is captured and dropped to keep the test log
        // readable.
        testing::internal::CaptureStdout();
        bmp->play(std::string("file:///v.mp4"));
        testing::internal::GetCapturedStdout();
    }
    // libvlc starts playing with a w x h video (padded to pw x ph) and decodes one picture.
    void playing(unsigned w, unsigned h, unsigned pw, unsigned ph, const std::uint8_t bgrx[4]) {
        vlc.fake.videoWidth = w;
        vlc.fake.videoHeight = h;
        vlc.fake.fire(libvlc_MediaPlayerPlaying);
        // In a helper, a failed ASSERT leaves only the helper: the test that called it goes on.
        ASSERT_EQ(vlc.fake.negotiate(pw, ph), 1u);
        // The pitch is four bytes for each padded pixel, so 80 wide gives rows of 320 bytes.
        vlc.fake.decode(pw * 4, ph, bgrx);
    }
};

// Byte order is blue, green, red, unused. The last byte is 0 on purpose: the copy has to make the
// pixel opaque itself.
const std::uint8_t RED[4] = {0, 0, 255, 0};
const std::uint8_t BLUE[4] = {255, 0, 0, 0};

TEST_F(VlcBitmapFake, FirstPlayingFlagInitialisesAndAppliesTheVolume) {
    bmp->set_volume(0.7);  // before initialisation: only stored
    start();
    EXPECT_EQ(vlc.fake.count("audioSetVolume"), 1);  // the silent start
    // Two different values, so that a mix-up between duration and length would show.
    vlc.fake.duration = 2000;
    vlc.fake.length = 1900;
    playing(70, 30, 80, 34, RED);
    // The event has fired but no frame has run, so the flag is raised and nothing has acted on it.
    EXPECT_FALSE(bmp->initComplete);
    vlc.fake.clearCalls();
    frame();
    EXPECT_TRUE(bmp->initComplete);
    EXPECT_TRUE(bmp->isPlaying);
    EXPECT_EQ(ready, 1);
    // Comparing the whole list also catches any extra recorded call made during initialisation.
    // The stored 0.7 arrives as 70.
    EXPECT_EQ(vlc.fake.calls(), std::vector<std::string>{"audioSetVolume 70"});
    EXPECT_EQ(bmp->videoWidth, 70);
    EXPECT_EQ(bmp->duration, 2000);
    EXPECT_EQ(bmp->length, 1900);
    // The picture only: 70 x 30, not the padded 80 x 34, and red stays red.
    ASSERT_TRUE(bmp->bitmapData);
    EXPECT_EQ(bmp->bitmapData->width, 70);
    EXPECT_EQ(bmp->bitmapData->height, 30);
    EXPECT_EQ(bmp->framesCopied(), 1);
    // The last pixel of the 70 x 30 picture. The bytes 0, 0, 255, 0 come out as 0xFFFF0000, with
    // the alpha filled in.
    EXPECT_EQ(bmp->bitmapData->getPixel32(69, 29), 0xFFFF0000u);
    // A later playing flag (after a resume) is only consumed.
    vlc.fake.fire(libvlc_MediaPlayerPlaying);
    frame();
    EXPECT_EQ(ready, 1);
    // -1 means not raised, so the second event was taken even though onVideoReady did not run
    // again.
    EXPECT_EQ(bmp->libvlc->playingFlag.load(), -1);
}

TEST_F(VlcBitmapFake, NothingIsDrawnBeforeTheFirstFrameSize) {
    start();
    // Initialisation depends on the playing flag alone; the bitmap waits for a negotiated size,
    // and the copy waits for a decoded picture. The three arrive here one at a time.
    vlc.fake.fire(libvlc_MediaPlayerPlaying);  // playing, but no video output yet
    frame();
    EXPECT_TRUE(bmp->initComplete);
    EXPECT_FALSE(bmp->bitmapData);
    EXPECT_EQ(bmp->framesCopied(), 0);
    vlc.fake.videoWidth = 64;
    vlc.fake.videoHeight = 36;
    ASSERT_EQ(vlc.fake.negotiate(64, 36), 1u);
    // Steps of 40 ms rule out the copy interval as the reason for a missing copy.
    frame(40);
    EXPECT_TRUE(bmp->bitmapData);
    EXPECT_EQ(bmp->framesCopied(), 0);  // a format but no picture yet
    vlc.fake.decode(256, 36, BLUE);
    frame(40);
    EXPECT_EQ(bmp->framesCopied(), 1);
    EXPECT_EQ(bmp->bitmapData->getPixel32(0, 0), 0xFF0000FFu);
}

TEST_F(VlcBitmapFake, FramesAreCopiedAtMostEvery29Ms) {
    start();
    playing(8, 8, 8, 8, RED);
    frame(100);
    ASSERT_EQ(bmp->framesCopied(), 1);
    struct Case {
        int gap;
        int copies;
    } cases[] = {{28, 0}, {29, 1}, {1, 0}, {50, 1}};
    // The cases share one clock, so time adds up between them: the second comes 57 ms after the
    // last copy and the fourth 51 ms. No new picture is decoded in the loop, so a copy also
    // happens when the picture is unchanged.
    for (const auto& c : cases) {
        const int before = bmp->framesCopied();
        frame(c.gap);
        EXPECT_EQ(bmp->framesCopied() - before, c.copies) << c.gap;
    }
}

TEST_F(VlcBitmapFake, EndRunsOnCompleteOnceOnTheNextFrame) {
    start();
    playing(8, 8, 8, 8, RED);
    frame();
    vlc.fake.fire(libvlc_MediaPlayerEndReached);
    // Still 0 because the callback runs from the frame loop, not from the thread that raises the
    // event.
    EXPECT_EQ(completes, 0);
    frame();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(bmp->isPlaying);
    // Two more frames would run the callback again if the flag had not been consumed.
    frame();
    frame();
    EXPECT_EQ(completes, 1);
}

TEST_F(VlcBitmapFake, AfterDisposeNoFlagIsHandledAndNothingCopied) {
    start();
    playing(8, 8, 8, 8, RED);
    frame();
    const int copies = bmp->framesCopied();
    vlc.fake.clearCalls();
    bmp->dispose();
    EXPECT_TRUE(bmp->isDisposed);
    // Playback has to stop before the player and the instance are released.
    EXPECT_EQ(vlc.fake.calls().front(), "stop");
    EXPECT_EQ(vlc.fake.count("playerRelease"), 1);
    EXPECT_EQ(vlc.fake.count("releaseInstance"), 1);
    // A listener left behind would have the stage keep calling a disposed bitmap.
    EXPECT_EQ(VideoStage::current().enterFrameListenerCount(), 0);
    bmp->libvlc->endReachedFlag = 1;  // as if libvlc still raised it
    // Called directly, since the stage no longer does it after dispose().
    bmp->checkFlags();
    bmp->render();
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(bmp->framesCopied(), copies);
    // Still 1: checkFlags() returned without consuming the flag.
    EXPECT_EQ(bmp->libvlc->endReachedFlag.load(), 1);
    // Pausing or resuming a disposed bitmap reaches nothing.
    bmp->pause();
    bmp->resume();
    EXPECT_EQ(vlc.fake.count("pause"), 0);
}

TEST_F(VlcBitmapFake, PauseAndResumeToggleLibvlc) {
    start();
    playing(8, 8, 8, 8, RED);
    frame();
    vlc.fake.clearCalls();
    bmp->pause();
    vlc.fake.fire(libvlc_MediaPlayerPaused);
    frame();
    // pause() and the paused event that follows run onPause twice between them, whereas resume()
    // and its playing event run onResume only once.
    EXPECT_EQ(pauses, 2);
    EXPECT_FALSE(bmp->isPlaying);
    bmp->resume();
    vlc.fake.fire(libvlc_MediaPlayerPlaying);
    frame();
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(bmp->isPlaying);
    // Both are the same toggle of libvlc's pause; the later playing event changes no volume.
    EXPECT_EQ(vlc.fake.calls(), (std::vector<std::string>{"pause", "pause"}));
}

TEST_F(VlcBitmapFake, ProgressRunsEveryFrameFromTheStageOn) {
    // No play yet: onProgress depends on being on the stage, not on a started video.
    frame();
    frame();
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(bmp->time, 0);
    start();
    vlc.fake.fire(libvlc_MediaPlayerTimeChanged, 420);
    frame();
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(bmp->time, 420);
}

TEST_F(VlcBitmapFake, ErrorTracesAndMakesNoBitmapData) {
    vlc.fake.errorOnMissingFile = true;
    // start() is not used here because it throws the output away. The capture also covers frame(),
    // so a message printed while the error flag is handled is caught too.
    testing::internal::CaptureStdout();
    bmp->play(std::string("file:///nowhere/missing.mp4"));
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("VLC ERROR - File not found?"), std::string::npos) << out;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(bmp->bitmapData);
    // A further frame shows that the error flag was consumed.
    frame();
    EXPECT_EQ(errors, 1);
}

TEST_F(VlcBitmapFake, SizeFollowsTheStageAndSurvivesInitialisation) {
    EXPECT_EQ(bmp->get_width(), 0);
    VideoStage::current().resize(1500, 1000);
    EXPECT_EQ(bmp->get_height(), 1000);
    // The height fills the stage and the width follows at 16:9: 1000 * 16 / 9 = 1777.78, which is
    // wider than the 1500 of the stage.
    EXPECT_DOUBLE_EQ(bmp->get_width(), 1777.7777777777777);
    start();
    playing(64, 36, 64, 36, RED);
    frame();
    // Initialising with a 64 x 36 video must not replace this size with the video's own.
    EXPECT_DOUBLE_EQ(bmp->get_width(), 1777.7777777777777);
    EXPECT_EQ(bmp->get_height(), 1000);
}

TEST_F(VlcBitmapFake, GettersAnswerZeroBeforeInitialisation) {
    start();
    // The fake already has answers, so the zeros below come from the bitmap and not from libvlc.
    vlc.fake.time = 900;
    vlc.fake.fps = 25;
    EXPECT_EQ(bmp->getTime(), 0);
    EXPECT_EQ(bmp->getFPS(), 0);
    EXPECT_EQ(bmp->getVolume(), 0);
    vlc.fake.fire(libvlc_MediaPlayerPlaying);
    frame();
    EXPECT_EQ(bmp->getTime(), 900);
    EXPECT_EQ(bmp->getFPS(), 25);
    EXPECT_EQ(bmp->getVolume(), 42);
}

// The picture covers the game area above whatever the cameras drew, in its own colours.
TEST_F(VlcBitmapFake, StageDrawsThePictureOverTheGameArea) {
    flx::WindowAttributes a;
    a.width = 160;
    a.height = 90;
    std::unique_ptr<flx::PlatformWindow> window;
    // Without a display the window throws, and the test is skipped rather than failed.
    try {
        window = std::make_unique<flx::PlatformWindow>(a);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window: " << e.what();
    }
    // The renderer's GL calls need a current context, so this comes before init().
    window->makeCurrent();
    flx::FlxRenderer renderer;
    if (!renderer.init()) GTEST_SKIP() << "no GL";
    start();
    playing(8, 8, 16, 8, RED);
    frame();
    ASSERT_TRUE(bmp->bitmapData);
    bmp->set_width(80);  // the left half
    bmp->set_height(90);
    // These globals are shared with other tests, so they are saved here and put back before the
    // checks that can leave the test.
    flx::FlxRenderer* savedRenderer = flx::FlxG::renderer;
    flx::CameraFrontEnd* savedCameras = flx::FlxG::cameras;
    const int savedW = flx::FlxG::width, savedH = flx::FlxG::height;
    flx::FlxG::width = 160;
    flx::FlxG::height = 90;
    flx::FlxG::renderer = &renderer;
    {
        // Lives only in this block, so FlxG::cameras is put back right after it.
        flx::CameraFrontEnd cameras;
        cameras.reset();
        cameras.setBgColor(0xFF00FF00);  // what the game's cameras show
        flx::FlxG::cameras = &cameras;
        renderer.beginFrame(160, 90, flx::FlxRect{0, 0, 160, 90}, 160, 90);
        cameras.drawBegin();
        // Drawn after the cameras have begun, so the picture has their green to cover.
        VideoStage::current().draw();
        cameras.drawEnd();
        renderer.endFrame();
    }
    flx::FlxG::cameras = savedCameras;
    flx::FlxG::width = savedW;
    flx::FlxG::height = savedH;
    int w = 0, h = 0;
    const auto px = renderer.readPixels(w, h);
    flx::FlxG::renderer = savedRenderer;
    // Checked before indexing px, as the probes below assume this size.
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 90);
    // Three points lie in the left half, one of them close to its right and bottom edges; x = 120
    // lies beside the picture and must show the camera colour.
    struct Probe {
        int x, y;
        std::uint8_t r, g, b;
    } probes[] = {{1, 1, 255, 0, 0}, {40, 45, 255, 0, 0}, {78, 88, 255, 0, 0}, {120, 45, 0, 255, 0}};
    for (const auto& p : probes) {
        // Four bytes a pixel, row by row: (40, 45) starts at (45 * 160 + 40) * 4 = 28960.
        const std::uint8_t* px4 = &px[(std::size_t(p.y) * w + p.x) * 4];
        EXPECT_EQ(px4[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px4[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px4[2], p.b) << p.x << "," << p.y;
    }
    renderer.shutdown();
}

// --- real libvlc, on tiny videos made by ffmpeg -----------------------------------

class VlcBitmapLive : public ::testing::Test {
protected:
    static fs::path dir() { return fs::path(QUORVEL_BINARY_DIR) / "vlc-test"; }
    static bool makeVideo(const std::string& name, const std::string& source) {
        const fs::path out = dir() / name;
        // A clip from an earlier run is reused, so a changed source string has no effect until the
        // old file is deleted or the name changes.
        if (fs::exists(out)) return true;
        fs::create_directories(dir());
        const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i '" + source +
                                "' -f lavfi -i 'sine=frequency=440:duration=1' -shortest -c:v libx264 "
                                "-pix_fmt yuv420p -c:a aac '" +
                                out.string() + "' > /dev/null 2>&1";
        // Both the exit code and the file are checked, since the output of ffmpeg is discarded.
        return std::system(cmd.c_str()) == 0 && fs::exists(out);
    }
    static bool pluginsPresent() {
        // One hit is enough. A set VLC_PLUGIN_PATH counts without a look at what it points to.
        return fs::exists("/usr/lib/x86_64-linux-gnu/vlc/plugins/codec/libavcodec_plugin.so") ||
               fs::exists("/usr/lib/vlc/plugins/codec/libavcodec_plugin.so") ||
               std::getenv("VLC_PLUGIN_PATH");
    }
    void SetUp() override {
        if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is missing";
        if (!pluginsPresent()) GTEST_SKIP() << "VLC's plugins are missing";
        ASSERT_TRUE(makeVideo("red.mp4", "color=c=red:s=64x36:d=1:r=25"));
        // Neither 70 nor 30 is a multiple of 16, the H.264 block size, so the decoder's frame is
        // larger than the picture.
        ASSERT_TRUE(makeVideo("odd.mp4", "testsrc=s=70x30:d=1:r=25"));
        VideoStage::reset();
        savedArgs = VlcNativePlayer::extraArguments;
        // Selects a dummy audio output, so no sound device is needed.
        VlcNativePlayer::extraArguments = {"--aout=adummy"};
    }
    void TearDown() override {
        VideoStage::reset();
        VlcNativePlayer::extraArguments = savedArgs;
    }
    // Polls like the frame loop until done() or a few seconds passed.
    template <class F>
    bool pollUntil(F done, double seconds = 8) {
        // The steady clock is not moved by changes to the system time, so the limit holds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Runs before done(), so a callback made in this round already counts.
            VideoStage::current().enterFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }
    // Callers set onComplete or onError after this returns. Nothing is missed, because a flag
    // raised meanwhile waits for the next enterFrame().
    flx::Ref<VlcBitmap> start(const fs::path& file) {
        auto b = flx::make<VlcBitmap>();
        VideoStage::current().addChildBelowMouse(b);
        testing::internal::CaptureStdout();
        b->play("file://" + file.string());
        testing::internal::GetCapturedStdout();
        return b;
    }
    std::vector<std::string> savedArgs;
};

TEST_F(VlcBitmapLive, FirstFrameArrivesInTheVideosColours) {
    auto b = start(dir() / "red.mp4");
    ASSERT_TRUE(pollUntil([&] { return b->framesCopied() > 0; })) << "no frame";
    ASSERT_TRUE(b->bitmapData);
    EXPECT_EQ(b->bitmapData->width, 64);
    EXPECT_EQ(b->bitmapData->height, 36);
    const flx::FlxColor c = b->bitmapData->getPixel32(32, 18);
    // Limits instead of exact values: lossy compression and the conversion from YUV shift the
    // colours a little.
    EXPECT_GT((c >> 16) & 0xFF, 200u) << std::hex << c;  // red
    EXPECT_LT((c >> 8) & 0xFF, 40u) << std::hex << c;
    EXPECT_LT(c & 0xFF, 40u) << std::hex << c;
    EXPECT_EQ(c >> 24, 0xFFu);
    b->dispose();
}

TEST_F(VlcBitmapLive, OddSizedVideoShowsOnlyItsPictureAndCompletesOnce) {
    auto b = start(dir() / "odd.mp4");
    int completes = 0;
    b->onComplete = [&] { ++completes; };
    ASSERT_TRUE(pollUntil([&] { return b->framesCopied() > 0; })) << "no frame";
    EXPECT_EQ(b->bitmapData->width, 70);
    EXPECT_EQ(b->bitmapData->height, 30);
    const auto info = b->libvlc->frameInfo();
    // The decoder's frame may be padded, so only a lower bound holds here, while the bitmap above
    // has exactly the picture's size.
    EXPECT_GE(info.width, 70u);
    EXPECT_GE(info.height, 30u);
    ASSERT_TRUE(pollUntil([&] { return completes > 0; })) << "never completed";
    // Ten more frames give a repeated completion the chance to show.
    for (int i = 0; i < 10; ++i) VideoStage::current().enterFrame();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(b->isPlaying);
    b->dispose();
}

TEST_F(VlcBitmapLive, MissingFileTakesTheErrorPath) {
    // SetUp makes no clip of this name, so libvlc itself has to report the failure.
    auto b = start(dir() / "not-there.mp4");
    int errors = 0;
    b->onError = [&] { ++errors; };
    ASSERT_TRUE(pollUntil([&] { return errors > 0; })) << "no error";
    EXPECT_FALSE(b->bitmapData);
    b->dispose();
}

}  // namespace
