// The compositor's keymap, asked on a Wayland connection of Lorvan's own and read with xkbcommon.
#include "platform/linux/WaylandKeymap.h"

#include <chrono>
#include <cstdint>
#include <memory>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace WaylandKeymap {

namespace {

// These deleters let unique_ptr release the C handles on every early return of Fetch and CharsOf.
struct Disconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct DestroyRegistry {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
struct DestroySeat {
    void operator()(wl_seat* seat) const { wl_seat_destroy(seat); }
};
struct DestroyKeyboard {
    void operator()(wl_keyboard* keyboard) const { wl_keyboard_destroy(keyboard); }
};
struct UnrefContext {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct UnrefKeymap {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

// What the listeners learn on the way.
struct Replies {
    std::unique_ptr<wl_seat, DestroySeat> seat;
    bool hasKeyboard = false;
    bool capabilitiesKnown = false;
    // Unset while no keymap in the accepted format has come; an empty string means that one came
    // but could not be mapped. Fetch treats both as no answer.
    std::optional<std::string> keymap;
    bool done = false; // the compositor answered the last sync
};

std::string ReadKeymapFd(int fd, std::uint32_t size)
{
    // The compositor shares the keymap read-only: it must be mapped privately.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED)
        return {};
    // The copy is taken before the mapping goes, so the text outlives both the mapping and the
    // descriptor.
    std::string text(static_cast<const char*>(data), size);
    ::munmap(data, size);
    // The text ends with its terminating NUL.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// The descriptor belongs to the receiver of the event, so it is closed here for every format, also
// one that is not read. A size of 0 is passed over because mmap rejects an empty mapping.
void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size)
{
    auto* replies = static_cast<Replies*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0)
        replies->keymap = ReadKeymapFd(fd, size);
    ::close(fd);
}
// The handlers with empty bodies must exist all the same: libwayland aborts the program when an
// event arrives whose listener entry is null.
void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t)
{
}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
// The entries stand in the order of the protocol's events, since libwayland picks the handler by
// the event's number.
const wl_keyboard_listener KeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                               OnKey,    OnModifiers, OnRepeatInfo};

void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities)
{
    auto* replies = static_cast<Replies*>(data);
    replies->hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    replies->capabilitiesKnown = true;
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener SeatListener = {OnCapabilities, OnSeatName};

// Runs once for each global the compositor announces. The first seat is kept and later ones are
// passed over. The version bound never exceeds the one offered, as that would be a protocol error:
// an offer of 2 binds 2, an offer of 9 binds 4.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version)
{
    auto* replies = static_cast<Replies*>(data);
    if (replies->seat || std::string(interface) != wl_seat_interface.name)
        return;
    // Version 4 has every event the listener handles, and the keymap is unchanged since 1.
    const std::uint32_t bound = version < 4 ? version : 4;
    replies->seat.reset(
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, bound)));
    // The listener is attached within the same dispatch that binds the seat, so it is in place
    // before the capabilities event can be read.
    if (replies->seat)
        wl_seat_add_listener(replies->seat.get(), &SeatListener, replies);
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback* callback, std::uint32_t)
{
    static_cast<Replies*>(data)->done = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener SyncListener = {OnSyncDone};

// A round trip that gives up at the deadline: the window never waits long on a compositor that
// does not answer.
bool RoundTrip(wl_display* display, Replies& replies,
               std::chrono::steady_clock::time_point deadline)
{
    // The flag is shared by all the trips and still stands from the one before; without the reset
    // the loop would end at once.
    replies.done = false;
    wl_callback* sync = wl_display_sync(display);
    if (!sync)
        return false;
    wl_callback_add_listener(sync, &SyncListener, &replies);
    while (!replies.done) {
        // Reading may be announced only while the event queue is empty, so waiting events are
        // dispatched first. They may include the sync's own answer, hence the check of done before
        // any sleep.
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        if (replies.done) {
            // Each successful prepare_read must be paired with a read or a cancel, on this way out
            // and on the timeout below.
            wl_display_cancel_read(display);
            break;
        }
        // Requests are only buffered until now; without the flush the compositor might never see
        // the sync, and poll would wait for nothing.
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0) {
            wl_display_cancel_read(display);
            return false; // the sync callback goes with the connection
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

char AsciiOf(xkb_keysym_t sym)
{
    // Going through Unicode also catches symbols whose own code is not ASCII, such as the keypad
    // digits. Symbols without a character give 0 and control characters lie below 0x20, so both
    // end as 0.
    const std::uint32_t c = xkb_keysym_to_utf32(sym);
    return c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : 0;
}

} // namespace

std::optional<Keymap> Fetch(const char* displayName, int timeoutMs)
{
    // One deadline covers all three round trips: if the first takes 300 of 500 ms, the other two
    // share the remaining 200.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Declared first so that it is destroyed last: the keyboard, the registry and the seat held in
    // replies must all go before the connection closes.
    const std::unique_ptr<wl_display, Disconnect> display(wl_display_connect(displayName));
    if (!display)
        return std::nullopt;
    // The listeners keep a pointer to this object, so it must stay in place while events are
    // dispatched.
    Replies replies;
    const std::unique_ptr<wl_registry, DestroyRegistry> registry(
        wl_display_get_registry(display.get()));
    if (!registry)
        return std::nullopt;
    wl_registry_add_listener(registry.get(), &RegistryListener, &replies);
    // The globals, then the seat's capabilities, then the keyboard's keymap.
    if (!RoundTrip(display.get(), replies, deadline) || !replies.seat)
        return std::nullopt;
    // The seat was bound while the first trip was dispatching, so its capabilities arrive ahead of
    // the answer to this second sync. They are checked first because asking a seat without a
    // keyboard for one can be a protocol error.
    if (!RoundTrip(display.get(), replies, deadline) || !replies.hasKeyboard)
        return std::nullopt;
    const std::unique_ptr<wl_keyboard, DestroyKeyboard> keyboard(
        wl_seat_get_keyboard(replies.seat.get()));
    if (!keyboard)
        return std::nullopt;
    wl_keyboard_add_listener(keyboard.get(), &KeyboardListener, &replies);
    if (!RoundTrip(display.get(), replies, deadline) || !replies.keymap || replies.keymap->empty())
        return std::nullopt;
    return Keymap{*replies.keymap, 0};
}

std::optional<KeyboardMap::Chars> CharsOf(const Keymap& keymap)
{
    const std::unique_ptr<xkb_context, UnrefContext> context(
        xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                       XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (!context)
        return std::nullopt;
    // A keymap in text form names no file: it compiles without the include paths.
    const std::unique_ptr<xkb_keymap, UnrefKeymap> map(
        xkb_keymap_new_from_string(context.get(), keymap.text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!map)
        return std::nullopt;
    // All entries start at 0, which stands for no printable ASCII character; keys skipped below
    // keep it.
    KeyboardMap::Chars chars{};
    const xkb_keycode_t last = xkb_keymap_max_keycode(map.get());
    for (xkb_keycode_t code = xkb_keymap_min_keycode(map.get()); code <= last && code < 256;
         ++code) {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(map.get(), code);
        if (layouts == 0)
            continue;
        // A key with fewer layouts than the one asked for wraps around, as the server does.
        const xkb_layout_index_t layout = keymap.layout % layouts;
        // Layout 3 on a key with two layouts reads layout 1. The levels are counted for that
        // layout, as they can differ between the layouts of one key.
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(map.get(), code, layout);
        // Level 0 is the key alone and level 1 normally the key with Shift; higher levels are not
        // read. A key with one level leaves its second entry at 0.
        for (xkb_level_index_t level = 0; level < 2 && level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            // A level may hold no symbol or several; only a single one can stand for one
            // character, so the others leave the entry at 0.
            if (xkb_keymap_key_get_syms_by_level(map.get(), code, layout, level, &syms) == 1)
                chars[code][level] = AsciiOf(syms[0]);
        }
    }
    return chars;
}

std::optional<KeyboardMap::Chars> Read(const char* displayName)
{
    // Long enough for a busy compositor on the same machine, short enough for the start-up.
    constexpr int timeoutMs = 500;
    const auto keymap = Fetch(displayName, timeoutMs);
    return keymap ? CharsOf(*keymap) : std::nullopt;
}

} // namespace WaylandKeymap
