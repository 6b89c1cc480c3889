#pragma once
// A positioned, sized, moving object. x/y/width/height are the hitbox.
#include "core/FlxPoint.hpp"
#include "display/FlxBasic.hpp"

namespace flx {

class FlxObject : public FlxBasic {
public:
    FlxObject(double x = 0, double y = 0, double width = 0, double height = 0);

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double angle = 0;  // degrees
    FlxPoint velocity;
    FlxPoint acceleration;
    FlxPoint drag;
    FlxPoint maxVelocity{10000, 10000};
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    FlxPoint scrollFactor{1, 1};
    bool moves = true;
    bool immovable = false;

    void update(double elapsed) override;

    void setPosition(double x_, double y_) {
        x = x_;
        y = y_;
    }
    virtual void setSize(double w, double h) {
        width = w;
        height = h;
    }
    FlxPoint getMidpoint() const { return {x + width * 0.5, y + height * 0.5}; }
    // Position on the given camera's screen (null = the first default camera).
    virtual FlxPoint getScreenPosition(const FlxCamera* cam = nullptr) const;
    // Centres on the game area (FlxG.width x FlxG.height).
    FlxObject& screenCenter(FlxAxes axes = FlxAxes::XY);

protected:
    void updateMotion(double elapsed);
};

}  // namespace flx
