// The records window: the record log as a table, speed and accuracy over the runs, and the
// keyboard coloured by miss rate with the weakest keys and units. Opened from the ツール menu.
#pragma once
#include "store/RecordLog.h"
#include "store/StatsFile.h"
#include "ui/KeyboardLayout.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TKeyHeatMap;
class TSpeedChart;

class TfrmRecords : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRecords(QWidget* parent = nullptr);

    // ---- Elements ----
    QFrame* PanelRecordOff = nullptr;
    QLabel* LabelRecordOff = nullptr;
    QPushButton* btnRecordOn = nullptr;
    QComboBox* cbQuest = nullptr;
    QLabel* LabelSummary = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableWidget* GridRecords = nullptr;
    TSpeedChart* ChartSpeed = nullptr;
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

    std::vector<Utils::RecordEntry> records_;
    Stats::Table stats_;
    // The keyboard the main window's hints follow: the keys are blamed and named by it.
    Utils::KeyLayout keyLayout_ = Utils::ActiveKeyLayout();
    Stats::LoadResult statsState_ = Stats::LoadResult::Missing;
};
