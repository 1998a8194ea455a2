// The state of the keyboard's lock keys, where the windowing system tells it (X11); nothing
// elsewhere.
#pragma once
#include <optional>

struct KeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

std::optional<KeyboardLocks> ReadKeyboardLocks();
