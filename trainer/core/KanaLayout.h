// The JIS kana-lock layout: the half-width katakana each of the 48 character keys of the
// on-screen keyboard gives, unshifted and with Shift (CP932 bytes).
#pragma once
#include "core/Keys.h"

namespace KanaKeys {

struct KanaChar {
    bool isKanaKey =
        false; // the key carries kana (otherwise it delivers what it delivers in romaji)
    unsigned char byte = 0; // the CP932 byte, 0 when the key gives no character (Shift+0)
};

// The kana of key 1..48 on the layout; nothing for any other number. A US keyboard keeps the JIS
// kana positions; it lacks the keys of ー and ろ, and its grave accent key, on the yen key's panel,
// gives ー, with Shift ろ.
KanaChar KanaOfKeyNumber(Utils::KeyNumber number, bool shift,
                         Utils::KeyLayout layout = Utils::KeyLayout::Jis);

// What a key shows for the half-width katakana `byte` (0xA1..0xDF): the hiragana, the long-vowel
// mark, the kana punctuation or the (semi-)voiced mark as printed on a JIS key top, in UTF-8;
// empty for any other byte.
const char* KanaFace(unsigned char byte);

// The keystroke that gives a half-width katakana in kana input: the key and whether Shift is
// held. NoKey when no key gives it on the layout.
struct KanaStroke {
    Utils::KeyNumber key = Utils::NoKey;
    bool shift = false;
};
KanaStroke KeyOfKana(unsigned char byte, Utils::KeyLayout layout = Utils::KeyLayout::Jis);

// The number of the 0 key of the digit row, whose Shift gives no character on its own.
constexpr Utils::KeyNumber ZeroKeyNumber = 10;

} // namespace KanaKeys
