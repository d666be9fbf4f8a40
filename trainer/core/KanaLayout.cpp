// The JIS kana-lock layout by key number, unshifted and with Shift.
#include "core/KanaLayout.h"

#include <array>

namespace KanaKeys {

namespace {

struct KanaKey {
    unsigned char plain;
    unsigned char shifted; // 0: Shift gives no character
};

// Half-width katakana in CP932, in the order of the key numbers 1 to 48. Shift gives the small
// kana and the brackets and punctuation printed on the key; on the other keys it gives the same
// kana.
constexpr std::array<KanaKey, 48> Keys = {{
    // Digit row: 1 to 0, -, ^, yen.
    {0xC7, 0xC7}, // ﾇ
    {0xCC, 0xCC}, // ﾌ
    {0xB1, 0xA7}, // ｱ ｧ
    {0xB3, 0xA9}, // ｳ ｩ
    {0xB4, 0xAA}, // ｴ ｪ
    {0xB5, 0xAB}, // ｵ ｫ
    {0xD4, 0xAC}, // ﾔ ｬ
    {0xD5, 0xAD}, // ﾕ ｭ
    {0xD6, 0xAE}, // ﾖ ｮ
    {0xDC, 0x00}, // ﾜ; Shift+0 is ｦ, which the window's key-down rule supplies
    {0xCE, 0xCE}, // ﾎ
    {0xCD, 0xCD}, // ﾍ
    {0xB0, 0xB0}, // ｰ
    // Q row: Q to P, @, [.
    {0xC0, 0xC0}, // ﾀ
    {0xC3, 0xC3}, // ﾃ
    {0xB2, 0xA8}, // ｲ ｨ
    {0xBD, 0xBD}, // ｽ
    {0xB6, 0xB6}, // ｶ
    {0xDD, 0xDD}, // ﾝ
    {0xC5, 0xC5}, // ﾅ
    {0xC6, 0xC6}, // ﾆ
    {0xD7, 0xD7}, // ﾗ
    {0xBE, 0xBE}, // ｾ
    {0xDE, 0xDE}, // ﾞ
    {0xDF, 0xA2}, // ﾟ ｢
    // Home row: A to L, ;, :, ].
    {0xC1, 0xC1}, // ﾁ
    {0xC4, 0xC4}, // ﾄ
    {0xBC, 0xBC}, // ｼ
    {0xCA, 0xCA}, // ﾊ
    {0xB7, 0xB7}, // ｷ
    {0xB8, 0xB8}, // ｸ
    {0xCF, 0xCF}, // ﾏ
    {0xC9, 0xC9}, // ﾉ
    {0xD8, 0xD8}, // ﾘ
    {0xDA, 0xDA}, // ﾚ
    {0xB9, 0xB9}, // ｹ
    {0xD1, 0xA3}, // ﾑ ｣
    // Lower row: Z to /, ro.
    {0xC2, 0xAF}, // ﾂ ｯ
    {0xBB, 0xBB}, // ｻ
    {0xBF, 0xBF}, // ｿ
    {0xCB, 0xCB}, // ﾋ
    {0xBA, 0xBA}, // ｺ
    {0xD0, 0xD0}, // ﾐ
    {0xD3, 0xD3}, // ﾓ
    {0xC8, 0xA4}, // ﾈ ､
    {0xD9, 0xA1}, // ﾙ ｡
    {0xD2, 0xA5}, // ﾒ ･
    {0xDB, 0xDB}, // ﾛ
}};

// The half-width katakana 0xA1 to 0xDF as the key tops print them.
constexpr std::array<const char*, 63> Faces = {
    "。", "「", "」", "、", "・", "を", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ", "ー",
    "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た",
    "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "ん", "゛", "゜",
};

constexpr unsigned char FirstKana = 0xA1;
constexpr unsigned char SmallWo = 0xA6; // ｦ: Shift+0, which gives no character of its own

} // namespace

const char* KanaFace(unsigned char byte)
{
    if (byte < FirstKana || byte >= FirstKana + Faces.size())
        return "";
    return Faces[static_cast<std::size_t>(byte - FirstKana)];
}

KanaStroke KeyOfKana(unsigned char byte, Utils::KeyLayout layout)
{
    if (byte < FirstKana || byte >= FirstKana + Faces.size())
        return {};
    if (byte == SmallWo)
        return {ZeroKeyNumber, true};
    // A kana printed on a key both ways (most of them) is typed without Shift.
    for (const bool shift : {false, true})
        for (Utils::KeyNumber k = 1; k <= static_cast<Utils::KeyNumber>(Keys.size()); ++k) {
            const KanaChar kana = KanaOfKeyNumber(k, shift, layout);
            if (kana.isKanaKey && kana.byte == byte)
                return {k, shift};
        }
    return {};
}

KanaChar KanaOfKeyNumber(Utils::KeyNumber number, bool shift, Utils::KeyLayout layout)
{
    if (layout == Utils::KeyLayout::Us) {
        constexpr Utils::KeyNumber GraveKey = 13;
        constexpr Utils::KeyNumber RoKey = 48;
        if (number == GraveKey)
            return {true, static_cast<unsigned char>(shift ? 0xDB : 0xB0)}; // ﾛ, ｰ
        if (number == RoKey)
            return {};
    }
    if (number < 1 || number > static_cast<Utils::KeyNumber>(Keys.size()))
        return {};
    const KanaKey& key = Keys[static_cast<std::size_t>(number - 1)];
    return {true, shift ? key.shifted : key.plain};
}

} // namespace KanaKeys
