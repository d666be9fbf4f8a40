// The 49 keys of the on-screen keyboard: numbering, characters, rows and fingers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Utils {

using KeyNumber = std::int32_t; // 1..49, or 99 for "no key"
constexpr KeyNumber NoKey = 99;

struct KeyInfo {
    KeyNumber number;
    const char* panelName;
    const char* caption; // UTF-8, as shown on the panel
    int row;             // 1..5
    const char* chars;   // the one-byte characters on this key
    KeyNumber home;      // the home-row key of the finger that strikes it
};
const std::vector<KeyInfo>& KeyTable();
KeyNumber GetKeyNumber(const std::string& text);
KeyNumber GetHomeKeyNumber(const std::string& text);
bool IsHomeRowKey(KeyNumber k); // rests in money green

// The first key of each of the four rows, and one past the last key: row r holds the keys
// KeyRowStarts[r] .. KeyRowStarts[r + 1] - 1.
constexpr std::array<KeyNumber, 5> KeyRowStarts = {1, 14, 26, 38, 49};

} // namespace Utils
