// SetLorvan on a companion folder of its own and a temporary desktop: the version check and the
// two shortcuts.
#include "TempHome.h"
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "setup/Unit1.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using SetLorvan::TForm1;
using Kind = Dialogs::BoxKind;

namespace {

// Runs the SetLorvan window on a companion folder inside a temporary home and checks what it
// shows, writes and reports. A test usually puts a program into the folder, starts the window,
// clicks a button, then reads the desktop files and the boxes and beeps held by the recorder. The
// program must be in place before Start(), because the label, the state of the button and any
// error box are settled by the time Start() returns. Nearly all texts are compared as UTF-8.
std::string Utf8(const QString& text) { return text.toStdString(); }

// A companion folder in a temporary home, and the desktop that SetLorvan finds there.
class SetLorvanTest : public ::testing::Test {
protected:
    // The folder name holds characters that desktop entries must quote or escape.
    SetLorvanTest() : companion(home.Path() + QStringLiteral("/Lorvan $1 100%/"))
    {
        // QFile creates no folders, so PutLorvan needs this one to exist. The path ends in a
        // slash, and file names are appended to it directly.
        QDir().mkpath(companion);
    }

    void PutLorvan(const QByteArray& bytes)
    {
        QFile file(companion + "Lorvan");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are complete on disk once the file closes at the end of this function, before
        // a test can call Start().
        file.write(bytes);
    }

    // The caller owns the window. In Start()->btnSet->click() it lives until the end of that
    // statement, long enough for the click to finish.
    std::unique_ptr<TForm1> Start()
    {
        auto form = std::make_unique<TForm1>(Cp932::FromUnicode(companion));
        form->show();
        return form;
    }

    // The default place only; a test that writes user-dirs.dirs has to build its own path.
    QString Desktop() const { return home.Path() + "/Desktop"; }

    // A file that cannot be opened reads as empty, so a missing shortcut shows up as a text
    // mismatch.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before companion, whose initial value calls home.Path(): members are built in the
    // order of declaration.
    TempHome home;
    QString companion;
    // Part of the fixture so that it exists before any window, since an error box can come up
    // while Start() runs.
    BoxRecorder boxes;
};

} // namespace

TEST_F(SetLorvanTest, WindowElementsInPlace)
{
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    EXPECT_EQ(Utf8(form->windowTitle()), "セットLorvan");
    EXPECT_EQ(form->size(), QSize(401, 130));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resizable";
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // This hint combines the minimize and maximize bits, so the check fails if either one is set.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinMaxButtonsHint);

    EXPECT_EQ(form->Label1->geometry(), QRect(8, 24, 393, 16));
    // alignment() also carries the vertical flags; the mask leaves just the horizontal one to
    // compare.
    EXPECT_EQ(form->Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(form->Label1->font().bold());
    EXPECT_EQ(form->Label2->pos(), QPoint(48, 48));
    EXPECT_EQ(Utf8(form->Label2->text()), "Lorvanのショートカットをデスクトップに作成します。");
    EXPECT_EQ(form->Label3->pos(), QPoint(48, 64));
    EXPECT_EQ(Utf8(form->Label3->text()),
              "問題フォルダのショートカットをデスクトップに作成します。");
    // right() is left + width - 1. With the labels at 48 and the window 401 wide, a text may be up
    // to 354 pixels wide.
    for (const QLabel* label : {form->Label2, form->Label3}) {
        EXPECT_TRUE(label->font().bold());
        EXPECT_LE(label->geometry().right(), form->width()) << "runs off the window";
    }
    EXPECT_EQ(form->btnSet->geometry(), QRect(112, 88, 65, 25));
    EXPECT_EQ(Utf8(form->btnSet->text()), "設定");
    EXPECT_EQ(form->btnCancel->geometry(), QRect(224, 88, 73, 25));
    EXPECT_EQ(Utf8(form->btnCancel->text()), "終了");

    form->activateWindow();
    // Activation comes from the window system with a delay, and focusWidget() stays null until the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The end button has the focus at first, so Enter on a freshly opened window writes nothing.
    EXPECT_EQ(QApplication::focusWidget(), form->btnCancel)
        << (QApplication::focusWidget() ? Utf8(QApplication::focusWidget()->objectName()) : "none");
    QTest::keyClick(form->btnCancel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->btnSet);
}

TEST_F(SetLorvanTest, WithoutLorvanOnlyEndIsLeft)
{
    const auto form = Start();
    // A missing program is told in the label alone; no box comes up.
    EXPECT_EQ(Utf8(form->Label1->text()), "「Lorvan」がありません。");
    EXPECT_FALSE(form->btnSet->isEnabled());
    EXPECT_TRUE(boxes.boxes.empty());

    QDir().mkpath(companion + "Lorvan"); // a folder of that name is no program either
    // A second window is needed, as the first one judged the folder before "Lorvan" was created in
    // it.
    const auto again = Start();
    EXPECT_EQ(Utf8(again->Label1->text()), "「Lorvan」がありません。");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetLorvanTest, BesideLorvanShowsItsVersion)
{
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    // The number is read from the program that the build made, so a new program version needs a
    // new text here.
    EXPECT_EQ(Utf8(form->Label1->text()), "「Lorvan ver1.3.0.0」の設定をします。");
    EXPECT_TRUE(form->btnSet->isEnabled());
    EXPECT_TRUE(boxes.boxes.empty());
}

struct DamagedCase {
    const char* name;
    // Each replacement is as long as the bytes it replaces, so nothing else in the program file
    // moves.
    QByteArray from;
    QByteArray to;
    const char* error;
};

// SetLorvanTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SetLorvanDamaged : public SetLorvanTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SetLorvanDamaged, ReportsTheMissingPartAndKeepsTheInitialLabel)
{
    QByteArray bytes = BuiltLorvan();
    // Without a match, replace() would change nothing and the test would run on an intact program.
    ASSERT_TRUE(bytes.contains(GetParam().from));
    PutLorvan(bytes.replace(GetParam().from, GetParam().to));
    const auto form = Start();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Error);
    EXPECT_EQ(boxes.boxes[0].text, GetParam().error);
    // The label keeps its *** because no version was read. The button stays enabled all the same:
    // a damaged program does not block the shortcuts.
    EXPECT_EQ(Utf8(form->Label1->text()), "「Lorvan ver***」の設定をします。");
    EXPECT_TRUE(form->btnSet->isEnabled());
}

// The length 16 takes in the zero byte after the name, at which a plain literal would end. "\x7F"
// and "ELF" are separate literals because E is a hex digit and would be read as part of the
// escape. A file without a usable version block fails at the first check, one that lacks only the
// value at a later one.
INSTANTIATE_TEST_SUITE_P(
    Programs, SetLorvanDamaged,
    ::testing::Values(DamagedCase{"NoFileVersionValue", "041103A4/FileVersion=",
                                  "041103A4/FileVersioX=", "Assertion failure (Unit1, line 62)"},
                      DamagedCase{"NoVersionBlock", QByteArray(".lorvan_version\0", 16),
                                  QByteArray(".lorvan_versioX\0", 16),
                                  "Assertion failure (Unit1, line 60)"},
                      DamagedCase{"NotAProgram",
                                  "\x7F"
                                  "ELF",
                                  "#!sh", "Assertion failure (Unit1, line 60)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetLorvanTest, SetPutsBothShortcutsOnTheDesktopAndEnds)
{
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    // click() runs the handler before it returns, so the files and boxes can be checked right
    // away.
    form->btnSet->click();

    const QString program = companion + "Lorvan";
    const QString quest = companion + "Quest";
    const QString appLink = Desktop() + "/Lorvan.desktop";
    const QString questLink = Desktop() + QStringLiteral("/問題フォルダ.desktop");
    // Exec quotes the path and escapes $ (\$, written \\$) and % (%%); a path with a "%" is
    // started through env (GLib's launchers look for the program before they expand "%%"). Path
    // escapes nothing here.
    EXPECT_EQ(Utf8(QString::fromUtf8(Read(appLink))),
              "[Desktop Entry]\nType=Application\nName=Lorvan\n"
              "Exec=env \"" +
                  Utf8(home.Path()) +
                  "/Lorvan \\\\$1 100%%/Lorvan\"\n"
                  "Path=" +
                  Utf8(companion) + "\nIcon=" + Utf8(companion) + "lorvan.png\n");
    // No env here: the program to start is xdg-open, and the path with the "%" is only its
    // argument.
    EXPECT_EQ(Utf8(QString::fromUtf8(Read(questLink))),
              "[Desktop Entry]\nType=Application\nName=問題フォルダ\n"
              "Exec=xdg-open \"" +
                  Utf8(home.Path()) +
                  "/Lorvan \\\\$1 100%%/Quest\"\n"
                  "Path=" +
                  Utf8(companion) + "\nIcon=folder\n");
    // Some desktops refuse to launch a desktop file that lacks the execute permission.
    for (const QString& link : {appLink, questLink})
        EXPECT_TRUE(QFileInfo(link).permissions() & QFile::ExeUser) << Utf8(link);

    EXPECT_EQ(boxes.beeps, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Information);
    EXPECT_EQ(boxes.boxes[0].text, "\r\nショートカット作成完了しました。");
    EXPECT_FALSE(form->isVisible()) << "the program ends";
    EXPECT_FALSE(QFileInfo::exists(program + ".desktop")) << "nothing beside the program";
    // The shortcut may therefore point to a folder that does not exist yet.
    EXPECT_FALSE(QFileInfo::exists(quest)) << "the question folder is not created";
}

TEST_F(SetLorvanTest, ShortcutsPassTheDesktopEntryValidator)
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The validator is an optional tool, so its absence skips the test instead of failing it.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    PutLorvan(BuiltLorvan());
    Start()->btnSet->click();
    for (const QString& name :
         {QStringLiteral("Lorvan.desktop"), QStringLiteral("問題フォルダ.desktop")}) {
        QProcess check;
        check.start(validator, {Desktop() + "/" + name});
        // Also false when the validator could not be started, in which case the exit code below
        // would mean nothing.
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << Utf8(name);
        // Any printed remark fails the test, even when the exit code is 0.
        EXPECT_EQ(check.readAllStandardOutput().toStdString(), "") << Utf8(name);
    }
}

TEST_F(SetLorvanTest, DesktopNamedInUserDirsIsCreatedAndExistingShortcutsReplaced)
{
    ASSERT_TRUE(TempHome::WriteUserDirs(home.Path() + "/.config",
                                        "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"));
    const QString desktop = home.Path() + QStringLiteral("/デスクトップ");
    PutLorvan(BuiltLorvan());
    // Nothing has created the named folder so far, so this click has to create it as well as the
    // shortcuts.
    Start()->btnSet->click();
    ASSERT_TRUE(QFileInfo::exists(desktop + "/Lorvan.desktop"));

    QFile old(desktop + "/Lorvan.desktop");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // WriteOnly has emptied the file, so "stale" is all it holds; the second run must write the
    // entry from its start.
    old.write("stale");
    old.close();
    Start()->btnSet->click();
    EXPECT_TRUE(Read(desktop + "/Lorvan.desktop").startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(QFileInfo::exists(desktop + QStringLiteral("/問題フォルダ.desktop")));
    EXPECT_FALSE(QFileInfo::exists(Desktop())) << "only the folder the user named";
    // One beep for each completed run: a shortcut that already exists is no failure.
    EXPECT_EQ(boxes.beeps, 2);
}

struct BlockedCase {
    const char* name;
    const char* blocked;  // a file or folder that stands in the way, relative to home
    bool folder;          // whether it is a folder
    const char* reported; // the shortcut named in the error, relative to home
    bool appLinkWritten;
};

class SetLorvanBlocked : public SetLorvanTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(SetLorvanBlocked, FailedShortcutIsReportedWithoutCompletion)
{
    const BlockedCase& c = GetParam();
    const QString blocked = home.Path() + "/" + QString::fromUtf8(c.blocked);
    if (c.folder) {
        // mkpath also creates Desktop above the blocking folder, which lets the first shortcut
        // succeed in that case.
        ASSERT_TRUE(QDir().mkpath(blocked));
    } else {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    form->btnSet->click();

    // With Desktop as a file neither shortcut can be written, yet a single box is expected: the
    // first failure ends the run.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Error);
    EXPECT_EQ(boxes.boxes[0].text,
              "ファイル " + Utf8(home.Path()) + "/" + c.reported + " を作成できません.");
    EXPECT_EQ(boxes.beeps, 0);
    EXPECT_TRUE(form->isVisible()) << "the window stays open";
    // A first shortcut that was written stays on the desktop when the second one fails.
    EXPECT_EQ(QFileInfo::exists(Desktop() + "/Lorvan.desktop"), c.appLinkWritten);
    // isFile() and not exists(), since in one case a folder of that name stands there on purpose.
    EXPECT_FALSE(QFileInfo(Desktop() + QStringLiteral("/問題フォルダ.desktop")).isFile());
}

INSTANTIATE_TEST_SUITE_P(Desktops, SetLorvanBlocked,
                         ::testing::Values(BlockedCase{"DesktopIsAFile", "Desktop", false,
                                                       "Desktop/Lorvan.desktop", false},
                                           BlockedCase{"SecondShortcutIsAFolder",
                                                       "Desktop/問題フォルダ.desktop", true,
                                                       "Desktop/問題フォルダ.desktop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetLorvanTest, EndClosesWithoutShortcuts)
{
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    form->btnCancel->click();
    EXPECT_FALSE(form->isVisible());
    // Ending does not even create the desktop folder, which would be the first trace of a run.
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetLorvanTest, EnterPressesTheFocusedButton)
{
    PutLorvan(BuiltLorvan());
    const auto form = Start();
    form->btnCancel->setFocus();
    QTest::keyClick(form->btnCancel, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    // If Return had reached the other button, the desktop folder would now exist.
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
}
