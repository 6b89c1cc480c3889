#pragma once
// The player's character: mirrored, its hold timer runs only while singing,
// a miss pose returns to idle, and the death pose loops once it has started.
#include <string>

#include "objects/Character.hpp"

class Boyfriend : public Character {
public:
    bool startedDeath = false;

    Boyfriend(double x, double y, const std::string& character = DEFAULT_CHARACTER);

    void update(double elapsed) override;
};
