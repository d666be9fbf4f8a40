// The records window.
#include "ui/RecordsWindow.h"

#include "store/RunStore.h"
#include "store/Utils.h"
#include "ui/ProblemBoxes.h"
#include "ui/RecordsAccess.h"
#include "ui/RecordsCharts.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <set>

using namespace Utils;

namespace {

QString U(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

QString Percent(std::optional<double> value)
{
    return value ? QStringLiteral("%1%").arg(*value, 0, 'f', 1) : QStringLiteral("－");
}

QTableWidgetItem* Cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A key byte as the learner sees it: the character and, for a kana, the key that carries it.
QString KeyName(Stats::Mode mode, const std::string& byte, KeyLayout layout)
{
    const auto c = static_cast<unsigned char>(byte[0]);
    if (c == ' ')
        return QStringLiteral("スペース");
    QString name = U(byte);
    if (c < 0x20 || c == 0x7F)
        name = QStringLiteral("0x%1").arg(int(c), 2, 16, QLatin1Char('0'));
    if (mode == Stats::Romaji)
        return name.toUpper();
    const auto k = Stats::KeyNumberOf(mode, c, layout);
    for (const auto& info : KeyTable())
        if (info.number == k)
            return QStringLiteral("%1 (%2キー)")
                .arg(name, QString::fromUtf8(FaceOf(info, layout).caption));
    return name;
}

QString WeakLine(const QString& name, const Stats::Count& c)
{
    return QStringLiteral("%1　ミス率 %2%（%3回中%4回）")
        .arg(name)
        .arg(c.MissRate() * 100, 0, 'f', 1)
        .arg(c.strokes)
        .arg(c.misses);
}

} // namespace

TfrmRecords::TfrmRecords(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("練習の記録"));
    InstallRecordsAccess();
    setSizeGripEnabled(true);
    // The program's font, as the main window and the other dialogs have: the key map's legends
    // are then drawn as the main keyboard draws them (a Japanese font shows its reverse solidus
    // as the yen sign of the JIS key).
    setFont(LorvanFont(9, false));
    CreateElements();
    FormCreate();
}

void TfrmRecords::CreateElements()
{
    auto* root = new QVBoxLayout(this);

    // Records off: what the window would show, and the one switch that turns them on.
    PanelRecordOff = new QFrame(this);
    PanelRecordOff->setObjectName(QStringLiteral("PanelRecordOff"));
    PanelRecordOff->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* offLayout = new QHBoxLayout(PanelRecordOff);
    LabelRecordOff = new QLabel(PanelRecordOff);
    LabelRecordOff->setObjectName(QStringLiteral("LabelRecordOff"));
    LabelRecordOff->setTextFormat(Qt::PlainText);
    LabelRecordOff->setWordWrap(true);
    btnRecordOn = new QPushButton(QStringLiteral("記録を保存する(&S)"), PanelRecordOff);
    btnRecordOn->setObjectName(QStringLiteral("btnRecordOn"));
    offLayout->addWidget(LabelRecordOff, 1);
    offLayout->addWidget(btnRecordOn, 0, Qt::AlignVCenter);
    root->addWidget(PanelRecordOff);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("問題(&Q):"), this);
    cbQuest = new QComboBox(this);
    cbQuest->setObjectName(QStringLiteral("cbQuest"));
    cbQuest->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterLabel->setBuddy(cbQuest);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setTextFormat(Qt::PlainText);
    // The input mode chooses the chart's runs and the keys: romaji and kana speeds differ.
    rbRomaji = new QRadioButton(QStringLiteral("ローマ字入力(&R)"), this);
    rbRomaji->setObjectName(QStringLiteral("rbRomaji"));
    rbKana = new QRadioButton(QStringLiteral("カナ入力(&K)"), this);
    rbKana->setObjectName(QStringLiteral("rbKana"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(rbRomaji);
    modes->addButton(rbKana);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(cbQuest);
    filterRow->addSpacing(12);
    filterRow->addWidget(LabelSummary, 1);
    filterRow->addWidget(rbRomaji);
    filterRow->addWidget(rbKana);
    root->addLayout(filterRow);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl, 1);

    GridRecords = new QTableWidget(0, ColCount, this);
    GridRecords->setObjectName(QStringLiteral("GridRecords"));
    GridRecords->setHorizontalHeaderLabels(
        {QStringLiteral("記録日時"), QStringLiteral("問題タイトル"), QStringLiteral("速さ(打/分)"),
         QStringLiteral("正確さ"), QStringLiteral("ミス"), QStringLiteral("時間"),
         QStringLiteral("打数")});
    GridRecords->verticalHeader()->hide();
    GridRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRecords->setTabKeyNavigation(false);
    GridRecords->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridRecords->horizontalHeader()->setSectionResizeMode(ColTitle, QHeaderView::Stretch);
    PageControl->addTab(GridRecords, QStringLiteral("記録一覧(&1)"));

    ChartSpeed = new TSpeedChart(this);
    ChartSpeed->setFocusPolicy(Qt::StrongFocus);
    PageControl->addTab(ChartSpeed, QStringLiteral("速さと正確さ(&2)"));

    auto* keysPage = new QWidget(this);
    keysPage->setObjectName(QStringLiteral("TabKeys"));
    auto* keysLayout = new QVBoxLayout(keysPage);
    auto* modeRow = new QHBoxLayout;
    modeRow->addStretch(1);
    // The statistics are kept per key, not per question: the question filter above does not
    // apply here, and the page says so.
    auto* scope = new QLabel(QStringLiteral("すべての問題の統計です"), keysPage);
    scope->setObjectName(QStringLiteral("LabelStatsScope"));
    modeRow->addWidget(scope);
    keysLayout->addLayout(modeRow);
    LabelStatsNote = new QLabel(keysPage);
    LabelStatsNote->setObjectName(QStringLiteral("LabelStatsNote"));
    LabelStatsNote->setTextFormat(Qt::PlainText);
    LabelStatsNote->setWordWrap(true);
    keysLayout->addWidget(LabelStatsNote);
    HeatMap = new TKeyHeatMap(keysPage);
    keysLayout->addWidget(HeatMap, 1);
    auto* lists = new QHBoxLayout;
    const auto addList = [&](const QString& caption, const char* name) {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(caption, keysPage);
        auto* list = new QListWidget(keysPage);
        list->setObjectName(QString::fromLatin1(name));
        list->setMaximumHeight(list->fontMetrics().height() * 6 + 8);
        label->setBuddy(list);
        box->addWidget(label);
        box->addWidget(list);
        lists->addLayout(box, 1);
        return list;
    };
    ListWeakKeys = addList(QStringLiteral("苦手なキー(&W)"), "ListWeakKeys");
    ListWeakUnits = addList(QStringLiteral("苦手な文字(&U)"), "ListWeakUnits");
    keysLayout->addLayout(lists);
    PageControl->addTab(keysPage, QStringLiteral("苦手なキー(&3)"));

    auto* buttons = new QDialogButtonBox(this);
    btnClose = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    root->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnRecordOn, &QPushButton::clicked, this, &TfrmRecords::btnRecordOnClick);
    connect(cbQuest, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TfrmRecords::cbQuestChange);
    connect(rbRomaji, &QRadioButton::toggled, this, &TfrmRecords::rbModeClick);
    resize(FirstSize());
}

QSize TfrmRecords::FirstSize() const
{
    // 680 x 520 where the screen has room; a small or scaled screen gets a window it shows whole,
    // its title bar and frame included.
    const QSize wanted(680, 520);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return wanted;
    const QSize frame(16, 48);
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}

void TfrmRecords::FormCreate()
{
    ShowRecordState();
    // Each source that cannot be read is reported on its own; the window opens all the same.
    RunStore::History history = RunStore::ReadBack();
    ShowProblems(history.problems);
    records_ = std::move(history.records);
    stats_ = std::move(history.stats);
    statsState_ = history.statsState;
    FillQuestFilter();
    FillTable();
    {
        const QSignalBlocker block(rbRomaji);
        (KanaMode ? rbKana : rbRomaji)->setChecked(true);
    }
    FillChart();
    FillWeakSpots();
    GridRecords->setFocus();
}

void TfrmRecords::ShowRecordState()
{
    PanelRecordOff->setVisible(!RecordSave);
    if (CdrMode) {
        LabelRecordOff->setText(QStringLiteral(
            "CD-Rモードでは、練習の記録は保存されません。ここには前に保存した記録だけが出ます。"));
        btnRecordOn->setEnabled(false);
    } else {
        LabelRecordOff->setText(QStringLiteral(
            "練習の記録を保存しない設定になっています。記録を保存すると、最後まで打った練習ごとに"
            "記録とキーごとのミスが残り、ここで速さの移り変わりや苦手なキーを見られます。"));
        btnRecordOn->setEnabled(true);
    }
}

void TfrmRecords::btnRecordOnClick()
{
    // The same setting as the options dialog's "練習の記録保存", saved the same way.
    try {
        TurnRecordSaveOn();
    } catch (const std::exception& e) {
        Dialogs::ReportError(e.what());
        return;
    }
    PanelRecordOff->hide();
    LabelSummary->setText(
        QStringLiteral("記録を保存する設定にしました。次に最後まで打った練習から記録されます。"));
    GridRecords->setFocus();
}

std::string TfrmRecords::SelectedTitle() const
{
    if (cbQuest->currentIndex() <= 0)
        return {};
    return cbQuest->currentData().toByteArray().toStdString();
}

void TfrmRecords::FillQuestFilter()
{
    const QSignalBlocker block(cbQuest);
    cbQuest->clear();
    cbQuest->addItem(QStringLiteral("すべての問題"));
    std::set<std::string> seen;
    // The questions practised most recently first.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->readable && seen.insert(it->questTitle).second)
            cbQuest->addItem(U(it->questTitle), QByteArray::fromStdString(it->questTitle));
    // The question in hand is chosen when it has records.
    const int current = cbQuest->findData(QByteArray::fromStdString(QuestTitle));
    cbQuest->setCurrentIndex(current > 0 ? current : 0);
}

void TfrmRecords::cbQuestChange()
{
    FillTable();
    FillChart();
}

void TfrmRecords::FillTable()
{
    const std::string title = SelectedTitle();
    GridRecords->setUpdatesEnabled(false);
    GridRecords->clearContents();
    GridRecords->setRowCount(0);
    int row = 0;
    int shown = 0;
    std::int64_t bestTenths = -1;
    // Newest first: the log is written oldest first.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        const RecordEntry& e = *it;
        if (!title.empty() && (!e.readable || e.questTitle != title))
            continue;
        GridRecords->insertRow(row);
        if (!e.readable) {
            auto* cell = Cell(U(e.line), false);
            cell->setToolTip(QStringLiteral("この行は記録として読み取れません"));
            GridRecords->setItem(row, ColTime, cell);
            GridRecords->setSpan(row, ColTime, 1, ColCount);
            ++row;
            continue;
        }
        auto* time =
            Cell(e.when ? e.when->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : U(e.timeText),
                 false);
        if (!e.when) {
            QFont italic = time->font();
            italic.setItalic(true);
            time->setFont(italic);
            time->setToolTip(QStringLiteral("この日時は読み取れません"));
        }
        GridRecords->setItem(row, ColTime, time);
        GridRecords->setItem(row, ColTitle, Cell(U(e.questTitle), false));
        GridRecords->setItem(row, ColSpeed, Cell(U(SpeedText(e.SpeedTenths())), true));
        GridRecords->setItem(row, ColAccuracy, Cell(Percent(e.AccuracyPercent()), true));
        GridRecords->setItem(row, ColMiss, Cell(QString::number(e.missCount), true));
        GridRecords->setItem(
            row, ColSeconds,
            Cell(QStringLiteral("%1分%2秒").arg(e.elapsedSec / 60).arg(e.elapsedSec % 60), true));
        GridRecords->setItem(row, ColKeys, Cell(QString::number(e.typeCount), true));
        bestTenths = std::max(bestTenths, e.SpeedTenths());
        ++shown;
        ++row;
    }
    GridRecords->setUpdatesEnabled(true);
    if (records_.empty())
        LabelSummary->setText(
            RecordSave ? QStringLiteral("まだ記録がありません。問題を最後まで打つと記録されます。")
                       : QStringLiteral("記録がありません。"));
    else if (shown == 0)
        LabelSummary->setText(QStringLiteral("この問題の記録はありません。"));
    else
        LabelSummary->setText(
            QStringLiteral("%1回の練習　最高 %2打/分").arg(shown).arg(U(SpeedText(bestTenths))));
    if (GridRecords->rowCount() > 0)
        GridRecords->selectRow(0);
}

Stats::Mode TfrmRecords::SelectedMode() const
{
    return rbKana->isChecked() ? Stats::Kana : Stats::Romaji;
}

void TfrmRecords::FillChart()
{
    const std::string title = SelectedTitle();
    const std::string kept = Stats::KeptTitle(title);
    const auto selected = [&](const Stats::RunTotals& r) {
        return title.empty() || r.questTitle == kept;
    };
    // The statistics know each run's input mode, the log does not: their runs of the mode are
    // plotted when they hold runs of the selection, so romaji and kana each have their own line
    // and best. Runs only the log knows (before the statistics began) are plotted from the log.
    const auto& keptRuns = stats_.Runs();
    if (std::any_of(keptRuns.begin(), keptRuns.end(), selected)) {
        const Stats::Mode mode = SelectedMode();
        std::vector<TSpeedChart::Run> runs;
        for (const Stats::RunTotals& r : keptRuns) {
            if (!selected(r) || r.mode != mode)
                continue;
            TSpeedChart::Run run;
            run.speed = double(r.SpeedTenths()) / 10.0;
            run.accuracy = Stats::AccuracyPercent(r.typeCount, r.missCount);
            const QDateTime when =
                QDateTime::fromString(QString::fromLatin1(r.when.c_str()), Qt::ISODate);
            run.label = when.toString(QStringLiteral("yyyy/MM/dd HH:mm")) + QStringLiteral("  ") +
                        U(r.questTitle);
            runs.push_back(std::move(run));
        }
        ChartSpeed->SetRuns(std::move(runs));
        return;
    }
    std::vector<TSpeedChart::Run> runs;
    for (const RecordEntry& e : records_) {
        if (!e.readable || (!title.empty() && e.questTitle != title))
            continue;
        TSpeedChart::Run run;
        run.speed = double(e.SpeedTenths()) / 10.0;
        run.accuracy = e.AccuracyPercent();
        run.label =
            (e.when ? e.when->toString(QStringLiteral("yyyy/MM/dd HH:mm")) : U(e.timeText)) +
            QStringLiteral("  ") + U(e.questTitle);
        runs.push_back(std::move(run));
    }
    ChartSpeed->SetRuns(std::move(runs));
}

void TfrmRecords::rbModeClick()
{
    FillChart();
    FillWeakSpots();
}

void TfrmRecords::FillWeakSpots()
{
    const Stats::Mode mode = SelectedMode();
    std::array<TKeyHeatMap::Key, TKeyHeatMap::KeyCount + 1> keys{};
    std::array<Stats::Count, TKeyHeatMap::KeyCount + 1> perKey{};
    for (int b = 0; b < 256; ++b) {
        const Stats::Count& c = stats_.KeyCount(mode, static_cast<unsigned char>(b));
        if (c.Empty())
            continue;
        const auto k = Stats::KeyNumberOf(mode, static_cast<unsigned char>(b), keyLayout_);
        if (k >= 1 && k <= TKeyHeatMap::KeyCount)
            perKey[static_cast<size_t>(k)].Add(c);
    }
    for (int k = 1; k <= TKeyHeatMap::KeyCount; ++k) {
        const Stats::Count& c = perKey[static_cast<size_t>(k)];
        if (c.Empty())
            continue;
        keys[static_cast<size_t>(k)].strokes = c.strokes;
        // The rule of the lists below: too few strokes give no rate, so no key is painted red
        // that the list of weak keys leaves out.
        if (c.strokes >= Stats::MinStrokesForRate)
            keys[static_cast<size_t>(k)].missRate = c.MissRate();
    }
    for (const auto& info : KeyTable())
        keys[static_cast<size_t>(info.number)].caption =
            QString::fromUtf8(FaceOf(info, keyLayout_).caption);
    if (mode == Stats::Kana)
        for (int k = 1; k <= 48; ++k)
            if (const unsigned char kana = Stats::KanaOfKey(k, keyLayout_))
                keys[static_cast<size_t>(k)].kana = U(std::string(1, static_cast<char>(kana)));
    HeatMap->SetKeys(keys);

    ListWeakKeys->clear();
    for (const auto& spot : Stats::WeakestKeys(stats_, mode, 5))
        ListWeakKeys->addItem(WeakLine(KeyName(mode, spot.name, keyLayout_), spot.count));
    ListWeakUnits->clear();
    for (const auto& spot : Stats::WeakestUnits(stats_, mode, 5))
        ListWeakUnits->addItem(WeakLine(U(spot.name), spot.count));

    QString note;
    if (statsState_ == Stats::LoadResult::Damaged)
        note = QStringLiteral("統計ファイルを読めませんでした。次に記録を保存するとき、"
                              "そのファイルを残して統計を新しく始めます。");
    else if (ListWeakKeys->count() == 0 && ListWeakUnits->count() == 0)
        note = QStringLiteral("この入力方式の苦手なキーはまだ見つかっていません。"
                              "記録を保存して練習すると、ミスの多いキーと文字がここに出ます。");
    LabelStatsNote->setText(note);
    LabelStatsNote->setVisible(!note.isEmpty());
}
