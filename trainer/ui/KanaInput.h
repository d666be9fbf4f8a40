// Kana input from the physical keys: the half-width katakana that a JIS keyboard gives in
// kana-lock mode, looked up by the key code a key event carries (which does not follow the
// active layout) and Shift.
#pragma once
#include "core/KanaLayout.h"

#include "platform/x11/KeyCodes.h"

#include <cstdint>

namespace KanaKeys {

KanaChar Lookup(std::uint32_t xKeyCode, bool shift);

constexpr std::uint32_t XKeyCodeZero = KeyCodes::XKeyCodeZero;

} // namespace KanaKeys
