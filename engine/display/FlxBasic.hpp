#pragma once
// The root of everything that lives in a state: update/draw flags and cameras.
#include <vector>

#include "core/Object.hpp"

namespace flx {

class FlxCamera;

class FlxBasic : public Object {
public:
    FlxBasic();
    ~FlxBasic() override;

    int ID = -1;
    bool active = true;   // update() is called
    bool visible = true;  // draw() is called
    bool alive = true;
    bool exists = true;

    // Cameras this object draws to; empty = the group's, else FlxG.cameras' defaults.
    std::vector<Ref<FlxCamera>> cameras;
    FlxCamera* camera() const;  // first of cameras, or null
    void setCamera(FlxCamera* cam);
    // The cameras to draw to: its own, else those of the group drawing it;
    // empty means FlxG.cameras' defaults.
    const std::vector<Ref<FlxCamera>>& drawCameras() const;

    // While a group draws, members without cameras of their own inherit the
    // group's: the scope installs them and restores the previous ones.
    class CameraScope {
    public:
        explicit CameraScope(const std::vector<Ref<FlxCamera>>& cams);
        ~CameraScope();
        CameraScope(const CameraScope&) = delete;
        CameraScope& operator=(const CameraScope&) = delete;

    private:
        const std::vector<Ref<FlxCamera>>* saved_;
    };
    // The cameras installed by the innermost CameraScope (empty when none).
    static const std::vector<Ref<FlxCamera>>& inheritedCameras();

    virtual void update(double elapsed);
    virtual void draw();
    // Frees resources; the object stays readable while it is held.
    virtual void destroy();
    virtual void kill();
    virtual void revive();

    bool destroyed() const { return destroyed_; }

protected:
    bool destroyed_ = false;
};

}  // namespace flx
