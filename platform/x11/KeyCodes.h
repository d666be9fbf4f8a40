// The X key codes (evdev code + 8) of the 48 character keys of a JIS keyboard, in the order of
// the on-screen keyboard's numbers. They name physical keys: the active layout does not move them.
#pragma once
#include <cstdint>

namespace KeyCodes {

// 1..48 for a character key, 0 for any other key code.
int KeyNumberOfKeyCode(std::uint32_t xKeyCode);

// The key code of the 0 key of the main block.
constexpr std::uint32_t XKeyCodeZero = 19;

} // namespace KeyCodes
