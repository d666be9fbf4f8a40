// Where Lorvan keeps the files it writes: beside the program, or in a per-user folder when the
// program folder cannot be written. Every other part of the program asks Utils::DataFile.
#pragma once
#include <string>

namespace Folders {

// $XDG_DATA_HOME/Lorvan/ (by default ~/.local/share/Lorvan/), CP932, with a trailing separator.
std::string PerUserFolder();

// True when this user can create and replace files in the program folder and in its Env folder.
bool IsWritable(const std::string& programFolder);

// The folder for the settings file, the question list and the record logs: the program folder
// itself when it can be written, else perUserFolder, created and seeded on its first use.
// Throws LorvanError when the per-user folder cannot be made or seeded.
std::string Decide(const std::string& programFolder, const std::string& perUserFolder);

// Gives a per-user folder the files it lacks, from the program folder's shipped Env: the settings
// file recording the program folder, and the question list with the paths it stored for the
// shipped folder moved to the program folder, so the first start is not taken for a move and the
// list names the shipped question files. Files already there are left alone.
void Seed(const std::string& programFolder, const std::string& dataFolder);

} // namespace Folders
