// X11 facts that key events carry: the modifier bits of the core protocol and the key symbols of
// the lock keys.
#pragma once

namespace KeyLock {

constexpr unsigned LockMask = 0x02;
constexpr unsigned Mod2Mask = 0x10; // where X keyboard maps put NumLock
constexpr unsigned XK_CapsLock = 0xffe5;
constexpr unsigned XK_NumLock = 0xff7f;

} // namespace KeyLock
