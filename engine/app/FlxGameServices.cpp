/*
 * Builds FlxG's services, publishes each through its FlxG pointer as soon as it exists, and
 * withdraws them in reverse order.
 */
#include "app/FlxGameServices.hpp"

#include "core/FlxG.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxGraphic.hpp"
#include "input/InputFrontEnd.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace flx {

FlxGameServices::FlxGameServices(bool openAudio) {
    InputFrontEnd::createGlobals();
    cameras_ = std::make_unique<CameraFrontEnd>();
    FlxG::cameras = cameras_.get();
    bitmap_ = std::make_unique<BitmapFrontEnd>();
    FlxG::bitmap = bitmap_.get();
    FlxSave::initShared();
    sound_ = std::make_unique<SoundFrontEnd>();
    FlxG::sound = sound_.get();
    // A missing device is only traced, not treated as an error.
    if (openAudio && !sound_->openDevice()) FLX_TRACE("No sound device; the game runs silent");
}

// The members are reset by hand because their own destructors would run only after this body, and
// so after destroyGlobals(). Each FlxG pointer is cleared before its object goes, so nothing
// reached during the teardown finds a dangling one.
FlxGameServices::~FlxGameServices() {
    FlxSave::flushAll();
    if (sound_) sound_->closeDevice();
    FlxG::sound = nullptr;
    sound_.reset();
    FlxG::bitmap = nullptr;
    bitmap_.reset();
    FlxG::cameras = nullptr;
    cameras_.reset();
    InputFrontEnd::destroyGlobals();
}

}  // namespace flx
