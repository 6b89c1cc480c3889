/*
 * Follows VeskEndStateNew through its chain of two cutscenes and the credits, up to the story
 * menu. Skips, natural ends and errors each have to hand over to the next video, and curVideo
 * names the one that is current. Most tests use the fake and compare the locations it logged; the
 * last one drops the fake and plays short generated videos on the real libvlc. The menu factory is
 * replaced, so that arrival shows as VideoStateArrived.
 */
#include "cutscenes/VeskEndStateNew.hpp"

#include <chrono>
#include <thread>

#include "core/ClientPrefs.hpp"
#include "cutscenes/QuorvelEndState.hpp"
#include "input/FlxKey.hpp"
#include "source/cutscenes/VideoStateTestEnv.hpp"

namespace fs = std::filesystem;

namespace {

class VeskEndStateNewTest : public VideoStateTestEnv {
protected:
    std::function<flx::Ref<flx::FlxState>()> savedMenu;
    bool savedSubtitles = false;
    void SetUp() override {
        VideoStateTestEnv::SetUp();
        // The factory belongs to QuorvelEndState, yet this state reaches the menu through it as
        // well.
        savedMenu = QuorvelEndState::makeStoryMenuState;
        savedSubtitles = ClientPrefs::subtitles;
        QuorvelEndState::makeStoryMenuState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
    }
    void TearDown() override {
        VideoStateTestEnv::TearDown();
        QuorvelEndState::makeStoryMenuState = savedMenu;
        ClientPrefs::subtitles = savedSubtitles;
    }
    // Writes the plain and the subtitled files together, so the preference alone decides which are
    // played. The credits have one file for both settings.
    void allFiles() {
        for (const char* f : {"Week 2 Cutscene 3 GAME", "Week 2 Cutscene 4 GAME", "Week 2 Credits GAME",
                              "subtitles/3", "subtitles/4"})
            videoFile(std::string("assets/videos/week2/") + f + ".mp4");
    }
    // Turns short names into locations as the fake logs them: "subtitles/3" stands for
    // assets/videos/week2/subtitles/3.mp4.
    std::vector<std::string> expected(std::initializer_list<const char*> keys) const {
        std::vector<std::string> out;
        for (const char* k : keys) out.push_back(location(std::string("assets/videos/week2/") + k + ".mp4"));
        return out;
    }
};

TEST_F(VeskEndStateNewTest, ThreeSkipsPlayTheChainAndReachTheMenu) {
    struct Case {
        bool subtitles;
        std::vector<std::string> played;
    };
    // Computed before the loop rebuilds the environment. The folder is named after the test, so
    // its path is the same in every round.
    const Case cases[] = {
        {false, expected({"Week 2 Cutscene 3 GAME", "Week 2 Cutscene 4 GAME", "Week 2 Credits GAME"})},
        {true, expected({"subtitles/3", "subtitles/4", "Week 2 Credits GAME"})}};
    for (const auto& c : cases) {
        VideoStateTestEnv::TearDown();
        VideoStateTestEnv::SetUp();
        QuorvelEndState::makeStoryMenuState = [] {
            return flx::Ref<flx::FlxState>(flx::make<VideoStateArrived>());
        };
        ClientPrefs::subtitles = c.subtitles;
        allFiles();
        startGame<VeskEndStateNew>();
        auto* s = state<VeskEndStateNew>();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->curVideo, "cutscene1");
        // Pressed right after the first frame, with no wait for a fade-in. press() runs two
        // frames, yet one press may skip one video only.
        press(flx::FlxKey::ENTER);
        EXPECT_EQ(s->curVideo, "cutscene2");
        EXPECT_TRUE(s->isVideoCurrentlyPlaying);
        press(flx::FlxKey::ENTER);
        EXPECT_EQ(s->curVideo, "credits");
        // The music waits for the end of the credits.
        EXPECT_FALSE(flx::FlxG::sound->music);
        press(flx::FlxKey::ENTER);
        EXPECT_EQ(locationsPlayed(), c.played);
        EXPECT_TRUE(flx::FlxG::sound->music != nullptr);
        // The plain switch: no fade, the menu is there on the next frame.
        EXPECT_TRUE(arrived());
        // Every video of the chain must have taken its bitmap off the stage.
        EXPECT_EQ(VideoStage::current().children().size(), 0u);
    }
}

TEST_F(VeskEndStateNewTest, NaturalEndsCarryTheChainOn) {
    allFiles();
    startGame<VeskEndStateNew>();
    auto* s = state<VeskEndStateNew>();
    press(flx::FlxKey::ESCAPE);  // skip only the first
    EXPECT_EQ(s->curVideo, "cutscene2");
    fake().fire(libvlc_MediaPlayerEndReached);
    step();
    EXPECT_EQ(s->curVideo, "credits");
    fake().fire(libvlc_MediaPlayerEndReached);
    // Two frames suffice because this switch has no fade.
    step(2);
    EXPECT_TRUE(arrived());
    EXPECT_EQ(locationsPlayed().size(), 3u);
}

TEST_F(VeskEndStateNewTest, WithoutAnyVideoTheErrorPathReachesTheMenu) {
    startGame<VeskEndStateNew>();
    // The fake's play() raises the error event for each missing file, and each error moves the
    // chain on. Six frames are the limit for all three videos.
    for (int i = 0; i < 6 && !arrived(); ++i) step();
    EXPECT_TRUE(arrived());
    // All three are asked for although none exists.
    EXPECT_EQ(locationsPlayed().size(), 3u);
    EXPECT_TRUE(flx::FlxG::sound->music != nullptr);
}

TEST_F(VeskEndStateNewTest, FocusLossDoesNotPauseItsVideos) {
    allFiles();
    startGame<VeskEndStateNew>();
    fake().clearCalls();
    game->onFocusLost();
    // Losing and regaining focus would each log a pause, so zero covers both directions.
    game->onFocus();
    EXPECT_EQ(fake().count("pause"), 0);
}

// The chain on real libvlc with tiny videos made by ffmpeg.
TEST_F(VeskEndStateNewTest, ChainPlaysThroughOnLibvlc) {
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is missing";
    // Either plugin folder will do; the test is skipped when both lack the codec.
    if (!fs::exists("/usr/lib/x86_64-linux-gnu/vlc/plugins/codec/libavcodec_plugin.so") &&
        !fs::exists("/usr/lib/vlc/plugins/codec/libavcodec_plugin.so"))
        GTEST_SKIP() << "VLC's plugins are missing";
    // Destroying the scope puts the previous VlcApi back. From here on vlc is null, so fake() and
    // locationsPlayed() must not be used; the order is followed through curVideo instead.
    vlc.reset();  // the real libvlc
    const auto savedArgs = VlcNativePlayer::extraArguments;
    // VLC's dummy audio output needs no sound device.
    VlcNativePlayer::extraArguments = {"--aout=adummy"};
    for (const char* f : {"Week 2 Cutscene 3 GAME", "Week 2 Cutscene 4 GAME", "Week 2 Credits GAME"}) {
        const fs::path out = root / "assets/videos/week2" / (std::string(f) + ".mp4");
        fs::create_directories(out.parent_path());
        // 0.4 s at 25 frames per second gives 10 frames of 64x36. The single quotes keep the
        // spaces in the file name from splitting the argument.
        const std::string cmd =
            "ffmpeg -loglevel error -y -f lavfi -i 'color=c=blue:s=64x36:d=0.4:r=25' "
            "-c:v libx264 -pix_fmt yuv420p '" +
            out.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    startGame<VeskEndStateNew>();
    std::vector<std::string> labels;
    // A bound against a hang only: libvlc under the thread sanitizer on a
    // busy machine takes many seconds for the three short videos.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!arrived() && std::chrono::steady_clock::now() < end) {
        if (auto* s = state<VeskEndStateNew>())
            if (labels.empty() || labels.back() != s->curVideo) labels.push_back(s->curVideo);
        step();
        // libvlc plays in real time on its own threads, so the loop waits between frames and does
        // not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    VlcNativePlayer::extraArguments = savedArgs;
    EXPECT_TRUE(arrived());
    EXPECT_EQ(labels, (std::vector<std::string>{"cutscene1", "cutscene2", "credits"}));
    EXPECT_EQ(lastOutput.find("An error has occured"), std::string::npos);
}

}  // namespace
