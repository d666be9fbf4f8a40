// The toggle state of NumLock and CapsLock, followed from what the program already receives: the
// modifier state that the window system delivers with every key event, and one question to the
// window system when the program becomes active (the locks may have changed in another program).
#pragma once

namespace KeyLock {

struct State {
    bool numLock = false;
    bool capsLock = false;
    friend bool operator==(const State& a, const State& b)
    {
        return a.numLock == b.numLock && a.capsLock == b.capsLock;
    }
};

// The modifier bit that carries NumLock when the window system has not said otherwise.
unsigned DefaultNumLockMask();

// The lock state as key events tell it. A key event carries the modifiers as they were before the
// key; that is the lock state, except for a lock key itself, which toggles its lock at the press
// (as the indicator lamps show it once the key is up).
class Tracker {
public:
    Tracker() : numMask_(DefaultNumLockMask()) {}
    explicit Tracker(unsigned numLockMask) : numMask_(numLockMask) {}

    // A key pressed or released with the native modifiers delivered with it and its native key
    // symbol, as the window system gives them.
    void OnKey(bool press, unsigned modifiers, unsigned keysym);
    // The state as the window system reported it when asked.
    void Set(const State& state) { state_ = state; }
    void SetNumLockMask(unsigned mask) { numMask_ = mask; }

    State Current() const { return state_; }

private:
    State state_;
    unsigned numMask_;
    bool capsAtPress_ = false; // the lock before its key went down
    bool numAtPress_ = false;
    bool capsDown_ = false;
    bool numDown_ = false;
};

// Asks the window system for the lock state on the program's own connection (one round trip);
// false where there is no X display to ask. numLockMask receives the modifier bit of NumLock.
bool Query(State& state, unsigned& numLockMask);

} // namespace KeyLock
