// The keyboard layout the hints follow: chosen in the options, or read from the window system.
#pragma once
#include "core/Keys.h"

#include <array>

namespace Utils {

// The layout whose characters lie where a keyboard map puts them: for each X key code the
// characters without and with Shift (0: none), as KeyboardMap reads them. JIS unless the US
// layout matches more keys.
KeyLayout LayoutOfKeyboard(const std::array<std::array<char, 2>, 256>& chars);
// The layout to follow: the one chosen in the options (KeyboardLayout), or the one the window
// system has when that is "Auto"; JIS where the window system cannot tell.
KeyLayout ActiveKeyLayout();

} // namespace Utils
