#include "core/FlxBasic.hpp"

#include "display/FlxCamera.hpp"

namespace flx {

FlxBasic::FlxBasic() = default;
FlxBasic::~FlxBasic() = default;

FlxCamera* FlxBasic::camera() const { return cameras.empty() ? nullptr : cameras.front().get(); }

void FlxBasic::setCamera(FlxCamera* cam) {
    cameras.clear();
    if (cam) cameras.emplace_back(cam);
}

void FlxBasic::update(double) {}
void FlxBasic::draw() {}

void FlxBasic::destroy() {
    exists = false;
    destroyed_ = true;
    cameras.clear();
}

void FlxBasic::kill() {
    alive = false;
    exists = false;
}

void FlxBasic::revive() {
    alive = true;
    exists = true;
}

}  // namespace flx
