// Kana input: the key code of a key event to its key number, then the kana of that key.
#include "ui/KanaInput.h"

namespace KanaKeys {

KanaChar Lookup(std::uint32_t xKeyCode, bool shift)
{
    return KanaOfKeyNumber(KeyCodes::KeyNumberOfKeyCode(xKeyCode), shift);
}

} // namespace KanaKeys
