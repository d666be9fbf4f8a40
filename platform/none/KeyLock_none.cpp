// Without an X display there is nobody to ask: the key events alone tell the lock state.
#include "platform/KeyLock.h"

namespace KeyLock {
bool Query(State&, unsigned&) { return false; }
} // namespace KeyLock
