// Without an X display there are no lock lamps to read.
#include "platform/KeyLock.h"

namespace KeyLock::Detail {
State ReadNative() { return {}; }
} // namespace KeyLock::Detail
