#pragma once
// A sprite glued to another one (its tracker): each frame it takes the
// tracker's position plus an offset and its scroll factor, and optionally its
// angle, alpha and visibility. The tracker is not owned.
#include <optional>
#include <string>

#include "display/FlxSprite.hpp"

class AttachedSprite : public flx::FlxSprite {
public:
    flx::Ref<flx::FlxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;
    double angleAdd = 0;
    double alphaAdd = 0;  // added, not multiplied
    bool copyAngle = true;
    bool copyAlpha = true;
    bool copyVisible = false;

    // With anim: the Sparrow sheet `file` playing "idle" from that prefix;
    // otherwise the plain image `file` (none when file is absent too).
    explicit AttachedSprite(const std::optional<std::string>& file = std::nullopt,
                            const std::optional<std::string>& anim = std::nullopt,
                            const std::optional<std::string>& library = std::nullopt, bool loop = false);

    void update(double elapsed) override;
};
