#pragma once
// A stage prop: a still picture (never updated), or a sheet with named
// animations of which the first is the idle that dance() replays.
#include <optional>
#include <string>
#include <vector>

#include "display/FlxSprite.hpp"

class BGSprite : public flx::FlxSprite {
public:
    std::optional<std::string> idleAnim;

    explicit BGSprite(const std::optional<std::string>& image = std::nullopt, double x = 0, double y = 0,
                      double scrollX = 1, double scrollY = 1,
                      const std::optional<std::vector<std::string>>& animArray = std::nullopt,
                      bool loop = false);

    void dance(bool forceplay = false);
};
