// The lock state from the X server, asked on the connection Qt already has open.
#include "platform/KeyLock.h"

#include "platform/x11/XKeys.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace KeyLock {

namespace {

// xcb hands out replies allocated with malloc, which the caller must free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The modifier bit whose keys include Num_Lock; 0 when no modifier carries it.
unsigned NumLockMaskOf(const xcb_get_modifier_mapping_reply_t* modifiers,
                       const xcb_get_keyboard_mapping_reply_t* keyboard, xcb_keycode_t firstKeycode)
{
    // A flat table of eight rows, one per modifier, each perModifier codes wide.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard);
    const int symsPerCode = keyboard->keysyms_per_keycode;
    const int symCount = xcb_get_keyboard_mapping_keysyms_length(keyboard);
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // Unused slots hold 0, and a code below the first would make the index negative.
            if (code < firstKeycode)
                continue;
            for (int s = 0; s < symsPerCode; ++s) {
                // The symbols lie in runs of symsPerCode per key code. With first code 8 and 7
                // symbols each, code 77 starts at (77 - 8) * 7 = 483. Found in row 4, it gives 1
                // << 4 = 0x10, the usual Mod2Mask.
                const int index = (code - firstKeycode) * symsPerCode + s;
                if (index < symCount && syms[index] == XK_NumLock)
                    return 1u << modifier;
            }
        }
    }
    return 0;
}

} // namespace

// On false, state and numLockMask are left as the caller passed them. The connection belongs to Qt
// and is only borrowed, so it is not closed here.
bool Query(State& state, unsigned& numLockMask)
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Any root window will do, because the modifier bits in the pointer reply do not depend on the
    // screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return false;
    // All three questions go out together: one round trip.
    const auto pointerCookie = xcb_query_pointer(connection, screen->root);
    const auto modifierCookie = xcb_get_modifier_mapping(connection);
    const xcb_keycode_t first = setup->min_keycode;
    // The count includes both ends: codes 8 to 255 make 248, which still fits the uint8_t.
    const auto keyboardCookie = xcb_get_keyboard_mapping(
        connection, first, static_cast<uint8_t>(setup->max_keycode - first + 1));
    const ReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, pointerCookie, nullptr));
    const ReplyPtr<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr));
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> keyboard(
        xcb_get_keyboard_mapping_reply(connection, keyboardCookie, nullptr));
    // Only this reply is indispensable, as it carries the lock bits themselves.
    if (!pointer)
        return false;
    // If either table is missing, the caller's mask stays in use below, so it must come in
    // initialised.
    if (modifiers && keyboard)
        numLockMask = NumLockMaskOf(modifiers.get(), keyboard.get(), first);
    state.capsLock = (pointer->mask & LockMask) != 0;
    state.numLock = numLockMask != 0 && (pointer->mask & numLockMask) != 0;
    return true;
}

} // namespace KeyLock
