// The window follows the question in hand: a question of the list, a course lesson or test, the
// weak-spot drill.
#include "ui/Unit1.h"

#include "core/Text.h"
#include "platform/Cp932.h"
#include "ui/QuestMenuModel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Utils;

void TForm1::FollowQuestion()
{
    GameStop();
    LabelRunNote->clear(); // it compared a run of the question before
    if (practice_.Source() == QuestSource::ListEntry) {
        GuideThisQuestion(false);
        drill_.ClearClockAndTypeCount();
        MarkCurrentQuest(practice_.Title());
        return;
    }
    // A question the program made: nothing of the last run is shown, the new question starts
    // from 0 lines, 0 misses.
    drill_.ClearClockAndTypeCount();
    drill_.RewindLines();
    drill_.ClearMisses();
    LabelNextChar->setText(
        Cp932::ToUnicode(ResultLine(drill_.MissCount(), drill_.TypeCount(), drill_.ElapsedSec())));
    SetStatusBar();
    questRows_->Unmark();
    for (QAction* item : mnuQuestList->actions())
        item->setChecked(false);
    // A kana lesson shows the kana of the keys and lights the next one while it is the question.
    const auto lesson = practice_.Lesson();
    GuideThisQuestion(lesson && RowOf(lesson->track).kanaGuide);
}
