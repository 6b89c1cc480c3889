/*
 * Checks VlcNativePlayer against faked libvlc functions: the order of the calls that start and
 * release a player, the flags its event callback raises, and the two buffers its video callbacks
 * fill. A picture goes from the negotiated format through lock and unlock into copyFrame(), which
 * turns it into opaque pixels of a bitmap. startInBitmap() has to come first, because it registers
 * the callbacks that the fake then invokes. Two tests run the decoder side and the copy on
 * different threads, to show that neither mixes up pictures nor waits for the other.
 */
#include "cutscenes/vlc/VlcNativePlayer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "assets/BitmapData.hpp"
#include "source/cutscenes/VlcApiFake.hpp"

namespace {

// The whole list of calls one startInBitmap() makes, in order. The volume of 0 comes after play,
// so playback starts silent until somebody sets another volume.
std::vector<std::string> startSequence(int repeat) {
    std::vector<std::string> s = {"mediaNewLocation file:///v.mp4",
                                  "playerNewFromMedia",
                                  "mediaParse",
                                  "mediaRelease",
                                  "mediaAddOption :hwdec=vaapi",
                                  "mediaAddOption :ffmpeg-hw",
                                  "mediaAddOption :avcodec-hw=dxva2.lo",
                                  "mediaAddOption :avcodec-hw=any",
                                  "mediaAddOption :avcodec-hw=dxva2",
                                  "mediaAddOption --avcodec-hw=dxva2",
                                  "mediaAddOption :avcodec-hw=vaapi",
                                  "mediaAddOption input-repeat=" + std::to_string(repeat),
                                  "setFormatCallbacks",
                                  "setCallbacks",
                                  "eventManager"};
    // Seven event types in the order they are attached. ReleaseLetsGoOfEverythingOnce counts on
    // the same number being detached.
    for (int type : {260, 267, 261, 262, 265, 266, 269}) s.push_back("eventAttach " + std::to_string(type));
    s.push_back("play");
    s.push_back("audioSetVolume 0");
    return s;
}

TEST(VlcNativePlayer, InstanceGetsItsArgumentsAndStartsInOrder) {
    // Zero and negative counts are passed on as they are: -3 becomes input-repeat=-3.
    for (int repeat : {0, -3, 2}) {
        ScopedVlcFake vlc;
        VlcNativePlayer p;
        auto calls = vlc.fake.calls();
        ASSERT_EQ(calls.size(), 1u);
        // rfind with position 0 tests for a prefix, so further arguments may follow these two.
        EXPECT_EQ(calls[0].rfind("newInstance --no-lua --quiet", 0), 0u) << calls[0];
        vlc.fake.clearCalls();
        p.repeatCount = repeat;
        testing::internal::CaptureStdout();
        p.startInBitmap("file:///v.mp4");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "settin' path: file:///v.mp4\n");
        EXPECT_EQ(vlc.fake.calls(), startSequence(repeat));
    }
}

TEST(VlcNativePlayer, VolumeIsCappedAndErrorsArePrinted) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.setVolume(50);  // no player yet: nothing reaches libvlc
    EXPECT_EQ(vlc.fake.count("audioSetVolume"), 0);
    EXPECT_EQ(p.getTime(), 0);
    p.startInBitmap("file:///v.mp4");
    struct Case {
        float in;
        // Only the upper end is capped: 250 becomes 100, but -5 goes through. Fractions are cut,
        // not rounded, so 70.9 becomes 70.
        std::string call;
    } cases[] = {{250, "audioSetVolume 100"},
                 {1.0f, "audioSetVolume 1"},
                 {-5, "audioSetVolume -5"},
                 {70.9f, "audioSetVolume 70"}};
    for (const auto& c : cases) {
        vlc.fake.clearCalls();
        p.setVolume(c.in);
        EXPECT_EQ(vlc.fake.calls(), std::vector<std::string>{c.call}) << c.in;
    }
    // Makes the fake report failure, which the player only prints.
    vlc.fake.volumeResult = -1;
    testing::internal::CaptureStdout();
    p.setVolume(10);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "there was an error with volume: -1\n");
}

TEST(VlcNativePlayer, EventsOnlyRaiseFlags) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    vlc.fake.clearCalls();
    struct Case {
        int type;
        std::atomic<std::int32_t>* flag;
    } cases[] = {{libvlc_MediaPlayerPlaying, &p.playingFlag},
                 {libvlc_MediaPlayerPaused, &p.pausedFlag},
                 {libvlc_MediaPlayerStopped, &p.stoppedFlag},
                 {libvlc_MediaPlayerEndReached, &p.endReachedFlag},
                 {libvlc_MediaPlayerEncounteredError, &p.errorFlag},
                 {libvlc_MediaPlayerSeekableChanged, &p.seekableFlag}};
    for (const auto& c : cases) {
        // Cleared first, so a 1 left by an earlier event cannot pass the check.
        c.flag->store(-1);
        vlc.fake.fire(c.type);
        EXPECT_EQ(c.flag->load(), 1) << c.type;
    }
    // The time is kept in 32 bits: of 2^32 + 1234 only the low part, 1234, remains.
    vlc.fake.fire(libvlc_MediaPlayerTimeChanged, (std::int64_t(1) << 32) + 1234);
    EXPECT_EQ(p.timeValue.load(), 1234);
    vlc.fake.fire(libvlc_MediaPlayerBuffering);  // not attached for, ignored
    // The event thread never calls into libvlc.
    EXPECT_TRUE(vlc.fake.calls().empty());
}

TEST(VlcNativePlayer, FormatsThatDoNotFitAreRefused) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    struct Case {
        // Zero sides, sides that are too long, and products that are too big: 5000 x 5000 would
        // take 100,000,000 bytes a buffer, and 0xFFFFFFFF * 4 no longer fits in 32 bits.
        unsigned w, h;
    } refused[] = {{0, 36}, {64, 0}, {9000, 10}, {10, 9000}, {5000, 5000}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : refused) {
        // Returning 0 from the format callback tells libvlc that the setup failed. A refusal must
        // leave neither a size nor a buffer behind.
        EXPECT_EQ(vlc.fake.negotiate(c.w, c.h), 0u) << c.w << "x" << c.h;
        EXPECT_EQ(p.frameInfo().width, 0u);
        EXPECT_EQ(p.frameBuffer1(), nullptr);
    }
    unsigned pitch = 0;
    // Four characters and the terminating zero that EXPECT_STREQ needs.
    char chroma[5] = {};
    EXPECT_EQ(vlc.fake.negotiate(80, 34, &pitch, chroma), 1u);
    EXPECT_STREQ(chroma, "RV32");
    EXPECT_EQ(pitch, 320u);
    const auto info = p.frameInfo();
    EXPECT_EQ(info.width, 80u);
    EXPECT_EQ(info.height, 34u);
    // A format alone is not a picture; the first decoded frame sets this.
    EXPECT_FALSE(info.hasPicture);
}

TEST(VlcNativePlayer, PicturesAlternateBetweenTheTwoBuffers) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    ASSERT_EQ(vlc.fake.negotiate(4, 2), 1u);
    const std::uint8_t px[4] = {1, 2, 3, 0};
    // decode() returns the buffer the lock callback handed out. Buffer 2 comes first, then buffer
    // 1, and flip() tells which of them was last.
    EXPECT_EQ(vlc.fake.decode(16, 2, px), p.frameBuffer2());
    EXPECT_TRUE(p.flip());
    EXPECT_EQ(p.lastLockedBuffer(), p.frameBuffer2());
    EXPECT_EQ(vlc.fake.decode(16, 2, px), p.frameBuffer1());
    EXPECT_FALSE(p.flip());
    EXPECT_EQ(p.lastLockedBuffer(), p.frameBuffer1());

    // A new format replaces both buffers at the new size.
    ASSERT_EQ(vlc.fake.negotiate(8, 6), 1u);
    EXPECT_EQ(p.frameInfo().pitch, 32u);
    EXPECT_FALSE(p.frameInfo().hasPicture);
    flx::BitmapData dst(8, 6);
    // The picture decoded before the format change must not be offered at the new size.
    EXPECT_FALSE(p.copyFrame(dst));  // nothing decoded at this size yet
}

TEST(VlcNativePlayer, CopyTurnsBgrxIntoOpaqueRgbaWithinBothSizes) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    // libvlc pads a 70 x 30 clip to 80 x 34; the picture is the top-left part.
    ASSERT_EQ(vlc.fake.negotiate(80, 34), 1u);
    const std::uint8_t red[4] = {0x00, 0x00, 0xFF, 0x00};
    vlc.fake.decode(320, 34, red);
    struct Case {
        // Smaller than the decoded frame, equal to it and larger, so the copy is limited once by
        // the bitmap and once by the frame.
        int w, h;
    } sizes[] = {{70, 30}, {80, 34}, {100, 50}};
    for (const auto& s : sizes) {
        flx::BitmapData dst(s.w, s.h, 0x00000000);
        const auto before = dst.version;
        ASSERT_TRUE(p.copyFrame(dst));
        // The version has to go up with the copy, as the sign that the pixels changed.
        EXPECT_GT(dst.version, before);
        EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF0000u);
        // The last pixel inside both sizes: (69, 29) for the 70 x 30 bitmap and (79, 33) for the
        // 100 x 50 one.
        EXPECT_EQ(dst.getPixel32(std::min(s.w, 80) - 1, std::min(s.h, 34) - 1), 0xFFFF0000u);
        // Beyond the decoded frame nothing is written.
        if (s.w > 80) {
            EXPECT_EQ(dst.getPixel32(80, 0), 0u);
        }
    }
}

TEST(VlcNativePlayer, FramesAndFormatChangesRaceTheCopySafely) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    ASSERT_EQ(vlc.fake.negotiate(16, 8), 1u);
    std::atomic<bool> done{false};
    std::thread decoder([&] {
        const std::uint8_t px[4] = {10, 20, 30, 0};
        for (int i = 0; i < 300; ++i) {
            if (i % 50 == 0) {
                char chroma[5] = "I420";
                // Six of the 300 rounds change the format, at widths from 16 to 21, so the frame
                // is at times narrower and at times wider than the 20 pixels of dst.
                unsigned w = 16 + i % 7, h = 8 + i % 5, pitches[3] = {}, lines[3] = {};
                void* op = vlc.fake.opaque();
                VlcNativePlayer::onVideoFormat(&op, chroma, &w, &h, pitches, lines);
                vlc.fake.decodeHere(pitches[0], lines[0], px);
            } else {
                // Only this thread changes the format, so the pitch and height read here still
                // hold in the next line.
                const auto info = p.frameInfo();
                vlc.fake.decodeHere(info.pitch, info.height, px);
            }
        }
        done = true;
    });
    flx::BitmapData dst(20, 12);
    while (!done) {
        // False is allowed: right after a format change there is no picture to copy.
        if (p.copyFrame(dst)) {
            const flx::FlxColor c = dst.getPixel32(0, 0);
            // The decoder writes only one colour, 10, 20, 30 in blue, green, red order, so any
            // other value would come from a torn or stale buffer.
            EXPECT_TRUE(c == 0xFF1E140Au) << std::hex << c;
        }
        std::this_thread::yield();
    }
    decoder.join();
}

TEST(VlcNativePlayer, TheCopyDoesNotWaitForAPictureBeingDecoded) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///v.mp4");
    ASSERT_EQ(vlc.fake.negotiate(4, 2), 1u);
    const std::uint8_t first[4] = {1, 2, 3, 0};
    vlc.fake.decode(16, 2, first);

    // The decoder is halfway through the next picture: it holds the buffer
    // the lock handed out and has not given it back.
    void* planes[3] = {};
    VlcNativePlayer::onLockFrame(vlc.fake.opaque(), planes);
    // Two rows of 16 bytes, the pitch of a picture 4 wide.
    std::memset(planes[0], 0x77, 16 * 2);
    // On its own thread, so a copy that blocks is seen as a timeout instead of hanging the test.
    auto copy = std::async(std::launch::async, [&p] {
        flx::BitmapData dst(4, 2);
        return p.copyFrame(dst) ? dst.getPixel32(0, 0) : 0u;
    });
    const bool finished = copy.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Given back before the assertion. A copy that was waiting can then finish; otherwise the
    // destructor of the future, which waits for its task, would hang.
    VlcNativePlayer::onUnlockFrame(vlc.fake.opaque(), nullptr, planes);
    ASSERT_TRUE(finished) << "the copy waited for the decoder";
    EXPECT_EQ(copy.get(), 0xFF030201u) << "the finished picture, not the one being written";

    flx::BitmapData dst(4, 2);
    ASSERT_TRUE(p.copyFrame(dst));
    // With the buffer returned, the 0x77 picture is the newest one.
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF777777u);
}

TEST(VlcNativePlayer, ReleaseLetsGoOfEverythingOnce) {
    ScopedVlcFake vlc;
    VlcNativePlayer p;
    p.startInBitmap("file:///a.mp4");
    vlc.fake.clearCalls();
    // A second start lets go of the first player.
    p.startInBitmap("file:///b.mp4");
    auto calls = vlc.fake.calls();
    ASSERT_GE(calls.size(), 9u);
    // One stop, seven detaches and the release of the player take up entries 0 to 8; the calls of
    // the second start follow.
    EXPECT_EQ(calls[0], "stop");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(calls[1 + i].rfind("eventDetach", 0), 0u);
    EXPECT_EQ(calls[8], "playerRelease");
    // Allocates the buffers again, so the null check after release() proves something.
    ASSERT_EQ(vlc.fake.negotiate(4, 4), 1u);

    vlc.fake.clearCalls();
    p.release();
    p.release();
    calls = vlc.fake.calls();
    // The nine calls as above and the release of the instance. The second release() adds none.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls.front(), "stop");
    EXPECT_EQ(calls[8], "playerRelease");
    EXPECT_EQ(calls[9], "releaseInstance");
    EXPECT_EQ(p.player, nullptr);
    EXPECT_EQ(p.frameBuffer1(), nullptr);
    EXPECT_EQ(p.getTime(), 0);
    p.setVolume(10);
    EXPECT_EQ(vlc.fake.count("audioSetVolume"), 0);
}

}  // namespace
