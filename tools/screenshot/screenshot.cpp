// Renders the windows of Lorvan to PNG files for the README: run it under an X server (Xvfb).
// Usage: screenshot <program folder> <output folder>
#include "About/About.h"
#include "Setting.h"
#include "Unit1.h"
#include "Utils.h"
#include "setup/Unit1.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/GuardedApplication.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

namespace {

class SilentBoxes : public Dialogs::BoxSink {
public:
    void Show(Dialogs::BoxKind, const std::string&, const std::string&) override {}
    void Beep() override {}
};

void Save(QWidget& window, const QString& path)
{
    QTest::qWait(300);
    window.grab().save(path);
}

void MidRun(TForm1& form, int width, int height, const QString& path)
{
    form.SetOuterSize(width, height);
    QTest::qWait(200);
    form.mnuStartClick();
    // A few right keys of the first line, one wrong key, so every colour shows.
    for (int i = 0; i < 4 && form.Engine().Playing(); ++i)
        form.FormKeyPress(static_cast<unsigned char>(form.Engine().NextKey()[0]));
    form.FormKeyPress('q');
    Save(form, path);
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SilentBoxes boxes;
    Dialogs::InstallSink(&boxes);
    Utils::ProgramFolder = Cp932::FromUnicode(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/');
    Utils::DataFolder = Utils::ProgramFolder;
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    TForm1 form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    MidRun(form, 600, 430, out + "/lorvan-600x430.png");
    MidRun(form, 1024, 768, out + "/lorvan-1024x768.png");
    form.GameStop();

    TfrmSetting options(&form);
    options.show();
    Save(options, out + "/options.png");
    TAboutBox about(&form, Utils::ProgramFile("Lorvan"));
    about.show();
    Save(about, out + "/about.png");
    SetLorvan::TForm1 setup(Utils::ProgramFolder);
    setup.show();
    Save(setup, out + "/setlorvan.png");
    return 0;
}
