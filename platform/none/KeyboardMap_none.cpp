// Without an X display there is no layout to read: the hints keep the JIS keyboard.
#include "platform/KeyboardMap.h"

namespace KeyboardMap {
std::optional<Chars> Read() { return std::nullopt; }
std::optional<Chars> ReadDisplay(const char*) { return std::nullopt; }
} // namespace KeyboardMap
