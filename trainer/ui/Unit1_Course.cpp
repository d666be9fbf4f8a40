// Questions made by the program: a course lesson, the weak-spot drill.
#include "ui/Unit1.h"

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
    drill_.ClearClockAndTypeCount();
    SetStatusBar();
    LabelRunNote->clear();
    questRows_->Unmark();
    for (QAction* item : mnuQuestList->actions())
        item->setChecked(false);
    GuideThisQuestion(false);
}
