/*
 * Gives the NumLock and CapsLock state: the override while one is set, otherwise a new native
 * reading each call.
 */
#include "platform/KeyLock.h"

#include <optional>

namespace KeyLock {
namespace Detail {
State ReadNative();
}

namespace {
std::optional<State> g_override;
}

void OverrideForTesting(const State* state)
{
    if (state)
        g_override = *state;
    else
        g_override.reset();
}

State Read() { return g_override ? *g_override : Detail::ReadNative(); }

} // namespace KeyLock
