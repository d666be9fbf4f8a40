// The keyboard layout a Wayland compositor gives its clients: the xkb keymap of a seat's keyboard.
#pragma once
#include "platform/KeyboardMap.h"

#include <optional>
#include <string>

namespace WaylandKeymap {

// A keymap as the compositor sends it (xkb's text form) and the layout of it to read.
struct Keymap {
    std::string text;
    unsigned layout = 0;
};

// The keymap of the first seat's keyboard of the named display (nullptr: $WAYLAND_DISPLAY), asked
// on a connection of its own; nothing when there is no compositor, no keyboard, or no answer
// within timeoutMs. A client without a window is never told which layout is active: the first.
std::optional<Keymap> Fetch(const char* displayName, int timeoutMs);

// The printable ASCII characters each key gives without and with Shift in the keymap's layout;
// nothing when the text is no keymap.
std::optional<KeyboardMap::Chars> CharsOf(const Keymap& keymap);

// Both in one: the compositor's layout as KeyboardMap gives the X server's.
std::optional<KeyboardMap::Chars> Read(const char* displayName);

} // namespace WaylandKeymap
