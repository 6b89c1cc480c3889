#pragma once
// The curtain shown on every change of state: a black band with a soft edge
// that slides down over the screen (out) or away from it (in).
#include <functional>

#include "core/MusicBeatSubstate.hpp"
#include "display/FlxSprite.hpp"
#include "tween/FlxTween.hpp"

class CustomFadeTransition : public MusicBeatSubstate {
public:
    // Runs when a fade-out ends, and again when that fade is destroyed.
    static std::function<void()> finishCallback;

    CustomFadeTransition(double duration, bool isTransIn);

    flx::Ref<flx::FlxTween> leTween;
    bool isTransIn = false;
    flx::Ref<flx::FlxSprite> transBlack;
    flx::Ref<flx::FlxSprite> transGradient;

    void destroy() override;
    void update(double elapsed) override;
};
