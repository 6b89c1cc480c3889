#include "core/CustomFadeTransition.hpp"

#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGradient.hpp"

std::function<void()> CustomFadeTransition::finishCallback;

CustomFadeTransition::CustomFadeTransition(double duration, bool isTransIn_) {
    isTransIn = isTransIn_;
    double cameraZoom = 1;
    if (flx::FlxG::cameras && flx::FlxG::cameras->main()) cameraZoom = flx::FlxG::cameras->main()->zoom;
    const double zoom = CoolUtil::boundTo(cameraZoom, 0.05, 1);
    const int width = static_cast<int>(flx::FlxG::width / zoom);
    const int height = static_cast<int>(flx::FlxG::height / zoom);

    const std::vector<flx::FlxColor> colors = isTransIn ? std::vector<flx::FlxColor>{0x00000000, 0xFF000000}
                                                        : std::vector<flx::FlxColor>{0xFF000000, 0x00000000};
    transGradient = flx::FlxGradient::createGradientFlxSprite(width, height, colors);
    transGradient->scrollFactor.set(0, 0);
    add(transGradient);

    transBlack = flx::make<flx::FlxSprite>();
    transBlack->makeGraphic(width, height + 400, flx::FlxColors::BLACK);
    transBlack->scrollFactor.set(0, 0);
    add(transBlack);

    transGradient->x -= (width - flx::FlxG::width) * 0.5;
    transBlack->x = transGradient->x;

    if (isTransIn) {
        transGradient->y = transBlack->y - transBlack->height;
        // The tween keeps the fade alive until it has closed it. (The reference
        // is only made inside the capture: a local one would free the object
        // when the constructor ends on the fade-out path.)
        flx::FlxTween::tween(
            transGradient, {{"y", height + 50.0}}, duration,
            {.onComplete = [self = flx::Ref<CustomFadeTransition>(this)](flx::FlxTween*) { self->close(); }});
    } else {
        transGradient->y = -height;
        transBlack->y = transGradient->y - transBlack->height + 50;
        leTween = flx::FlxTween::tween(transGradient, {{"y", height + 50.0}}, duration,
                                       {.onComplete = [](flx::FlxTween*) {
                                           if (finishCallback) finishCallback();
                                       }});
    }
}

void CustomFadeTransition::update(double elapsed) {
    if (isTransIn)
        transBlack->y = transGradient->y + transGradient->height;
    else
        transBlack->y = transGradient->y - transBlack->height;
    MusicBeatSubstate::update(elapsed);
}

void CustomFadeTransition::destroy() {
    if (leTween) {
        // Runs again here on purpose: a switch destroys the fade together with
        // the state it covered, and the request it repeats is the latest one.
        if (finishCallback) finishCallback();
        leTween->cancel();
    }
    MusicBeatSubstate::destroy();
}

FLX_CLASS(CustomFadeTransition, MusicBeatSubstate) {
    field("leTween", &CustomFadeTransition::leTween);
    field("isTransIn", &CustomFadeTransition::isTransIn);
    field("transBlack", &CustomFadeTransition::transBlack);
    field("transGradient", &CustomFadeTransition::transGradient);
    staticField("finishCallback", &CustomFadeTransition::finishCallback);
}
