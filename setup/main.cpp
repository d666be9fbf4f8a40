// SetLorvan, which puts the shortcuts to Lorvan and its questions on the user's desktop.
#include "Unit1.h"

#include "platform/Dialogs.h"
#include "platform/GuardedApplication.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    Dialogs::SetApplicationTitle("SetLorvan");
    SetLorvan::TForm1 form;
    form.show();
    return QApplication::exec();
}
