// The records window: every run of the history as a table, speed and accuracy by date, and the
// keyboard coloured by miss rate with the weakest keys and units. Opened from the ツール menu.
#pragma once
#include "store/HistoryStore.h"
#include "store/RunStore.h"
#include "store/StatsFile.h"
#include "ui/KeyboardLayout.h"
#include "ui/RecordsCharts.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TKeyHeatMap;
class TRunsModel;
class TSpeedChart;

class TfrmRecords : public QDialog {
    Q_OBJECT
public:
    // store: the program's door to the history, which the window reads through (and what the
    // user has been told about it in this session); a window opened alone keeps one of its own.
    explicit TfrmRecords(QWidget* parent = nullptr, Utils::RunStore* store = nullptr);
    ~TfrmRecords() override;

    // ---- Elements ----
    QFrame* PanelRecordOff = nullptr;
    QLabel* LabelRecordOff = nullptr;
    QPushButton* btnRecordOn = nullptr;
    QComboBox* cbQuest = nullptr;
    QLabel* LabelSummary = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* GridRecords = nullptr; // every run, drawn as it scrolls into view
    QComboBox* cbBucket = nullptr;     // the chart's points: each run, or days, weeks, months
    TSpeedChart* ChartSpeed = nullptr;
    QComboBox* cbPeriod = nullptr; // the keys page: the last 7 days, 30 days, or all
    QRadioButton* rbRomaji = nullptr;
    QRadioButton* rbKana = nullptr;
    TKeyHeatMap* HeatMap = nullptr;
    QLabel* LabelStatsNote = nullptr;
    QListWidget* ListWeakKeys = nullptr;
    QListWidget* ListWeakUnits = nullptr;
    QPushButton* btnClose = nullptr;

    // Table columns.
    enum Column {
        ColTime,
        ColTitle,
        ColSpeed,
        ColAccuracy,
        ColMiss,
        ColSeconds,
        ColKeys,
        ColCount
    };

    // ---- Handlers ----
    void FormCreate();
    void cbQuestChange();
    void btnRecordOnClick();
    void rbModeClick();
    void cbBucketChange();
    void cbPeriodChange();

    // The chart's points.
    enum Bucket { EachRun, ByDay, ByWeek, ByMonth };
    enum Period { Last7Days, Last30Days, AllTime };
    // The text of the table's cell, as shown.
    QString CellText(int row, int column) const;
    int RowCount() const;

    // The title that the filter selects; empty for all questions.
    std::string SelectedTitle() const;

private:
    void CreateElements();
    QSize FirstSize() const;
    void FillQuestFilter();
    void FillTable();
    void FillChart();
    Stats::Mode SelectedMode() const;
    void FillWeakSpots();
    void ShowRecordState();

    void FillChartOptions();
    std::vector<TSpeedChart::Run> ChartPoints(const std::string& title, Stats::Mode mode,
                                              Bucket bucket) const;
    History::RunFilter KeyFilter() const;

    std::unique_ptr<Utils::RunStore> ownStore_;
    Utils::RunStore& store_;
    QLabel* scopeLabel_ = nullptr;
    std::unique_ptr<History::Store> history_;
    std::vector<History::Store::TitleSummary> titles_; // the most recently practised first
    TRunsModel* runsModel_ = nullptr;
    Stats::Table stats_;
    // The keyboard the main window's hints follow: the keys are blamed and named by it.
    Utils::KeyLayout keyLayout_ = Utils::ActiveKeyLayout();
    Stats::LoadResult statsState_ = Stats::LoadResult::Missing;
};
