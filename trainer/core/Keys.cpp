// The 49 keys of the on-screen keyboard: numbering, characters and fingers, on a JIS keyboard and
// on a US keyboard shown on the same panels.
#include "core/Keys.h"

namespace Utils {

namespace {

// A US keyboard has no yen key and no ro key; its grave accent key (left of 1) takes the panel of
// the yen key, the last free one in the digit row. Its backslash key shows the full-width reverse
// solidus, as the ro key does: the Japanese fonts draw the ASCII one as the yen sign.
constexpr KeyFace NoUsKey = {"", "", 0, 35};

} // namespace

const std::vector<KeyInfo>& KeyTable()
{
    // number, panel, caption, row, characters, home, Shift character, then the US face.
    static const std::vector<KeyInfo> table = {
        {1, "Pan01", "1", 1, "1!", 26, '!', {"1", "1!", '!', 26}},
        {2, "Pan02", "2", 1, "2\"", 27, '"', {"2", "2@", '@', 27}},
        {3, "Pan03", "3", 1, "3#", 28, '#', {"3", "3#", '#', 28}},
        {4, "Pan04", "4", 1, "4$", 29, '$', {"4", "4$", '$', 29}},
        {5, "Pan05", "5", 1, "5%", 29, '%', {"5", "5%", '%', 29}},
        {6, "Pan06", "6", 1, "6&", 32, '&', {"6", "6^", '^', 32}},
        {7, "Pan07", "7", 1, "7'", 32, '\'', {"7", "7&", '&', 32}},
        {8, "Pan08", "8", 1, "8(", 33, '(', {"8", "8*", '*', 33}},
        {9, "Pan09", "9", 1, "9)", 34, ')', {"9", "9(", '(', 34}},
        {10, "Pan0A", "0", 1, "0", 35, 0, {"0", "0)", ')', 35}},
        {11, "PAn0B", "-", 1, "-=", 35, '=', {"-", "-_", '_', 35}},
        {12, "Pan0C", "^", 1, "^~", 35, '~', {"=", "=+", '+', 35}},
        {13, "PAn0D", "\\", 1, "\\|", 35, '|', {"`", "`~", '~', 26}},
        {14, "Pan11", "Q", 2, "qQ", 26, 'Q', {"Q", "qQ", 'Q', 26}},
        {15, "Pan12", "W", 2, "wW", 27, 'W', {"W", "wW", 'W', 27}},
        {16, "Pan13", "E", 2, "eE", 28, 'E', {"E", "eE", 'E', 28}},
        {17, "Pan14", "R", 2, "rR", 29, 'R', {"R", "rR", 'R', 29}},
        {18, "Pan15", "T", 2, "tT", 29, 'T', {"T", "tT", 'T', 29}},
        {19, "Pan16", "Y", 2, "yY", 32, 'Y', {"Y", "yY", 'Y', 32}},
        {20, "Pan17", "U", 2, "uU", 32, 'U', {"U", "uU", 'U', 32}},
        {21, "Pan18", "I", 2, "iI", 33, 'I', {"I", "iI", 'I', 33}},
        {22, "Pan19", "O", 2, "oO", 34, 'O', {"O", "oO", 'O', 34}},
        {23, "Pan1A", "P", 2, "pP", 35, 'P', {"P", "pP", 'P', 35}},
        {24, "Pan1B", "@", 2, "@`", 35, '`', {"[", "[{", '{', 35}},
        {25, "Pan1C", "[", 2, "[{", 35, '{', {"]", "]}", '}', 35}},
        {26, "Pan21", "A", 3, "aA", 26, 'A', {"A", "aA", 'A', 26}},
        {27, "Pan22", "S", 3, "sS", 27, 'S', {"S", "sS", 'S', 27}},
        {28, "Pan23", "D", 3, "dD", 28, 'D', {"D", "dD", 'D', 28}},
        {29, "Pan24", "F", 3, "fF", 29, 'F', {"F", "fF", 'F', 29}},
        {30, "Pan25", "G", 3, "gG", 29, 'G', {"G", "gG", 'G', 29}},
        {31, "Pan26", "H", 3, "hH", 32, 'H', {"H", "hH", 'H', 32}},
        {32, "Pan27", "J", 3, "jJ", 32, 'J', {"J", "jJ", 'J', 32}},
        {33, "Pan28", "K", 3, "kK", 33, 'K', {"K", "kK", 'K', 33}},
        {34, "Pan29", "L", 3, "lL", 34, 'L', {"L", "lL", 'L', 34}},
        {35, "Pan2A", ";", 3, ";+", 35, '+', {";", ";:", ':', 35}},
        {36, "Pan2B", ":", 3, ":*", 35, '*', {"'", "'\"", '"', 35}},
        {37, "Pan2C", "]", 3, "]}", 35, '}', {"＼", "\\|", '|', 35}},
        {38, "Pan31", "Z", 4, "zZ", 26, 'Z', {"Z", "zZ", 'Z', 26}},
        {39, "Pan32", "X", 4, "xX", 27, 'X', {"X", "xX", 'X', 27}},
        {40, "Pan33", "C", 4, "cC", 28, 'C', {"C", "cC", 'C', 28}},
        {41, "Pan34", "V", 4, "vV", 29, 'V', {"V", "vV", 'V', 29}},
        {42, "Pan35", "B", 4, "bB", 29, 'B', {"B", "bB", 'B', 29}},
        {43, "Pan36", "N", 4, "nN", 32, 'N', {"N", "nN", 'N', 32}},
        {44, "Pan37", "M", 4, "mM", 32, 'M', {"M", "mM", 'M', 32}},
        {45, "Pan38", ",", 4, ",<", 33, '<', {",", ",<", '<', 33}},
        {46, "Pan39", ".", 4, ".>", 34, '>', {".", ".>", '>', 34}},
        {47, "Pan3A", "/", 4, "/?", 35, '?', {"/", "/?", '?', 35}},
        {48, "Pan3B", "＼", 4, "_", 35, '_', NoUsKey},
        {49, "Pan00", "Spase", 5, " ", 49, 0, {"Spase", " ", 0, 49}},
    };
    return table;
}

// The JIS face is put together from the key's own fields, while the US face is stored whole.
// Either way the caller gets a copy whose caption and character pointers still refer to the
// table's literals.
KeyFace FaceOf(const KeyInfo& key, KeyLayout layout)
{
    if (layout == KeyLayout::Us)
        return key.us;
    return {key.caption, key.chars, key.shifted, key.home};
}

// Walks the panels in number order and returns the first whose characters on this layout include
// the byte. Both the plain and the Shift character match, so "a" and "A" both give 26. The layout
// decides the panel: "@" is key 24 on JIS but key 2 on US.
KeyNumber GetKeyNumber(const std::string& text, KeyLayout layout)
{
    // An empty text or a double-byte character has no single key.
    if (text.size() != 1)
        return NoKey;
    for (const auto& key : KeyTable())
        for (const char* c = FaceOf(key, layout).chars; *c; ++c)
            if (*c == text[0])
                return key.number;
    return NoKey;
}

KeyNumber GetHomeKeyNumber(const std::string& text, KeyLayout layout)
{
    const KeyNumber k = GetKeyNumber(text, layout);
    // NoKey is 99 and would index past the table's 49 entries, so it is handled before the lookup.
    // For "R", key 17 leads to home key 29, which is F.
    return k == NoKey ? NoKey : FaceOf(KeyTable()[static_cast<size_t>(k - 1)], layout).home;
}

// Without a layout the JIS one is meant, here and in the overload below.
KeyNumber GetKeyNumber(const std::string& text) { return GetKeyNumber(text, KeyLayout::Jis); }

KeyNumber GetHomeKeyNumber(const std::string& text)
{
    return GetHomeKeyNumber(text, KeyLayout::Jis);
}

// Finds the key first, then asks whether the character is the one typed with Shift on it. The same
// character can need different sides: the double quote is on key 2 on JIS, struck from home key
// 27, and gives Right, but on key 36 on US, struck from home key 35, and gives Left.
ShiftSide ShiftFor(const std::string& text, KeyLayout layout)
{
    const KeyNumber k = GetKeyNumber(text, layout);
    if (k == NoKey)
        return ShiftSide::None;
    const KeyFace face = FaceOf(KeyTable()[static_cast<size_t>(k - 1)], layout);
    // A key was found, so the text has exactly one byte and text[0] can be read. "a" stops here
    // because the Shift character of its key is "A"; the space bar and the JIS 0 key stop here
    // because they have none.
    if (face.shifted == 0 || face.shifted != text[0])
        return ShiftSide::None;
    // Home keys A to F belong to the left hand: Shift then comes from the right little finger.
    return face.home <= 29 ? ShiftSide::Right : ShiftSide::Left;
}

// G (30) and H (31) are left out although they lie in the same row: the fingers rest on A to F and
// J to ;, the keys that the table names as home keys besides the space bar. NoKey gives false.
bool IsHomeRowKey(KeyNumber k) { return (k >= 26 && k <= 29) || (k >= 32 && k <= 35); }

} // namespace Utils
