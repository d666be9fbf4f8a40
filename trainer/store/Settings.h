// Settings file and relocation: the pieces that tests call without a window.
#pragma once
#include <string>

namespace Utils {

// The settings file beside the program: Env/Lorvan.ini.
std::string SettingsFilePath();

// The warning shown when the program folder's name holds characters that CP932 cannot hold: it
// names the folder (such characters shown as "?").
std::string UnstorableFolderText(const std::string& folder);

// A question entry after the program folder moved: title, one TAB, and the path with the old
// folder at its start replaced by the new one. Paths keep their letter case, because the file
// system distinguishes it; a path that does not begin with the old folder is left as it is.
std::string RelocatedEntry(const std::string& entry, const std::string& oldFolder,
                           const std::string& newFolder);

} // namespace Utils
