// The options dialog and the About box, opened from the main window's menu.
#include "Unit1.h"

#include "About/About.h"
#include "Setting.h"

#include <memory>

void TForm1::mnuSettingClick() { DoSetting(); }

void TForm1::DoSetting()
{
    {
        const auto dialog = std::make_unique<TfrmSetting>(this);
        // A confirmed dialog has loaded the first question of the new list.
        if (dialog->exec() == QDialog::Accepted)
            GameStop();
    }
    UpdateQuestMenu();
    DoFormSet();
}

void TForm1::mnuVerClick()
{
    const auto box = std::make_unique<TAboutBox>(this);
    box->exec();
}
