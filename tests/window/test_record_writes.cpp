// When a finished run is written: after its result is on screen, the record log before the
// statistics, each run once and in the order the runs ended, nothing lost when the window closes.
#include "FormFixture.h"

#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Utils;

namespace {

// Notes, at each paint of a label, its text and whether the record log was on disk by then.
class PaintWatch : public QObject {
public:
    PaintWatch(QLabel* label, const TempProgramFolder& folder) : label_(label), folder_(folder)
    {
        label->installEventFilter(this);
    }
    ~PaintWatch() override { label_->removeEventFilter(this); }

    struct Paint {
        std::string text;
        bool logWritten;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back({FormFixture::Text(label_), folder_.Exists("Lorvan.csv")});
        return false;
    }

private:
    QLabel* label_;
    const TempProgramFolder& folder_;
};

class RecordWrites : public ::testing::Test {
protected:
    // One question of one line, あい, typed with the keys a and i.
    FormFixture f{{{S("あ"), "a"}, {S("い"), "i"}}, {{S("一"), {S("あい")}}}};

    void SetUp() override
    {
        RecordSave = true;
        ASSERT_TRUE(f.Show());
    }

    // F5 and the keys of one run, as real key events.
    void TypeRun(const char* keys)
    {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(&f.Form(), *key);
        ASSERT_FALSE(f.Run().Playing()) << keys;
    }

    // The miss counts of the records in the log, oldest first.
    std::vector<std::string> LoggedMisses() const
    {
        std::vector<std::string> misses;
        if (!f.folder.Exists("Lorvan.csv"))
            return misses;
        const auto lines = TextFile::SplitLines(f.folder.Read("Lorvan.csv"));
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto fields = QString::fromStdString(lines[i]).split(QLatin1Char('\t'));
            misses.push_back(fields.size() > 2 ? fields[2].toStdString() : "?");
        }
        return misses;
    }

    // The misses of the runs the history holds, oldest first.
    std::vector<int> HistoryMisses() const { return HistoryMissCounts(); }
};

TEST_F(RecordWrites, TheResultIsPaintedBeforeTheRecordIsWritten)
{
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    QTest::keyClick(&f.Form(), 'a');
    QCoreApplication::processEvents();
    PaintWatch watch(f.Form().LabelNextChar, f.folder);
    QTest::keyClick(&f.Form(), 'i'); // the last key of the run
    QCoreApplication::processEvents();
    f.Form().WaitForRecords();

    const PaintWatch::Paint* result = nullptr;
    for (const auto& paint : watch.paints)
        if (!result && paint.text.rfind("ミス:0回 (", 0) == 0)
            result = &paint;
    ASSERT_NE(result, nullptr) << "the result line was never painted";
    EXPECT_FALSE(result->logWritten) << "the record log was written before the result was painted";
    EXPECT_EQ(LoggedMisses(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0}));
}

TEST_F(RecordWrites, RunsEndedWhileWritesWaitAreWrittenOnceEachInTheirOrder)
{
    f.Form().RecordWrites().Hold();
    TypeRun("xai"); // one miss
    TypeRun("ai");
    TypeRun("axxi"); // two misses
    QCoreApplication::processEvents();
    // The window went on while nothing was written.
    EXPECT_EQ(FormFixture::Text(f.Form().LabelNextChar).rfind("ミス:2回 (", 0), 0u);
    EXPECT_FALSE(f.folder.Exists("Lorvan.csv"));
    EXPECT_FALSE(f.folder.Exists("Lorvan.db"));

    f.Form().WaitForRecords();
    EXPECT_EQ(LoggedMisses(), (std::vector<std::string>{"1", "0", "2"}));
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(RecordWrites, TheLogIsWrittenFirstAndARunItCouldNotTakeIsLeftOutOfTheStatistics)
{
    f.Form().RecordWrites().Hold();
    TypeRun("xai");
    TypeRun("ai");
    // The first write to fail is the first run's: its record log.
    TextFile::SetWriteFaultForTesting({TextFile::WriteFaultKind::AtCommit});
    f.Form().WaitForRecords();
    TextFile::SetWriteFaultForTesting({});

    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("タイピング記録中のエラー。", 0), 0u);
    EXPECT_EQ(LoggedMisses(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0}));
}

TEST_F(RecordWrites, ClosingTheWindowWritesWhatIsStillToBeWritten)
{
    f.Form().RecordWrites().Hold();
    TypeRun("ai");
    TypeRun("xai");
    QCoreApplication::processEvents();
    ASSERT_FALSE(f.folder.Exists("Lorvan.csv"));

    f.Form().close();
    EXPECT_EQ(LoggedMisses(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// The writes keep the history open from run to run; when the program ends it is closed, its log
// copied into the file, and nothing is left beside the file.
TEST_F(RecordWrites, TheHistoryStaysOpenBetweenRunsAndIsClosedWholeWhenTheProgramEnds)
{
    TypeRun("ai");
    f.Form().WaitForRecords();
    TypeRun("xai");
    f.Form().WaitForRecords();
    EXPECT_TRUE(f.folder.Exists("Lorvan.db-wal")); // still open: the log is there

    f.Restart();
    EXPECT_FALSE(f.folder.Exists("Lorvan.db-wal"));
    EXPECT_FALSE(f.folder.Exists("Lorvan.db-shm"));
    EXPECT_EQ(HistoryMisses(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(RecordWrites, TheNoteOfARunIsNotShownOnceTheNextRunHasStarted)
{
    f.Form().RecordWrites().Hold();
    TypeRun("ai");
    QTest::keyClick(&f.Form(), Qt::Key_F5); // the next run, before the first is written
    f.Form().WaitForRecords();
    EXPECT_TRUE(f.Form().LabelRunNote->text().isEmpty())
        << f.Form().LabelRunNote->text().toStdString();
    EXPECT_EQ(LoggedMisses(), (std::vector<std::string>{"0"}));

    // The note of the run just ended is shown once its statistics are written.
    f.Form().RecordWrites().Hold();
    QTest::keyClick(&f.Form(), 'a');
    QTest::keyClick(&f.Form(), 'i');
    EXPECT_TRUE(f.Form().LabelRunNote->text().isEmpty());
    f.Form().WaitForRecords();
    EXPECT_FALSE(f.Form().LabelRunNote->text().isEmpty());
}

} // namespace
