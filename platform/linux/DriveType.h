// Whether a folder lies on read-only optical media (a CD-ROM drive), where the program stores
// nothing.
#pragma once
#include <string>

namespace DriveType {

// True when the folder lies on an ISO 9660 or UDF file system, or on a file system mounted from an
// optical drive. A folder that cannot be examined does not count.
bool IsOpticalMedium(const std::string& cp932Path);

// Tests: a fixed answer instead of the real one (nullptr to go back to the real one).
void OverrideForTesting(const bool* optical);

} // namespace DriveType
