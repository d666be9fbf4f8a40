// The requests of the command line that Linux programs answer on standard output without a
// window: --help and --version. Every other argument is left to the program (the /u name).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace CommandLine {

enum class Request { Run, Help, Version };
// --help or --version anywhere among the arguments (the program's name left out); --help wins.
Request RequestOf(const std::vector<std::string>& args);

// The usage: the /u option, the two requests, and the files with the folders they are in
// (`programFolder`, and `dataFolder` where the program folder cannot be written). UTF-8.
std::string UsageText(const std::string& programFolder, const std::string& dataFolder);
// "Lorvan" and the version of the executable (its FileVersion record), when it has one. UTF-8.
std::string VersionText(const std::optional<std::string>& fileVersion);

} // namespace CommandLine
