// Lock state from the X server's keyboard extension.
#include "platform/KeyLock.h"

#include <QGuiApplication>

#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace KeyLock::Detail {

namespace {
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
} // namespace

State ReadNative()
{
    State state;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return state;
    // Opened at the first call that gets here and kept for later ones. A failed open is kept too:
    // both locks then read as off, with no second attempt.
    static std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return state;
    unsigned int indicators = 0;
    if (XkbGetIndicatorState(display.get(), XkbUseCoreKbd, &indicators) != Success)
        return state;
    const auto isOn = [&](const char* name) {
        const Atom atom = XInternAtom(display.get(), name, False);
        int index = -1;
        Bool on = False;
        // False also when the keyboard has no indicator of this name, so a missing lamp counts as
        // off.
        return XkbGetNamedIndicator(display.get(), atom, &index, &on, nullptr, nullptr) && on;
    };
    state.numLock = isOn("Num Lock");
    state.capsLock = isOn("Caps Lock");
    return state;
}

} // namespace KeyLock::Detail
