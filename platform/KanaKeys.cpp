#include "platform/KanaKeys.h"

namespace KanaKeys {

KanaChar Lookup(std::uint32_t, bool) { return {}; }

} // namespace KanaKeys
