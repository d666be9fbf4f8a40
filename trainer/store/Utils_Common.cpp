// Program-wide state and the folders files are read from and written to.
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace Utils {

void ResetProgramState()
{
    AppPath.clear();
    CharDist = KanaMode = ImeView = RecordSave = CdrMode = false;
    WindHeight = Layout::DefaultOuterHeight;
    WindWidth = Layout::DefaultOuterWidth;
    LabelOneTop = Layout::DefaultLineOneTop;
    LabelTwoTop = Layout::DefaultLineTwoTop;
    KeyboardLayout = "Auto";
    KanaGuide = false;
    Language = "Auto";
    MissSound = true;
    UserName = "Lorvan";
    QuestList.clear();
    QuestTitle.clear();
    QuestLines.clear();
    RomaKeyMap.clear();
    KanaKeyMap.clear();
}

std::string ProgramFile(const std::string& relative) { return ProgramFolder + relative; }

std::string DataFile(const std::string& relative) { return DataFolder + relative; }

std::string UnusedAsideName(const std::string& path)
{
    for (int i = 1; i <= 99; ++i) {
        std::string aside = path + ".bad" + (i == 1 ? std::string() : std::to_string(i));
        if (!QFileInfo::exists(TextFile::NativePath(aside)))
            return aside;
    }
    throw LorvanError(FormatText(Cp932::Tr("Store", "ファイル %s を退避できません"), path));
}

} // namespace Utils
