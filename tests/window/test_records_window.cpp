// The records window on the real main window: the record log as a table, the filter, the chart,
// the keyboard heat map and its lists, the switch that turns records on; the weak-spot drill and
// the new menu items.
#include "FormFixture.h"

#include "platform/TextFile.h"
#include "store/History.h"
#include "store/Records.h"
#include "store/StatsFile.h"
#include "store/Utils.h"
#include "ui/Panel.h"
#include "ui/RecordsCharts.h"
#include "ui/RecordsWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using namespace Utils;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

const QDateTime Morning(QDate(2026, 12, 16), QTime(5, 25, 3));

// Four runs in two locales' time formats, one time that no format reads, one damaged line.
std::vector<std::string> FixtureLog()
{
    return {
        RecordLogHeader(),
        RecordTimeText(Morning.addDays(-3), QLocale(QLocale::Japanese, QLocale::Japan)) + "\t" +
            S("基礎") + "\t10\t60\t150", // 150.0, 93.8%
        RecordTimeText(Morning.addDays(-2), QLocale::c()) + "\t" + S("単語") +
            "\t0\t60\t90", // 90.0
        S("壊れた行"),
        S("ある日\t基礎\t2\t60\t198"), // 198.0, 99.0%
        RecordTimeText(Morning, QLocale(QLocale::Japanese, QLocale::Japan)) + "\t" + S("基礎") +
            "\t5\t65\t250", // 230.7, 98.0%
    };
}

// Romaji: K is missed most, then I; kana: ｼ.
Stats::Table FixtureStats()
{
    Stats::Table t;
    Stats::Count c;
    c.strokes = 40;
    c.misses = 12;
    t.SetKey(Stats::Romaji, 'k', c);
    t.SetUnit(Stats::Romaji, S("き"), c);
    c.misses = 4;
    t.SetKey(Stats::Romaji, 'i', c);
    t.SetUnit(Stats::Romaji, S("し"), c);
    c.misses = 0;
    t.SetKey(Stats::Romaji, 'a', c);
    c.misses = 20;
    t.SetKey(Stats::Kana, 0xBC, c);
    t.SetUnit(Stats::Kana, S("し"), c);
    return t;
}

std::string Bytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

class RecordsWindowTest : public ::testing::Test {
protected:
    RecordsWindowTest()
        : f({{S("あ"), "a"}, {S("し"), "si", "shi"}, {S("か"), "ka"}},
            {{S("基礎"), {S("あし")}}, {S("単語"), {S("しか")}}})
    {
        f.boxes.Clear();
    }
    TfrmRecords& Open()
    {
        window = std::make_unique<TfrmRecords>(&f.Form());
        return *window;
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> cells;
        const QAbstractItemModel* model = window->GridRecords->model();
        for (int r = 0; r < model->rowCount(); ++r)
            cells.push_back(Utf8(model->index(r, column).data().toString()));
        return cells;
    }
    // The runs in the history, and the title of the newest.
    static std::int64_t StoredRuns()
    {
        History::Notices notices;
        Problems problems;
        const auto db = History::Database::Open(
            History::HistoryPath(), History::Database::Access::ReadOnly, notices, problems);
        return db ? db->RunCount() : 0;
    }
    static std::string LastStoredTitle()
    {
        History::Notices notices;
        Problems problems;
        const auto db = History::Database::Open(
            History::HistoryPath(), History::Database::Access::ReadOnly, notices, problems);
        return db && db->RunCount() > 0 ? db->Runs().back().questTitle : std::string();
    }
    std::vector<std::string> Items(const QListWidget* list) const
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(Utf8(list->item(i)->text()));
        return items;
    }

    FormFixture f;
    std::unique_ptr<TfrmRecords> window;
};

} // namespace

// The log is carried into the history on its first use: its records with a time, by date. A
// line that is no record and a time that no format reads stay in the log file alone.
TEST_F(RecordsWindowTest, ShowsTheLogNewestFirstWithSpeedAndAccuracy)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes(FixtureLog()));
    QuestTitle.clear();
    TfrmRecords& w = Open();
    using V = std::vector<std::string>;
    EXPECT_EQ(Column(TfrmRecords::ColTime),
              (V{"2026/12/16 05:25:03", "2026/12/14 05:25:03", "2026/12/13 05:25:03"}));
    EXPECT_EQ(Column(TfrmRecords::ColTitle), (V{"基礎", "単語", "基礎"}));
    EXPECT_EQ(Column(TfrmRecords::ColSpeed), (V{"230.7", "90", "150"}));
    EXPECT_EQ(Column(TfrmRecords::ColAccuracy), (V{"98.0%", "100.0%", "93.8%"}));
    EXPECT_EQ(Column(TfrmRecords::ColSeconds), (V{"1分5秒", "1分0秒", "1分0秒"}));
    EXPECT_FALSE(w.PanelRecordOff->isVisibleTo(&w));
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(f.folder.Read("Lorvan.csv"), Bytes(FixtureLog()));
}

TEST_F(RecordsWindowTest, TheFilterKeepsOneQuestionForTableAndChart)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes(FixtureLog()));
    QuestTitle.clear();
    TfrmRecords& w = Open();
    EXPECT_EQ(w.ChartSpeed->Runs().size(), 3u);
    // The questions practised last come first after "all".
    ASSERT_EQ(w.cbQuest->count(), 3);
    EXPECT_EQ(Utf8(w.cbQuest->itemText(0)), "すべての問題");
    EXPECT_EQ(Utf8(w.cbQuest->itemText(1)), "基礎");
    w.cbQuest->setFocus();
    QTest::keyClick(w.cbQuest, Qt::Key_Down);
    EXPECT_EQ(w.SelectedTitle(), S("基礎"));
    EXPECT_EQ(Column(TfrmRecords::ColSpeed), (std::vector<std::string>{"230.7", "150"}));
    ASSERT_EQ(w.ChartSpeed->Runs().size(), 2u);
    EXPECT_EQ(w.ChartSpeed->BestIndex(), 1); // oldest first: 150, 230.7
    EXPECT_DOUBLE_EQ(w.ChartSpeed->Runs()[1].speed, 230.7);
    EXPECT_EQ(Utf8(w.LabelSummary->text()), "2回の練習　最高 230.7打/分");
    QTest::keyClick(w.cbQuest, Qt::Key_Down);
    EXPECT_EQ(Column(TfrmRecords::ColSpeed), (std::vector<std::string>{"90"}));
    EXPECT_EQ(w.ChartSpeed->BestIndex(), 0);
}

TEST_F(RecordsWindowTest, OpensOnTheQuestionInHand)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes(FixtureLog()));
    QuestTitle = S("単語");
    EXPECT_EQ(Open().SelectedTitle(), S("単語"));
}

TEST_F(RecordsWindowTest, TheHeatMapAndListsShowTheWeakestKeysOfEachInputMode)
{
    RecordSave = true;
    f.folder.Write("Lorvan.stats.txt", Bytes(FixtureStats().Serialize()));
    TfrmRecords& w = Open();
    EXPECT_TRUE(w.rbRomaji->isChecked());
    EXPECT_EQ(Items(w.ListWeakKeys), (std::vector<std::string>{"K　ミス率 30.0%（40回中12回）",
                                                               "I　ミス率 10.0%（40回中4回）"}));
    EXPECT_EQ(Items(w.ListWeakUnits), (std::vector<std::string>{"き　ミス率 30.0%（40回中12回）",
                                                                "し　ミス率 10.0%（40回中4回）"}));
    // K (key 33) is the reddest, A (26) white, a key never meant in the button colour.
    EXPECT_EQ(w.HeatMap->KeyColor(33), TKeyHeatMap::RateColor(0.3));
    EXPECT_EQ(w.HeatMap->KeyColor(26), TKeyHeatMap::RateColor(0.0));
    EXPECT_LT(w.HeatMap->KeyColor(33).green(), w.HeatMap->KeyColor(21).green());
    EXPECT_FALSE(w.HeatMap->KeyAt(40).missRate.has_value());
    EXPECT_TRUE(w.LabelStatsNote->isHidden());

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.PageControl->setCurrentIndex(2);
    QTest::mouseClick(w.rbKana, Qt::LeftButton);
    EXPECT_EQ(Items(w.ListWeakKeys),
              (std::vector<std::string>{"ｼ (Dキー)　ミス率 50.0%（40回中20回）"}));
    EXPECT_EQ(Items(w.ListWeakUnits), (std::vector<std::string>{"し　ミス率 50.0%（40回中20回）"}));
    EXPECT_EQ(w.HeatMap->KeyColor(28), TKeyHeatMap::RateColor(0.5));
    EXPECT_EQ(Utf8(w.HeatMap->KeyAt(28).kana), "ｼ");
    EXPECT_FALSE(w.HeatMap->KeyAt(33).missRate.has_value());
}

// The statistics file is no longer written: a damaged one gives nothing and is left as it is.
TEST_F(RecordsWindowTest, ADamagedStatisticsFileIsLeftAsItIs)
{
    RecordSave = true;
    f.folder.Write("Lorvan.stats.txt", "not statistics\r\n");
    TfrmRecords& w = Open();
    EXPECT_FALSE(w.LabelStatsNote->isHidden());
    EXPECT_EQ(Utf8(w.LabelStatsNote->text()),
              "この入力方式の苦手なキーはまだ見つかっていません。記録を保存して練習すると、ミスの"
              "多いキーと文字がここに出ます。");
    EXPECT_EQ(w.ListWeakKeys->count(), 0);
    EXPECT_EQ(f.folder.Read("Lorvan.stats.txt"), "not statistics\r\n");
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(RecordsWindowTest, WithRecordsOffOneButtonTurnsThemOnAndSavesTheSetting)
{
    RecordSave = false;
    TfrmRecords& w = Open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.PanelRecordOff->isVisible());
    EXPECT_TRUE(w.btnRecordOn->isEnabled());
    QTest::mouseClick(w.btnRecordOn, Qt::LeftButton);
    EXPECT_TRUE(RecordSave);
    EXPECT_FALSE(w.PanelRecordOff->isVisible());
    // The same key the options dialog writes.
    EXPECT_NE(f.folder.Read("Env/Lorvan.ini").find("Record=1"), std::string::npos);
    RecordSave = false;
    LoadIniFile();
    EXPECT_TRUE(RecordSave);
}

TEST_F(RecordsWindowTest, AFailedSettingsWriteLeavesRecordsOff)
{
    RecordSave = false;
    const std::string before = f.folder.Read("Env/Lorvan.ini");
    TfrmRecords& w = Open();
    {
        FailingWrites failing;
        w.btnRecordOn->click();
    }
    EXPECT_FALSE(RecordSave);
    EXPECT_TRUE(w.PanelRecordOff->isVisibleTo(&w));
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), before);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
}

TEST_F(RecordsWindowTest, OnReadOnlyMediaTheButtonIsDisabled)
{
    RecordSave = false;
    CdrMode = true;
    TfrmRecords& w = Open();
    EXPECT_TRUE(w.PanelRecordOff->isVisibleTo(&w));
    EXPECT_FALSE(w.btnRecordOn->isEnabled());
}

TEST_F(RecordsWindowTest, IsKeyboardUsableAndResizable)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes(FixtureLog()));
    TfrmRecords& w = Open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.GridRecords);
    QTest::keyClick(&w, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(w.PageControl->currentWidget(), w.ChartSpeed->parentWidget());
    QTest::keyClick(&w, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(w.PageControl->currentIndex(), 2);
    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
    // A mnemonic presses the button as a click that shows: it lands a moment later.
    for (int i = 0; i < 100 && !w.rbKana->isChecked(); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(w.rbKana->isChecked());
    QTest::keyClick(&w, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.cbQuest);

    const QSize small = w.GridRecords->size();
    w.resize(w.width() + 300, w.height() + 200);
    QTest::qWait(50);
    EXPECT_GT(w.PageControl->width(), small.width() + 250);
    EXPECT_GT(w.HeatMap->KeyRect(49).width(), 0);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(RecordsWindowTest, TheMenuItemOpensTheWindowAndTheOldItemsStayAsTheyWere)
{
    const auto itemsOf = [this](const char* caption) {
        std::vector<std::string> items;
        for (QAction* menu : f.Form().menuBar()->actions())
            if (Utf8(menu->text()) == caption)
                for (QAction* a : menu->menu()->actions())
                    items.push_back(Utf8(a->text()));
        return items;
    };
    const std::vector<std::string> tools = itemsOf("ツール(&T)");
    EXPECT_EQ(tools, (std::vector<std::string>{"ウィンドウサイズ保存(&W)", "オプション(&O)",
                                               "記録を見る(&R)"}));
    EXPECT_EQ(itemsOf("問題(&Q)"),
              (std::vector<std::string>{"タイピング問題(&L)", "", "前の問題(&B)", "次の問題(&N)",
                                        "", "苦手練習(&W)"}));
    EXPECT_EQ(f.Form().mnuFrontQuest->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));

    bool opened = false;
    QObject driver;
    QTimer::singleShot(0, &driver, [&opened] {
        auto* w = qobject_cast<TfrmRecords*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << "no modal records window";
        opened = true;
        w->btnClose->click();
    });
    QTimer::singleShot(10000, &driver, [] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the records window was left open";
            open->reject();
        }
    });
    f.Form().mnuRecords->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(f.Form().findChildren<TfrmRecords*>().isEmpty());
}

// ---- The weak-spot drill ------------------------------------------------------------------------

TEST_F(RecordsWindowTest, WithoutStatisticsTheWeakDrillOffersTheFirstLesson)
{
    RecordSave = true; // records off: test_course_edges.cpp
    QuestTitle = S("単語");
    f.Form().mnuWeakDrill->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
              "まだその統計がないので、最初の問題「基礎」を用意しました。F5で始めます。");
    EXPECT_EQ(QuestTitle, S("基礎"));
    EXPECT_EQ(QuestLines, (std::vector<std::string>{S("あし")}));
}

TEST_F(RecordsWindowTest, TheWeakDrillIsAQuestionOfItsOwnFromTheStatistics)
{
    f.folder.Write("Lorvan.stats.txt", Bytes(FixtureStats().Serialize()));
    f.Form().mnuWeakDrill->trigger();
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(U8(QuestTitle), "苦手練習（ローマ字入力）");
    ASSERT_FALSE(QuestLines.empty());
    // The weak units first; the words of the questions that hold them after.
    EXPECT_EQ(U8(QuestLines[0]), "き　き　し　し");
    EXPECT_EQ(f.Status().rfind("苦手練習（ローマ字入力） 0/", 0), 0u) << f.Status();
    for (QAction* item : f.Form().mnuQuestList->actions())
        EXPECT_FALSE(item->isChecked());
}

TEST_F(RecordsWindowTest, TheNoteOfARunGoesWhenAnotherQuestionIsChosen)
{
    RecordSave = true;
    // Statistics with misses to practise, carried into the history by the first run.
    f.folder.Write("Lorvan.stats.txt", Bytes(FixtureStats().Serialize()));
    ASSERT_TRUE(f.Show());
    const auto typeRun = [&] {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        for (int guard = 0; guard < 500 && f.Run().Playing(); ++guard)
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        f.Form().WaitForRecords();
    };
    f.Form().mnuQuestList->actions()[1]->trigger();
    typeRun();
    ASSERT_FALSE(f.Form().LabelRunNote->text().isEmpty());
    // Another question from the menu: the note spoke of the run of the one before.
    f.Form().mnuQuestList->actions()[0]->trigger();
    EXPECT_EQ(QuestTitle, S("基礎"));
    EXPECT_TRUE(f.Form().LabelRunNote->text().isEmpty());
    // The same after the weak-spot drill is chosen (from statistics with misses to practise).
    typeRun();
    ASSERT_FALSE(f.Form().LabelRunNote->text().isEmpty());
    f.Form().mnuWeakDrill->trigger();
    EXPECT_EQ(U8(QuestTitle), "苦手練習（ローマ字入力）");
    EXPECT_TRUE(f.Form().LabelRunNote->text().isEmpty());
}

// ---- From the keys to the window ----------------------------------------------------------------

TEST_F(RecordsWindowTest, ThreeTypedRunsShowInTheWindowWithTheKeysThatWentWrong)
{
    RecordSave = true;
    ASSERT_TRUE(f.Show());
    // しか three times; か is begun with J instead of K once, twice, then not at all.
    f.Form().mnuQuestList->actions()[1]->trigger();
    ASSERT_EQ(QuestTitle, S("単語"));
    std::int64_t runs = 0;
    for (const char* keys : {"sijka", "sijjka", "sika"}) {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        QTest::keyClicks(&f.Form(), keys);
        ASSERT_FALSE(f.Run().Playing()) << keys;
        // The record log and the history are written after the result is shown.
        EXPECT_EQ(StoredRuns(), runs);
        f.Form().WaitForRecords();
        EXPECT_EQ(StoredRuns(), ++runs);
    }
    EXPECT_FALSE(f.folder.Exists("Lorvan.stats.txt"));
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(f.boxes.beeps, 3);
    // The run against the one before: the result line stays as it was.
    EXPECT_EQ(Utf8(f.Form().LabelRunNote->text()).rfind("正確さ 100.0%  前回比 ", 0), 0u)
        << Utf8(f.Form().LabelRunNote->text());
    EXPECT_EQ(FormFixture::Text(f.Form().LabelNextChar).rfind("ミス:0回 (", 0), 0u);
    EXPECT_EQ(f.folder.Read("Lorvan.csv").find("Lorvan"), std::string::npos);

    QuestTitle.clear();
    TfrmRecords& w = Open();
    EXPECT_EQ(Column(TfrmRecords::ColAccuracy),
              (std::vector<std::string>{"100.0%", "66.7%", "80.0%"}));
    EXPECT_EQ(Column(TfrmRecords::ColMiss), (std::vector<std::string>{"0", "2", "1"}));
    EXPECT_EQ(w.ChartSpeed->Runs().size(), 3u);
    // The time a keystroke took follows the rate; the test's keystrokes come as fast as they may.
    ASSERT_GE(w.ListWeakKeys->count(), 1);
    EXPECT_EQ(Utf8(w.ListWeakKeys->item(0)->text()).rfind("K　ミス率 50.0%（6回中3回）", 0), 0u);
    ASSERT_GE(w.ListWeakUnits->count(), 1);
    EXPECT_EQ(Utf8(w.ListWeakUnits->item(0)->text()).rfind("か　ミス率 33.3%（9回中3回）", 0), 0u);
    EXPECT_GT(w.HeatMap->KeyAt(33).missRate.value_or(0), 0.49); // K
    window.reset();

    // The weak-spot drill practises か, and is typed and recorded like a question.
    f.Form().mnuWeakDrill->trigger();
    EXPECT_EQ(U8(QuestTitle), "苦手練習（ローマ字入力）");
    ASSERT_FALSE(QuestLines.empty());
    EXPECT_EQ(QuestLines[0].compare(0, S("か").size(), S("か")), 0) << U8(QuestLines[0]);
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    for (int guard = 0; guard < 500 && f.Run().Playing(); ++guard)
        QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
    EXPECT_FALSE(f.Run().Playing());
    f.Form().WaitForRecords();
    EXPECT_EQ(StoredRuns(), 4);
    EXPECT_EQ(LastStoredTitle(), S("苦手練習（ローマ字入力）"));
    const auto log = TextFile::SplitLines(f.folder.Read("Lorvan.csv"));
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log.back().find(S("\t苦手練習（ローマ字入力）\t0\t")), std::string::npos);
}

// ---- Smaller faults -----------------------------------------------------------------------------

namespace {

class RecordsWindowFaults : public RecordsWindowTest {};

} // namespace

// The statistics file is no longer written: a damaged one has nothing to give and stays as it is.
TEST_F(RecordsWindowFaults, TheWeakDrillLeavesADamagedStatisticsFileAsItIs)
{
    RecordSave = true;
    f.folder.Write("Lorvan.stats.txt", "not statistics\r\n");
    f.Form().mnuWeakDrill->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    const std::string& text = f.boxes.boxes[0].text;
    EXPECT_NE(text.find("まだその統計がない"), std::string::npos) << text;
    EXPECT_EQ(f.folder.Read("Lorvan.stats.txt"), "not statistics\r\n");
}

TEST_F(RecordsWindowFaults, TheChartsLegendLiesOutsideThePlot)
{
    // Every run at 100%: the accuracy line runs along the plot's top edge.
    TSpeedChart chart;
    chart.resize(520, 260);
    std::vector<TSpeedChart::Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back({100.0 + i, 100.0, QStringLiteral("run")});
    chart.SetRuns(runs);
    QImage image(chart.size(), QImage::Format_ARGB32);
    chart.render(&image);
    const QFontMetrics fm(chart.font());
    // Just below the plot's top edge (which lies one text line and 10 pixels down), on the left
    // where a legend inside the plot would be: only the plot's white, no dark text.
    const int top = fm.height() + 10;
    int textPixels = 0;
    for (int y = top + 3; y < top + 4 + fm.height(); ++y)
        for (int x = 45; x < 200; ++x)
            textPixels += qGray(image.pixel(x, y)) < 100;
    EXPECT_EQ(textPixels, 0);
}

TEST_F(RecordsWindowFaults, TheNoteGivesWayToTheStatusText)
{
    RecordSave = true;
    ASSERT_TRUE(f.Show());
    f.Form().SetOuterSize(600, 430);
    f.Form().mnuQuestList->actions()[1]->trigger();
    for (int run = 0; run < 2; ++run) {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        for (int guard = 0; guard < 50 && f.Run().Playing(); ++guard)
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        f.Form().WaitForRecords();
    }
    // A long title, as the shipped questions have.
    QuestTitle = S("23 日本語を学ぶ人へ１ ことばと文の練習 その二 漢字かな交じり文");
    f.Form().SetStatusBar();
    // The status bar lays its fields out again over a turn or two of the event loop.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    const QLabel* status = f.Form().StatusBar1;
    const QLabel* note = f.Form().LabelRunNote;
    ASSERT_FALSE(note->text().isEmpty());
    ASSERT_GT(status->sizeHint().width() + note->sizeHint().width(), f.Form().statusBar()->width())
        << "both fit: nothing to give way";
    EXPECT_GE(status->width(), status->sizeHint().width())
        << f.Status() << " note " << note->width() << " of " << note->sizeHint().width();
    EXPECT_LE(note->geometry().right(), f.Form().statusBar()->rect().right());
    EXPECT_LE(status->geometry().right(), note->geometry().left());
    // The whole note is still there for the asking.
    QHelpEvent help(QEvent::ToolTip, note->rect().center(),
                    note->mapToGlobal(note->rect().center()));
    QApplication::sendEvent(const_cast<QLabel*>(note), &help);
    EXPECT_EQ(QToolTip::text(), note->text());
}

TEST_F(RecordsWindowFaults, APaintedKeyAndTheListOfWeakKeysFollowOneRule)
{
    // Q: 1 miss in 2 strokes; W: 3 misses in 10.
    Stats::Table table;
    Stats::Count few;
    few.strokes = 2;
    few.misses = 1;
    table.SetKey(Stats::Romaji, 'q', few);
    Stats::Count many;
    many.strokes = 10;
    many.misses = 3;
    table.SetKey(Stats::Romaji, 'w', many);
    f.folder.Write("Lorvan.stats.txt", Bytes(table.Serialize()));
    RecordSave = true;
    KanaMode = false;
    TfrmRecords& w = Open();
    const auto listed = [&](const char* key) {
        for (const std::string& item : Items(w.ListWeakKeys))
            if (item.find(key) != std::string::npos)
                return true;
        return false;
    };
    for (const auto& [number, key] : {std::pair{14, "Q"}, std::pair{15, "W"}}) {
        const bool painted =
            w.HeatMap->KeyAt(number).missRate && *w.HeatMap->KeyAt(number).missRate > 0;
        EXPECT_EQ(painted, listed(key))
            << key << " in " << ::testing::PrintToString(Items(w.ListWeakKeys));
    }
    EXPECT_TRUE(listed("W"));
}

// The question filter applies to the keys as to the other pages, and the page says whose they are.
TEST_F(RecordsWindowFaults, TheWeakKeysPageSaysWhichQuestionsItCovers)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes(FixtureLog()));
    f.folder.Write("Lorvan.stats.txt", Bytes(FixtureStats().Serialize()));
    TfrmRecords& w = Open();
    w.cbQuest->setCurrentIndex(1); // one question
    const auto* scope = w.findChild<QLabel*>(QStringLiteral("LabelStatsScope"));
    ASSERT_NE(scope, nullptr);
    w.PageControl->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabKeys")));
    EXPECT_TRUE(scope->isVisibleTo(&w));
    EXPECT_EQ(Utf8(scope->text()), "「基礎」の統計です");
    // The statistics file's counts belong to no question.
    EXPECT_EQ(w.ListWeakKeys->count(), 0);
    w.cbQuest->setCurrentIndex(0);
    EXPECT_EQ(Utf8(scope->text()), "すべての問題の統計です");
    EXPECT_EQ(w.ListWeakKeys->count(), 2);
}

struct FirstRecordCase {
    const char* name;
    const char* loggedTitle; // the title of the one earlier record in the log
    bool first;              // the note says the run is the question's first record
};

class RecordsWindowFirstRecord : public RecordsWindowTest,
                                 public ::testing::WithParamInterface<FirstRecordCase> {};

TEST_P(RecordsWindowFirstRecord, TheNoteAsksTheLogWhenTheStatisticsHoldNothing)
{
    RecordSave = true;
    f.folder.Write("Lorvan.csv", Bytes({RecordLogHeader(),
                                        RecordTimeText(Morning.addDays(-1), QLocale::c()) + "\t" +
                                            S(GetParam().loggedTitle) + "\t0\t60\t90"}));
    f.folder.Write("Lorvan.stats.txt", "not statistics\r\n");
    ASSERT_TRUE(f.Show());
    f.Form().mnuQuestList->actions()[1]->trigger();
    ASSERT_EQ(QuestTitle, S("単語"));
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    for (int guard = 0; guard < 50 && f.Run().Playing(); ++guard)
        QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
    f.Form().WaitForRecords();
    const std::string note = Utf8(f.Form().LabelRunNote->text());
    EXPECT_EQ(note.rfind("正確さ 100.0%", 0), 0u) << note;
    EXPECT_EQ(note.find("この問題の初めての記録") != std::string::npos, GetParam().first) << note;
}

INSTANTIATE_TEST_SUITE_P(Logs, RecordsWindowFirstRecord,
                         ::testing::Values(FirstRecordCase{"AnEarlierRunOfTheQuestion", "単語",
                                                           false},
                                           FirstRecordCase{"OnlyAnotherQuestion", "基礎", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsWindowFaults, TheChartHasALineAndABestForEachInputMode)
{
    // 基礎 typed in romaji at 100 and 200 打/分 and in kana at 50; the log holds the same three.
    Stats::Table table;
    const auto addRun = [&](const char* when, Stats::Mode mode, std::int32_t typeCount) {
        Stats::RunTotals run;
        run.when = when;
        run.questTitle = S("基礎");
        run.mode = mode;
        run.typeCount = typeCount;
        run.elapsedSec = 60;
        table.AddRun(run);
    };
    addRun("2026-12-14T05:00:00", Stats::Romaji, 100);
    addRun("2026-12-15T05:00:00", Stats::Kana, 50);
    addRun("2026-12-16T05:00:00", Stats::Romaji, 200);
    f.folder.Write("Lorvan.stats.txt", Bytes(table.Serialize()));
    std::vector<std::string> log{RecordLogHeader()};
    for (const int typeCount : {100, 50, 200})
        log.push_back(RecordTimeText(Morning, QLocale::c()) + "\t" + S("基礎") + "\t0\t60\t" +
                      std::to_string(typeCount));
    f.folder.Write("Lorvan.csv", Bytes(log));
    RecordSave = true;
    KanaMode = false;
    QuestTitle = S("基礎");
    TfrmRecords& w = Open();
    const auto speeds = [&] {
        std::vector<double> out;
        for (const auto& run : w.ChartSpeed->Runs())
            out.push_back(run.speed);
        return out;
    };
    EXPECT_EQ(speeds(), (std::vector<double>{100, 200}));
    EXPECT_EQ(w.ChartSpeed->BestIndex(), 1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.PageControl->setCurrentWidget(w.ChartSpeed->parentWidget());
    ASSERT_TRUE(w.rbKana->isVisible()) << "the chart's mode cannot be chosen on its page";
    QTest::mouseClick(w.rbKana, Qt::LeftButton);
    EXPECT_EQ(speeds(), (std::vector<double>{50}));
    EXPECT_EQ(w.ChartSpeed->BestIndex(), 0);
    // The table still lists every record of the log.
    EXPECT_EQ(w.GridRecords->model()->rowCount(), 3);
}

TEST_F(RecordsWindowFaults, TheKeyMapWritesTheLegendsAsTheMainKeyboardDoes)
{
    RecordSave = true;
    ASSERT_TRUE(f.Show());
    TfrmRecords& w = Open();
    // The key right of ^ (13), whose reverse solidus a Japanese font draws as the yen sign, and
    // the one left of the right Shift (48).
    for (const auto& [number, panelName] : {std::pair{13, "PAn0D"}, std::pair{48, "Pan3B"}}) {
        const auto* panel = f.Form().findChild<QLabel*>(QString::fromLatin1(panelName));
        ASSERT_NE(panel, nullptr) << panelName;
        EXPECT_EQ(Utf8(w.HeatMap->KeyAt(number).caption), Utf8(panel->text())) << number;
        EXPECT_EQ(Utf8(QFontInfo(w.HeatMap->CaptionFont()).family()),
                  Utf8(QFontInfo(panel->font()).family()))
            << number;
    }
}

// The key map draws a US keyboard's grave accent key left of 1 and its backslash key right of ],
// as the main window's keyboard does; a JIS keyboard's keys stay at the ends of their rows.
TEST_F(RecordsWindowFaults, TheKeyMapDrawsTheKeysWhereTheMainKeyboardHasThem)
{
    RecordSave = true;
    ASSERT_TRUE(f.Show());
    struct Case {
        const char* layout;
        int key;
        int beside;
        bool left; // the key stands left of its neighbour (else right)
    };
    for (const Case& c : {Case{"US", 13, 1, true}, Case{"US", 37, 25, false},
                          Case{"JIS", 13, 12, false}, Case{"JIS", 37, 36, false}}) {
        SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.key));
        KeyboardLayout = c.layout;
        f.Form().ApplyKeyLayout();
        TfrmRecords& w = Open();
        w.resize(800, 600);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.PageControl->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabKeys")));
        ASSERT_TRUE(w.HeatMap->isVisible());
        const QRect key = w.HeatMap->KeyRect(c.key);
        const QRect beside = w.HeatMap->KeyRect(c.beside);
        EXPECT_EQ(key.top(), beside.top());
        if (c.left)
            EXPECT_EQ(key.right() + 4, beside.left());
        else
            EXPECT_EQ(beside.right() + 4, key.left());
        EXPECT_TRUE(w.HeatMap->rect().contains(key));
        // The legend is the main keyboard's.
        EXPECT_EQ(Utf8(w.HeatMap->KeyAt(c.key).caption),
                  Utf8(f.Form().PanArray[static_cast<size_t>(c.key)]->text()));
    }
}

// ---- The history database -----------------------------------------------------------------------

namespace {

// A run of the history with `misses` of its six strokes of `key` missed.
History::RunRecord HistoryRun(const char* title, const QDateTime& when, char key, int misses,
                              std::int32_t typeCount)
{
    History::RunRecord run;
    run.utcMs = when.toMSecsSinceEpoch();
    run.offsetSec = when.offsetFromUtc();
    run.questTitle = S(title);
    run.typeCount = typeCount;
    run.missCount = misses;
    run.elapsedSec = 60;
    for (int i = 0; i < 6; ++i) {
        JudgedKey k;
        k.expected = std::string(1, key);
        k.pressed = i < misses ? "x" : k.expected;
        k.hit = i >= misses;
        k.unit = S("か");
        k.msSincePrevious = 250;
        run.keys.AddKey(k);
    }
    return run;
}

} // namespace

TEST_F(RecordsWindowTest, RunsOfTheHistoryShowOnEveryPageThroughTheFilters)
{
    RecordSave = true;
    QuestTitle.clear();
    const QDateTime now = QDateTime::currentDateTime();
    {
        History::Notices notices;
        Problems problems;
        auto db = History::OpenUserHistory(History::UserSources(),
                                           History::Database::Access::ReadWrite, notices, problems);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->AddRun(HistoryRun("基礎", now.addDays(-40), 'k', 3, 100)).empty());
        ASSERT_TRUE(db->AddRun(HistoryRun("単語", now.addSecs(-60), 'j', 2, 200)).empty());
    }
    TfrmRecords& w = Open();
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(Column(TfrmRecords::ColTitle), (std::vector<std::string>{"単語", "基礎"}));
    EXPECT_EQ(Column(TfrmRecords::ColTime)[0],
              Utf8(now.addSecs(-60).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))));

    // Keys: every run, then the last 7 days, then one question.
    const auto first = [&] {
        return w.ListWeakKeys->count() ? Utf8(w.ListWeakKeys->item(0)->text()) : std::string();
    };
    EXPECT_EQ(w.ListWeakKeys->count(), 2);
    EXPECT_EQ(first(), "K　ミス率 50.0%（6回中3回）　1打 250ミリ秒");
    w.cbPeriod->setCurrentIndex(TfrmRecords::Last7Days);
    EXPECT_EQ(w.ListWeakKeys->count(), 1);
    EXPECT_EQ(first(), "J　ミス率 33.3%（6回中2回）　1打 250ミリ秒");
    w.cbPeriod->setCurrentIndex(TfrmRecords::AllTime);
    w.cbQuest->setCurrentIndex(w.cbQuest->findText(QStringLiteral("基礎")));
    EXPECT_EQ(w.ListWeakKeys->count(), 1);
    EXPECT_EQ(first(), "K　ミス率 50.0%（6回中3回）　1打 250ミリ秒");
    EXPECT_EQ(Column(TfrmRecords::ColTitle), (std::vector<std::string>{"基礎"}));
    ASSERT_EQ(w.ChartSpeed->Runs().size(), 1u);

    // The chart by month: one point a month, with the moving average through them.
    w.cbQuest->setCurrentIndex(0);
    w.cbBucket->setCurrentIndex(TfrmRecords::ByMonth);
    ASSERT_EQ(w.ChartSpeed->Runs().size(), 2u);
    EXPECT_DOUBLE_EQ(w.ChartSpeed->Runs()[0].speed, 100.0);
    EXPECT_DOUBLE_EQ(w.ChartSpeed->Runs()[1].speed, 200.0);
    EXPECT_EQ(w.ChartSpeed->BestIndex(), 1);
    EXPECT_EQ(w.ChartSpeed->MovingAverage(), (std::vector<double>{100.0, 150.0}));
}
