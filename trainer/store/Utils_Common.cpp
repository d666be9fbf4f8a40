// Program-wide state and the folders files are read from and written to.
#include "store/Utils.h"

namespace Utils {

void ResetProgramState()
{
    AppPath.clear();
    CharDist = KanaMode = ImeView = RecordSave = CdrMode = false;
    WindHeight = 430;
    WindWidth = 600;
    LabelOneTop = 24;
    LabelTwoTop = 56;
    KeyboardLayout = "Auto";
    UserName = "Lorvan";
    QuestList.clear();
    QuestTitle.clear();
    QuestLines.clear();
    RomaKeyMap.clear();
    KanaKeyMap.clear();
}

std::string ProgramFile(const std::string& relative) { return ProgramFolder + relative; }

std::string DataFile(const std::string& relative) { return DataFolder + relative; }

} // namespace Utils
