#pragma once
// Short display names of key codes for the key-binding page.
#include <string>

struct InputFormatter {
    static std::string getKeyName(int key);
};
