// The version block of the Lorvan executable, read back from the file by the About box and by
// SetLorvan. Only the program target defines LORVAN_FILE_VERSION; the trainer library, which also
// picks up this file, gets an empty object.
#include "platform/VersionInfo.h"

#ifdef LORVAN_FILE_VERSION

#define LORVAN_RECORD(name, value) "041103A4/" name "=" value "\0"

// `used` keeps the block although nothing in the program refers to it.
// clang-format off
__attribute__((section(LORVAN_VERSION_SECTION), used)) static const char kVersionBlock[] =
    LORVAN_RECORD("FileVersion", LORVAN_FILE_VERSION)
    LORVAN_RECORD("ProductVersion", "1.0.0.0")
    // "タッチタイピングソフト" in code page 932.
    LORVAN_RECORD("FileDescription", "\203^\203b\203`\203^\203C\203s\203\223\203O\203\134\203t\203g")
    LORVAN_RECORD("ProductName", "Lorvan")
    LORVAN_RECORD("OriginalFilename", "Lorvan")
    LORVAN_RECORD("CompanyName", "")
    LORVAN_RECORD("InternalName", "")
    LORVAN_RECORD("LegalTrademarks", "")
    LORVAN_RECORD("Comments", "")
    LORVAN_RECORD("LegalCopyright", "Copyright (C) The Lorvan developers");
// clang-format on

#endif
