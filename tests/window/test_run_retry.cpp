// Runs that cannot reach the history for a while (another program holds it, the record log's disk
// is full) are kept and stored later; the window never waits on them, and each cause is told once.
#include "FormFixture.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

using namespace Utils;
using namespace std::chrono_literals;

namespace {

// Another program's connection to the history that holds its write lock until let go.
class OtherProgramLock {
public:
    explicit OtherProgramLock(const std::string& path)
    {
        sqlite3_open(QFile::encodeName(Cp932::ToUnicode(path)).constData(), &db_);
        locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProgramLock()
    {
        LetGo();
        sqlite3_close(db_);
    }
    bool Locked() const { return locked_; }
    void LetGo()
    {
        if (locked_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        locked_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

class FaultScope {
public:
    explicit FaultScope(const TextFile::WriteFault& fault)
    {
        TextFile::SetWriteFaultForTesting(fault);
    }
    ~FaultScope() { TextFile::SetWriteFaultForTesting({}); }
};

class RunRetry : public ::testing::Test {
protected:
    // One question of one line, あい, typed with the keys a and i.
    FormFixture f{{{S("あ"), "a"}, {S("い"), "i"}}, {{S("一"), {S("あい")}}}};

    void SetUp() override
    {
        RecordSave = true;
        ASSERT_TRUE(f.Show());
    }

    // F5 and the keys of one run with `misses` wrong keys first, as real key events.
    void TypeRun(int misses)
    {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        for (int i = 0; i < misses; ++i)
            QTest::keyClick(&f.Form(), 'x');
        QTest::keyClick(&f.Form(), 'a');
        QTest::keyClick(&f.Form(), 'i');
        ASSERT_FALSE(f.Run().Playing());
    }

    // The misses of the runs the history holds, oldest first, and whether each has keystrokes.
    std::vector<int> HistoryMisses() const { return HistoryMissCounts(); }

    std::size_t LoggedRuns() const
    {
        return TextFile::SplitLines(f.folder.Read("Lorvan.csv")).size() - 1; // the header
    }

    // The longest time the window's thread waited on the writes.
    std::int64_t WaitedMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   f.Form().RecordWrites().LongestWait())
            .count();
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : f.boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }
};

const std::string HeldText = "ほかのプログラムが履歴ファイル ";

} // namespace

TEST_F(RunRetry, RunsEndedWhileAnotherProgramHoldsTheHistoryAreToldOnceAndStoredWhenItLetsGo)
{
    TypeRun(0);
    f.Form().WaitForRecords();
    ASSERT_EQ(HistoryMisses(), (std::vector<int>{0}));
    f.boxes.Clear();

    OtherProgramLock other(History::HistoryPath());
    ASSERT_TRUE(other.Locked());
    for (int misses = 1; misses <= 3; ++misses)
        TypeRun(misses);
    // The window asks for the writes as it does before showing the records: it gives up on them
    // within its limit, and they stay queued.
    EXPECT_FALSE(f.Form().WaitForRecordsAtMost(100ms));
    EXPECT_LT(WaitedMs(), 1000);
    f.Form().WaitForRecords();

    // Every run is in the record log; the history has none of them yet, and one box said why.
    EXPECT_EQ(LoggedRuns(), 4u);
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0}));
    ASSERT_EQ(f.boxes.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(f.boxes.boxes[0].text.rfind(HeldText + U8(History::HistoryPath()), 0), 0u)
        << f.boxes.boxes[0].text;
    EXPECT_TRUE(f.Form().Runs().HasKept());

    // Let go: the timer that runs while runs are kept stores them in the order they ended, with
    // no box, and stops. (Its interval is cut short here: the test waits for the ticks, not
    // for a quarter of a minute.)
    QCoreApplication::processEvents();
    auto* retry = f.Form().findChild<QTimer*>(QStringLiteral("timerRetryKept"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isActive());
    other.LetGo();
    retry->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !retry->isActive(); }, 10000));
    f.Form().WaitForRecords();
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(f.Form().Runs().HasKept());
    EXPECT_EQ(f.boxes.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());

    // The kept runs were stored with their keystrokes, as any run is.
    History::Notices notices;
    Problems problems;
    const auto db = History::Database::Open(History::HistoryPath(),
                                            History::Database::Access::ReadOnly, notices, problems);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->KeyTotals().KeyCount(InputMode::Romaji, 'i').strokes, 4);
}

TEST_F(RunRetry, TheNextRunStoresTheKeptOnesBeforeItself)
{
    TypeRun(0);
    f.Form().WaitForRecords();
    {
        OtherProgramLock other(History::HistoryPath());
        TypeRun(1);
        TypeRun(2);
        f.Form().WaitForRecords();
        EXPECT_EQ(HistoryMisses(), (std::vector<int>{0}));
    }
    TypeRun(3);
    f.Form().WaitForRecords();
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_LE(f.boxes.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
}

TEST_F(RunRetry, ClosingWhileTheHistoryIsHeldKeepsEveryRunInTheRecordLog)
{
    TypeRun(0);
    f.Form().WaitForRecords();
    OtherProgramLock other(History::HistoryPath());
    for (int misses = 1; misses <= 6; ++misses)
        TypeRun(misses);
    f.Form().close();
    // The close gave the history a bounded time, then wrote the rest to the log alone: it never
    // waited for the six runs' writes to the history.
    EXPECT_LT(WaitedMs(), 3000);
    EXPECT_TRUE(f.Form().RecordWrites().Idle());
    EXPECT_EQ(LoggedRuns(), 7u);
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0}));
}

TEST_F(RunRetry, ARecordLogFailureIsToldOncePerCauseWithItsReason)
{
    const std::string first =
        "タイピング記録中のエラー。\r\n\r\nユーザー名( Lorvan )が不適切な可能性があります。";
    for (int run = 0; run < 2; ++run) {
        FaultScope fault({TextFile::WriteFaultKind::NoSpace, 0, 6});
        TypeRun(run);
        f.Form().WaitForRecords();
    }
    ASSERT_EQ(f.boxes.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(f.boxes.boxes[0].text.rfind(first, 0), 0u) << f.boxes.boxes[0].text;
    EXPECT_NE(f.boxes.boxes[0].text.find("ディスクがいっぱいです。"), std::string::npos)
        << f.boxes.boxes[0].text;

    // Another cause is told in its turn.
    for (int run = 0; run < 2; ++run) {
        FaultScope fault({TextFile::WriteFaultKind::AtCommit});
        TypeRun(run);
        f.Form().WaitForRecords();
    }
    ASSERT_EQ(f.boxes.boxes.size(), 2u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(f.boxes.boxes[1].text.rfind(first, 0), 0u) << f.boxes.boxes[1].text;
    EXPECT_EQ(f.folder.Exists("Lorvan.csv"), false);
}
