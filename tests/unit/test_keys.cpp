// Key numbers and home keys of the on-screen keyboard.
#include "TestSupport.h"
#include "store/Utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

using namespace Utils;

namespace {

// One character and the key expected for it. The text is a std::string, not a char pointer, so
// that a case can hold a NUL byte or a character of several bytes; NoKey marks text that no key
// types.
struct KeyCase {
    const char* name;
    std::string text;
    KeyNumber key;
};

// Turns a case name into a test name. GoogleTest takes only ASCII letters, digits and underscores
// there, so "lower a" becomes "lower_a". Names that differ only in punctuation would become equal,
// and GoogleTest rejects duplicates within a suite.
std::string PrintName(const std::string& name)
{
    std::string out;
    // The cast is needed because std::isalnum is undefined for negative values, which a signed
    // char gives for bytes above 0x7F.
    for (const char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

} // namespace

class KeyNumberTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNumberTest, MapsTheCharacterToItsKey)
{
    EXPECT_EQ(GetKeyNumber(GetParam().text), GetParam().key);
}

// The NUL case is built with a count, since the literal "\0" would convert to an empty string and
// only repeat the "empty" case. "ab" shows that the text must be one character, not merely start
// with one that has a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyNumberTest,
    ::testing::Values(
        KeyCase{"lower a", "a", 26}, KeyCase{"upper A", "A", 26}, KeyCase{"zero", "0", 10},
        KeyCase{"equals", "=", 11}, KeyCase{"tilde", "~", 12}, KeyCase{"vertical bar", "|", 13},
        KeyCase{"reverse solidus", "\\", 13}, KeyCase{"grave", "`", 24}, KeyCase{"plus", "+", 35},
        KeyCase{"asterisk", "*", 36}, KeyCase{"close brace", "}", 37},
        KeyCase{"underscore", "_", 48}, KeyCase{"question mark", "?", 47},
        KeyCase{"space", " ", 49}, KeyCase{"exclamation", "!", 1},
        KeyCase{"quotation mark", "\"", 2}, KeyCase{"empty", "", NoKey},
        KeyCase{"two letters", "ab", NoKey}, KeyCase{"tab", "\t", NoKey},
        KeyCase{"NUL", std::string(1, '\0'), NoKey}, KeyCase{"DEL", "\x7F", NoKey},
        KeyCase{"full width A", S("Ａ"), NoKey}, KeyCase{"hiragana", S("あ"), NoKey},
        KeyCase{"half width katakana", S("ｱ"), NoKey}, KeyCase{"half width mi", "\xD0", NoKey},
        KeyCase{"lead byte alone", "\x82", NoKey}),
    [](const auto& info) { return PrintName(info.param.name); });

TEST(KeyNumber, EveryPrintableAsciiCharacterHasExactlyOneKey)
{
    // Fifty counters let the key number be the index; element 0 stays unused.
    std::vector<int> perKey(50, 0);
    for (int c = 0x20; c <= 0x7E; ++c) {
        const KeyNumber k = GetKeyNumber(std::string(1, static_cast<char>(c)));
        // These two are assertions, not expectations: a number outside 1 to 49 has to end the test
        // before it is used as an index.
        ASSERT_GE(k, 1) << "character " << c;
        ASSERT_LE(k, 49) << "character " << c;
        ++perKey[static_cast<size_t>(k)];
    }
    // The 95 characters share 49 keys, so a key may count more than one; only a key that no
    // character reaches is an error.
    for (int k = 1; k <= 49; ++k)
        EXPECT_GE(perKey[static_cast<size_t>(k)], 1) << "key " << k << " has no character";
}

TEST(KeyNumber, OnlyPrintableAsciiHasAKey)
{
    // The loop runs over an int, as a char counter could not pass 0xFF and end. Left over are the
    // 32 control codes and the bytes from 0x7F up.
    for (int c = 0; c <= 0xFF; ++c) {
        if (c >= 0x20 && c <= 0x7E)
            continue;
        EXPECT_EQ(GetKeyNumber(std::string(1, static_cast<char>(c))), NoKey) << "byte " << c;
    }
}

// One character and the key on which the finger that types it rests.
struct HomeCase {
    const char* name;
    std::string text;
    KeyNumber home;
};

class HomeKeyTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeKeyTest, MapsTheCharacterToTheHomeKeyOfItsFinger)
{
    EXPECT_EQ(GetHomeKeyNumber(GetParam().text), GetParam().home);
}

// The cases sit where the hands part: 5 and B belong to the left index finger (29), while 6, y and
// N belong to the right one (32). Space is its own home key.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeKeyTest,
    ::testing::Values(HomeCase{"five", "5", 29}, HomeCase{"B", "B", 29}, HomeCase{"six", "6", 32},
                      HomeCase{"y", "y", 32}, HomeCase{"N", "N", 32}, HomeCase{"zero", "0", 35},
                      HomeCase{"minus", "-", 35}, HomeCase{"P", "P", 35},
                      HomeCase{"underscore", "_", 35}, HomeCase{"reverse solidus", "\\", 35},
                      HomeCase{"space", " ", 49}, HomeCase{"empty", "", NoKey},
                      HomeCase{"katakana", S("ｱ"), NoKey}, HomeCase{"hiragana", S("あ"), NoKey}),
    [](const auto& info) { return PrintName(info.param.name); });

// The keys of one finger; its home key is itself a member of the set.
struct FingerCase {
    const char* name;
    std::set<KeyNumber> keys;
    KeyNumber home;
};

// Every key by its finger; the union is all 49 keys.
const std::vector<FingerCase>& Fingers()
{
    // Built on the first call and kept, so the returned reference stays valid. Each index finger
    // covers two columns, eight keys, and the right little finger takes the twelve keys at the
    // right edge.
    static const std::vector<FingerCase> fingers = {
        {"left little", {1, 14, 26, 38}, 26},
        {"left ring", {2, 15, 27, 39}, 27},
        {"left middle", {3, 16, 28, 40}, 28},
        {"left index", {4, 5, 17, 18, 29, 30, 41, 42}, 29},
        {"right index", {6, 7, 19, 20, 31, 32, 43, 44}, 32},
        {"right middle", {8, 21, 33, 45}, 33},
        {"right ring", {9, 22, 34, 46}, 34},
        {"thumb", {49}, 49},
        {"right little", {10, 11, 12, 13, 23, 24, 25, 35, 36, 37, 47, 48}, 35},
    };
    return fingers;
}

TEST(HomeKey, EveryCharacterOfAKeyGoesToTheHomeKeyOfItsFinger)
{
    std::set<KeyNumber> seen;
    for (const FingerCase& finger : Fingers()) {
        for (const KeyNumber k : finger.keys) {
            seen.insert(k);
            // The table starts at index 0 and the numbers at 1, so key k stands at k - 1; the
            // assertion confirms that before the characters are used.
            const KeyInfo& key = KeyTable()[static_cast<size_t>(k - 1)];
            ASSERT_EQ(key.number, k);
            for (const char* c = key.chars; *c; ++c)
                EXPECT_EQ(GetHomeKeyNumber(std::string(1, *c)), finger.home)
                    << finger.name << ", character " << *c;
        }
    }
    // A set ignores repeats, so 49 entries mean that no key was left out of the finger table.
    EXPECT_EQ(seen.size(), 49u);
}

TEST(HomeKey, TheRestingHomeKeysAreTheEightFingersOnTheHomeRow)
{
    std::set<KeyNumber> homes;
    // The thumb's home is the space bar, which is not on the home row, so it is left out.
    for (const FingerCase& finger : Fingers())
        if (finger.home != 49)
            homes.insert(finger.home);
    // Comparing for every key checks both directions: homes are reported as such and the other
    // keys are not.
    for (KeyNumber k = 1; k <= 49; ++k)
        EXPECT_EQ(IsHomeRowKey(k), homes.count(k) == 1) << "key " << k;
}

struct PanelCase {
    KeyNumber key;
    const char* panel;
    const char* caption; // UTF-8
    int row;
};

class KeyTableTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(KeyTableTest, BindsTheNumberToItsPanelAndCaption)
{
    const PanelCase& t = GetParam();
    const KeyInfo& key = KeyTable()[static_cast<size_t>(t.key - 1)];
    EXPECT_EQ(key.number, t.key);
    // STREQ compares the text, not the pointers, and minds letter case: "PAn0B" and "PAn0D" are
    // spelled unlike their neighbours.
    EXPECT_STREQ(key.panelName, t.panel);
    EXPECT_STREQ(key.caption, t.caption);
    EXPECT_EQ(key.row, t.row);
}

// Both ends of each row are covered, so a shifted row boundary shows up here.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTableTest,
    ::testing::Values(PanelCase{1, "Pan01", "1", 1}, PanelCase{10, "Pan0A", "0", 1},
                      PanelCase{11, "PAn0B", "-", 1}, PanelCase{12, "Pan0C", "^", 1},
                      PanelCase{13, "PAn0D", "\\", 1}, PanelCase{14, "Pan11", "Q", 2},
                      PanelCase{25, "Pan1C", "[", 2}, PanelCase{26, "Pan21", "A", 3},
                      PanelCase{37, "Pan2C", "]", 3}, PanelCase{38, "Pan31", "Z", 4},
                      PanelCase{48, "Pan3B", "＼", 4}, PanelCase{49, "Pan00", "Spase", 5}));

TEST(KeyTable, HasFortyNineKeysInNumberOrderWithDistinctPanels)
{
    ASSERT_EQ(KeyTable().size(), 49u);
    std::set<std::string> panels;
    // Row r holds the numbers from rowStart[r - 1] up to, but not including, rowStart[r]: row 2 is
    // 14 to 25. The final 50 closes row 5.
    const int rowStart[] = {1, 14, 26, 38, 49, 50};
    for (size_t i = 0; i < KeyTable().size(); ++i) {
        const KeyInfo& key = KeyTable()[i];
        EXPECT_EQ(key.number, static_cast<KeyNumber>(i + 1));
        // insert reports false in second when the name was already there, which catches two keys
        // bound to one panel.
        EXPECT_TRUE(panels.insert(key.panelName).second) << key.panelName;
        EXPECT_GE(key.number, rowStart[key.row - 1]);
        EXPECT_LT(key.number, rowStart[key.row]);
    }
}
