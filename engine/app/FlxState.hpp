#pragma once
// A game state: the group of everything on screen, with at most one sub-state
// open over it.
//
// Sub-states: openSubState() and closeSubState() only record the request; the
// game applies it right after this state's update in the frame (closing and
// destroying the one open before, then opening the new one). While a
// sub-state is open this state is updated only with persistentUpdate and
// drawn (below it) only with persistentDraw.
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "core/FlxPoint.hpp"
#include "display/FlxGroup.hpp"

namespace flx {

class FlxSubState;

class FlxState : public FlxGroup {
public:
    using Factory = std::function<Ref<FlxState>()>;

    explicit FlxState(int maxSize = 0);
    ~FlxState() override;

    bool persistentUpdate = false;  // updated while a sub-state is open
    bool persistentDraw = true;     // drawn while a sub-state is open
    bool destroySubStates = true;   // a closed sub-state is destroyed

    // Runs once, when the game makes this the current state (or opens this
    // sub-state), after the previous state has been destroyed.
    virtual void create();

    virtual void openSubState(Ref<FlxSubState> subState);
    virtual void closeSubState();
    // Applies a pending open or close now (the game calls it after update).
    void resetSubState();
    // The sub-state open over this one (null when none).
    FlxSubState* subState() const { return subState_.get(); }

    // Asked before a switch away from this state; true lets it go ahead.
    virtual bool switchTo(FlxState* nextState);

    virtual void onFocus();
    virtual void onFocusLost();

    // The background: the cameras' colour (FlxG::cameras), sub-states their own.
    virtual FlxColor bgColor() const;
    virtual void setBgColor(FlxColor color);

    // Update by the sub-state rules: this state (unless covered), the pending
    // sub-state change, then the sub-state.
    void tryUpdate(double elapsed);
    void draw() override;
    void destroy() override;

    // A fresh instance of this object's class made with no arguments (for a
    // restart); null when the class has no known way to be made.
    virtual Ref<FlxState> newInstance() const;

    // How to make a class with no arguments. The game's switches register the
    // class they are handed; classes that come through a base-class pointer
    // register here (once, anywhere before the restart).
    static void registerFactory(std::type_index type, Factory factory);
    template <class S>
    static void registerClass() {
        static_assert(std::is_base_of_v<FlxState, S> && std::is_default_constructible_v<S>);
        registerFactory(typeid(S), [] { return Ref<FlxState>(make<S>()); });
    }

protected:
    Ref<FlxSubState> subState_;

private:
    Ref<FlxSubState> requestedSubState_;
    bool requestSubStateReset_ = false;
    FlxColor bgColor_ = FlxColors::BLACK;  // used while FlxG::cameras is absent
};

}  // namespace flx
