/*
 * Checks that a cut-scene video which ends, is skipped or fails calls finishCallback exactly once,
 * disposes its bitmap and leaves the stage. Most tests run FlxVideo on a fake libvlc: the test
 * fires player events, and the next enter-frame turn of VideoStage acts on them. The last fixture
 * runs real libvlc on broken files and turns the stage until finished() is true. The callback is
 * set after construction, so a failure already known in the constructor has to wait for a frame to
 * be reported. VideoStage and FlxVideo::vlcBitmap outlive a single test, so the fixtures reset
 * both before and after.
 */
#include "cutscenes/FlxVideo.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "cutscenes/vlc/VideoStage.hpp"
#include "source/cutscenes/VlcApiFake.hpp"

namespace fs = std::filesystem;

namespace {

TEST(FlxVideoVolume, FollowsTheGameVolumeAndMute) {
    // The audible rows follow 0.5 + game / 2: 0.5 gives 0.75 and 0.011 gives 0.5055. At 0.01, at 0
    // and when muted the result is 0, so the volume jumps from silence to just above one half.
    struct Case {
        bool muted;
        double game, video;
    } cases[] = {{false, 1.0, 1.0}, {false, 0.5, 0.75}, {false, 0.011, 0.5055}, {false, 0.01, 0},
                 {false, 0, 0},     {true, 1.0, 0},     {true, 0.5, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FlxVideo::volumeFor(c.muted, c.game), c.video) << c.muted << " " << c.game;
}

TEST(FlxVideoCheckFile, MakesFileLocationsAndRefusesAddresses) {
    const std::string cwd = fs::current_path().string();
    struct Case {
        std::string name, location;
    } cases[] = {
        {"assets/videos/intro.mp4", "file://" + cwd + "/assets/videos/intro.mp4"},
        {"assets/videos/Week 1 Prologue GAME.mp4",
         "file://" + cwd + "/assets/videos/Week%201%20Prologue%20GAME.mp4"},
        {"mods/videos/a?b#c%d.mp4", "file://" + cwd + "/mods/videos/a%3Fb%23c%25d.mp4"},
        {"/tmp/v.mp4", "file:///tmp/v.mp4"},
        {"D:/v.mp4", "file:///D:/v.mp4"},
        {"http://example.com/v.mp4", ""},
        {"https:v.mp4", ""},
        {"file:///etc/v.mp4", ""},
        {"rtsp://cam/stream", ""},
        {"screen://", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FlxVideo::checkFile(c.name), c.location) << c.name;
}

class FlxVideoFake : public ::testing::Test {
protected:
    // As a member it is made before SetUp and destroyed after TearDown, so the resets in both run
    // while the fake is in place.
    ScopedVlcFake vlc;
    fs::path file;
    void SetUp() override {
        // A listener or bitmap left by an earlier test would upset the listener count and the
        // contains() checks.
        VideoStage::reset();
        FlxVideo::vlcBitmap = nullptr;
        const fs::path dir = fs::path(QUORVEL_BINARY_DIR) / "flxvideo-test";
        fs::create_directories(dir);
        file = dir / "clip.mp4";
        // The file has to exist, since a missing one counts as a failure. Its content is no video:
        // the player events come from the test.
        std::ofstream(file) << "not really a video";
    }
    void TearDown() override {
        VideoStage::reset();
        FlxVideo::vlcBitmap = nullptr;
    }
    // Output of the constructor is captured and dropped, so a message a test finds later was
    // printed after it. The callback keeps the finishes pointer, which therefore has to outlive
    // the video.
    flx::Ref<FlxVideo> make(const std::string& name, int* finishes) {
        testing::internal::CaptureStdout();
        auto v = flx::make<FlxVideo>(name);
        testing::internal::GetCapturedStdout();
        v->finishCallback = [finishes] { ++*finishes; };
        return v;
    }
    // One turn of the frame loop; events fired before it take effect here.
    static void frame() { VideoStage::current().enterFrame(); }
};

TEST_F(FlxVideoFake, StartsOnTheStageSizedToIt) {
    int finishes = 0;
    auto v = make(file.string(), &finishes);
    ASSERT_EQ(FlxVideo::vlcBitmap.get(), v->bitmap());
    EXPECT_TRUE(VideoStage::current().contains(v->bitmap()));
    EXPECT_EQ(v->bitmap()->get_height(), flx::FlxG::height);
    // The factor is 16/9: a height of 720 would give a width of 1280. No picture size has been
    // negotiated yet, so the size comes from the stage alone.
    EXPECT_DOUBLE_EQ(v->bitmap()->get_width(), flx::FlxG::height * 1.7777777777777777);
    EXPECT_EQ(vlc.fake.lastLocation(), "file://" + file.string());
    EXPECT_EQ(vlc.fake.exactly("play"), 1);
    EXPECT_EQ(finishes, 0);
}

TEST_F(FlxVideoFake, EndSkipAndErrorEachFinishOnce) {
    // EmptyEnd: libvlc reaches the end without ever opening a video output (a
    // text file named .mp4 does): a failure, not a finished video.
    // NoLibvlc: the instance cannot be made (no plugins): libvlc never answers.
    enum class How { End, Skip, Error, MissingFile, Address, EmptyEnd, NoLibvlc };
    for (How how :
         {How::End, How::Skip, How::Error, How::MissingFile, How::Address, How::EmptyEnd, How::NoLibvlc}) {
        // All rounds share one fixture, so the call counts start over and failInstance is set each
        // time, back to false as well.
        vlc.fake.clearCalls();
        vlc.fake.failInstance = how == How::NoLibvlc;
        int finishes = 0;
        const std::string name = how == How::MissingFile ? (file.parent_path() / "gone.mp4").string()
                                 : how == How::Address   ? std::string("http://example.com/v.mp4")
                                                         : file.string();
        auto v = make(name, &finishes);
        VlcBitmap* b = v->bitmap();
        // A negotiated picture is what separates End from EmptyEnd: both get the same end event,
        // but without an output it counts as a failure.
        if (how == How::End || how == How::Skip) {
            ASSERT_EQ(vlc.fake.negotiate(64, 36), 1u);
        }
        vlc.fake.fire(libvlc_MediaPlayerPlaying);
        if (how == How::End || how == How::EmptyEnd) vlc.fake.fire(libvlc_MediaPlayerEndReached);
        if (how == How::Error) vlc.fake.fire(libvlc_MediaPlayerEncounteredError);
        // Capturing starts after the events are fired, so the failure message has to come from the
        // frame that handles them.
        testing::internal::CaptureStdout();
        frame();
        // The skip comes after a frame, when the video is already playing.
        if (how == How::Skip) {
            v->skipVideo();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(finishes, 1) << int(how);
        // Whatever ended it, the video lets go of libvlc and leaves the stage.
        EXPECT_TRUE(b->isDisposed) << int(how);
        EXPECT_FALSE(VideoStage::current().contains(b)) << int(how);
        EXPECT_EQ(VideoStage::current().enterFrameListenerCount(), 0) << int(how);
        // Without an instance there is nothing to release. A missing file or an address still has
        // one, which must be released once.
        EXPECT_EQ(vlc.fake.count("releaseInstance"), how == How::NoLibvlc ? 0 : 1) << int(how);
        const bool failed = how == How::Error || how == How::MissingFile || how == How::Address ||
                            how == How::EmptyEnd || how == How::NoLibvlc;
        EXPECT_EQ(out.find("An error has occured while trying to load the video.") != std::string::npos,
                  failed)
            << out;
        EXPECT_EQ(out.find("Could not play the video " + name) != std::string::npos, failed) << out;
        // An address is turned down before it gets to libvlc: no media is made from it.
        if (how == How::Address) {
            EXPECT_EQ(vlc.fake.count("mediaNewLocation"), 0);
        }
        // Nothing finishes it a second time.
        vlc.fake.fire(libvlc_MediaPlayerEndReached);
        // By now the video has been given a late end event, another frame and another skip, and
        // the count must stay at 1.
        frame();
        v->skipVideo();
        EXPECT_EQ(finishes, 1) << int(how);
    }
}

TEST_F(FlxVideoFake, VolumeRuleReachesLibvlcOnceInitialised) {
    int finishes = 0;
    auto v = make(file.string(), &finishes);
    // Drops the calls made during construction, so the counts below start with the playing event.
    vlc.fake.clearCalls();
    vlc.fake.fire(libvlc_MediaPlayerPlaying);
    frame();
    // No sound front end in this test: game volume 1, not muted -> 100.
    EXPECT_EQ(vlc.fake.count("audioSetVolume 100"), 1);
    frame();
    frame();
    EXPECT_EQ(vlc.fake.count("audioSetVolume"), 1);  // unchanged: nothing more sent
    // The bitmap holds the volume as a fraction and libvlc is sent a percentage: 1.0 here is the
    // 100 above.
    EXPECT_DOUBLE_EQ(v->bitmap()->get_volume(), 1.0);
}

TEST_F(FlxVideoFake, FocusPausesOnLossAndResumesOnlyAfterOne) {
    int finishes = 0;
    auto v = make(file.string(), &finishes);
    vlc.fake.fire(libvlc_MediaPlayerPlaying);
    frame();
    vlc.fake.clearCalls();
    FlxVideo::onFocus();  // the window reports focus when it opens: no toggle
    EXPECT_EQ(vlc.fake.count("pause"), 0);
    EXPECT_TRUE(v->bitmap()->isPlaying);
    FlxVideo::onFocusLost();
    EXPECT_FALSE(v->bitmap()->isPlaying);
    FlxVideo::onFocusLost();  // a repeated loss does not toggle back
    EXPECT_EQ(vlc.fake.count("pause"), 1);
    FlxVideo::onFocus();
    EXPECT_TRUE(v->bitmap()->isPlaying);
    // Resuming uses the same libvlc call, because it toggles: one call for the loss and one for
    // the return make 2. A stray call would therefore stop a playing video or start a paused one,
    // which is why the unmatched focus and the repeated loss must not send any.
    EXPECT_EQ(vlc.fake.count("pause"), 2);
    // After the end, focus changes touch nothing.
    v->skipVideo();
    vlc.fake.clearCalls();
    FlxVideo::onFocusLost();
    FlxVideo::onFocus();
    EXPECT_EQ(vlc.fake.count("pause"), 0);
}

TEST(FlxVideoStatics, FocusWithoutAnyVideoDoesNothing) {
    // The focus handlers are static and can run with no video at all, so they have to cope with a
    // null bitmap. This test has no fixture and clears the pointer itself.
    FlxVideo::vlcBitmap = nullptr;
    FlxVideo::onFocusLost();
    FlxVideo::onFocus();
    EXPECT_FALSE(FlxVideo::vlcBitmap);
}

TEST_F(FlxVideoFake, DestroyStopsWithoutTheCallback) {
    int finishes = 0;
    auto v = make(file.string(), &finishes);
    VlcBitmap* b = v->bitmap();
    v->destroy();
    EXPECT_TRUE(b->isDisposed);
    EXPECT_FALSE(VideoStage::current().contains(b));
    // An end event arriving after destroy(), and the frame that would handle it, must not wake the
    // callback.
    vlc.fake.fire(libvlc_MediaPlayerEndReached);
    frame();
    EXPECT_EQ(finishes, 0);
}

}  // namespace

namespace {

// Scripts reach the video by name: a function value set as finishCallback runs once.
TEST_F(FlxVideoFake, FinishCallbackSetByNameRuns) {
    int finishes = 0;
    auto v = make(file.string(), &finishes);
    int byName = 0;
    // Setting the property replaces the C++ callback that make() installed, which is why finishes
    // stays 0 below while byName becomes 1.
    flx::Registry::setProperty(flx::Dynamic(static_cast<flx::Object*>(v.get())), "finishCallback",
                               flx::Dynamic::function([&](const std::vector<flx::Dynamic>&) {
                                   ++byName;
                                   return flx::Dynamic();
                               }));
    EXPECT_TRUE(flx::Registry::getProperty(flx::Dynamic(static_cast<flx::Object*>(v.get())), "finishCallback")
                    .isFunction());
    flx::Registry::getProperty(flx::Dynamic(static_cast<flx::Object*>(v.get())), "skipVideo").call();
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(finishes, 0);
    // The dotted name goes through the static bitmap to its field. It also shows that vlcBitmap
    // still refers to the disposed bitmap after the video has ended.
    EXPECT_TRUE(flx::Registry::getStatic("FlxVideo", "vlcBitmap.isDisposed").asBool());
}

}  // namespace

// --- real libvlc: every broken file a mod can ship ends the cut-scene ------------

namespace {

// Real libvlc on files made on the spot. The test is skipped where ffmpeg or the plugins are
// missing, because then neither the sample nor its playback could be had.
class FlxVideoBrokenFiles : public ::testing::Test {
protected:
    static fs::path dir() { return fs::path(QUORVEL_BINARY_DIR) / "flxvideo-broken"; }
    void SetUp() override {
        if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is missing";
        // Either plugin folder or a set VLC_PLUGIN_PATH is enough; the folder the variable names
        // is not looked into.
        if (!fs::exists("/usr/lib/x86_64-linux-gnu/vlc/plugins/codec/libavcodec_plugin.so") &&
            !fs::exists("/usr/lib/vlc/plugins/codec/libavcodec_plugin.so") && !std::getenv("VLC_PLUGIN_PATH"))
            GTEST_SKIP() << "VLC's plugins are missing";
        fs::create_directories(dir());
        const fs::path whole = dir() / "whole.mp4";
        // The sample stays in the build folder and is encoded only when absent, so after a change
        // to the command it has to be deleted to take effect.
        if (!fs::exists(whole)) {
            const std::string cmd =
                "ffmpeg -loglevel error -y -f lavfi -i 'color=c=blue:s=64x36:d=1:r=25' "
                "-c:v libx264 -pix_fmt yuv420p '" +
                whole.string() + "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        std::ifstream in(whole, std::ios::binary);
        wholeBytes.assign(std::istreambuf_iterator<char>(in), {});
        // Makes sure that the 64 bytes kept for the header case really are a cut.
        ASSERT_GT(wholeBytes.size(), 200u);
        VideoStage::reset();
        FlxVideo::vlcBitmap = nullptr;
        // The arguments are static, so they are saved here and put back in TearDown. The dummy
        // audio output lets the test run without a sound device, and it has to be set before a
        // video is made.
        savedArgs = VlcNativePlayer::extraArguments;
        VlcNativePlayer::extraArguments = {"--aout=adummy"};
    }
    void TearDown() override {
        VideoStage::reset();
        FlxVideo::vlcBitmap = nullptr;
        VlcNativePlayer::extraArguments = savedArgs;
    }
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir() / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the path is handed on.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string wholeBytes;
    std::vector<std::string> savedArgs;
};

TEST_F(FlxVideoBrokenFiles, EachEndsTheCutSceneOnceWithATraceNamingTheFile) {
    // A picture wider than the frame buffers take: no video output is opened.
    const fs::path wide = dir() / "wide.mp4";
    if (!fs::exists(wide)) {
        const std::string cmd =
            "ffmpeg -loglevel error -y -f lavfi -i 'color=c=blue:s=8208x16:d=0.2:r=25' "
            "-c:v libx264 -pix_fmt yuv420p '" +
            wide.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    struct Case {
        const char* what;
        std::string name;
    };
    // The files are written while this list is built. With the options used, ffmpeg puts an MP4's
    // index at the end, so the half file has lost at least the tail of it and cannot be played as
    // far as the cut.
    const std::vector<Case> cases = {
        {"missing", (dir() / "not-there.mp4").string()},
        {"zero-length", write("empty.mp4", "").string()},
        {"not a video", write("text.mp4", "{\"song\": \"this is a chart, not a video\"}\n").string()},
        {"cut after its header", write("header.mp4", wholeBytes.substr(0, 64)).string()},
        {"cut in half", write("half.mp4", wholeBytes.substr(0, wholeBytes.size() / 2)).string()},
        {"too wide a picture", wide.string()},
        {"an address", "http://127.0.0.1:9/cutscene.mp4"},
        {"another scheme", "screen://"},
    };
    for (const Case& c : cases) {
        int finishes = 0;
        testing::internal::CaptureStdout();
        auto v = flx::make<FlxVideo>(c.name);
        v->finishCallback = [&finishes] { ++finishes; };
        // Polled like the frame loop; the ctest timeout catches a video that never ends.
        while (!v->finished()) {
            VideoStage::current().enterFrame();
            // Real libvlc reports from its own threads; the pause gives them time, and the next
            // enterFrame picks up what they reported.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // A few more frames after the end would bring out a second call of the callback.
        for (int i = 0; i < 5; ++i) VideoStage::current().enterFrame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(finishes, 1) << c.what;
        EXPECT_NE(out.find("Could not play the video " + c.name), std::string::npos) << c.what << ": " << out;
        EXPECT_TRUE(v->bitmap()->isDisposed) << c.what;
        EXPECT_FALSE(VideoStage::current().contains(v->bitmap())) << c.what;
    }

    // The file the broken ones were cut from plays to its end as a video, without the message.
    int finishes = 0;
    testing::internal::CaptureStdout();
    auto v = flx::make<FlxVideo>((dir() / "whole.mp4").string());
    v->finishCallback = [&finishes] { ++finishes; };
    while (!v->finished()) {
        VideoStage::current().enterFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(out.find("Could not play the video"), std::string::npos) << out;
    // Copied frames prove that pictures were really shown; an end event alone would also come from
    // a file without any.
    EXPECT_GT(v->bitmap()->framesCopied(), 0);
}

}  // namespace
