// The kana of the physical keys of a JIS keyboard in kana-lock mode.
#include "TestSupport.h"
#include "ui/KanaInput.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using KanaKeys::Lookup;

namespace {

// Checks the mapping between physical keys and half-width kana in both directions. A table pins
// the kana of single keys, a sweep over the key codes proves that the unshifted kana sit on one
// key each and collects what Shift changes, and the last test goes back from a kana to its key on
// the JIS and US layouts. A kana travels as one byte from 0xA1 to 0xDF, and byte 0 stands for no
// character. The tests share no state, so their order does not matter.
struct KanaCase {
    const char* name;
    // An X key code, not the key number that KeyOfKana returns: on a JIS keyboard ｰ is X key code
    // 132 but key number 13.
    std::uint32_t xKeyCode;
    bool shift;
    const char* kana; // UTF-8 half-width katakana
};

std::string Byte(const KanaKeys::KanaChar& c) { return std::string(1, static_cast<char>(c.byte)); }

} // namespace

class KanaKeyTest : public ::testing::TestWithParam<KanaCase> {};

TEST_P(KanaKeyTest, GivesTheKanaPrintedOnTheKey)
{
    const KanaCase& t = GetParam();
    const KanaKeys::KanaChar c = Lookup(t.xKeyCode, t.shift);
    EXPECT_TRUE(c.isKanaKey);
    EXPECT_EQ(U8(Byte(c)), t.kana) << "X key code " << t.xKeyCode << (t.shift ? " with Shift" : "");
}

// Names become part of the test names, so they must be unique and alphanumeric. ShiftT and ShiftRo
// cover keys whose kana stays the same with Shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, KanaKeyTest,
    ::testing::Values(KanaCase{"One", 10, false, "ﾇ"}, KanaCase{"Three", 12, false, "ｱ"},
                      KanaCase{"ShiftThree", 12, true, "ｧ"}, KanaCase{"ShiftFour", 13, true, "ｩ"},
                      KanaCase{"ShiftFive", 14, true, "ｪ"}, KanaCase{"ShiftSix", 15, true, "ｫ"},
                      KanaCase{"ShiftSeven", 16, true, "ｬ"}, KanaCase{"ShiftEight", 17, true, "ｭ"},
                      KanaCase{"ShiftNine", 18, true, "ｮ"}, KanaCase{"Zero", 19, false, "ﾜ"},
                      KanaCase{"Minus", 20, false, "ﾎ"}, KanaCase{"Caret", 21, false, "ﾍ"},
                      KanaCase{"Yen", 132, false, "ｰ"}, KanaCase{"Q", 24, false, "ﾀ"},
                      KanaCase{"E", 26, false, "ｲ"}, KanaCase{"ShiftE", 26, true, "ｨ"},
                      KanaCase{"T", 28, false, "ｶ"}, KanaCase{"ShiftT", 28, true, "ｶ"},
                      KanaCase{"P", 33, false, "ｾ"}, KanaCase{"At", 34, false, "ﾞ"},
                      KanaCase{"OpenBracket", 35, false, "ﾟ"},
                      KanaCase{"ShiftOpenBracket", 35, true, "｢"}, KanaCase{"A", 38, false, "ﾁ"},
                      KanaCase{"L", 46, false, "ﾘ"}, KanaCase{"Semicolon", 47, false, "ﾚ"},
                      KanaCase{"Colon", 48, false, "ｹ"}, KanaCase{"CloseBracket", 51, false, "ﾑ"},
                      KanaCase{"ShiftCloseBracket", 51, true, "｣"}, KanaCase{"Z", 52, false, "ﾂ"},
                      KanaCase{"ShiftZ", 52, true, "ｯ"}, KanaCase{"N", 57, false, "ﾐ"},
                      KanaCase{"M", 58, false, "ﾓ"}, KanaCase{"Comma", 59, false, "ﾈ"},
                      KanaCase{"ShiftComma", 59, true, "､"}, KanaCase{"Period", 60, false, "ﾙ"},
                      KanaCase{"ShiftPeriod", 60, true, "｡"}, KanaCase{"Slash", 61, false, "ﾒ"},
                      KanaCase{"ShiftSlash", 61, true, "･"}, KanaCase{"Ro", 97, false, "ﾛ"},
                      KanaCase{"ShiftRo", 97, true, "ﾛ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KanaKeys, ShiftZeroIsAKanaKeyThatGivesNoCharacter)
{
    const KanaKeys::KanaChar c = Lookup(KanaKeys::XKeyCodeZero, true);
    // isKanaKey and the byte are separate answers: a caller that looks only at the flag would take
    // byte 0 for a character here.
    EXPECT_TRUE(c.isKanaKey);
    EXPECT_EQ(c.byte, 0);
}

TEST(KanaKeys, KeysWithoutKanaAreNotKanaKeys)
{
    // Escape, Backspace, Tab, Return, Shift, hankaku/zenkaku, space, keypad 0, keypad Enter,
    // ISO <>, and codes beyond the keyboard.
    for (const std::uint32_t code :
         {0u, 9u, 22u, 23u, 36u, 49u, 50u, 65u, 90u, 94u, 104u, 255u, 256u, 0xFFFFFFFFu}) {
        for (const bool shift : {false, true}) {
            const KanaKeys::KanaChar c = Lookup(code, shift);
            EXPECT_FALSE(c.isKanaKey) << "X key code " << code;
            EXPECT_EQ(c.byte, 0) << "X key code " << code;
        }
    }
}

TEST(KanaKeys, EveryKanaOfTheLayoutIsOnExactlyOneKey)
{
    std::map<unsigned char, int> plainCount;
    std::set<unsigned char> shiftedOnly;
    // X key codes end at 255; going past that also catches a kana given for a code no key can
    // send.
    for (std::uint32_t code = 0; code < 300; ++code) {
        const KanaKeys::KanaChar plain = Lookup(code, false);
        const KanaKeys::KanaChar shifted = Lookup(code, true);
        EXPECT_EQ(plain.isKanaKey, shifted.isKanaKey) << "X key code " << code;
        if (!plain.isKanaKey)
            continue;
        ++plainCount[plain.byte];
        // Only differences count: E turns ｲ into ｨ and adds ｨ, T gives ｶ both ways and adds
        // nothing, and Shift+0 adds 0x00.
        if (shifted.byte != plain.byte)
            shiftedOnly.insert(shifted.byte);
    }
    // ｰ and ｱ to ﾟ without Shift: 48 keys, 48 characters.
    EXPECT_EQ(plainCount.size(), 48u);
    // Indexing the map inserts a zero count for a missing byte, so the size has to be checked
    // before this loop.
    for (int b = 0xB0; b <= 0xDF; ++b)
        EXPECT_EQ(plainCount[static_cast<unsigned char>(b)], 1) << "byte " << b;
    // With Shift: the punctuation ｡｢｣､･, the small kana ｧ to ｯ, and nothing for ｦ (Shift+0).
    std::set<unsigned char> expected = {0x00};
    for (int b = 0xA1; b <= 0xAF; ++b)
        if (b != 0xA6)
            expected.insert(static_cast<unsigned char>(b));
    EXPECT_EQ(shiftedOnly, expected);
}

// The key guide finds the keystroke of every half-width katakana on both keyboards: the key that
// gives it (unshifted where the key gives it both ways), ｦ on Shift+0.
TEST(KanaKeys, EveryKanaHasTheKeystrokeThatGivesItOnBothLayouts)
{
    for (const Utils::KeyLayout layout : {Utils::KeyLayout::Jis, Utils::KeyLayout::Us}) {
        for (int byte = 0xA1; byte <= 0xDF; ++byte) {
            SCOPED_TRACE(byte);
            const auto kana = static_cast<unsigned char>(byte);
            const KanaKeys::KanaStroke stroke = KanaKeys::KeyOfKana(kana, layout);
            // Stops the test at once, because NoKey is no key to look up below.
            ASSERT_NE(stroke.key, Utils::NoKey);
            // ｦ cannot make the round trip below, since Lookup gives byte 0 for Shift+0.
            if (kana == 0xA6) {
                EXPECT_EQ(stroke.key, KanaKeys::ZeroKeyNumber);
                EXPECT_TRUE(stroke.shift);
                continue;
            }
            EXPECT_EQ(KanaKeys::KanaOfKeyNumber(stroke.key, stroke.shift, layout).byte, kana);
            // Shift may be reported only when it is needed: ｶ is on T both ways, so its stroke
            // must be the unshifted one.
            if (stroke.shift) {
                EXPECT_NE(KanaKeys::KanaOfKeyNumber(stroke.key, false, layout).byte, kana);
            }
        }
    }
    EXPECT_EQ(KanaKeys::KeyOfKana(0xB0, Utils::KeyLayout::Jis).key, 13); // ｰ
    EXPECT_EQ(KanaKeys::KeyOfKana(0xDB, Utils::KeyLayout::Jis).key, 48); // ﾛ
    EXPECT_EQ(KanaKeys::KeyOfKana(0xDB, Utils::KeyLayout::Us).key, 13);  // ﾛ on `
    // On the US layout ｰ and ﾛ share key 13, and only Shift tells them apart.
    EXPECT_TRUE(KanaKeys::KeyOfKana(0xDB, Utils::KeyLayout::Us).shift);
    EXPECT_EQ(KanaKeys::KeyOfKana('a', Utils::KeyLayout::Jis).key, Utils::NoKey);
    EXPECT_EQ(std::string(KanaKeys::KanaFace(0xB6)), "か");
    EXPECT_EQ(std::string(KanaKeys::KanaFace(0xDE)), "゛");
    EXPECT_EQ(std::string(KanaKeys::KanaFace(0xA1)), "。");
    // A byte outside the kana range gives an empty string, not a null pointer, which std::string
    // could not be built from.
    EXPECT_EQ(std::string(KanaKeys::KanaFace(0x41)), "");
}
