// Where Lorvan keeps the files it writes: beside the program, or in a per-user folder when the
// program folder cannot be written. Every other part of the program asks Utils::DataFile.
#pragma once
#include <string>

namespace Folders {

// $XDG_DATA_HOME/Lorvan/ (by default ~/.local/share/Lorvan/), CP932, with a trailing separator;
// empty when there is neither an absolute XDG_DATA_HOME nor a HOME to put it in.
std::string PerUserFolder();

// True when this user can create and replace files in the program folder and in its Env folder.
bool IsWritable(const std::string& programFolder);

// The folder for the settings file, the question list and the record logs: the program folder
// itself when it can be written, else perUserFolder, created and seeded on its first use.
// Throws LorvanError, with a text for the user that says why, when the per-user folder cannot be
// made or seeded.
std::string Decide(const std::string& programFolder, const std::string& perUserFolder);

// Decide for the program's start: when no folder can take the settings and records, the one
// warning box says why and the program folder is returned, from which the shipped settings and
// list are read and where nothing can be saved (see SavesNothing).
std::string Choose(const std::string& programFolder, const std::string& perUserFolder);

// True when the data folder exists but this user cannot write it: the program then runs as from
// read-only media and saves nothing.
bool SavesNothing(const std::string& dataFolder);

// Gives a per-user folder the files it lacks, from the program folder's shipped Env: the settings
// file recording the program folder, and the question list with the paths it stored for the
// shipped folder moved to the program folder, so the first start is not taken for a move and the
// list names the shipped question files. Files already there are left alone. A data folder with
// no record log or statistics of its own gets copies of those in the program folder.
void Seed(const std::string& programFolder, const std::string& dataFolder);

} // namespace Folders
