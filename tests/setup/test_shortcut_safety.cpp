// The shortcuts SetLorvan writes start Lorvan from any folder name, and a link or a special file
// at a shortcut's name is refused instead of written through.
#include "TempHome.h"
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "setup/Unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using SetLorvan::TForm1;
using Kind = Dialogs::BoxKind;

namespace {

// Drives SetLorvan's form to write desktop shortcuts inside a temporary home, then inspects the
// result on disk. The launch suite installs the built Lorvan in an oddly named folder, writes the
// shortcuts, swaps the program for a script and starts the entry with gio, so the script's report
// shows whether path and working directory survived quoting. The blocker suite first occupies the
// shortcut's name with a link or special file, and compares the state before and after the
// attempt. Both go through the same helpers, and the recorded message boxes tell success from
// refusal.
std::string Utf8(const QString& text) { return text.toStdString(); }

// Creates or truncates the file and succeeds only if every byte was accepted. The extra
// permissions are added to those the file already has; with none given, permissions are left
// alone.
bool PutFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !extra || file.setPermissions(file.permissions() | extra);
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the caller.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes both shortcuts with SetLorvan from `companion` (which must hold the real Lorvan, for its
// version) into the desktop of the current home.
void MakeShortcuts(const QString& companion)
{
    TForm1 form(TextFile::AdoptFolder(companion));
    form.show();
    // A fatal assertion leaves only this helper, not the calling test, so callers check the number
    // of boxes afterwards.
    ASSERT_TRUE(form.btnSet->isEnabled()) << Utf8(companion);
    form.btnSet->click();
}

} // namespace

// ---- Launching the written entry with the desktop's own launcher --------------------------------

struct FolderNameCase {
    const char* name;
    const char* folder; // UTF-8
};

class ShortcutLaunch : public ::testing::TestWithParam<FolderNameCase> {
protected:
    TempHome home;
    BoxRecorder boxes;
};

TEST_P(ShortcutLaunch, GioStartsLorvanInItsFolder)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    const QString companion = home.Path() + "/" + QString::fromUtf8(GetParam().folder) + "/";
    ASSERT_TRUE(QDir().mkpath(companion));
    ASSERT_TRUE(PutFile(companion + "Lorvan", BuiltLorvan(), QFile::ExeOwner));
    MakeShortcuts(companion);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes[0].text;
    ASSERT_EQ(boxes.boxes[0].kind, Kind::Information);

    // A stand-in for Lorvan that tells which program was started, and in which folder. The mark
    // appears whole (renamed into place), as the launch returns before the program has run.
    const QString mark = home.Path() + "/started";
    // The shortcut is already written by now, so swapping the program cannot affect its contents;
    // only the launch sees the script.
    ASSERT_TRUE(QFile::remove(companion + "Lorvan"));
    ASSERT_TRUE(PutFile(companion + "Lorvan",
                        "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$PWD\" > \"$LORVAN_MARK.part\" && "
                        "mv \"$LORVAN_MARK.part\" \"$LORVAN_MARK\"\n",
                        QFile::ExeOwner));
    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script inherits this variable through gio, which tells it where to leave its report
    // without changing the command line under test.
    env.insert(QStringLiteral("LORVAN_MARK"), mark);
    launch.setProcessEnvironment(env);
    launch.start(gio, {QStringLiteral("launch"), home.Path() + "/Desktop/Lorvan.desktop"});
    ASSERT_TRUE(launch.waitForFinished(30000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    // Polls for at most 400 × 50 ms, about 20 seconds. If the mark never appears, the comparison
    // below fails against empty text.
    for (int i = 0; i < 400 && !QFileInfo::exists(mark); ++i)
        QThread::msleep(50);
    // The first line is the script's $0, the second its working directory without the trailing
    // slash, hence chopped(1). For "my  typing" that is ".../my  typing/Lorvan" and then ".../my
    // typing", with both spaces kept.
    EXPECT_EQ(QString::fromUtf8(Read(mark)), companion + "Lorvan\n" + companion.chopped(1) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ShortcutLaunch,
    ::testing::Values(
        FolderNameCase{"Plain", "Lorvan"}, FolderNameCase{"Spaces", "my  typing"},
        FolderNameCase{"Percent", "per%cent"}, FolderNameCase{"FieldCodes", "%f %u %k %%"},
        FolderNameCase{"DoubleQuote", "say \"hi\""}, FolderNameCase{"SingleQuote", "it's"},
        FolderNameCase{"Dollar", "$HOME and ${PATH}"}, FolderNameCase{"Backquote", "`id`"},
        FolderNameCase{"Backslash", "back\\slash\\"}, FolderNameCase{"Japanese", "タイピング練習"},
        FolderNameCase{"Everything", "練習 100% \"$x\" `y` \\z 'q'"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A link or a special file at the shortcut's name --------------------------------------------

enum class Blocker { LinkToFile, LinkToDevice, LinkToFifo, LinkToFolder, Fifo, Device };

struct BlockerCase {
    const char* name;
    Blocker blocker;
};

class ShortcutBlocked : public ::testing::TestWithParam<BlockerCase> {
protected:
    TempHome home;
    // A directory of its own, apart from the home, so that anything written through a link lands
    // where the test can look for it.
    QTemporaryDir outside; // what a link points to
    BoxRecorder boxes;
};

TEST_P(ShortcutBlocked, NothingIsWrittenThroughIt)
{
    const QString companion = home.Path() + "/Lorvan/";
    ASSERT_TRUE(QDir().mkpath(companion));
    ASSERT_TRUE(PutFile(companion + "Lorvan", BuiltLorvan(), QFile::ExeOwner));
    const QString desktop = home.Path() + "/Desktop";
    ASSERT_TRUE(QDir().mkpath(desktop));
    const QString shortcut = desktop + "/Lorvan.desktop";
    const QByteArray victimText = "the user's own file\n";
    const QString victim = outside.path() + "/victim";
    // Created in every case, although only LinkToFile points to it, so the checks on it below need
    // no branching.
    ASSERT_TRUE(PutFile(victim, victimText));
    const QString node = outside.path() + "/node";
    const QByteArray nodeBytes = QFile::encodeName(node);
    const QByteArray shortcutBytes = QFile::encodeName(shortcut);

    switch (GetParam().blocker) {
    case Blocker::LinkToFile:
        ASSERT_TRUE(QFile::link(victim, shortcut));
        break;
    case Blocker::LinkToDevice:
        // Making a device node usually needs privileges, so a refusal skips the case instead of
        // failing it.
        if (mknod(nodeBytes.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no right to make a device node";
        ASSERT_TRUE(QFile::link(node, shortcut));
        break;
    case Blocker::LinkToFifo:
        // Nobody reads from this pipe, so a plain blocking open for writing through the link would
        // hang instead of returning an error.
        ASSERT_EQ(mkfifo(nodeBytes.constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(node, shortcut));
        break;
    case Blocker::LinkToFolder:
        ASSERT_TRUE(QDir().mkpath(node));
        ASSERT_TRUE(QFile::link(node, shortcut));
        break;
    case Blocker::Fifo:
        ASSERT_EQ(mkfifo(shortcutBytes.constData(), 0600), 0);
        break;
    case Blocker::Device:
        if (mknod(shortcutBytes.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            GTEST_SKIP() << "no right to make a device node";
        break;
    }
    struct stat before {};
    // lstat describes the name itself; stat would follow the link and miss the link being
    // replaced.
    ASSERT_EQ(lstat(shortcutBytes.constData(), &before), 0);

    MakeShortcuts(companion);

    // One box for the whole attempt: the failure on this shortcut is reported once, and no success
    // message follows.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Kind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "ファイル " + Utf8(shortcut) + " を作成できません.");
    EXPECT_EQ(boxes.beeps, 0);
    struct stat after {};
    ASSERT_EQ(lstat(shortcutBytes.constData(), &after), 0);
    // st_mode includes the file type, so a link turned into a regular file shows here. The inode
    // catches a replacement of the same kind, and st_rdev a changed device number.
    EXPECT_EQ(after.st_mode, before.st_mode) << "the name keeps its kind and mode";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(Read(victim), victimText);
    // Changing permissions through a link affects its target. The victim was created without
    // execute permission, so finding it now would mean the link was followed.
    EXPECT_FALSE(QFileInfo(victim).permissions() & QFile::ExeOwner) << "not made executable";
    struct stat nodeNow {};
    // Where the case made no node, lstat fails and there is nothing to check.
    if (lstat(nodeBytes.constData(), &nodeNow) == 0) {
        EXPECT_FALSE(S_ISREG(nodeNow.st_mode)) << "the special file was replaced";
    }
    // Matters for LinkToFolder, where a file could have been created inside the linked folder; in
    // the other cases node is no folder and the list is empty anyway.
    EXPECT_EQ(QDir(node).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
    // QDir::System is needed because QDir otherwise leaves out pipes, device files and broken
    // links, and the blocker itself could be missing from the list.
    EXPECT_EQ(QDir(desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                      QDir::System),
              QStringList{"Lorvan.desktop"})
        << "no second shortcut and no stray file";
}

INSTANTIATE_TEST_SUITE_P(Blockers, ShortcutBlocked,
                         ::testing::Values(BlockerCase{"LinkToFile", Blocker::LinkToFile},
                                           BlockerCase{"LinkToDevice", Blocker::LinkToDevice},
                                           BlockerCase{"LinkToFifo", Blocker::LinkToFifo},
                                           BlockerCase{"LinkToFolder", Blocker::LinkToFolder},
                                           BlockerCase{"Fifo", Blocker::Fifo},
                                           BlockerCase{"Device", Blocker::Device}),
                         [](const auto& info) { return std::string(info.param.name); });
