// The X key codes (evdev code + 8) of the 49 keys of the on-screen keyboard, on a JIS keyboard and
// on a US keyboard shown on the same panels. They name physical keys: the active layout does not
// move them.
#pragma once
#include <cstdint>

namespace KeyCodes {

// The key code of key 1..49; 0 where the keyboard has no such key.
std::uint32_t KeyCodeOfKeyNumber(int number, bool usKeyboard = false);
// 1..49 for the key code of one of the keys, 0 for any other key code.
int KeyNumberOfKeyCode(std::uint32_t xKeyCode, bool usKeyboard = false);

// The key code of the 0 key of the main block.
constexpr std::uint32_t XKeyCodeZero = 19;
// The key code of the grave accent key of a US keyboard (半角/全角 on a JIS keyboard).
constexpr std::uint32_t XKeyCodeGrave = 49;

} // namespace KeyCodes
