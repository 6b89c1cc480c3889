#include "app/FlxGame.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/FlxG.hpp"
#include "core/MainThread.hpp"
#include "core/Registry.hpp"
#include "core/SystemMemory.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGraphic.hpp"
#include "input/InputFrontEnd.hpp"
#include "platform/PlatformWindow.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"
#include "ui/FileDialog.hpp"

namespace flx {
namespace {
// Rates while no game runs (FlxG's accessors answer before one exists).
int g_updateFramerate = 60;
int g_drawFramerate = 60;
bool g_fullscreen = false;
constexpr double MAX_STEP = 1.0;  // seconds of game time one frame may advance
}  // namespace

FlxGame::FlxGame(int width, int height, StateFactory initialState, int updateFramerate, int drawFramerate,
                 bool skipSplash, bool startFullscreen)
    : initialState_(std::move(initialState)), skipSplash_(skipSplash), startFullscreen_(startFullscreen) {
    // Pictures and their compressed copies: freed, their memory leaves the process.
    mapAllocationsFrom(LARGE_ALLOCATION);
    FlxG::game = this;
    if (width > 0) FlxG::width = width;
    if (height > 0) FlxG::height = height;
    drawFramerate_ = std::max(1, drawFramerate);
    setUpdateFramerate(updateFramerate);
    g_fullscreen = startFullscreen;
    if (FlxG::window && startFullscreen) FlxG::window->setFullscreen(true);
    switchRequested_ = true;  // the first state, made on the first frame
}

FlxGame::~FlxGame() {
    if (state_) {
        Ref<FlxState> old = std::move(state_);
        old->destroy();
    }
    requested_ = nullptr;
    // Tweens and timers hold their targets; let go of them while the rest of
    // the engine is still there (the managers themselves outlive main).
    FlxTween::globalManager.clear();
    FlxTimer::globalManager.clear();
    if (FlxG::game == this) FlxG::game = nullptr;
}

void FlxGame::setUpdateFramerate(int fps) {
    updateFramerate_ = std::max(1, fps);
    if (drawFramerate_ < updateFramerate_) drawFramerate_ = updateFramerate_;
}

void FlxGame::setDrawFramerate(int fps) {
    drawFramerate_ = std::max(1, fps);
}

void FlxGame::requestSwitch(Ref<FlxState> next) {
    if (!next) return;
    if (state_ && !state_->switchTo(next.get())) return;
    requested_ = std::move(next);
    switchRequested_ = true;
}

void FlxGame::switchState(Ref<FlxState> next) {
    if (FlxG::game) FlxG::game->requestSwitch(std::move(next));
}

void FlxGame::applySwitch() {
    switchRequested_ = false;
    if (state_) {
        // FlxG::state() still answers the old state while it is destroyed.
        Ref<FlxState> old = state_;
        old->destroy();
        state_ = nullptr;
    }
    // Read only now: the old state's destroy may have asked for another switch.
    switchRequested_ = false;
    Ref<FlxState> next = std::move(requested_);
    requested_ = nullptr;
    if (!next && initialState_) {
        next = initialState_();
        if (next) {
            const auto& type = typeid(*next);
            FlxState::registerFactory(type, initialState_);
        }
    }
    initialState_ = nullptr;
    if (!next) throw std::logic_error("FlxGame: no state to switch to");

    if (FlxG::sound) FlxG::sound->onStateSwitch();
    if (FlxG::inputs) FlxG::inputs->onStateSwitch();
    if (FlxG::cameras) FlxG::cameras->reset();
    // Graphics only the old state used go with it.
    if (FlxG::bitmap) FlxG::bitmap->clearCache();
    FlxTween::globalManager.clear();
    FlxTimer::globalManager.clear();

    state_ = next;
    next->create();
}

void FlxGame::step(double elapsed) {
    FLX_ASSERT_MAIN_THREAD("FlxGame::step");
    ++frames_;
    if (!(elapsed > 0)) elapsed = 0;  // also NaN
    if (FlxG::fixedTimestep)
        elapsed = 1.0 / updateFramerate_;
    else if (FlxG::maxElapsed >= 0)  // also NaN: no cap from it
        elapsed = std::min(elapsed, std::min(FlxG::maxElapsed, MAX_STEP));
    // Scripts may write the time scale and the step cap: a frame never
    // advances the game by more than a second, whatever they hold.
    const double scale = std::isfinite(FlxG::timeScale) ? std::clamp(FlxG::timeScale, 0.0, 100.0) : 1.0;
    FlxG::elapsed = std::min(elapsed * scale, MAX_STEP);
    const double e = FlxG::elapsed;

    // File-dialog answers, paused or not: the dialog's own window is what
    // took the focus away.
    FileDialog::drain();
    if (!paused()) {
        if (FlxG::inputs) FlxG::inputs->update();
        if (switchRequested_) applySwitch();
        if (state_) {
            Ref<FlxState> current = state_;
            current->tryUpdate(e);
        }
        if (FlxG::sound) FlxG::sound->update(e);
        FlxTween::globalManager.update(e);
        FlxTimer::globalManager.update(e);
        if (FlxG::cameras) FlxG::cameras->update(e);
    }
    for (const Ref<FlxBasic>& overlay : overlays)
        if (overlay->exists && overlay->active) overlay->update(elapsed);

    if (FlxG::renderer && FlxG::cameras) {
        FlxG::cameras->drawBegin();
        if (state_) {
            Ref<FlxState> current = state_;
            current->draw();
        }
        // Overlays draw through cameras of their own, which drawEnd sends
        // after the listed ones.
        for (const Ref<FlxBasic>& overlay : overlays)
            if (overlay->exists && overlay->visible) overlay->draw();
        FlxG::cameras->drawEnd();
        if (FlxG::sound) FlxG::sound->drawTray();
    }
}

void FlxGame::onFocus() {
    lostFocus_ = false;
    if (state_) state_->onFocus();
    if (!FlxG::autoPause) return;
    if (FlxG::sound) FlxG::sound->onFocus();
    if (FlxG::inputs) FlxG::inputs->onFocus();
}

void FlxGame::onFocusLost() {
    lostFocus_ = true;
    if (state_) state_->onFocusLost();
    if (!FlxG::autoPause) return;
    if (FlxG::sound) FlxG::sound->onFocusLost();
    if (FlxG::inputs) FlxG::inputs->onFocusLost();
}

// --- FlxG's game-wide accessors -------------------------------------------------

FlxState* FlxG::state() {
    return game ? game->state() : nullptr;
}

int FlxG::updateFramerate() {
    return game ? game->updateFramerate() : g_updateFramerate;
}

void FlxG::setUpdateFramerate(int fps) {
    if (game) {
        game->setUpdateFramerate(fps);
        return;
    }
    g_updateFramerate = std::max(1, fps);
    g_drawFramerate = std::max(g_drawFramerate, g_updateFramerate);
}

int FlxG::drawFramerate() {
    return game ? game->drawFramerate() : g_drawFramerate;
}

void FlxG::setDrawFramerate(int fps) {
    if (game)
        game->setDrawFramerate(fps);
    else
        g_drawFramerate = std::max(1, fps);
}

bool FlxG::fullscreen() {
    return window ? window->isFullscreen() : g_fullscreen;
}

void FlxG::setFullscreen(bool on) {
    g_fullscreen = on;
    if (window) window->setFullscreen(on);
}

void FlxG::switchState(Ref<FlxState> next) {
    FlxGame::switchState(std::move(next));
}

void FlxG::resetState() {
    FlxState* current = state();
    if (!current) return;
    Ref<FlxState> fresh = current->newInstance();
    if (!fresh)
        throw std::logic_error(std::string("FlxG.resetState: no way to make a new ") +
                               typeid(*current).name() + " (register it with FlxState::registerClass)");
    FlxGame::switchState(std::move(fresh));
}

}  // namespace flx

namespace flx {

FLX_STATICS(FlxG) {
    alias("flixel.FlxG");
    staticField("width", &FlxG::width);
    staticField("height", &FlxG::height);
    staticField("elapsed", &FlxG::elapsed);
    staticField("maxElapsed", &FlxG::maxElapsed);
    staticField("timeScale", &FlxG::timeScale);
    staticField("autoPause", &FlxG::autoPause);
    staticField("fixedTimestep", &FlxG::fixedTimestep);
    scriptWritable({"timeScale", "maxElapsed", "autoPause"});
    staticField(
        "updateFramerate", [] { return FlxG::updateFramerate(); },
        [](int fps) { FlxG::setUpdateFramerate(fps); });
    staticField(
        "drawFramerate", [] { return FlxG::drawFramerate(); }, [](int fps) { FlxG::setDrawFramerate(fps); });
    staticField(
        "fullscreen", [] { return FlxG::fullscreen(); }, [](bool on) { FlxG::setFullscreen(on); });
    staticField("state", [] { return FlxG::state(); });
    staticMethod("resetState", [] { FlxG::resetState(); });
    staticMethod("switchState", [](Ref<FlxState> next) { FlxGame::switchState(std::move(next)); });
}

}  // namespace flx
