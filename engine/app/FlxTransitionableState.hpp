#pragma once
// A state that can show transitions in and out. The game draws its own fades,
// so this only carries the two flags by which a caller asks that the next
// fade out (skipNextTransIn) and the next fade in (skipNextTransOut) be left
// out; whoever shows the fades consumes them.
#include "app/FlxState.hpp"

namespace flx {

class FlxTransitionableState : public FlxState {
public:
    FlxTransitionableState();
    ~FlxTransitionableState() override;

    static bool skipNextTransIn;
    static bool skipNextTransOut;
};

}  // namespace flx
