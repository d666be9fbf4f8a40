// Questions made by the program: a course lesson, the weak-spot drill.
#include "ui/Unit1.h"

#include "core/Text.h"
#include "platform/Cp932.h"
#include "ui/QuestMenuModel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Utils;

void TForm1::LoadGeneratedQuest(const std::string& title, const std::vector<std::string>& lines)
{
    GameStop();
    QuestLines = lines;
    QuestTitle = title;
    // Nothing of the last run is shown: the new question starts from 0 lines, 0 misses.
    drill_.ClearClockAndTypeCount();
    drill_.RewindLines();
    drill_.ClearMisses();
    LabelNextChar->setText(
        Cp932::ToUnicode(ResultLine(drill_.MissCount(), drill_.TypeCount(), drill_.ElapsedSec())));
    SetStatusBar();
    LabelRunNote->clear();
    questRows_->Unmark();
    for (QAction* item : mnuQuestList->actions())
        item->setChecked(false);
    GuideThisQuestion(false);
}
