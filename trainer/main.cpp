// Lorvan, a touch-typing trainer for Japanese text.
#include "Unit1.h"
#include "Utils.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/GuardedApplication.h"
#include "platform/TextFile.h"

#include <QDir>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    Dialogs::SetApplicationTitle("Lorvan");
    Utils::ProgramFolder =
        TextFile::AdoptFolder(QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/');
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        Utils::CommandArgs.push_back(Cp932::FromUnicode(args[i]));

    TForm1 form;
    form.show();
    return QApplication::exec();
}
