// The JIS kana-lock layout by X key code (evdev code + 8), unshifted and with Shift.
#include "platform/KanaKeys.h"

#include <array>

namespace KanaKeys {

namespace {

struct KanaKey {
    std::uint32_t xKeyCode;
    unsigned char plain;
    unsigned char shifted; // 0: Shift gives no character
};

// Half-width katakana in CP932. Shift gives the small kana and the brackets and punctuation
// printed on the key; on the other keys it gives the same kana.
constexpr KanaKey Keys[] = {
    // Digit row: 1 to 0, -, ^, yen.
    {10, 0xC7, 0xC7},  // ﾇ
    {11, 0xCC, 0xCC},  // ﾌ
    {12, 0xB1, 0xA7},  // ｱ ｧ
    {13, 0xB3, 0xA9},  // ｳ ｩ
    {14, 0xB4, 0xAA},  // ｴ ｪ
    {15, 0xB5, 0xAB},  // ｵ ｫ
    {16, 0xD4, 0xAC},  // ﾔ ｬ
    {17, 0xD5, 0xAD},  // ﾕ ｭ
    {18, 0xD6, 0xAE},  // ﾖ ｮ
    {19, 0xDC, 0x00},  // ﾜ; Shift+0 is ｦ, which the window's key-down rule supplies
    {20, 0xCE, 0xCE},  // ﾎ
    {21, 0xCD, 0xCD},  // ﾍ
    {132, 0xB0, 0xB0}, // ｰ
    // Q row: Q to P, @, [.
    {24, 0xC0, 0xC0}, // ﾀ
    {25, 0xC3, 0xC3}, // ﾃ
    {26, 0xB2, 0xA8}, // ｲ ｨ
    {27, 0xBD, 0xBD}, // ｽ
    {28, 0xB6, 0xB6}, // ｶ
    {29, 0xDD, 0xDD}, // ﾝ
    {30, 0xC5, 0xC5}, // ﾅ
    {31, 0xC6, 0xC6}, // ﾆ
    {32, 0xD7, 0xD7}, // ﾗ
    {33, 0xBE, 0xBE}, // ｾ
    {34, 0xDE, 0xDE}, // ﾞ
    {35, 0xDF, 0xA2}, // ﾟ ｢
    // Home row: A to L, ;, :, ].
    {38, 0xC1, 0xC1}, // ﾁ
    {39, 0xC4, 0xC4}, // ﾄ
    {40, 0xBC, 0xBC}, // ｼ
    {41, 0xCA, 0xCA}, // ﾊ
    {42, 0xB7, 0xB7}, // ｷ
    {43, 0xB8, 0xB8}, // ｸ
    {44, 0xCF, 0xCF}, // ﾏ
    {45, 0xC9, 0xC9}, // ﾉ
    {46, 0xD8, 0xD8}, // ﾘ
    {47, 0xDA, 0xDA}, // ﾚ
    {48, 0xB9, 0xB9}, // ｹ
    {51, 0xD1, 0xA3}, // ﾑ ｣
    // Lower row: Z to /, ro.
    {52, 0xC2, 0xAF}, // ﾂ ｯ
    {53, 0xBB, 0xBB}, // ｻ
    {54, 0xBF, 0xBF}, // ｿ
    {55, 0xCB, 0xCB}, // ﾋ
    {56, 0xBA, 0xBA}, // ｺ
    {57, 0xD0, 0xD0}, // ﾐ
    {58, 0xD3, 0xD3}, // ﾓ
    {59, 0xC8, 0xA4}, // ﾈ ､
    {60, 0xD9, 0xA1}, // ﾙ ｡
    {61, 0xD2, 0xA5}, // ﾒ ･
    {97, 0xDB, 0xDB}, // ﾛ
};

constexpr std::uint32_t MaxKeyCode = 256;

struct Table {
    std::array<KanaChar, MaxKeyCode> plain{};
    std::array<KanaChar, MaxKeyCode> shifted{};
};

constexpr Table BuildTable()
{
    Table table;
    for (const KanaKey& key : Keys) {
        table.plain[key.xKeyCode] = {true, key.plain};
        table.shifted[key.xKeyCode] = {true, key.shifted};
    }
    return table;
}

constexpr Table ByKeyCode = BuildTable();

} // namespace

KanaChar Lookup(std::uint32_t xKeyCode, bool shift, bool usKeys)
{
    if (usKeys && xKeyCode == XKeyCodeGrave)
        return {true, static_cast<unsigned char>(shift ? 0xDB : 0xB0)}; // ﾛ, ｰ
    if (xKeyCode >= MaxKeyCode)
        return {};
    return shift ? ByKeyCode.shifted[xKeyCode] : ByKeyCode.plain[xKeyCode];
}

} // namespace KanaKeys
