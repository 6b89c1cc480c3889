#pragma once
// The fixed keyboard layouts a Controls set starts from. Duo carries which half
// of a shared keyboard it is (true: the letter keys, false: the arrow keys).
#include <string>

struct KeyboardScheme {
    enum class Kind { Solo, Duo, None, Custom };
    Kind kind = Kind::None;
    bool first = false;  // Duo only

    static KeyboardScheme Solo() { return {Kind::Solo, false}; }
    static KeyboardScheme Duo(bool first) { return {Kind::Duo, first}; }
    static KeyboardScheme None() { return {Kind::None, false}; }
    static KeyboardScheme Custom() { return {Kind::Custom, false}; }

    bool operator==(const KeyboardScheme& o) const {
        return kind == o.kind && (kind != Kind::Duo || first == o.first);
    }
    std::string toString() const;
};
