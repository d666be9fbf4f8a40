// SetLorvan, which puts the shortcuts to Lorvan and its questions on the user's desktop.
#include "Unit1.h"

#include "platform/AppIcon.h"
#include "platform/Dialogs.h"
#include "platform/GuardedApplication.h"
#include "platform/QtJapanese.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    Dialogs::SetApplicationTitle("SetLorvan");
    QtJapanese::Install(app);
    QApplication::setWindowIcon(AppIcon::Icon());
    SetLorvan::TForm1 form;
    form.show();
    return QApplication::exec();
}
