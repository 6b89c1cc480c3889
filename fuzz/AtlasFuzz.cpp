// The two atlas readers (Sparrow XML and packer text) on any description, over
// one small picture, and a sprite that takes their frames.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "assets/BitmapData.hpp"
#include "core/Trace.hpp"
#include "display/FlxAtlasFrames.hpp"
#include "display/FlxGraphic.hpp"
#include "display/FlxSprite.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (flx::setTraceSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto graphic = flx::make<flx::FlxGraphic>("fuzz-sheet", flx::BitmapData::create(64, 64, 0xFFFFFFFF));
    for (int kind = 0; kind < 2; ++kind) {
        flx::Ref<flx::FlxAtlasFrames> frames;
        try {  // a malformed description is an error naming it, as the game reports it
            frames = kind == 0 ? flx::FlxAtlasFrames::parseSparrow(graphic, text)
                               : flx::FlxAtlasFrames::parseSpriteSheetPacker(graphic, text);
        } catch (const std::exception&) {
            continue;
        }
        if (!frames) continue;
        auto sprite = flx::make<flx::FlxSprite>();
        sprite->frames = frames;
        sprite->setGraphicSize(sprite->frameWidth * 2.0, 0);
        sprite->updateHitbox();
    }
    return 0;
}
