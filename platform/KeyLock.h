// The toggle state of NumLock and CapsLock.
#pragma once

namespace KeyLock {

struct State {
    bool numLock = false;
    bool capsLock = false;
};

// Reads the lock state of the keyboard: the X server's where Qt runs on X, else both off.
State Read();

// Tests: a fixed state instead of the real one (nullptr to go back to the real one).
void OverrideForTesting(const State* state);

} // namespace KeyLock
