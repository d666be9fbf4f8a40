// The characters the keys give in the keyboard layout the window system has active: which key a
// character comes from, so that hints can follow the keyboard the user actually has.
#pragma once
#include <array>
#include <optional>

namespace KeyboardMap {

// By X key code (evdev code + 8): the printable ASCII character the key gives without and with
// Shift in the active layout group, 0 where it gives none.
using Chars = std::array<std::array<char, 2>, 256>;

// The layout of the program's own display; nothing where there is no X display to ask.
std::optional<Chars> Read();
// The layout of the named X display, on a connection of its own (opened and closed here).
std::optional<Chars> ReadDisplay(const char* displayName);

} // namespace KeyboardMap
