// The words of the question files of the list, for the weak-spot drill.
#include "store/QuestWords.h"

#include "store/Utils.h"

#include "platform/TextFile.h"

#include <exception>

namespace WeakDrill {

std::vector<std::string> WordsOfQuestList()
{
    std::vector<std::string> lines;
    for (const std::string& entry : Utils::QuestList) {
        const std::string path = Utils::QuestFileReadPath(Utils::EntryPath(entry));
        try {
            if (!TextFile::FileExists(path))
                continue;
            for (auto& line : Utils::ReadQuestLines(path))
                lines.push_back(std::move(line));
        } catch (const std::exception&) {
            // A question file that cannot be read gives no words; the question itself reports it.
        }
    }
    return WordsOf(lines);
}

} // namespace WeakDrill
