// Kana input: the key code of a key event to its key number, then the kana of that key.
#include "ui/KanaInput.h"

namespace KanaKeys {

KanaChar Lookup(std::uint32_t xKeyCode, bool shift, bool usKeys)
{
    return KanaOfKeyNumber(KeyCodes::KeyNumberOfKeyCode(xKeyCode, usKeys), shift,
                           usKeys ? Utils::KeyLayout::Us : Utils::KeyLayout::Jis);
}

} // namespace KanaKeys
