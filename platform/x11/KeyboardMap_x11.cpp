// The active layout from the X keyboard extension: the key symbols of every key code in the
// group the keyboard is in now, asked afresh each time (the user may have switched layouts).
#include "platform/KeyboardMap.h"

#include <QGuiApplication>

#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace KeyboardMap {

namespace {

struct FreeKeyboard {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, 0, True); }
};
struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A key symbol that stands for a printable ASCII character is that character's code.
char AsciiOf(KeySym sym) { return sym >= 0x20 && sym <= 0x7E ? static_cast<char>(sym) : 0; }

std::optional<Chars> ReadFrom(Display* display)
{
    if (!display)
        return std::nullopt;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    const std::unique_ptr<XkbDescRec, FreeKeyboard> keyboard(
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!keyboard || !keyboard->map)
        return std::nullopt;
    Chars chars{};
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && code < 256; ++code) {
        const int groups = XkbKeyNumGroups(keyboard.get(), code);
        if (groups == 0)
            continue;
        // A key with fewer groups than the active one wraps around, as the server does.
        const int group = state.group % groups;
        const int levels = XkbKeyGroupWidth(keyboard.get(), code, group);
        for (int level = 0; level < 2 && level < levels; ++level)
            chars[static_cast<size_t>(code)][static_cast<size_t>(level)] =
                AsciiOf(XkbKeySymEntry(keyboard.get(), code, level, group));
    }
    return chars;
}

} // namespace

std::optional<Chars> Read()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return ReadFrom(x11 ? x11->display() : nullptr);
}

std::optional<Chars> ReadDisplay(const char* displayName)
{
    const std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(displayName));
    return ReadFrom(display.get());
}

} // namespace KeyboardMap
