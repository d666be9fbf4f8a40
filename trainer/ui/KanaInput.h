// Kana input from the physical keys: the half-width katakana that a JIS keyboard gives in
// kana-lock mode, looked up by the key code a key event carries (which does not follow the
// active layout) and Shift.
#pragma once
#include "core/KanaLayout.h"

#include "platform/x11/KeyCodes.h"

#include <cstdint>

namespace KanaKeys {

// usKeys: a US keyboard, whose grave accent key gives ー, and with Shift ろ (see KanaOfKeyNumber).
KanaChar Lookup(std::uint32_t xKeyCode, bool shift, bool usKeys = false);

constexpr std::uint32_t XKeyCodeZero = KeyCodes::XKeyCodeZero;
constexpr std::uint32_t XKeyCodeGrave = KeyCodes::XKeyCodeGrave;

} // namespace KanaKeys
