#pragma once
// The global services a running game needs (FlxG's input, cameras, bitmap
// cache, shared save slot, sound), made together and taken down in reverse.
// Taking them down flushes every bound save slot, as a normal exit must.
#include <memory>

namespace flx {

class CameraFrontEnd;
class BitmapFrontEnd;
class SoundFrontEnd;

class FlxGameServices {
public:
    // openAudio: open the sound device (false in tests: the mixer then follows
    // the frame time).
    explicit FlxGameServices(bool openAudio = true);
    ~FlxGameServices();
    FlxGameServices(const FlxGameServices&) = delete;
    FlxGameServices& operator=(const FlxGameServices&) = delete;

private:
    std::unique_ptr<CameraFrontEnd> cameras_;
    std::unique_ptr<BitmapFrontEnd> bitmap_;
    std::unique_ptr<SoundFrontEnd> sound_;
};

}  // namespace flx
