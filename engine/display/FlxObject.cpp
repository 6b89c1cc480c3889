/*
 * Advances an object's angle, x and y by one frame of motion, and turns its world position into a
 * position on a camera's screen. update() runs the motion step while `moves` is set, and the step
 * sends each axis through the same integrator with its own velocity, acceleration, drag and cap.
 * The table at the end gives by-name access to the fields and methods.
 */
#include "display/FlxObject.hpp"

#include "core/FlxG.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"

namespace flx {
namespace {

// One axis of motion: acceleration wins over drag; the result is capped to max
// (0 = no cap).
double computeVelocity(double v, double accel, double drag, double max, double elapsed) {
    if (accel != 0) {
        v += accel * elapsed;
    } else if (drag != 0) {
        // Drag pulls towards zero and must not overshoot it: with a step d of 10, a speed of 25
        // becomes 15, -25 becomes -15, and 5 stops at 0 instead of turning into -5.
        double d = drag * elapsed;
        if (v - d > 0)
            v -= d;
        else if (v + d < 0)
            v += d;
        else
            v = 0;
    }
    if (v != 0 && max != 0) {
        if (v > max)
            v = max;
        else if (v < -max)
            v = -max;
    }
    return v;
}

// Half the velocity change is applied before moving and half after, so the
// distance covered matches constant acceleration over the frame.
void integrate(double& pos, double& vel, double accel, double drag, double max, double elapsed) {
    // From rest with accel 100 and elapsed 0.1 the whole change is 10, so delta is 5: pos moves by
    // 0.5 and vel ends at 10.
    double delta = 0.5 * (computeVelocity(vel, accel, drag, max, elapsed) - vel);
    vel += delta;
    pos += vel * elapsed;
    vel += delta;
}

}  // namespace

FlxObject::FlxObject(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

void FlxObject::update(double elapsed) {
    if (moves) updateMotion(elapsed);
}

void FlxObject::updateMotion(double elapsed) {
    integrate(angle, angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed);
    integrate(x, velocity.x, acceleration.x, drag.x, maxVelocity.x, elapsed);
    integrate(y, velocity.y, acceleration.y, drag.y, maxVelocity.y, elapsed);
}

FlxPoint FlxObject::getScreenPosition(const FlxCamera* cam) const {
    // With no camera given, the object's own draw cameras come first and the default ones second;
    // when both lists are empty the world position is returned unscrolled.
    if (!cam) {
        const auto& cams = drawCameras();
        if (!cams.empty())
            cam = cams.front().get();
        else if (FlxG::cameras && !FlxG::cameras->defaults.empty())
            cam = FlxG::cameras->defaults.front().get();
    }
    FlxPoint p{x, y};
    if (cam) {
        // A scrollFactor of 0 pins the object to the screen; 0.5 with a scroll of 100 shifts it by
        // 50.
        p.x -= cam->scroll.x * scrollFactor.x;
        p.y -= cam->scroll.y * scrollFactor.y;
    }
    return p;
}

FlxObject& FlxObject::screenCenter(FlxAxes axes) {
    if (axes == FlxAxes::X || axes == FlxAxes::XY) x = (FlxG::width - width) / 2;
    if (axes == FlxAxes::Y || axes == FlxAxes::XY) y = (FlxG::height - height) / 2;
    return *this;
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
