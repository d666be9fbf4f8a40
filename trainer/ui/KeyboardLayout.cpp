// The keyboard layout the hints follow: chosen in the options, or read from the window system.
#include "ui/KeyboardLayout.h"

#include "store/Utils.h"

#include "platform/KeyboardMap.h"
#include "platform/linux/WaylandKeymap.h"
#include "platform/x11/KeyCodes.h"

#include <QGuiApplication>

namespace Utils {

namespace {

// The layout the keys follow: the compositor's under Wayland, the X server's under X11.
std::optional<KeyboardMap::Chars> WindowSystemLayout()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return WaylandKeymap::Read(nullptr);
    return KeyboardMap::Read();
}

} // namespace

KeyLayout LayoutOfKeyboard(const std::array<std::array<char, 2>, 256>& chars)
{
    // Each layout scores the keys whose characters lie where it puts them. Most keys agree on
    // both layouts; the signs around the letters decide.
    const auto score = [&](KeyLayout layout) {
        int matches = 0;
        for (const auto& key : KeyTable()) {
            const KeyFace face = FaceOf(key, layout);
            const std::uint32_t code =
                KeyCodes::KeyCodeOfKeyNumber(key.number, layout == KeyLayout::Us);
            if (code == 0 || code >= chars.size())
                continue;
            const auto& given = chars[code];
            for (const char* c = face.chars; *c; ++c)
                if (given[*c == face.shifted ? 1 : 0] == *c)
                    ++matches;
        }
        return matches;
    };
    return score(KeyLayout::Us) > score(KeyLayout::Jis) ? KeyLayout::Us : KeyLayout::Jis;
}

KeyLayout ActiveKeyLayout()
{
    if (KeyboardLayout == "JIS")
        return KeyLayout::Jis;
    if (KeyboardLayout == "US")
        return KeyLayout::Us;
    if (const auto chars = WindowSystemLayout())
        return LayoutOfKeyboard(*chars);
    return KeyLayout::Jis;
}

} // namespace Utils
