// The real window on SDL's offscreen driver, with SDL events pushed into its
// queue so that the pump's translation is what is tested.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/Desktop.hpp"
#include "platform/PlatformWindow.hpp"

namespace flx {
namespace {

// Each test gets a fresh window whose start-up events are already gone. A test pushes raw SDL
// events stamped with this window's id, then calls pump() and compares the translated events with
// what it expects.
class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowAttributes a;
        a.width = 320;
        a.height = 180;
        window = std::make_unique<PlatformWindow>(a);
        // Opening a window can queue events of its own, such as shown or size changes. They are
        // read off here so that a later pump() starts from an empty queue.
        drain();
    }

    void drain() {
        PlatformEvent e;
        while (window->pollEvent(e)) {
        }
    }

    // Empties the queue and returns the events in the order they were polled. Window housekeeping
    // events can be among them, so most tests pick out the types they care about before counting.
    std::vector<PlatformEvent> pump() {
        std::vector<PlatformEvent> out;
        PlatformEvent e;
        while (window->pollEvent(e)) out.push_back(e);
        return out;
    }

    Uint32 windowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeWindow())); }

    // SDL_PushEvent copies the event into the queue, so the local may go out of scope at once.
    // Nothing is translated until the next pump().
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // Fills in what SDL would for a real key. The key code and scan code are passed separately
    // because the translated event reports both a framework code and the scancode.
    void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<PlatformWindow> window;
};

TEST_F(PlatformWindowTest, OpensAtTheRequestedSizeWithAContext) {
    EXPECT_NE(window->glContext(), nullptr);
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 180);
    EXPECT_EQ(window->drawableWidth(), 320);
    EXPECT_EQ(window->drawableHeight(), 180);
    // The two version parts are folded into one number below: 3 * 10 + 3 = 33 stands for 3.3.
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
}

// Four events go in and two come out: the first gain has no loss before it and is dropped, the
// loss passes, the next gain answers it, and the last gain is dropped because that loss is already
// answered.
TEST_F(PlatformWindowTest, FocusGainIsPassedOnOnlyAfterALoss) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    std::vector<PlatformEvent::Type> got;
    for (auto& e : pump())
        if (e.type == PlatformEvent::Type::FocusGained || e.type == PlatformEvent::Type::FocusLost)
            got.push_back(e.type);
    const std::vector<PlatformEvent::Type> want = {PlatformEvent::Type::FocusLost,
                                                   PlatformEvent::Type::FocusGained};
    EXPECT_EQ(got, want);
}

TEST_F(PlatformWindowTest, KeysArriveAsFrameworkCodesWithRepeatsMarked) {
    pushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    pushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, true);
    pushKey(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
    pushKey(SDL_KEYDOWN, SDLK_F13, SDL_SCANCODE_F13);
    std::vector<PlatformEvent> keys;
    for (auto& e : pump())
        if (e.type == PlatformEvent::Type::KeyDown || e.type == PlatformEvent::Type::KeyUp) keys.push_back(e);
    // An assertion that stops the test, since the lines below index up to keys[3].
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].type, PlatformEvent::Type::KeyDown);
    EXPECT_EQ(keys[0].key, 37);
    EXPECT_FALSE(keys[0].repeat);
    EXPECT_TRUE(keys[1].repeat);
    EXPECT_EQ(keys[2].type, PlatformEvent::Type::KeyUp);
    // Right shift reports the plain shift code, 16; only the scancode still tells which side was
    // pressed.
    EXPECT_EQ(keys[2].key, 16);
    EXPECT_EQ(keys[2].scancode, SDL_SCANCODE_RSHIFT);
    // An unmapped key still arrives as an event rather than being swallowed, which is why four
    // were counted above.
    EXPECT_EQ(keys[3].key, -1);  // no framework code
}

TEST_F(PlatformWindowTest, MouseWheelAndQuit) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId();
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared between uses; otherwise bytes of the button event
    // could show up as wheel fields.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId();
    e.wheel.y = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    auto events = pump();
    std::vector<PlatformEvent> seen;
    for (auto& ev : events)
        if (ev.type == PlatformEvent::Type::MouseDown || ev.type == PlatformEvent::Type::MouseWheel ||
            ev.type == PlatformEvent::Type::Quit)
            seen.push_back(ev);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].button, MouseButton::Right);
    EXPECT_EQ(seen[0].x, 10);
    EXPECT_EQ(seen[0].y, 20);
    EXPECT_EQ(seen[1].wheel, -2);  // a flipped wheel's "up" is down
    EXPECT_EQ(seen[2].type, PlatformEvent::Type::Quit);
}

TEST_F(PlatformWindowTest, ClipboardRoundTripsUtf8) {
    // Stops here if the text could not be set, as the read below would then compare whatever the
    // clipboard held before. The accented letter takes more than one byte in UTF-8, so a lossy
    // conversion would show.
    ASSERT_TRUE(setClipboardText("note_left-press \u00e9"));
    EXPECT_EQ(getClipboardText(), "note_left-press \u00e9");
}

TEST_F(PlatformWindowTest, FullScreenTogglesAndResizeReportsTheDrawableSize) {
    window->setFullscreen(true);
    EXPECT_TRUE(window->isFullscreen());
    window->setFullscreen(false);
    EXPECT_FALSE(window->isFullscreen());
    // Resizes through SDL directly, behind the wrapper's back, so the new size has to come in
    // through the event queue. The window has left full screen first, since a full-screen window's
    // size follows the display.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window->nativeWindow()), 400, 300);
    bool resized = false;
    // Polling starts only after the resize, so any Resized event left over from the toggles must
    // also carry the final drawable size. The test accepts more than one.
    for (auto& e : pump()) {
        if (e.type != PlatformEvent::Type::Resized) continue;
        resized = true;
        EXPECT_EQ(e.width, window->drawableWidth());
        EXPECT_EQ(e.height, window->drawableHeight());
    }
    EXPECT_EQ(window->width(), 400);
    // Without this flag the loop above would pass when no Resized event came at all.
    EXPECT_TRUE(resized);
}

}  // namespace
}  // namespace flx
