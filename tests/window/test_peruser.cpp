// A program folder that its user cannot write (installed by root, a shared copy): an ordinary
// user's settings, question list and records go to their own data folder, seeded from the
// shipped Env, while key maps and questions are read from the program folder.
#include "TestSupport.h"

#include "store/Folders.h"
#include "ui/Setting.h"
#include "ui/Unit1.h"
#include "store/Utils.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Utils;
using Strings = std::vector<std::string>;

namespace {

// Set in the environment of the child process that plays the ordinary user.
constexpr const char* kProgramFolderVar = "LORVAN_TEST_READONLY_PROGRAM";
// The folder the shipped settings and list were written for, before the folder was copied.
const std::string kBuildFolder = "/build/Lorvan/";

std::string ReadFile(const std::string& path)
{
    try {
        return TextFile::ReadBytes(path);
    } catch (const std::exception&) {
        return {};
    }
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Every file under a folder with its bytes, to show that nothing in it changed.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files[it.filePath()] = f.readAll();
    }
    return files;
}

std::string Boxes(const BoxRecorder& boxes)
{
    std::string all;
    for (const auto& box : boxes.boxes)
        all += "[" + box.text + "] ";
    return all;
}

} // namespace

// The ordinary user's side, run in a process of its own under an unprivileged user id; it is
// skipped when a test runner starts it without a program folder.
TEST(ReadOnlyProgramFolderUser, PractisesSavesAndEditsInTheirOwnFolder)
{
    const char* programVar = std::getenv(kProgramFolderVar);
    if (!programVar)
        GTEST_SKIP() << "started by ReadOnlyProgramFolder.AnOrdinaryUserKeepsTheirDataApart";
    const std::string program = Cp932::FromUnicode(QString::fromLocal8Bit(programVar));
    const std::string perUser = Folders::PerUserFolder();
    ASSERT_EQ(U8(perUser), std::string(std::getenv("XDG_DATA_HOME")) + "/Lorvan/");
    ASSERT_FALSE(Folders::IsWritable(program));

    BoxRecorder boxes;
    const auto start = [&] {
        ResetProgramState();
        CommandArgs.clear();
        ProgramFolder = program;
        DataFolder = Folders::Decide(program, perUser);
        boxes.Clear();
        return std::make_unique<TForm1>();
    };
    const std::string q1 = "Q1\t" + program + "Quest/q1.txt";
    const std::string q2 = "Q2\t" + program + "Quest/q2.txt";
    int savedWidth = 0;

    {
        // First start: seeded, no relocation warning, the shipped questions found.
        auto form = start();
        EXPECT_EQ(DataFolder, perUser);
        EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
        EXPECT_EQ(boxes.beeps, 0);
        EXPECT_EQ(QuestList, (Strings{q1, q2}));
        EXPECT_EQ(QuestLines, Strings{"ab"});
        EXPECT_EQ(AppPath, program);
        ASSERT_TRUE(RecordSave);

        // A recorded run.
        form->mnuStart->trigger();
        QTest::keyClicks(form.get(), QStringLiteral("ab"));
        EXPECT_FALSE(form->Engine().Playing());
        const Strings log = TextFile::SplitLines(ReadFile(perUser + "Lorvan.csv"));
        ASSERT_EQ(log.size(), 2u) << Boxes(boxes);
        EXPECT_EQ(U8(log[0]), "記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数");
        EXPECT_NE(log[1].find("\tQ1\t0\t"), std::string::npos) << log[1];

        // A saved window size.
        form->resize(720, 520);
        boxes.Clear();
        form->mnuWindSize->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Information) << Boxes(boxes);
        savedWidth = WindWidth;
        EXPECT_GE(savedWidth, 720);

        // An edited question list: the first entry deleted, confirmed.
        boxes.Clear();
        TfrmSetting dialog(form.get());
        dialog.btnQuestDel->click();
        dialog.btnSetting->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << Boxes(boxes);
        EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
        EXPECT_EQ(ReadFile(perUser + "Env/QList.dat"), q2 + "\r\n");
    }

    // Second start: what the user saved is read back, nothing is seeded over it.
    auto form = start();
    EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
    EXPECT_EQ(QuestList, Strings{q2});
    EXPECT_EQ(QuestLines, Strings{"ba"});
    EXPECT_EQ(WindWidth, savedWidth);
    form->mnuStart->trigger();
    QTest::keyClicks(form.get(), QStringLiteral("ba"));
    EXPECT_EQ(TextFile::SplitLines(ReadFile(perUser + "Lorvan.csv")).size(), 3u) << Boxes(boxes);
    EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
}

// Lays out a program folder as root would install it and runs the user's side as an ordinary
// user: under root through setpriv to the user "nobody", otherwise as the current user with the
// folder made read-only.
TEST(ReadOnlyProgramFolder, AnOrdinaryUserKeepsTheirDataApart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    const QString program = base + "/Lorvan/";
    const QString home = base + "/home";
    const QByteArray map = "a\ta\r\nb\tb\r\n";
    WriteFile(program + "Env/rKeyMap.dat", map);
    WriteFile(program + "Env/kKeyMap.dat", map);
    WriteFile(program + "Quest/q1.txt", "// first\r\nab\r\n");
    WriteFile(program + "Quest/q2.txt", "ba\r\n");
    // Written for the build folder the copy came from, as the build lays the folder out.
    const QByteArray build = QByteArray::fromStdString(kBuildFolder);
    WriteFile(program + "Env/QList.dat",
              "Q1\t" + build + "Quest/q1.txt\r\nQ2\t" + build + "Quest/q2.txt\r\n");
    WriteFile(program + "Env/Lorvan.ini", "[App]\r\nPath=" + build + "\r\n[Env]\r\nRecord=1\r\n");
    // The test program itself, where the other user can run it.
    const QString exe =
        base + "/bin/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QDir().mkpath(base + "/bin");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), exe));
    QDir().mkpath(home + "/data");
    QDir().mkpath(home + "/run");
    for (const QString& dir : {base, base + "/bin", program, program + "Env", program + "Quest"})
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    ::chmod(QFile::encodeName(exe).constData(), 0755);
    ::chmod(QFile::encodeName(home + "/run").constData(), 0700);

    QStringList command;
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr) << "no user nobody to run as";
        for (const QString& dir : {home, home + "/data", home + "/run"})
            ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), nobody->pw_uid, nobody->pw_gid),
                      0);
        command << "setpriv" << QStringLiteral("--reuid=%1").arg(nobody->pw_uid)
                << QStringLiteral("--regid=%1").arg(nobody->pw_gid) << "--clear-groups"
                << "--";
    } else {
        for (const QString& dir : {program, program + "Env"})
            ::chmod(QFile::encodeName(dir).constData(), 0555);
    }
    command << exe << "--gtest_filter=ReadOnlyProgramFolderUser.*";

    const auto before = Snapshot(program);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kProgramFolderVar, program);
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(120000)) << "the user's side did not finish";
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

    // The program folder is exactly as shipped; the user's files are in their own folder.
    EXPECT_TRUE(Snapshot(program) == before);
    EXPECT_TRUE(QFileInfo::exists(home + "/data/Lorvan/Lorvan.csv"));
    EXPECT_TRUE(QFileInfo::exists(home + "/data/Lorvan/Env/Lorvan.ini"));
    if (!asRoot)
        for (const QString& dir : {program, program + "Env"})
            ::chmod(QFile::encodeName(dir).constData(), 0755);
}

// A writable program folder keeps everything beside the program, as a portable copy does.
TEST(ReadOnlyProgramFolder, AWritableProgramFolderIsItsOwnDataFolder)
{
    TempProgramFolder folder;
    QTemporaryDir perUser;
    const std::string elsewhere = Cp932::FromUnicode(perUser.path() + "/Lorvan/");
    EXPECT_TRUE(Folders::IsWritable(folder.Path()));
    EXPECT_EQ(Folders::Decide(folder.Path(), elsewhere), folder.Path());
    EXPECT_FALSE(QFileInfo::exists(perUser.path() + "/Lorvan"));
}

// Seeding fills only what is missing and keeps what the user already has.
TEST(ReadOnlyProgramFolder, SeedingKeepsTheUsersOwnFiles)
{
    TempProgramFolder program;
    program.Write("Env/Lorvan.ini", "[App]\r\nPath=/build/Lorvan/\r\n[Env]\r\nKana=1\r\n");
    program.Write("Env/QList.dat", "T\t/build/Lorvan/Quest/t.txt\r\nU\t/srv/u.txt\r\n");
    QTemporaryDir dir;
    const std::string data = Cp932::FromUnicode(dir.path() + "/");
    QDir(dir.path()).mkpath("Env");

    Folders::Seed(program.Path(), data);
    EXPECT_EQ(ReadFile(data + "Env/QList.dat"),
              "T\t" + program.Path() + "Quest/t.txt\r\nU\t/srv/u.txt\r\n");
    const IniFile ini(data + "Env/Lorvan.ini");
    EXPECT_EQ(ini.ReadString("App", "Path", ""), program.Path());
    EXPECT_TRUE(ini.ReadBool("Env", "Kana", false));

    TextFile::WriteBytes(data + "Env/QList.dat", "Mine\t/home/me/m.txt\r\n");
    TextFile::WriteBytes(data + "Env/Lorvan.ini", "[Env]\r\nRecord=1\r\n");
    Folders::Seed(program.Path(), data);
    EXPECT_EQ(ReadFile(data + "Env/QList.dat"), "Mine\t/home/me/m.txt\r\n");
    EXPECT_EQ(ReadFile(data + "Env/Lorvan.ini"), "[Env]\r\nRecord=1\r\n");
}
