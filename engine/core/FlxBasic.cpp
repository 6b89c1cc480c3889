/*
 * Holds the life flags and camera list of a basic object, with empty update and draw. An object
 * without cameras of its own draws to the inherited list, a pointer shared by the whole program
 * that CameraScope swaps and puts back.
 */
#include "core/FlxBasic.hpp"

#include "display/FlxCamera.hpp"

namespace flx {
namespace {
const std::vector<Ref<FlxCamera>> g_noCameras;
const std::vector<Ref<FlxCamera>>* g_inherited = &g_noCameras;
}  // namespace

FlxBasic::FlxBasic() = default;
FlxBasic::~FlxBasic() = default;

FlxCamera* FlxBasic::camera() const {
    return cameras.empty() ? nullptr : cameras.front().get();
}

void FlxBasic::setCamera(FlxCamera* cam) {
    cameras.clear();
    if (cam) cameras.emplace_back(cam);
}

const std::vector<Ref<FlxCamera>>& FlxBasic::drawCameras() const {
    return cameras.empty() ? *g_inherited : cameras;
}

// Keeps only the list's address, so `cams` must outlive the scope; nested scopes must end in
// reverse order.
FlxBasic::CameraScope::CameraScope(const std::vector<Ref<FlxCamera>>& cams) : saved_(g_inherited) {
    g_inherited = &cams;
}
FlxBasic::CameraScope::~CameraScope() {
    g_inherited = saved_;
}

const std::vector<Ref<FlxCamera>>& FlxBasic::inheritedCameras() {
    return *g_inherited;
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
