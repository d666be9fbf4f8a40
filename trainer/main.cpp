// Lorvan, a touch-typing trainer for Japanese text.
#include "store/CommandLine.h"
#include "store/Folders.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"
#include "ui/Unit1.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/UiLanguage.h"
#include "platform/VersionInfo.h"
#include "platform/gui/AppIcon.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/QtJapanese.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// --help and --version: the answer goes to standard output and no window opens, so neither a
// display nor the program's folders are needed. The texts follow the locale.
int AnswerOnStandardOutput(CommandLine::Request request, int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    if (UiLanguage::EnglishChosen("Auto", UiLanguage::EnglishLocale(UiLanguage::ProcessLocale())))
        UiLanguage::InstallEnglish(core);
    std::string text;
    if (request == CommandLine::Request::Version) {
        const auto block =
            VersionInfo::ReadBlock(Cp932::FromUnicode(QCoreApplication::applicationFilePath()));
        text = CommandLine::VersionText(
            block ? VersionInfo::QueryValue(*block, VersionInfo::FileVersionKey) : std::nullopt);
    } else {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
        text = CommandLine::UsageText(folder.toStdString(),
                                      Cp932::ToUnicode(Folders::PerUserFolder()).toStdString());
    }
    const QByteArray local = QString::fromStdString(text).toLocal8Bit();
    return std::fwrite(local.constData(), 1, static_cast<std::size_t>(local.size()), stdout) ==
                       static_cast<std::size_t>(local.size()) &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv)
{
    {
        std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
        const CommandLine::Request request = CommandLine::RequestOf(args);
        if (request != CommandLine::Request::Run)
            return AnswerOnStandardOutput(request, argc, argv);
    }
    GuardedApplication app(argc, argv);
    Dialogs::SetApplicationTitle("Lorvan");
    // The window class desktops tie to the menu entry (StartupWMClass): the installed command is
    // a link named "lorvan", which would otherwise give the class its name.
    QCoreApplication::setApplicationName(QStringLiteral("Lorvan"));
    // Lets a desktop shell match the windows to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.lorvan.Lorvan"));
    Utils::ProgramFolder =
        TextFile::AdoptFolder(QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/');
    const Folders::Chosen chosen = Folders::Choose(Utils::ProgramFolder, Folders::PerUserFolder());
    Utils::DataFolder = chosen.folder;
    // The texts of the windows and of the boxes from here on are in the chosen language; the
    // Japanese interface loads no translation of the program's own. The folder's problems were
    // worded before the choice could be read: they stay Japanese, in boxes of the chosen language.
    if (UiLanguage::EnglishChosen(Utils::ReadLanguageChoice(),
                                  UiLanguage::EnglishLocale(UiLanguage::ProcessLocale())))
        UiLanguage::InstallEnglish(app);
    else
        QtJapanese::Install(app);
    ShowProblems(chosen.problems);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        Utils::CommandArgs.push_back(Cp932::FromUnicode(args[i]));

    TForm1 form;
    AppIcon::SetAfterFirstPaint(form);
    form.show();
    return QApplication::exec();
}
