// A program folder that its user cannot write (installed by root, a shared copy): an ordinary
// user's settings, question list and records go to their own data folder, seeded from the
// shipped Env, while key maps and questions are read from the program folder.
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "store/Folders.h"
#include "store/History.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"
#include "ui/RecordsWindow.h"
#include "ui/Setting.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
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
        form->WaitForRecords();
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
        TfrmSetting dialog(form.get(), form->InHand());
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
    form->WaitForRecords();
    EXPECT_EQ(TextFile::SplitLines(ReadFile(perUser + "Lorvan.csv")).size(), 3u) << Boxes(boxes);
    EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
}

// Set for the ordinary user's side of a start without any folder to save in: the case's name.
constexpr const char* kNoDataFolderCaseVar = "LORVAN_TEST_NO_DATA_FOLDER";

// The ordinary user's side when no per-user folder can be made: one box that says why, then the
// shipped list and settings, a run to the end, and nothing saved.
TEST(ReadOnlyProgramFolderUser, PractisesWithoutAFolderToSaveIn)
{
    const char* programVar = std::getenv(kProgramFolderVar);
    const char* caseVar = std::getenv(kNoDataFolderCaseVar);
    if (!programVar || !caseVar)
        GTEST_SKIP() << "started by ReadOnlyProgramFolder.NoFolderToSaveInLeavesAWorkingTrainer";
    const std::string program = Cp932::FromUnicode(QString::fromLocal8Bit(programVar));
    const std::string which = caseVar;
    ASSERT_FALSE(Folders::IsWritable(program));

    BoxRecorder boxes;
    ResetProgramState();
    CommandArgs.clear();
    ProgramFolder = program;
    const Folders::Chosen chosen = Folders::Choose(program, Folders::PerUserFolder());
    ShowProblems(chosen.problems);
    DataFolder = chosen.folder;
    auto form = std::make_unique<TForm1>();

    // One box, in plain words, naming what stands in the way.
    ASSERT_EQ(boxes.boxes.size(), 1u) << Boxes(boxes);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_NE(text.find("設定と練習の記録を保存できません"), std::string::npos) << text;
    if (which == "no-home") {
        EXPECT_NE(text.find("HOME"), std::string::npos) << text;
    } else {
        const std::string dataHome = std::getenv("XDG_DATA_HOME");
        EXPECT_NE(text.find(dataHome), std::string::npos) << text;
    }
    if (which == "dangling-link")
        EXPECT_NE(text.find("リンク先のないリンク"), std::string::npos) << text;
    if (which == "file")
        EXPECT_NE(text.find("ファイル"), std::string::npos) << text;

    // The shipped list and settings, read where they lie, as from read-only media.
    EXPECT_EQ(DataFolder, program);
    EXPECT_TRUE(CdrMode);
    const std::string q1 = "Q1\t" + kBuildFolder + "Quest/q1.txt";
    const std::string q2 = "Q2\t" + kBuildFolder + "Quest/q2.txt";
    EXPECT_EQ(QuestList, (Strings{q1, q2}));
    EXPECT_EQ(QuestLines, Strings{"ab"});
    EXPECT_EQ(form->mnuQuestList->actions().size(), 2);

    // A run typed to its end, with no further box.
    form->mnuStart->trigger(); // F5
    ASSERT_TRUE(form->Engine().Playing());
    QTest::keyClicks(form.get(), QStringLiteral("ab"));
    EXPECT_FALSE(form->Engine().Playing());
    EXPECT_EQ(form->Engine().TypeCount(), 2);
    EXPECT_EQ(boxes.boxes.size(), 1u) << Boxes(boxes);

    // Saving the window size and the options is refused in words, not failed.
    form->mnuWindSize->trigger();
    TfrmSetting dialog(form.get(), form->InHand());
    dialog.btnSetting->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    for (size_t i = 1; i < boxes.boxes.size(); ++i)
        EXPECT_EQ(boxes.boxes[i].kind, Dialogs::BoxKind::Warning) << Boxes(boxes);
}

// Set for the ordinary user's side of a start from a program folder used before: "1".
constexpr const char* kHistoryVar = "LORVAN_TEST_HISTORY";
constexpr int kEarlierRuns = 8;

// The ordinary user's side of a program folder that holds eight runs from before it became
// read-only: the records window shows them and the next run is the ninth.
TEST(ReadOnlyProgramFolderUser, SeesTheHistoryOfTheProgramFolder)
{
    const char* programVar = std::getenv(kProgramFolderVar);
    if (!programVar || !std::getenv(kHistoryVar))
        GTEST_SKIP() << "started by ReadOnlyProgramFolder.AFolderUsedBeforeKeepsItsHistory";
    const std::string program = Cp932::FromUnicode(QString::fromLocal8Bit(programVar));
    const std::string perUser = Folders::PerUserFolder();
    ASSERT_FALSE(Folders::IsWritable(program));

    BoxRecorder boxes;
    ResetProgramState();
    CommandArgs.clear();
    ProgramFolder = program;
    DataFolder = Folders::Decide(program, perUser);
    ASSERT_EQ(DataFolder, perUser);
    auto form = std::make_unique<TForm1>();
    EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
    {
        TfrmRecords records(form.get());
        EXPECT_EQ(records.GridRecords->model()->rowCount(), kEarlierRuns);
    }
    form->mnuStart->trigger(); // F5
    QTest::keyClicks(form.get(), QStringLiteral("ab"));
    EXPECT_FALSE(form->Engine().Playing());
    form->WaitForRecords(); // the writes follow the result on screen
    EXPECT_TRUE(boxes.boxes.empty()) << Boxes(boxes);
    EXPECT_EQ(TextFile::SplitLines(ReadFile(perUser + "Lorvan.csv")).size(), 1u + kEarlierRuns + 1);
    History::Notices notices;
    Utils::Problems problems;
    const auto history = History::Database::Open(
        perUser + "Lorvan.db", History::Database::Access::ReadOnly, notices, problems);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->RunCount(), kEarlierRuns + 1);
}

// Lays out a program folder as root would install it and runs the user's side as an ordinary
// user: under root through setpriv to the user "nobody", otherwise as the current user with the
// folder made read-only.
namespace {

// A program folder laid out as root would install it, a home for the ordinary user, and the test
// program copied where that user can run it.
struct InstalledCopy {
    QTemporaryDir root;
    QString base = root.path();
    QString program = base + "/Lorvan/";
    QString home = base + "/home";
    QString exe;
    bool asRoot = ::geteuid() == 0;

    InstalledCopy()
    {
        const QByteArray map = "a\ta\r\nb\tb\r\n";
        WriteFile(program + "Env/rKeyMap.dat", map);
        WriteFile(program + "Env/kKeyMap.dat", map);
        WriteFile(program + "Quest/q1.txt", "// first\r\nab\r\n");
        WriteFile(program + "Quest/q2.txt", "ba\r\n");
        // Written for the build folder the copy came from, as the build lays the folder out.
        const QByteArray build = QByteArray::fromStdString(kBuildFolder);
        WriteFile(program + "Env/QList.dat",
                  "Q1\t" + build + "Quest/q1.txt\r\nQ2\t" + build + "Quest/q2.txt\r\n");
        WriteFile(program + "Env/Lorvan.ini",
                  "[App]\r\nPath=" + build + "\r\n[Env]\r\nRecord=1\r\n");
        exe = base + "/bin/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QDir().mkpath(base + "/bin");
        QFile::copy(QCoreApplication::applicationFilePath(), exe);
        QDir().mkpath(home + "/data");
        QDir().mkpath(home + "/run");
        for (const QString& dir :
             {base, base + "/bin", program, program + "Env", program + "Quest"})
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        ::chmod(QFile::encodeName(exe).constData(), 0755);
        ::chmod(QFile::encodeName(home + "/run").constData(), 0700);
    }
    ~InstalledCopy()
    {
        if (!asRoot)
            for (const QString& dir : {program, program + "Env"})
                ::chmod(QFile::encodeName(dir).constData(), 0755);
    }
    InstalledCopy(const InstalledCopy&) = delete;
    InstalledCopy& operator=(const InstalledCopy&) = delete;

    // Hands the home's folders to the user "nobody" under root, or makes the program folder
    // read-only for the current user otherwise.
    void MakeProgramFolderReadOnly()
    {
        if (asRoot) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no user nobody to run as";
            for (const QString& dir : {home, home + "/data", home + "/run"})
                ASSERT_EQ(
                    ::chown(QFile::encodeName(dir).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        } else {
            for (const QString& dir : {program, program + "Env"})
                ::chmod(QFile::encodeName(dir).constData(), 0555);
        }
    }

    QProcessEnvironment UserEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kProgramFolderVar, program);
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Runs the tests matching `filter` of the copied test program as the ordinary user: under
    // root through setpriv as the user "nobody", otherwise as the current user.
    void RunAsUser(const QString& filter, const QProcessEnvironment& env) const
    {
        QStringList command;
        if (asRoot) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no user nobody to run as";
            command << "setpriv" << QStringLiteral("--reuid=%1").arg(nobody->pw_uid)
                    << QStringLiteral("--regid=%1").arg(nobody->pw_gid) << "--clear-groups"
                    << "--";
        }
        command << exe << "--gtest_filter=" + filter;
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(command.takeFirst(), command);
        ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForFinished(120000)) << "the user's side did not finish";
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
};

} // namespace

// Lays out a program folder as root would install it and runs the user's side as an ordinary
// user.
TEST(ReadOnlyProgramFolder, AnOrdinaryUserKeepsTheirDataApart)
{
    InstalledCopy copy;
    ASSERT_TRUE(copy.root.isValid());
    ASSERT_NO_FATAL_FAILURE(copy.MakeProgramFolderReadOnly());
    const auto before = Snapshot(copy.program);
    ASSERT_NO_FATAL_FAILURE(
        copy.RunAsUser("ReadOnlyProgramFolderUser.PractisesSavesAndEditsInTheirOwnFolder",
                       copy.UserEnvironment()));

    // The program folder is exactly as shipped; the user's files are in their own folder.
    EXPECT_TRUE(Snapshot(copy.program) == before);
    EXPECT_TRUE(QFileInfo::exists(copy.home + "/data/Lorvan/Lorvan.csv"));
    EXPECT_TRUE(QFileInfo::exists(copy.home + "/data/Lorvan/Env/Lorvan.ini"));
}

// A per-user folder that cannot be made: XDG_DATA_HOME a read-only folder, a file, a link to
// nothing, or no HOME at all. The trainer still works from the shipped files and writes nothing.
TEST(ReadOnlyProgramFolder, NoFolderToSaveInLeavesAWorkingTrainer)
{
    for (const char* which : {"read-only-folder", "file", "dangling-link", "no-home"}) {
        SCOPED_TRACE(which);
        InstalledCopy copy;
        ASSERT_TRUE(copy.root.isValid());
        ASSERT_NO_FATAL_FAILURE(copy.MakeProgramFolderReadOnly());
        QProcessEnvironment env = copy.UserEnvironment();
        env.insert(kNoDataFolderCaseVar, which);
        const QString dataHome = copy.base + "/data-home";
        const std::string name = which;
        if (name == "read-only-folder") {
            QDir().mkpath(dataHome);
            ::chmod(QFile::encodeName(dataHome).constData(), 0555);
        } else if (name == "file") {
            WriteFile(dataHome, "not a folder");
        } else if (name == "dangling-link") {
            ASSERT_TRUE(QFile::link(copy.base + "/nowhere", dataHome));
        } else {
            env.remove("HOME");
            env.remove("XDG_DATA_HOME");
        }
        if (name != "no-home")
            env.insert("XDG_DATA_HOME", dataHome);
        const auto entries = [&] {
            return QDir(copy.base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::System | QDir::Hidden);
        };
        const QStringList baseBefore = entries();
        const auto program = Snapshot(copy.program);
        const auto home = Snapshot(copy.home);
        ASSERT_NO_FATAL_FAILURE(
            copy.RunAsUser("ReadOnlyProgramFolderUser.PractisesWithoutAFolderToSaveIn", env));
        // Nothing written anywhere.
        EXPECT_TRUE(Snapshot(copy.program) == program);
        // Qt's file dialog inside the options dialog keeps its own history in QtProject.conf;
        // nothing else may appear.
        for (const auto& [path, bytes] : Snapshot(copy.home))
            EXPECT_TRUE(home.count(path) || path.endsWith("/.config/QtProject.conf"))
                << "written: " << path.toStdString();
        EXPECT_EQ(entries(), baseBefore);
        ::chmod(QFile::encodeName(dataHome).constData(), 0755);
    }
}

// A program folder that held the user's records before it was made read-only: its history
// reaches the user's own folder, and stays in the program folder as it was.
TEST(ReadOnlyProgramFolder, AFolderUsedBeforeKeepsItsHistory)
{
    InstalledCopy copy;
    ASSERT_TRUE(copy.root.isValid());
    QByteArray log = QByteArray::fromStdString(RecordLogHeader()) + "\r\n";
    Stats::Table stats;
    for (int i = 1; i <= kEarlierRuns; ++i) {
        log += QStringLiteral("2026/12/%1 10:00:00\tQ1\t0\t5\t2\r\n")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .toLatin1();
        Stats::RunTotals run;
        run.when =
            QStringLiteral("2026-12-%1T10:00:00").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        run.questTitle = "Q1";
        run.typeCount = 2;
        run.elapsedSec = 5;
        stats.AddRun(run);
    }
    WriteFile(copy.program + "Lorvan.csv", log);
    QByteArray statsBytes;
    for (const auto& line : stats.Serialize())
        statsBytes += QByteArray::fromStdString(line) + "\r\n";
    WriteFile(copy.program + "Lorvan.stats.txt", statsBytes);
    ASSERT_NO_FATAL_FAILURE(copy.MakeProgramFolderReadOnly());
    const auto before = Snapshot(copy.program);

    QProcessEnvironment env = copy.UserEnvironment();
    env.insert(kHistoryVar, "1");
    ASSERT_NO_FATAL_FAILURE(
        copy.RunAsUser("ReadOnlyProgramFolderUser.SeesTheHistoryOfTheProgramFolder", env));
    EXPECT_TRUE(Snapshot(copy.program) == before);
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
