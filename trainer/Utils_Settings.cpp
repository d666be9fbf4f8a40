// Settings file, command line and relocation.
#include "Utils.h"

namespace Utils {

void LoadIniFile() {}
void SaveIniFile() {}
void SaveWindSize() {}

// Only the first argument counts, and the name follows the switch directly: "/uabc" gives "abc", a
// bare "/u" an empty name.
void ReadUserParam()
{
    UserName = "Lorvan";
    if (CommandArgs.empty())
        return;
    const std::string& first = CommandArgs.front();
    if (first.compare(0, 2, "/u") == 0 || first.compare(0, 2, "/U") == 0)
        UserName = first.substr(2);
}

void CheckAppMove() {}

} // namespace Utils
