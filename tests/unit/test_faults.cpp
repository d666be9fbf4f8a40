// Every file the program writes survives a write that fails: at any point of the write, on a full
// or read-only file system, over a folder, or when the process dies before the rename.
#include "Processes.h"
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "store/Records.h"
#include "store/Settings.h"
#include "store/StatsFile.h"
#include "store/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>

using namespace Utils;
using TextFile::WriteFault;
using Kind = TextFile::WriteFaultKind;
using Lines = std::vector<std::string>;

namespace {

// Sets a fault for its lifetime; a fault that did not strike is cleared at the end.
class FaultScope {
public:
    explicit FaultScope(const WriteFault& fault) { TextFile::SetWriteFaultForTesting(fault); }
    ~FaultScope() { TextFile::SetWriteFaultForTesting({}); }
};

// Every entry of a folder, hidden ones included: a failed write must leave no stray file.
QStringList Entries(const std::string& folder)
{
    return QDir(Q(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// The UTF-8 text of the error a call throws; empty when it throws nothing.
std::string ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LorvanError& e) {
        return U8(e.what());
    }
    return {};
}

std::string CannotCreate(const std::string& path)
{
    return "ファイル " + U8(path) + " を作成できません";
}

const QDateTime Morning(QDate(2024, 3, 5), QTime(9, 7, 3));

} // namespace

// ---- The file-writing layer ---------------------------------------------------------------------

struct LayerCase {
    const char* name;
    WriteFault fault;
};

class WriteFaultTest : public ::testing::TestWithParam<LayerCase> {
protected:
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    const Lines old{"old line", S("古い行"), ""};
    const std::string oldBytes = "old line\r\n" + S("古い行") + "\r\n\r\n";
};

TEST_P(WriteFaultTest, ThePreviousFileStaysWholeAndTheNextWriteSucceeds)
{
    TextFile::WriteLines(path, old);
    {
        FaultScope fault(GetParam().fault);
        // The first write of the pair may be spared by the fault; the file then holds it.
        Lines expected = old;
        std::string expectedBytes = oldBytes;
        if (GetParam().fault.writesBefore > 0) {
            TextFile::WriteLines(path, {"spared"});
            expected = {"spared"};
            expectedBytes = "spared\r\n";
        }
        EXPECT_EQ(ErrorOf([&] {
                      TextFile::WriteLines(path, {"new", "content", "here"});
                  }),
                  CannotCreate(path));
        EXPECT_FALSE(TextFile::WriteFaultPendingForTesting());
        EXPECT_EQ(folder.Read("Env/keep.dat"), expectedBytes);
        EXPECT_EQ(TextFile::ReadLines(path), expected);
    }
    EXPECT_EQ(Entries(folder.File("Env")), QStringList{"keep.dat"});
    TextFile::WriteLines(path, {"after"});
    EXPECT_EQ(folder.Read("Env/keep.dat"), "after\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFaultTest,
    ::testing::Values(LayerCase{"DiskFullBeforeTheFirstByte", {Kind::NoSpace, 0, 0}},
                      LayerCase{"DiskFullMidway", {Kind::NoSpace, 0, 7}},
                      LayerCase{"DiskFullAtTheLastByte", {Kind::NoSpace, 0, 18}},
                      LayerCase{"RenameFails", {Kind::AtCommit, 0, 0}},
                      LayerCase{"SecondWriteFails", {Kind::NoSpace, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFaultDeathTest, AKillBetweenWriteAndRenameLeavesThePreviousFile)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must write into this very folder
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    TextFile::WriteLines(path, {"old"});
    EXPECT_EXIT(
        {
            TextFile::SetWriteFaultForTesting({Kind::Killed, 0, 0});
            TextFile::WriteLines(path, {"new"});
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\n");
    // The unfinished content is nowhere to be read, and the file can be written again.
    EXPECT_EQ(Entries(folder.File("Env")), QStringList{"keep.dat"});
    TextFile::WriteLines(path, {"after"});
    EXPECT_EQ(folder.Read("Env/keep.dat"), "after\r\n");
}

// A real failure of the kernel rather than the seam: the file-size limit stops the write midway.
TEST(WriteFaultKernel, AWriteStoppedByTheFileSizeLimitLeavesThePreviousFile)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    TextFile::WriteLines(path, {"old"});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] {
        TextFile::WriteLines(path, {std::string(100, 'x'), "more"});
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(error, CannotCreate(path));
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\n");
    EXPECT_EQ(Entries(folder.File("Env")), QStringList{"keep.dat"});
}

// A small tmpfs that fills up or turns read-only; skipped where mounting is not allowed.
class SmallFileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        mountPoint = Q(folder.File("Env/small"));
        QDir().mkpath(mountPoint);
        if (mount("lorvan-test", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
            GTEST_SKIP() << "no right to mount a tmpfs here";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH);
    }
    void Remount(unsigned long flags)
    {
        ASSERT_EQ(mount("lorvan-test", mountPoint.toLocal8Bit().constData(), "tmpfs",
                        MS_REMOUNT | flags, "size=16k"),
                  0);
    }

    TempProgramFolder folder;
    QString mountPoint;
    bool mounted = false;
};

TEST_F(SmallFileSystem, AFullDiskLeavesThePreviousFile)
{
    const std::string path = folder.File("Env/small/keep.dat");
    TextFile::WriteLines(path, {"old"});
    // Fill what is left of the 16 KiB.
    QFile filler(mountPoint + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    EXPECT_EQ(ErrorOf([&] { TextFile::WriteLines(path, {std::string(4096, 'n')}); }),
              CannotCreate(path));
    EXPECT_EQ(folder.Read("Env/small/keep.dat"), "old\r\n");
    QFile::remove(mountPoint + "/filler");
    TextFile::WriteLines(path, {"after"});
    EXPECT_EQ(folder.Read("Env/small/keep.dat"), "after\r\n");
}

TEST_F(SmallFileSystem, AReadOnlyFolderLeavesThePreviousFile)
{
    const std::string path = folder.File("Env/small/keep.dat");
    TextFile::WriteLines(path, {"old"});
    Remount(MS_RDONLY);
    EXPECT_EQ(ErrorOf([&] { TextFile::WriteLines(path, {"new"}); }), CannotCreate(path));
    EXPECT_EQ(folder.Read("Env/small/keep.dat"), "old\r\n");
    Remount(0);
}

// ---- The settings file --------------------------------------------------------------------------

struct SaveCase {
    const char* name;
    void (*save)();
    std::vector<std::pair<const char*, const char*>> keys; // in the order they are written
};

class SettingsFaultTest : public ::testing::TestWithParam<SaveCase> {
protected:
    SettingsFaultTest()
    {
        // Every key holds 7 before the save and something else after it.
        AppPath = "/new/place/";
        CharDist = KanaMode = ImeView = RecordSave = CdrMode = false;
        WindHeight = 500;
        WindWidth = 700;
        LabelOneTop = 30;
        LabelTwoTop = 60;
    }
    void WriteOld() const { folder.Write("Env/Lorvan.ini", old); }
    std::string Value(const char* section, const char* key) const
    {
        return IniGetValue(folder.Read("Env/Lorvan.ini"), section, key).value_or("(none)");
    }

    TempProgramFolder folder;
    const std::string old = "; kept by hand\r\n[App]\r\nPath=7\r\n[Env]\r\nCharDist=7\r\n"
                            "Kana=7\r\nIme=7\r\nRecord=7\r\nCDR=7\r\n[Mine]\r\nx = y\r\n"
                            "[Wind]\r\nHight=7\r\nWidth=7\r\n[Label]\r\nOne=7\r\nTwo=7\r\n";
};

TEST_P(SettingsFaultTest, AFailedKeyStopsTheSaveAndEveryEarlierKeyIsWhole)
{
    const auto& keys = GetParam().keys;
    for (size_t failing = 0; failing < keys.size(); ++failing) {
        for (const WriteFault fault : {WriteFault{Kind::NoSpace, static_cast<int>(failing), 9},
                                       WriteFault{Kind::AtCommit, static_cast<int>(failing), 0}}) {
            SCOPED_TRACE("key " + std::to_string(failing) + " fails");
            WriteOld();
            FaultScope scope(fault);
            EXPECT_EQ(ErrorOf(GetParam().save), U8(SettingsFilePath()) + " に書き込めません");
            for (size_t k = 0; k < keys.size(); ++k) {
                const std::string value = Value(keys[k].first, keys[k].second);
                if (k < failing)
                    EXPECT_NE(value, "7") << keys[k].second;
                else
                    EXPECT_EQ(value, "7") << keys[k].second;
            }
            const std::string now = folder.Read("Env/Lorvan.ini");
            EXPECT_NE(now.find("; kept by hand\r\n"), std::string::npos);
            EXPECT_NE(now.find("[Mine]\r\nx = y\r\n"), std::string::npos);
        }
    }
    // One write per key and no more: a fault after the last key never strikes.
    WriteOld();
    FaultScope scope({Kind::NoSpace, static_cast<int>(keys.size()), 0});
    GetParam().save();
    EXPECT_TRUE(TextFile::WriteFaultPendingForTesting());
    for (const auto& [section, key] : keys)
        EXPECT_NE(Value(section, key), "7") << key;
}

INSTANTIATE_TEST_SUITE_P(Saves, SettingsFaultTest,
                         ::testing::Values(SaveCase{"SaveIniFile",
                                                    SaveIniFile,
                                                    {{"App", "Path"},
                                                     {"Env", "CharDist"},
                                                     {"Env", "Kana"},
                                                     {"Env", "Ime"},
                                                     {"Env", "Record"},
                                                     {"Env", "CDR"}}},
                                           SaveCase{"SaveWindSize",
                                                    SaveWindSize,
                                                    {{"Wind", "Hight"},
                                                     {"Wind", "Width"},
                                                     {"Label", "One"},
                                                     {"Label", "Two"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFault, ASettingsFileReplacedByAFolderIsNeitherReadNorReplaced)
{
    TempProgramFolder folder;
    QDir().mkpath(Q(folder.File("Env/Lorvan.ini")));
    WindHeight = 999;
    LoadIniFile();
    EXPECT_EQ(WindHeight, 430);
    EXPECT_EQ(ErrorOf(SaveWindSize), U8(SettingsFilePath()) + " に書き込めません");
    EXPECT_TRUE(QFileInfo(Q(folder.File("Env/Lorvan.ini"))).isDir());
}

// ---- The question list, rewritten by the relocation ---------------------------------------------

class RelocationFaultTest : public ::testing::Test {
protected:
    RelocationFaultTest()
    {
        folder.Write("Env/QList.dat", list);
        folder.Write("Env/Lorvan.ini", "[App]\r\nPath=/old/\r\n");
        LoadIniFile();
        ShowProblems(LoadQuestList());
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string list = "A\t/old/Quest/a.txt\r\nB\t/elsewhere/b.txt\r\n";
};

// The new folder is recorded only after the list was rewritten for it: a relocation whose list
// write fails is tried again at the next start, and then succeeds.
TEST_F(RelocationFaultTest, AListThatCannotBeWrittenKeepsTheOldFolderUntilTheNextStart)
{
    const std::string settings = folder.Read("Env/Lorvan.ini");
    for (const WriteFault fault : {WriteFault{Kind::NoSpace, 0, 5}, WriteFault{Kind::AtCommit}}) {
        boxes.Clear();
        {
            FaultScope scope(fault);
            ShowProblems(CheckAppMove());
        }
        EXPECT_EQ(folder.Read("Env/QList.dat"), list);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].text,
                  "アプリ移動対応処理のエラー：\r" + CannotCreate(folder.File("Env/QList.dat")));
        EXPECT_EQ(boxes.beeps, 0);
        EXPECT_EQ(AppPath, "/old/");
        EXPECT_EQ(folder.Read("Env/Lorvan.ini"), settings);

        // The next start, with the disk writable again, relocates as a first move would.
        LoadIniFile();
        ShowProblems(LoadQuestList());
        boxes.Clear();
        ShowProblems(CheckAppMove());
        EXPECT_EQ(folder.Read("Env/QList.dat"),
                  "A\t" + folder.Path() + "Quest/a.txt\r\nB\t/elsewhere/b.txt\r\n");
        EXPECT_EQ(IniGetValue(folder.Read("Env/Lorvan.ini"), "App", "Path"), folder.Path());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
        EXPECT_EQ(boxes.beeps, 1);
        // Back to the moved state for the next fault.
        folder.Write("Env/QList.dat", list);
        folder.Write("Env/Lorvan.ini", settings);
        LoadIniFile();
        ShowProblems(LoadQuestList());
    }
}

TEST_F(RelocationFaultTest, AListReplacedByAFolderIsReportedAndLeftAlone)
{
    QFile::remove(Q(folder.File("Env/QList.dat")));
    QDir().mkpath(Q(folder.File("Env/QList.dat")));
    ShowProblems(CheckAppMove());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "アプリ移動対応処理のエラー：\r" + CannotCreate(folder.File("Env/QList.dat")));
    EXPECT_TRUE(QFileInfo(Q(folder.File("Env/QList.dat"))).isDir());
}

TEST_F(RelocationFaultTest, ASettingsFileThatCannotBeWrittenKeepsItsOldFolder)
{
    FaultScope scope({Kind::NoSpace, 1, 0}); // the list is written, the first key is not
    EXPECT_EQ(ErrorOf(CheckAppMove), U8(SettingsFilePath()) + " に書き込めません");
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), "[App]\r\nPath=/old/\r\n");
    EXPECT_EQ(folder.Read("Env/QList.dat"),
              "A\t" + folder.Path() + "Quest/a.txt\r\nB\t/elsewhere/b.txt\r\n");
    EXPECT_EQ(boxes.beeps, 0);
}

// ---- The record log -----------------------------------------------------------------------------

class RecordFaultTest : public ::testing::Test {
protected:
    RecordFaultTest()
    {
        log = RecordLogHeader() + "\r\n";
        for (int i = 1; i <= 100; ++i)
            log += "R" + std::to_string(i) + "\r\n";
        run.questTitle = S("基礎");
        run.typeCount = 120;
    }
    // The box: its fixed text, the file, and the system's reason on a line of its own.
    std::string BoxText(const std::string& reason = {}) const
    {
        return "タイピング記録中のエラー。\r\n\r\nユーザー名( Lorvan )が不適切な可能性があります。"
               "\r\n\r\n" +
               CannotCreate(RecordLogPath()) + (reason.empty() ? "" : "\r\n" + reason);
    }

    TempProgramFolder folder;
    BoxRecorder boxes;
    std::string log;
    RunSummary run;
};

TEST_F(RecordFaultTest, AFullLogSurvivesEveryKindOfFailedRewrite)
{
    const std::pair<WriteFault, std::string> faults[] = {
        {WriteFault{Kind::NoSpace, 0, 0}, "ディスクがいっぱいです。"},
        {WriteFault{Kind::NoSpace, 0, 1000}, "ディスクがいっぱいです。"},
        {WriteFault{Kind::AtCommit}, "ディスクの読み書きに失敗しました。"}};
    for (const auto& [fault, reason] : faults) {
        folder.Write("Lorvan.csv", log);
        boxes.Clear();
        FaultScope scope(fault);
        const Problems problems = SaveTypingRecordAt(Morning, run);
        EXPECT_FALSE(problems.empty());
        ShowProblems(problems);
        EXPECT_EQ(folder.Read("Lorvan.csv"), log);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].text, BoxText(reason));
    }
    // The next record goes in as usual: still 101 lines, the oldest gone.
    ShowProblems(SaveTypingRecordAt(Morning, run));
    const Lines lines = TextFile::ReadLines(RecordLogPath());
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[1], "R2");
    EXPECT_EQ(lines.back().substr(lines.back().find('\t')), "\t" + S("基礎") + "\t0\t0\t120");
}

TEST_F(RecordFaultTest, ALogReplacedByAFolderIsReportedAndLeftAlone)
{
    QDir().mkpath(Q(RecordLogPath()));
    ShowProblems(SaveTypingRecordAt(Morning, run));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, BoxText());
    EXPECT_TRUE(QFileInfo(Q(RecordLogPath())).isDir());
}

// A folder lock that never comes free (a stale lock on a network file system, another program):
// the record is given up at once and the box says the file is locked.
TEST_F(RecordFaultTest, AFolderLockedByAnotherProgramIsNamedInTheBox)
{
    folder.Write("Lorvan.csv", log);
    const int held =
        ::open(QFile::encodeName(Q(folder.Path())).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    {
        const Problems problems = SaveTypingRecordAt(Morning, run);
        EXPECT_FALSE(problems.empty());
        ShowProblems(problems);
    }
    ::close(held);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, BoxText("ほかのプログラムがファイルをロックしています。"));
    EXPECT_EQ(folder.Read("Lorvan.csv"), log);
}

// A user name as long as a file name may be: the temporary file of the write must not be the name
// that is too long.
TEST_F(RecordFaultTest, TheLongestLegalUserNamesAreRecorded)
{
    std::string kanji;
    for (int i = 0; i < 80; ++i)
        kanji += S("漢");
    for (const std::string& name : {std::string(240, 'u'), kanji, std::string(251, 'v')}) {
        UserName = name;
        boxes.Clear();
        EXPECT_TRUE(SaveTypingRecordAt(Morning, run).empty());
        EXPECT_TRUE(SaveTypingRecordAt(Morning, run).empty()); // a rewrite of the file
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(TextFile::ReadLines(RecordLogPath()).size(), 3u);
    }
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(Q(folder.Path())).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// ---- A rewrite by another user: sudo -----------------------------------------------------------

namespace {
const passwd* Nobody() { return ::getpwnam("nobody"); }
} // namespace

// Root saving a user's file (the program started once with sudo) leaves it the user's.
TEST(WriteOwner, ARewriteKeepsTheOwnerGroupAndModeOfTheFile)
{
    if (::geteuid() != 0 || !Nobody())
        GTEST_SKIP() << "needs root and a user nobody to give the file to";
    TempProgramFolder folder;
    folder.Write("Lorvan.csv", "old\r\n");
    const QByteArray path = QFile::encodeName(Q(folder.File("Lorvan.csv")));
    ASSERT_EQ(::chown(path.constData(), Nobody()->pw_uid, Nobody()->pw_gid), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    TextFile::WriteBytes(folder.File("Lorvan.csv"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, Nobody()->pw_uid);
    EXPECT_EQ(st.st_gid, Nobody()->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Read("Lorvan.csv"), "new\r\n");
}

// A file of another user that this user may write, in a folder open to all: replacing it would
// hand it to the writer, so it is refused with the reason, and the file stays as it was.
TEST(WriteOwner, AnotherUsersFileIsNotTakenOverByTheRewrite)
{
    if (::geteuid() != 0 || !Nobody())
        GTEST_SKIP() << "needs root to lay out a file of another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString path = dir.path() + "/Lorvan.csv";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("root's\r\n");
    }
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const std::string cp932 = Cp932::FromUnicode(path);
    const uid_t uid = Nobody()->pw_uid;
    const gid_t gid = Nobody()->pw_gid;
    EXPECT_TRUE(RunInProcesses(1, [&](int) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            throw std::runtime_error("setuid");
        try {
            TextFile::WriteBytes(cp932, "nobody's\r\n");
        } catch (const FileError& e) {
            if (e.systemError == EPERM)
                return;
        }
        throw std::runtime_error("the file was taken over");
    }));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "root's\r\n");
}

// ---- Damage from outside: a NUL byte inside a file the program rewrites
// --------------------------

// The record log keeps every byte it held: the NUL and the records after it are still there after
// the next record, which follows them.
TEST_F(RecordFaultTest, ANulInTheLogLosesNothingAtTheNextRecord)
{
    std::string damaged = RecordLogHeader() + "\r\n";
    for (int i = 1; i <= 40; ++i)
        damaged += (i == 20 ? B("R\0") : std::string("R")) + std::to_string(i) + "\r\n";
    folder.Write("Lorvan.csv", damaged);
    ShowProblems(SaveTypingRecordAt(Morning, run));
    const std::string after = folder.Read("Lorvan.csv");
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_GT(after.size(), damaged.size());
    EXPECT_EQ(after.substr(0, damaged.size()), damaged);
    EXPECT_EQ(after.substr(damaged.size()), RecordLine(RecordTimeText(Morning), run) + "\r\n");
}

// A statistics file with a NUL is damaged as a whole: the next run sets it aside whole, with the
// warning, instead of writing back the part before the NUL.
TEST(StatsFault, ANulInTheStatisticsSetsTheWholeFileAside)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    RecordSave = true;
    Stats::Table earlier;
    for (int i = 1; i <= 4; ++i) {
        Stats::RunTotals r;
        r.when = "2026-12-0" + std::to_string(i) + "T10:00:00";
        r.questTitle = "Q";
        r.typeCount = 10;
        earlier.AddRun(r);
    }
    std::string bytes;
    const Lines lines = earlier.Serialize();
    for (size_t i = 0; i < lines.size(); ++i)
        bytes += lines[i] + (i + 2 == lines.size() ? B("\0") : std::string()) + "\r\n";
    folder.Write("Lorvan.stats.txt", bytes);
    Stats::Table read;
    EXPECT_EQ(Stats::Load(Stats::StatsPath(), read), Stats::LoadResult::Damaged);

    Stats::Recorder recorder;
    recorder.onProblems = ShowProblems;
    RunSummary summary;
    summary.questTitle = "Q";
    summary.typeCount = 10;
    summary.recordValid = true;
    recorder.RunStarted("Q", InputMode::Romaji);
    recorder.RunCompleted(summary);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(folder.Read("Lorvan.stats.txt.bad"), bytes);
}

// The question list is read up to a NUL; the rewrite of a relocation keeps the whole old file
// beside it first, and says so.
TEST(QuestListFault, ANulInTheListIsKeptWholeBeforeTheListIsRewritten)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string list = B("A\t/old/Quest/a.txt\r\n\0B\t/old/Quest/b.txt\r\n");
    folder.Write("Env/QList.dat", list);
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=/old/\r\n");
    LoadIniFile();
    ShowProblems(LoadQuestList());
    EXPECT_EQ(QuestList, Lines{"A\t/old/Quest/a.txt"});
    ShowProblems(CheckAppMove());
    EXPECT_EQ(folder.Read("Env/QList.dat.bad"), list);
    EXPECT_EQ(folder.Read("Env/QList.dat"), "A\t" + folder.Path() + "Quest/a.txt\r\n");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_NE(boxes.boxes[0].text.find(U8(folder.File("Env/QList.dat.bad"))), std::string::npos);
}

// ---- Links and special files at the name of every file the program writes ----------------------

namespace {

enum class Blocker { LinkToFile, LinkToDevice, LinkToFifo, LinkToFolder, Fifo, Device };

// A write of the program, with the text it reports (an error or a box) when the write is refused.
struct WrittenFile {
    const char* name;
    const char* relative; // the file, in the program folder
    std::function<std::string(BoxRecorder&)> write;
    std::function<std::string(const std::string& path)> refused;
};

std::string FirstBox(BoxRecorder& boxes)
{
    return boxes.boxes.empty() ? std::string("(no box)") : boxes.boxes[0].text;
}

const std::vector<WrittenFile>& WrittenFiles()
{
    static const std::vector<WrittenFile> files{
        {"SettingsByOptions", "Env/Lorvan.ini", [](BoxRecorder&) { return ErrorOf(SaveIniFile); },
         [](const std::string& path) { return U8(path) + " に書き込めません"; }},
        {"SettingsByWindowSize", "Env/Lorvan.ini",
         [](BoxRecorder&) { return ErrorOf(SaveWindSize); },
         [](const std::string& path) { return U8(path) + " に書き込めません"; }},
        {"QuestListByRelocation", "Env/QList.dat",
         [](BoxRecorder& boxes) {
             AppPath = "/old/";
             QuestList = {"A\t/old/Quest/a.txt"};
             ShowProblems(CheckAppMove());
             return FirstBox(boxes);
         },
         [](const std::string& path) {
             return "アプリ移動対応処理のエラー：\r" + CannotCreate(path);
         }},
        {"RecordLog", "Lorvan.csv",
         [](BoxRecorder& boxes) {
             ShowProblems(SaveTypingRecordAt(Morning, RunSummary{}));
             return FirstBox(boxes);
         },
         [](const std::string& path) {
             return "タイピング記録中のエラー。\r\n\r\nユーザー名( Lorvan )が不適切な可能性があり"
                    "ます。\r\n\r\n" +
                    CannotCreate(path);
         }},
    };
    return files;
}

struct stat LStat(const std::string& path)
{
    struct stat st {};
    lstat(QFile::encodeName(Q(path)).constData(), &st);
    return st;
}

} // namespace

std::string
WrittenFileBlockedName(const ::testing::TestParamInfo<std::tuple<size_t, Blocker>>& info)
{
    static const char* const blockers[] = {"LinkToFile",   "LinkToDevice", "LinkToFifo",
                                           "LinkToFolder", "Fifo",         "Device"};
    return std::string(WrittenFiles()[std::get<0>(info.param)].name) +
           blockers[static_cast<int>(std::get<1>(info.param))];
}

class WrittenFileBlocked : public ::testing::TestWithParam<std::tuple<size_t, Blocker>> {};

TEST_P(WrittenFileBlocked, IsRefusedWithItsBoxAndNothingChangesOnDisk)
{
    const WrittenFile& file = WrittenFiles()[std::get<0>(GetParam())];
    TempProgramFolder folder;
    QTemporaryDir outside;
    BoxRecorder boxes;
    const std::string path = folder.File(file.relative);
    const QString victim = outside.path() + "/victim";
    const QString node = outside.path() + "/node";
    const QByteArray victimText = "[App]\r\nPath=/precious/\r\n";
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(victimText);
    }
    const QByteArray nodeBytes = QFile::encodeName(node);
    const QByteArray at = QFile::encodeName(Q(path));
    bool made = false;
    switch (std::get<1>(GetParam())) {
    case Blocker::LinkToFile:
        made = QFile::link(victim, Q(path));
        break;
    case Blocker::LinkToDevice:
        made = mknod(nodeBytes.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
               QFile::link(node, Q(path));
        break;
    case Blocker::LinkToFifo:
        made = mkfifo(nodeBytes.constData(), 0600) == 0 && QFile::link(node, Q(path));
        break;
    case Blocker::LinkToFolder:
        made = QDir().mkpath(node) && QFile::link(node, Q(path));
        break;
    case Blocker::Fifo:
        made = mkfifo(at.constData(), 0600) == 0;
        break;
    case Blocker::Device:
        made = mknod(at.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        break;
    }
    if (!made)
        GTEST_SKIP() << "no right to make this kind of file here";
    const struct stat before = LStat(path);
    const QStringList entriesBefore = Entries(folder.Path()) + Entries(folder.File("Env"));

    EXPECT_EQ(file.write(boxes), file.refused(path));

    const struct stat after = LStat(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), victimText);
    EXPECT_FALSE(S_ISREG(LStat(node.toStdString()).st_mode)) << "a special file was replaced";
    EXPECT_EQ(Entries(node.toStdString()), QStringList{});
    EXPECT_EQ(Entries(folder.Path()) + Entries(folder.File("Env")), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrittenFileBlocked,
    ::testing::Combine(::testing::Range(size_t(0), WrittenFiles().size()),
                       ::testing::Values(Blocker::LinkToFile, Blocker::LinkToDevice,
                                         Blocker::LinkToFifo, Blocker::LinkToFolder, Blocker::Fifo,
                                         Blocker::Device)),
    WrittenFileBlockedName);

// ---- Data files too large to read
// ----------------------------------------------------------------

struct HugeCase {
    const char* name;
    const char* relative;
    std::function<void(const std::string& path)> load;
    const char* prefix; // of the read-error box
};

class HugeDataFile : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeDataFile, IsRefusedWithTheReadErrorBoxNamingItsSize)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string path = folder.File(GetParam().relative);
    {
        QFile sparse(Q(path));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(100) << 30)); // 100 GB, sparse
    }
    QuestLines = {"kept"};
    RomaKeyMap = {{"k", "k"}};
    QuestList = {"K\tk.txt"};
    GetParam().load(path);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, std::string(GetParam().prefix) + "ファイル " + U8(path) +
                                       " は大きすぎて読めません (107374182400 バイト、読める大き"
                                       "さは 67108864 バイトまで)");
    EXPECT_EQ(QuestLines, Lines{"kept"});
    EXPECT_EQ(RomaKeyMap, (KeyMapTable{{"k", "k"}}));
    EXPECT_EQ(QuestList, Lines{"K\tk.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, HugeDataFile,
    ::testing::Values(HugeCase{"QuestionFile", "Quest/huge.txt",
                               [](const std::string& path) { ShowProblems(LoadQuestFile(path)); },
                               "問題ファイル 読み込み中のエラー：\r\n"},
                      HugeCase{"KeyMap", "Env/rKeyMap.dat",
                               [](const std::string&) { ShowProblems(LoadRomaKeyMap()); },
                               "KeyMap読み込み中のエラー：\r"},
                      HugeCase{"QuestionList", "Env/QList.dat",
                               [](const std::string&) { ShowProblems(LoadQuestList()); },
                               "設定ファイル 読み込み中のエラー：\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HugeDataFile, AFiftyMegabytePracticeTextStillLoads)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string line = S("あいうえおかきくけこ") + "\r\n"; // 22 bytes
    std::string text;
    text.reserve(50'000'000);
    while (text.size() + line.size() <= 50'000'000)
        text += line;
    folder.Write("Quest/big.txt", text);
    ShowProblems(LoadQuestFile(folder.File("Quest/big.txt")));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(QuestLines.size(), text.size() / line.size());
}
