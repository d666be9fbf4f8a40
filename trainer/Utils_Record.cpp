// The practice record log.
#include "Utils.h"

namespace Utils {

void SaveTypingRecord() {}

} // namespace Utils
