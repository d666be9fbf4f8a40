// The X key codes of the 49 keys of the on-screen keyboard, on a JIS and on a US keyboard.
#include "platform/x11/KeyCodes.h"

#include <array>

namespace KeyCodes {

namespace {

// By key number 1 to 49; 0 where the keyboard has no such key.
constexpr std::array<std::uint32_t, 49> JisCodes = {
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 132, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41, 42,  43, 44, 45, 46,
    47, 48, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,  97, 65,
};
// A US keyboard lacks the yen and ro keys; its grave accent key stands on the yen key's panel.
constexpr std::array<std::uint32_t, 49> UsCodes = {
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 49, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41, 42, 43, 44, 45, 46,
    47, 48, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 0,  65,
};

const std::array<std::uint32_t, 49>& CodesOf(bool usKeyboard)
{
    return usKeyboard ? UsCodes : JisCodes;
}

} // namespace

std::uint32_t KeyCodeOfKeyNumber(int number, bool usKeyboard)
{
    if (number < 1 || number > 49)
        return 0;
    return CodesOf(usKeyboard)[static_cast<std::size_t>(number - 1)];
}

int KeyNumberOfKeyCode(std::uint32_t xKeyCode, bool usKeyboard)
{
    const auto& codes = CodesOf(usKeyboard);
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == xKeyCode && xKeyCode != 0)
            return static_cast<int>(i + 1);
    return 0;
}

} // namespace KeyCodes
