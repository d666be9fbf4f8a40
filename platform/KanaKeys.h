// Kana input from the physical keys: the half-width katakana that a JIS keyboard gives in
// kana-lock mode, looked up by X key code (which does not follow the active layout) and Shift.
#pragma once
#include <cstdint>

namespace KanaKeys {

struct KanaChar {
    bool isKanaKey = false; // the key carries kana (otherwise it delivers what it delivers in romaji)
    unsigned char byte = 0; // the CP932 byte, 0 when the key gives no character (Shift+0)
};

KanaChar Lookup(std::uint32_t xKeyCode, bool shift);

// X key code of the 0 key of the main block.
constexpr std::uint32_t XKeyCodeZero = 19;

} // namespace KanaKeys
