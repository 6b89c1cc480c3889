#pragma once
// Window focus events as the game sees them: a focus gain with no loss before
// it is dropped (the window's first activation at start, or a second gain
// from the window manager), so onFocus only ever follows an onFocusLost.

namespace flx {

class FocusFilter {
public:
    // True when the event is to be passed on.
    bool accept(bool gained) {
        if (!gained) {
            lost_ = true;
            return true;
        }
        if (!lost_) return false;
        lost_ = false;
        return true;
    }

private:
    bool lost_ = false;
};

}  // namespace flx
