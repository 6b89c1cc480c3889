// By-name tables of the core classes and their plain value types.
#include "core/FlxObject.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"

namespace flx {

// Referenced by the registry so that this file is always linked with it.
void registerCoreClasses() {}

namespace {
// Core cannot link the display module, so cameras are recognised through the
// registry (which the camera's own table joins) rather than by dynamic_cast.
FlxCamera* asCamera(const Dynamic& v) {
    static const ClassInfo* cameraInfo = nullptr;
    if (!cameraInfo) cameraInfo = Registry::find("FlxCamera");
    Object* o = v.asObject();
    const ClassInfo* ci = Registry::classOf(o);
    if (!o || !cameraInfo || !ci || !ci->isA(cameraInfo)) return nullptr;
    return static_cast<FlxCamera*>(o);
}
}  // namespace

FLX_VALUE_TYPE(FlxPoint) {
    field("x", &FlxPoint::x);
    field("y", &FlxPoint::y);
}

FLX_VALUE_TYPE(FlxRect) {
    field("x", &FlxRect::x);
    field("y", &FlxRect::y);
    field("width", &FlxRect::width);
    field("height", &FlxRect::height);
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
            for (const auto& e : v.items())
                if (FlxCamera* c = asCamera(e)) b.cameras.emplace_back(c);
        });
    field(
        "camera", [](const FlxBasic& b) { return Dynamic(static_cast<Object*>(b.camera())); },
        [](FlxBasic& b, const Dynamic& v) { b.setCamera(asCamera(v)); });
    method("update", &FlxBasic::update);
    method("draw", &FlxBasic::draw);
    method("destroy", &FlxBasic::destroy);
    method("kill", &FlxBasic::kill);
    method("revive", &FlxBasic::revive);
    constructor<>();
}

FLX_CLASS(FlxObject, FlxBasic) {
    field("x", &FlxObject::x);
    field("y", &FlxObject::y);
    field("width", &FlxObject::width);
    field("height", &FlxObject::height);
    field("angle", &FlxObject::angle);
    field("velocity", &FlxObject::velocity);
    field("acceleration", &FlxObject::acceleration);
    field("drag", &FlxObject::drag);
    field("maxVelocity", &FlxObject::maxVelocity);
    field("angularVelocity", &FlxObject::angularVelocity);
    field("angularAcceleration", &FlxObject::angularAcceleration);
    field("angularDrag", &FlxObject::angularDrag);
    field("maxAngular", &FlxObject::maxAngular);
    field("scrollFactor", &FlxObject::scrollFactor);
    field("moves", &FlxObject::moves);
    field("immovable", &FlxObject::immovable);
    method("setPosition", &FlxObject::setPosition, {Dynamic(0), Dynamic(0)});
    method("setSize", &FlxObject::setSize);
    method("getMidpoint", &FlxObject::getMidpoint);
    method("screenCenter", &FlxObject::screenCenter, {Dynamic(static_cast<int>(FlxAxes::XY))});
    constructor<double, double, double, double>({Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(0)});
}

}  // namespace flx
