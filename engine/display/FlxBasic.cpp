/*
 * Holds the life-cycle flags shared by all display objects and decides which cameras an object
 * draws to. A file-wide pointer names the camera list currently inherited; CameraScope swaps it
 * and puts the old one back, so nested scopes must end in reverse order.
 */
#include "display/FlxBasic.hpp"

#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"

namespace flx {
namespace {
const std::vector<Ref<FlxCamera>> g_noCameras;
// Never null, so drawCameras() can dereference it unchecked outside any scope.
const std::vector<Ref<FlxCamera>>* g_inherited = &g_noCameras;
}  // namespace

FlxBasic::FlxBasic() = default;
FlxBasic::~FlxBasic() = default;

FlxCamera* FlxBasic::camera() const {
    return cameras.empty() ? nullptr : cameras.front().get();
}

// Replaces the whole list with one camera; null empties it, so the object inherits again.
void FlxBasic::setCamera(FlxCamera* cam) {
    cameras.clear();
    if (cam) cameras.emplace_back(cam);
}

const std::vector<Ref<FlxCamera>>& FlxBasic::drawCameras() const {
    return cameras.empty() ? *g_inherited : cameras;
}

FlxBasic::CameraScope::CameraScope(const std::vector<Ref<FlxCamera>>& cams) : saved_(g_inherited) {
    // Keeps the list's address, not a copy: the list must outlive the scope.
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

// Leaves alive untouched and drops the camera references.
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

FLX_CLASS(FlxBasic, Object) {
    field("ID", &FlxBasic::ID);
    field("active", &FlxBasic::active);
    field("visible", &FlxBasic::visible);
    field("alive", &FlxBasic::alive);
    field("exists", &FlxBasic::exists);
    field(
        "cameras",
        [](const FlxBasic& b) {
            Dynamic a = Dynamic::array();
            for (const auto& c : b.cameras) a.push(Dynamic(static_cast<Object*>(c.get())));
            return a;
        },
        [](FlxBasic& b, const Dynamic& v) {
            b.cameras.clear();
            // Entries that are not cameras are skipped.
            for (const auto& e : v.items())
                if (auto* c = dynamic_cast<FlxCamera*>(e.asObject())) b.cameras.emplace_back(c);
        });
    field(
        "camera", [](const FlxBasic& b) { return Dynamic(static_cast<Object*>(b.camera())); },
        [](FlxBasic& b, const Dynamic& v) { b.setCamera(dynamic_cast<FlxCamera*>(v.asObject())); });
    method("update", &FlxBasic::update);
    method("draw", &FlxBasic::draw);
    method("destroy", &FlxBasic::destroy);
    method("kill", &FlxBasic::kill);
    method("revive", &FlxBasic::revive);
    constructor<>();
}

}  // namespace flx
