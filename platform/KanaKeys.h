// Kana input from the physical keys: the half-width katakana that a JIS keyboard gives in
// kana-lock mode, looked up by X key code (which does not follow the active layout) and Shift.
#pragma once
#include <cstdint>

namespace KanaKeys {

struct KanaChar {
    bool isKanaKey = false; // the key carries kana (otherwise it delivers what it delivers in romaji)
    unsigned char byte = 0; // the CP932 byte, 0 when the key gives no character (Shift+0)
};

// usKeys: a US keyboard, which lacks the keys of ー and ろ; its grave accent key (left of 1, X key
// code 49) gives ー, and with Shift ろ. On a JIS keyboard that key is 半角/全角 and gives no kana.
KanaChar Lookup(std::uint32_t xKeyCode, bool shift, bool usKeys = false);

// X key code of the grave accent key of a US keyboard.
constexpr std::uint32_t XKeyCodeGrave = 49;

// X key code of the 0 key of the main block.
constexpr std::uint32_t XKeyCodeZero = 19;

} // namespace KanaKeys
