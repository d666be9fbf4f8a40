// The records window reads only what it shows: the table's rows a page at a time as they scroll
// into view, the counts, best speeds and the chart's points summed by the history.
#include "FormFixture.h"

#include "core/Text.h"
#include "store/History.h"
#include "store/Utils.h"
#include "ui/RecordsCharts.h"
#include "ui/RecordsWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Utils;

namespace {

constexpr int StoredRuns = 1500;

// Run n: one of three questions, every seventh kana, four hours after the one before, some in
// another time zone, the speeds spread so that no two neighbours tie.
History::RunRecord PagingRun(int n)
{
    History::RunRecord run;
    run.utcMs = 1767225600000LL + std::int64_t{n} * 4 * 3600 * 1000; // from 2026-01-01 UTC
    run.offsetSec = n % 5 == 0 ? -5 * 3600 : 9 * 3600;
    run.questTitle = S(n % 3 == 0 ? "基礎" : n % 3 == 1 ? "単語" : "文章");
    run.mode = n % 7 == 0 ? InputMode::Kana : InputMode::Romaji;
    run.typeCount = 100 + (n * 37) % 251;
    run.missCount = n % 9;
    run.elapsedSec = 30 + (n * 11) % 47;
    run.elapsedMs = run.elapsedSec * 1000;
    run.keyLayout = "JIS";
    return run;
}

class RecordsPaging : public ::testing::Test {
protected:
    FormFixture f{{{S("あ"), "a"}}, {{S("基礎"), {S("あ")}}}};
    std::unique_ptr<TfrmRecords> window;
    std::vector<History::RunRow> stored; // oldest first, as the history reads them back whole

    void SetUp() override
    {
        RecordSave = true;
        QuestTitle.clear();
        History::Notices notices;
        Problems problems;
        auto db = History::OpenUserHistory(History::UserSources(),
                                           History::Database::Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db);
        for (int n = 0; n < StoredRuns; ++n)
            ASSERT_TRUE(db->AddRun(PagingRun(n)).empty());
        stored = db->Runs();
        f.boxes.Clear();
        window = std::make_unique<TfrmRecords>(&f.Form());
        window->show();
        QCoreApplication::processEvents();
    }

    // Scrolls the table to its end until no more rows come.
    void ScrollToEnd()
    {
        for (int rows = -1; rows != window->RowCount();) {
            rows = window->RowCount();
            window->GridRecords->scrollToBottom();
            QCoreApplication::processEvents();
        }
    }

    // The cells of a column of the rows read so far.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> cells;
        for (int r = 0; r < window->RowCount(); ++r)
            cells.push_back(window->CellText(r, column).toStdString());
        return cells;
    }

    // What the table shows for the stored runs of a title (all when empty), newest first.
    std::vector<std::string> Expected(int column, const std::string& title = {}) const
    {
        std::vector<std::string> cells;
        for (auto it = stored.rbegin(); it != stored.rend(); ++it)
            if (title.empty() || it->questTitle == title) {
                cells.push_back(ExpectedCell(*it, column));
            }
        return cells;
    }

    static std::string ExpectedCell(const History::RunRow& run, int column)
    {
        switch (column) {
        case TfrmRecords::ColKeys:
            return std::to_string(run.typeCount);
        case TfrmRecords::ColMiss:
            return std::to_string(run.missCount);
        case TfrmRecords::ColTime:
            return QDateTime::fromMSecsSinceEpoch(run.utcMs, QTimeZone(run.offsetSec))
                .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                .toStdString();
        default:
            return U8(run.questTitle);
        }
    }

    std::string BestOf(const std::string& title) const
    {
        std::int64_t best = -1;
        std::size_t count = 0;
        for (const History::RunRow& run : stored)
            if (title.empty() || run.questTitle == title) {
                best = std::max(best, run.SpeedTenths());
                ++count;
            }
        return std::to_string(count) + "回の練習　最高 " + U8(SpeedText(best)) + "打/分";
    }
};

} // namespace

TEST_F(RecordsPaging, TheTableReadsAPageAndTheRestAsItScrolls)
{
    // Opened: a page of the newest runs, not the whole history.
    EXPECT_GT(window->RowCount(), 0);
    EXPECT_LT(window->RowCount(), StoredRuns);
    EXPECT_EQ(window->LabelSummary->text().toStdString(), BestOf({}));

    ScrollToEnd();
    EXPECT_EQ(window->RowCount(), StoredRuns);
    for (const int column :
         {TfrmRecords::ColTime, TfrmRecords::ColTitle, TfrmRecords::ColMiss, TfrmRecords::ColKeys})
        EXPECT_EQ(Column(column), Expected(column)) << "column " << column;
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(RecordsPaging, OneQuestionPagesItsOwnRunsWithItsOwnCountAndBest)
{
    // The questions, the most recently practised first: run 1499 is 文章's, 1498 単語's.
    ASSERT_EQ(window->cbQuest->count(), 4);
    EXPECT_EQ(window->cbQuest->itemText(1).toStdString(), "文章");
    EXPECT_EQ(window->cbQuest->itemText(2).toStdString(), "単語");
    EXPECT_EQ(window->cbQuest->itemText(3).toStdString(), "基礎");

    for (const char* title : {"基礎", "単語", "文章"}) {
        window->cbQuest->setCurrentIndex(window->cbQuest->findText(QString::fromUtf8(title)));
        EXPECT_EQ(window->LabelSummary->text().toStdString(), BestOf(S(title))) << title;
        ScrollToEnd();
        EXPECT_EQ(Column(TfrmRecords::ColTime), Expected(TfrmRecords::ColTime, S(title))) << title;
    }
}

TEST_F(RecordsPaging, TheChartsSumsByDayWeekAndMonthAreThoseOfTheRuns)
{
    // Summed here from every run, in the local date each was typed on.
    const auto sums = [&](TfrmRecords::Bucket bucket, InputMode mode) {
        std::map<QDate, std::pair<std::int64_t, std::int64_t>> typedAndSeconds;
        for (const History::RunRow& run : stored) {
            if (run.mode != mode)
                continue;
            QDate date = QDateTime::fromMSecsSinceEpoch(run.utcMs, QTimeZone(run.offsetSec)).date();
            if (bucket == TfrmRecords::ByWeek)
                date = date.addDays(1 - date.dayOfWeek());
            if (bucket == TfrmRecords::ByMonth)
                date = QDate(date.year(), date.month(), 1);
            typedAndSeconds[date].first += run.typeCount;
            typedAndSeconds[date].second += run.elapsedSec;
        }
        std::vector<double> speeds;
        for (const auto& [date, sum] : typedAndSeconds)
            speeds.push_back(double(sum.first) * 60.0 / double(sum.second));
        return speeds;
    };
    for (const bool kana : {false, true}) {
        (kana ? window->rbKana : window->rbRomaji)->click();
        for (const auto bucket : {TfrmRecords::ByDay, TfrmRecords::ByWeek, TfrmRecords::ByMonth}) {
            window->cbBucket->setCurrentIndex(bucket);
            std::vector<double> shown;
            for (const auto& run : window->ChartSpeed->Runs())
                shown.push_back(run.speed);
            const std::vector<double> expected =
                sums(bucket, kana ? InputMode::Kana : InputMode::Romaji);
            ASSERT_EQ(shown.size(), expected.size()) << "bucket " << bucket << " kana " << kana;
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_DOUBLE_EQ(shown[i], expected[i]) << "bucket " << bucket << " point " << i;
        }
    }
}
