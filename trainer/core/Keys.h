// The 49 keys of the on-screen keyboard: numbering, characters, rows and fingers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Utils {

using KeyNumber = std::int32_t; // 1..49, or 99 for "no key"
constexpr KeyNumber NoKey = 99;

// The keyboard layout the on-screen keyboard follows: the JIS layout its keys are numbered by, or
// a US (ANSI) layout shown on the same 49 panels.
enum class KeyLayout { Jis, Us };

// What one panel stands for on one layout.
struct KeyFace {
    const char* caption; // UTF-8, as shown on the panel; empty where the layout has no such key
    const char* chars;   // the one-byte characters the key gives
    char shifted;        // the one of them typed with Shift (a letter: its capital); 0: none
    KeyNumber home;      // the home-row key of the finger that strikes it
};

struct KeyInfo {
    KeyNumber number;
    const char* panelName;
    const char* caption; // UTF-8, as shown on the panel
    int row;             // 1..5
    const char* chars;   // the one-byte characters on this key
    KeyNumber home;      // the home-row key of the finger that strikes it
    char shifted;        // of chars, the one typed with Shift on a JIS keyboard; 0: none
    KeyFace us;          // the same panel on a US keyboard
};
const std::vector<KeyInfo>& KeyTable();
KeyFace FaceOf(const KeyInfo& key, KeyLayout layout);
KeyNumber GetKeyNumber(const std::string& text);
KeyNumber GetHomeKeyNumber(const std::string& text);
KeyNumber GetKeyNumber(const std::string& text, KeyLayout layout);
KeyNumber GetHomeKeyNumber(const std::string& text, KeyLayout layout);
bool IsHomeRowKey(KeyNumber k); // rests in money green

// The Shift key a character needs: the one on the side of the hand that does not strike its key.
enum class ShiftSide { None, Left, Right };
ShiftSide ShiftFor(const std::string& text, KeyLayout layout);

// The first key of each of the four rows, and one past the last key: row r holds the keys
// KeyRowStarts[r] .. KeyRowStarts[r + 1] - 1.
constexpr std::array<KeyNumber, 5> KeyRowStarts = {1, 14, 26, 38, 49};

} // namespace Utils
