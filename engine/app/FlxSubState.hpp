#pragma once
// An overlay state opened over another (a pause menu, a fade). It is updated
// and drawn after its parent and closes through close(), which asks the parent
// to close it: the close is applied on the parent's next sub-state reset.
#include <functional>

#include "app/FlxState.hpp"

namespace flx {

class FlxSubState : public FlxState {
public:
    explicit FlxSubState(FlxColor bgColor = FlxColors::TRANSPARENT);
    ~FlxSubState() override;

    std::function<void()> openCallback;   // after it opened (and was created)
    std::function<void()> closeCallback;  // when it is taken off its parent

    // Asks the parent to close this sub-state (nothing when it is not open).
    virtual void close();

    // The state it is open over; null before it opened.
    FlxState* parentState() const { return parent_; }

    FlxColor bgColor() const override { return subBgColor_; }
    void setBgColor(FlxColor color) override { subBgColor_ = color; }

private:
    friend class FlxState;
    FlxState* parent_ = nullptr;  // the parent owns us, not the other way round
    bool created_ = false;
    FlxColor subBgColor_;
};

}  // namespace flx
