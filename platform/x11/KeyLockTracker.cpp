// The lock state followed from the X modifier bits and key symbols that key events carry (the
// offscreen platform of the tests delivers the same values).
#include "platform/KeyLock.h"

#include "platform/x11/XKeys.h"

namespace KeyLock {

unsigned DefaultNumLockMask() { return Mod2Mask; }

void Tracker::OnKey(bool press, unsigned modifiers, unsigned keysym)
{
    const bool caps = (modifiers & LockMask) != 0;
    const bool num = numMask_ != 0 && (modifiers & numMask_) != 0;
    if (keysym == XK_CapsLock) {
        if (press) {
            if (!capsDown_)
                capsAtPress_ = caps;
            capsDown_ = true;
        } else if (capsDown_) {
            state_.capsLock = !capsAtPress_;
            capsDown_ = false;
        }
        // A release without its press (the press went to another program, or this release is
        // seen a second time on its way up the widgets) cannot tell: the state stays.
        state_.numLock = num;
        return;
    }
    if (keysym == XK_NumLock) {
        if (press) {
            if (!numDown_)
                numAtPress_ = num;
            numDown_ = true;
        } else if (numDown_) {
            state_.numLock = !numAtPress_;
            numDown_ = false;
        }
        state_.capsLock = caps;
        return;
    }
    // While a lock key is held its own lock may still change at its release.
    if (!capsDown_)
        state_.capsLock = caps;
    if (!numDown_)
        state_.numLock = num;
}

} // namespace KeyLock
