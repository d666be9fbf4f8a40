// The 49 keys of the on-screen keyboard: numbering, characters and fingers, on a JIS keyboard and
// on a US keyboard shown on the same panels.
#include "Utils.h"

#include "platform/KeyboardMap.h"

namespace Utils {

namespace {

// A US keyboard has no yen key and no ro key; its grave accent key (left of 1) takes the panel of
// the yen key, the last free one in the digit row.
constexpr KeyFace NoUsKey = {"", "", 0, 35, 0};

} // namespace

// Rows must stay in the order of their numbers without gaps, because callers find key k at index k
// - 1. The home column is itself a key number: the resting key of the finger that types this key,
// or 49 for the space bar. A Shift character of 0 means that the key has none.
const std::vector<KeyInfo>& KeyTable()
{
    // number, panel, caption, row, characters, home, Shift character, X key code, then the US face.
    static const std::vector<KeyInfo> table = {
        {1, "Pan01", "1", 1, "1!", 26, '!', 10, {"1", "1!", '!', 26, 10}},
        {2, "Pan02", "2", 1, "2\"", 27, '"', 11, {"2", "2@", '@', 27, 11}},
        {3, "Pan03", "3", 1, "3#", 28, '#', 12, {"3", "3#", '#', 28, 12}},
        {4, "Pan04", "4", 1, "4$", 29, '$', 13, {"4", "4$", '$', 29, 13}},
        {5, "Pan05", "5", 1, "5%", 29, '%', 14, {"5", "5%", '%', 29, 14}},
        {6, "Pan06", "6", 1, "6&", 32, '&', 15, {"6", "6^", '^', 32, 15}},
        {7, "Pan07", "7", 1, "7'", 32, '\'', 16, {"7", "7&", '&', 32, 16}},
        {8, "Pan08", "8", 1, "8(", 33, '(', 17, {"8", "8*", '*', 33, 17}},
        {9, "Pan09", "9", 1, "9)", 34, ')', 18, {"9", "9(", '(', 34, 18}},
        {10, "Pan0A", "0", 1, "0", 35, 0, 19, {"0", "0)", ')', 35, 19}},
        {11, "PAn0B", "-", 1, "-=", 35, '=', 20, {"-", "-_", '_', 35, 20}},
        {12, "Pan0C", "^", 1, "^~", 35, '~', 21, {"=", "=+", '+', 35, 21}},
        {13, "PAn0D", "\\", 1, "\\|", 35, '|', 132, {"`", "`~", '~', 26, 49}},
        {14, "Pan11", "Q", 2, "qQ", 26, 'Q', 24, {"Q", "qQ", 'Q', 26, 24}},
        {15, "Pan12", "W", 2, "wW", 27, 'W', 25, {"W", "wW", 'W', 27, 25}},
        {16, "Pan13", "E", 2, "eE", 28, 'E', 26, {"E", "eE", 'E', 28, 26}},
        {17, "Pan14", "R", 2, "rR", 29, 'R', 27, {"R", "rR", 'R', 29, 27}},
        {18, "Pan15", "T", 2, "tT", 29, 'T', 28, {"T", "tT", 'T', 29, 28}},
        {19, "Pan16", "Y", 2, "yY", 32, 'Y', 29, {"Y", "yY", 'Y', 32, 29}},
        {20, "Pan17", "U", 2, "uU", 32, 'U', 30, {"U", "uU", 'U', 32, 30}},
        {21, "Pan18", "I", 2, "iI", 33, 'I', 31, {"I", "iI", 'I', 33, 31}},
        {22, "Pan19", "O", 2, "oO", 34, 'O', 32, {"O", "oO", 'O', 34, 32}},
        {23, "Pan1A", "P", 2, "pP", 35, 'P', 33, {"P", "pP", 'P', 35, 33}},
        {24, "Pan1B", "@", 2, "@`", 35, '`', 34, {"[", "[{", '{', 35, 34}},
        {25, "Pan1C", "[", 2, "[{", 35, '{', 35, {"]", "]}", '}', 35, 35}},
        {26, "Pan21", "A", 3, "aA", 26, 'A', 38, {"A", "aA", 'A', 26, 38}},
        {27, "Pan22", "S", 3, "sS", 27, 'S', 39, {"S", "sS", 'S', 27, 39}},
        {28, "Pan23", "D", 3, "dD", 28, 'D', 40, {"D", "dD", 'D', 28, 40}},
        {29, "Pan24", "F", 3, "fF", 29, 'F', 41, {"F", "fF", 'F', 29, 41}},
        {30, "Pan25", "G", 3, "gG", 29, 'G', 42, {"G", "gG", 'G', 29, 42}},
        {31, "Pan26", "H", 3, "hH", 32, 'H', 43, {"H", "hH", 'H', 32, 43}},
        {32, "Pan27", "J", 3, "jJ", 32, 'J', 44, {"J", "jJ", 'J', 32, 44}},
        {33, "Pan28", "K", 3, "kK", 33, 'K', 45, {"K", "kK", 'K', 33, 45}},
        {34, "Pan29", "L", 3, "lL", 34, 'L', 46, {"L", "lL", 'L', 34, 46}},
        {35, "Pan2A", ";", 3, ";+", 35, '+', 47, {";", ";:", ':', 35, 47}},
        {36, "Pan2B", ":", 3, ":*", 35, '*', 48, {"'", "'\"", '"', 35, 48}},
        {37, "Pan2C", "]", 3, "]}", 35, '}', 51, {"\\", "\\|", '|', 35, 51}},
        {38, "Pan31", "Z", 4, "zZ", 26, 'Z', 52, {"Z", "zZ", 'Z', 26, 52}},
        {39, "Pan32", "X", 4, "xX", 27, 'X', 53, {"X", "xX", 'X', 27, 53}},
        {40, "Pan33", "C", 4, "cC", 28, 'C', 54, {"C", "cC", 'C', 28, 54}},
        {41, "Pan34", "V", 4, "vV", 29, 'V', 55, {"V", "vV", 'V', 29, 55}},
        {42, "Pan35", "B", 4, "bB", 29, 'B', 56, {"B", "bB", 'B', 29, 56}},
        {43, "Pan36", "N", 4, "nN", 32, 'N', 57, {"N", "nN", 'N', 32, 57}},
        {44, "Pan37", "M", 4, "mM", 32, 'M', 58, {"M", "mM", 'M', 32, 58}},
        {45, "Pan38", ",", 4, ",<", 33, '<', 59, {",", ",<", '<', 33, 59}},
        {46, "Pan39", ".", 4, ".>", 34, '>', 60, {".", ".>", '>', 34, 60}},
        {47, "Pan3A", "/", 4, "/?", 35, '?', 61, {"/", "/?", '?', 35, 61}},
        {48, "Pan3B", "＼", 4, "_", 35, '_', 97, NoUsKey},
        {49, "Pan00", "Spase", 5, " ", 49, 0, 65, {"Spase", " ", 0, 49, 65}},
    };
    return table;
}

// The face is returned by value, but its text pointers refer to the literals of the static table,
// so they stay valid after the returned copy is gone.
KeyFace FaceOf(const KeyInfo& key, KeyLayout layout)
{
    if (layout == KeyLayout::Us)
        return key.us;
    return {key.caption, key.chars, key.shifted, key.home, key.xKeyCode};
}

// Looks for the character among both the plain and the shifted ones of each key. The layout
// matters for signs: a double quote is on key 2 on a JIS keyboard and on key 36 on a US one. Empty
// text and a double-byte character have a size other than 1 and give NoKey.
KeyNumber GetKeyNumber(const std::string& text, KeyLayout layout)
{
    if (text.size() != 1)
        return NoKey;
    for (const auto& key : KeyTable())
        for (const char* c = FaceOf(key, layout).chars; *c; ++c)
            if (*c == text[0])
                return key.number;
    return NoKey;
}

// Goes from the character to its key and from there to the finger's resting key: "q" is on key 14,
// whose home is 26, the A key.
KeyNumber GetHomeKeyNumber(const std::string& text, KeyLayout layout)
{
    const KeyNumber k = GetKeyNumber(text, layout);
    return k == NoKey ? NoKey : FaceOf(KeyTable()[static_cast<size_t>(k - 1)], layout).home;
}

// The forms without a layout use JIS whatever KeyboardLayout says; pass ActiveKeyLayout() to
// follow the user's keyboard.
KeyNumber GetKeyNumber(const std::string& text) { return GetKeyNumber(text, KeyLayout::Jis); }

KeyNumber GetHomeKeyNumber(const std::string& text)
{
    return GetHomeKeyNumber(text, KeyLayout::Jis);
}

// Tells which Shift key the character needs, on the hand opposite to the one that types it. "A" is
// on key 26 with home 26, so it takes the right Shift; "a" is on the same key but is not its Shift
// character, so it takes none.
ShiftSide ShiftFor(const std::string& text, KeyLayout layout)
{
    const KeyNumber k = GetKeyNumber(text, layout);
    if (k == NoKey)
        return ShiftSide::None;
    const KeyFace face = FaceOf(KeyTable()[static_cast<size_t>(k - 1)], layout);
    if (face.shifted == 0 || face.shifted != text[0])
        return ShiftSide::None;
    // Home keys A to F belong to the left hand: Shift then comes from the right little finger.
    return face.home <= 29 ? ShiftSide::Right : ShiftSide::Left;
}

// The eight resting keys, A S D F and J K L with its right neighbour. G and H (30 and 31) lie
// between them and are reached by stretching, so they do not count.
bool IsHomeRowKey(KeyNumber k) { return (k >= 26 && k <= 29) || (k >= 32 && k <= 35); }

// The outer index is the X key code; the inner one is 0 for the plain character and 1 for the
// shifted one.
KeyLayout LayoutOfKeyboard(const std::array<std::array<char, 2>, 256>& chars)
{
    // Each layout scores the keys whose characters lie where it puts them. Most keys agree on
    // both layouts; the signs around the letters decide.
    const auto score = [&](KeyLayout layout) {
        int matches = 0;
        for (const auto& key : KeyTable()) {
            const KeyFace face = FaceOf(key, layout);
            // Code 0 marks a key that this layout lacks, as in NoUsKey; the second test keeps the
            // index inside the array.
            if (face.xKeyCode == 0 || face.xKeyCode >= chars.size())
                continue;
            const auto& given = chars[face.xKeyCode];
            for (const char* c = face.chars; *c; ++c)
                if (given[*c == face.shifted ? 1 : 0] == *c)
                    ++matches;
        }
        return matches;
    };
    // A tie goes to JIS, so a table that matches neither layout also ends there.
    return score(KeyLayout::Us) > score(KeyLayout::Jis) ? KeyLayout::Us : KeyLayout::Jis;
}

// An explicit "JIS" or "US" wins without looking at the keyboard. Any other value, such as "Auto"
// or a different spelling, has the keyboard read anew on each call, with JIS as the fallback when
// that yields nothing.
KeyLayout ActiveKeyLayout()
{
    if (KeyboardLayout == "JIS")
        return KeyLayout::Jis;
    if (KeyboardLayout == "US")
        return KeyLayout::Us;
    if (const auto chars = KeyboardMap::Read())
        return LayoutOfKeyboard(*chars);
    return KeyLayout::Jis;
}

} // namespace Utils
