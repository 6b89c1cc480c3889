#pragma once
// The kinds of device a binding belongs to; Gamepad carries the pad's id.
struct Device {
    enum class Kind { Keys, Gamepad };
    Kind kind = Kind::Keys;
    int id = 0;  // Gamepad only

    static Device Keys() { return {Kind::Keys, 0}; }
    static Device Gamepad(int id) { return {Kind::Gamepad, id}; }
};
