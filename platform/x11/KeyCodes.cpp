// The X key codes of the 48 character keys of a JIS keyboard.
#include "platform/x11/KeyCodes.h"

#include <array>

namespace KeyCodes {

namespace {

constexpr std::array<std::uint32_t, 48> Codes = {
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 132, // digit row
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,      // Q row
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 51,      // home row
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 97};         // lower row

} // namespace

int KeyNumberOfKeyCode(std::uint32_t xKeyCode)
{
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == xKeyCode)
            return static_cast<int>(i + 1);
    return 0;
}

} // namespace KeyCodes
