// The options dialog and the About box, opened from the main window's menu.
#include "ui/Unit1.h"

#include "ui/About/About.h"
#include "ui/Setting.h"

#include <QLabel>
#include <memory>

void TForm1::mnuSettingClick() { DoSetting(); }

void TForm1::DoSetting()
{
    // The dialog may change what the writes of a finished run read (records on, the list).
    WaitForRecords();
    const std::string loadedTitle = Utils::QuestTitle;
    bool confirmed = false;
    bool unread = false;
    {
        const auto dialog = std::make_unique<TfrmSetting>(this, practice_);
        // A confirmed dialog has loaded the first question of the new list.
        confirmed = dialog->exec() == QDialog::Accepted;
        unread = confirmed && dialog->FirstQuestUnread();
        if (confirmed) {
            GameStop();
            // The first question of the new list is loaded: nothing of the last run is shown.
            drill_.ClearClockAndTypeCount();
            drill_.RewindLines();
            LabelRunNote->clear();
        }
    }
    UpdateQuestMenu();
    // A cancelled dialog loaded nothing, and a first question that could not be read left the
    // lines as they were: the lines in hand are still those of the question that was current,
    // and its title is the one to show and to record.
    if (!confirmed || unread)
        MarkCurrentQuest(loadedTitle);
    DoFormSet();
    ApplyKeyLayout();
}

void TForm1::mnuVerClick()
{
    const auto box = std::make_unique<TAboutBox>(this);
    box->exec();
}
