// The records window.
#include "ui/RecordsWindow.h"

#include "core/Text.h"
#include "store/RunStore.h"
#include "store/Utils.h"
#include "ui/KeyCaption.h"
#include "ui/ProblemBoxes.h"
#include "ui/RecordsAccess.h"
#include "ui/RecordsCharts.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

using namespace Utils;

namespace {

// Titles, key bytes and formatted speeds are held as CP932 bytes; they pass through here before
// they reach a widget or a label.
QString U(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

// The value is already a percentage, not a fraction: 97.5 gives "97.5%". A run without an accuracy
// shows a full-width dash, so it cannot be taken for 0%.
QString Percent(std::optional<double> value)
{
    return value ? QStringLiteral("%1%").arg(*value, 0, 'f', 1) : QStringLiteral("－");
}

// The local time of a run, as it was where it was typed.
QDateTime LocalTime(const History::RunRow& run)
{
    // The offset stored with the run is used, not the zone of this computer, so a run keeps the
    // clock time it was typed at. With utcMs 0 and offsetSec 32400 the result reads 1970/01/01
    // 09:00:00.
    return QDateTime::fromMSecsSinceEpoch(run.utcMs, QTimeZone(run.offsetSec));
}

std::optional<double> AccuracyOf(const History::RunRow& run)
{
    return Stats::AccuracyPercent(run.typeCount, run.missCount);
}

// A key byte as the learner sees it: the character and, for a kana, the key that carries it.
QString KeyName(Stats::Mode mode, const std::string& byte, KeyLayout layout)
{
    // The cast matters where char is signed: a half-width kana byte such as 0xB1 would otherwise
    // be negative and pass the control character test below.
    const auto c = static_cast<unsigned char>(byte[0]);
    if (c == ' ')
        return QCoreApplication::translate("RecordsWindow", "スペース");
    QString name = U(byte);
    // A control byte has no picture of its own, so its value is shown instead: a tab becomes
    // "0x09".
    if (c < 0x20 || c == 0x7F)
        name = QStringLiteral("0x%1").arg(int(c), 2, 16, QLatin1Char('0'));
    // Without JIS kana keys the character itself names the key, in the capitals printed on it: "a"
    // is shown as "A".
    if (!TypesJisKanaKeys(mode))
        return name.toUpper();
    // The layout decides which key carries the kana, so the same byte may name another key on a US
    // keyboard. When no entry of the key table has that number, the bare character is returned.
    const auto k = Stats::KeyNumberOf(mode, c, layout);
    for (const auto& info : KeyTable())
        if (info.number == k)
            return QCoreApplication::translate("RecordsWindow", "%1 (%2キー)")
                .arg(name, ShownKeyCaption(info, layout));
    return name;
}

// The miss rate and, where the keystrokes were timed, the time a keystroke took.
QString WeakLine(const QString& name, const Stats::Count& c)
{
    // MissRate is a fraction, hence the factor of 100: 3 misses in 40 strokes read as 7.5%. The
    // strokes come before the misses, as the text says "of %3, %4".
    QString line = QCoreApplication::translate("RecordsWindow", "%1　ミス率 %2%（%3回中%4回）")
                       .arg(name)
                       .arg(c.MissRate() * 100, 0, 'f', 1)
                       .arg(c.strokes)
                       .arg(c.misses);
    // The mean is taken over the timed strokes, which may be fewer than the strokes counted above.
    // The test also keeps the division from meeting a zero.
    if (c.timed > 0)
        line +=
            QCoreApplication::translate("RecordsWindow", "　1打 %1ミリ秒").arg(c.totalMs / c.timed);
    return line;
}

// The first moment of the bucket a local time falls in.
QDate BucketStart(const QDate& date, TfrmRecords::Bucket bucket)
{
    switch (bucket) {
    case TfrmRecords::ByWeek:
        // Qt numbers the days from 1 for Monday to 7 for Sunday. A Wednesday goes back two days
        // and a Sunday six, so a week runs from Monday to Sunday, across month and year ends too.
        return date.addDays(1 - date.dayOfWeek()); // Monday
    case TfrmRecords::ByMonth:
        return QDate(date.year(), date.month(), 1);
    default:
        return date;
    }
}

} // namespace

// The runs of the table, newest first, as rows of a model that reads them from the history a
// page at a time as they scroll into view: a history of a million runs opens as quickly as one of
// ten, and holds only the rows read so far.
class TRunsModel : public QAbstractTableModel {
public:
    explicit TRunsModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The runs of the filter in db (none without one), from the newest.
    void SetSource(const History::Store* db, History::RunFilter filter)
    {
        // Source and filter change between begin and end of the reset, so the view drops its old
        // indexes together with the rows. The first page is fetched after the reset, at once,
        // because FillTable sizes the columns from it. Without a store more_ is false and the
        // fetch returns with the table empty.
        beginResetModel();
        db_ = db;
        filter_ = std::move(filter);
        rows_.clear();
        more_ = db != nullptr;
        endResetModel();
        fetchMore({});
    }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        // The table is flat: a valid parent is a row, and rows have no children. The view asks
        // this before it calls fetchMore.
        return !parent.isValid() && more_;
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || !more_)
            return;
        // The next page is asked for by the key of the last row held, not by a row count. The id
        // is part of the key because two runs may share the same millisecond. The first page has
        // no key.
        std::optional<History::Store::RunKey> after;
        if (!rows_.empty())
            after = History::Store::RunKey{rows_.back().utcMs, rows_.back().id};
        // The page is read into a local vector before the view is told of new rows. A read that
        // throws thus leaves rows_ and the view's row count in step.
        std::vector<History::RunRow> page;
        try {
            page = db_->NewestRuns(filter_, after, PageRows);
        } catch (const std::exception& e) {
            // The rows read so far stay; the rest of a file that cannot be read is not asked for
            // again.
            more_ = false;
            if (onReadFailed)
                onReadFailed(e.what());
            return;
        }
        // A full page means there may be more. With 600 runs the pages hold 256, 256 and 88 rows,
        // and the third ends the reading. With exactly 512 the third page is empty, and the return
        // below avoids announcing an empty row range, which Qt does not allow.
        more_ = page.size() == static_cast<std::size_t>(PageRows);
        if (page.empty())
            return;
        const int first = static_cast<int>(rows_.size());
        // The last row is inclusive: 88 rows added after 256 are announced as 256 to 343. The
        // vector must grow between the begin and end calls, not before them.
        beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
        std::move(page.begin(), page.end(), std::back_inserter(rows_));
        endInsertRows();
    }
    // Optional. It is called from inside fetchMore, so the receiver must not change or query the
    // model there and then.
    std::function<void(const std::string&)> onReadFailed;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : TfrmRecords::ColCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Translated on each call: the header follows the language the texts are in now.
        static const char* const names[] = {QT_TRANSLATE_NOOP("RecordsWindow", "記録日時"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "問題タイトル"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "速さ(打/分)"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "正確さ"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "ミス"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "時間"),
                                            QT_TRANSLATE_NOOP("RecordsWindow", "打数")};
        // The section indexes names directly, so the titles must stand in the order of the column
        // constants of TfrmRecords that Text switches on.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(std::size(names)))
            return QCoreApplication::translate("RecordsWindow", names[section]);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Date and title keep the view's default alignment; the figures are set to the right so
        // that their digits line up from row to row.
        if (role == Qt::TextAlignmentRole)
            return index.column() == TfrmRecords::ColTime || index.column() == TfrmRecords::ColTitle
                       ? QVariant()
                       : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        return Text(Run(index.row()), index.column());
    }
    // The row is not checked: it must be among those read so far. The reference lasts until the
    // next page or source, since either may move or drop the rows.
    const History::RunRow& Run(int row) const { return rows_[static_cast<size_t>(row)]; }
    static QString Text(const History::RunRow& run, int column)
    {
        switch (column) {
        case TfrmRecords::ColTime:
            return LocalTime(run).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        case TfrmRecords::ColTitle:
            return U(run.questTitle);
        case TfrmRecords::ColSpeed:
            return U(SpeedText(run.SpeedTenths()));
        case TfrmRecords::ColAccuracy:
            return Percent(AccuracyOf(run));
        case TfrmRecords::ColMiss:
            return QString::number(run.missCount);
        case TfrmRecords::ColSeconds:
            // The seconds are not padded: 125 seconds read as 2分5秒.
            return QCoreApplication::translate("RecordsWindow", "%1分%2秒")
                .arg(run.elapsedSec / 60)
                .arg(run.elapsedSec % 60);
        case TfrmRecords::ColKeys:
            return QString::number(run.typeCount);
        default:
            return {};
        }
    }

private:
    // A page fills a tall window a few times over.
    static constexpr int PageRows = 256;
    // Borrowed, not owned. The window's history_ owns the store, so a change there has to be
    // followed by SetSource before the table is read again.
    const History::Store* db_ = nullptr;
    History::RunFilter filter_;
    std::vector<History::RunRow> rows_;
    // True while the history may hold older rows than those read; a short page, a failed read or a
    // missing store ends it.
    bool more_ = false;
};

// Without a store from the caller the window makes its own and owns it through ownStore_; a store
// passed in stays the caller's. As store_ is set from *ownStore_, ownStore_ has to be declared
// before it in the class.
TfrmRecords::TfrmRecords(QWidget* parent, Utils::RunStore* store)
    : QDialog(parent), ownStore_(store ? nullptr : std::make_unique<Utils::RunStore>()),
      store_(store ? *store : *ownStore_)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QCoreApplication::translate("RecordsWindow", "練習の記録"));
    InstallRecordsAccess();
    setSizeGripEnabled(true);
    // The program's font, as the main window and the other dialogs have: the key map's legends
    // are then drawn as the main keyboard draws them (a Japanese font shows its reverse solidus
    // as the yen sign of the JIS key).
    setFont(LorvanFont(9, false));
    // The widgets must exist before FormCreate fills them, and the font must be set before both,
    // since the row height and the height of the lists are taken from font metrics here.
    CreateElements();
    FormCreate();
}

TfrmRecords::~TfrmRecords() = default;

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
    btnRecordOn = new QPushButton(
        QCoreApplication::translate("RecordsWindow", "記録を保存する(&S)"), PanelRecordOff);
    btnRecordOn->setObjectName(QStringLiteral("btnRecordOn"));
    offLayout->addWidget(LabelRecordOff, 1);
    offLayout->addWidget(btnRecordOn, 0, Qt::AlignVCenter);
    root->addWidget(PanelRecordOff);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QCoreApplication::translate("RecordsWindow", "問題(&Q):"), this);
    cbQuest = new QComboBox(this);
    cbQuest->setObjectName(QStringLiteral("cbQuest"));
    cbQuest->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterLabel->setBuddy(cbQuest);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setTextFormat(Qt::PlainText);
    // The input mode chooses the chart's runs and the keys: romaji and kana speeds differ.
    rbRomaji =
        new QRadioButton(QCoreApplication::translate("RecordsWindow", "ローマ字入力(&R)"), this);
    rbRomaji->setObjectName(QStringLiteral("rbRomaji"));
    rbKana = new QRadioButton(QCoreApplication::translate("RecordsWindow", "カナ入力(&K)"), this);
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

    GridRecords = new QTableView(this);
    GridRecords->setObjectName(QStringLiteral("GridRecords"));
    runsModel_ = new TRunsModel(this);
    // Told once the view is done asking for rows: a page is read while it lays out or paints.
    runsModel_->onReadFailed = [this](const std::string& text) {
        // The text is captured by copy because the reference is gone when the queued call runs.
        // With the window as context, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [text] { ShowProblems({ErrorProblem(text)}); }, Qt::QueuedConnection);
    };
    GridRecords->setModel(runsModel_);
    GridRecords->verticalHeader()->hide();
    GridRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    GridRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRecords->setTabKeyNavigation(false);
    GridRecords->setWordWrap(false);
    // Rows of one height and columns sized from a sample: nothing measures every row.
    GridRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridRecords->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    GridRecords->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridRecords->horizontalHeader()->setSectionResizeMode(ColTitle, QHeaderView::Stretch);
    PageControl->addTab(GridRecords, QCoreApplication::translate("RecordsWindow", "記録一覧(&1)"));

    auto* chartPage = new QWidget(this);
    chartPage->setObjectName(QStringLiteral("TabChart"));
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* bucketRow = new QHBoxLayout;
    auto* bucketLabel =
        new QLabel(QCoreApplication::translate("RecordsWindow", "まとめ方(&G):"), chartPage);
    cbBucket = new QComboBox(chartPage);
    cbBucket->setObjectName(QStringLiteral("cbBucket"));
    // The order of the items must match the Bucket constants: FillChart casts the index to a
    // Bucket and also picks the unit of the axis with it.
    cbBucket->addItems({QCoreApplication::translate("RecordsWindow", "1回ごと"),
                        QCoreApplication::translate("RecordsWindow", "日ごと"),
                        QCoreApplication::translate("RecordsWindow", "週ごと"),
                        QCoreApplication::translate("RecordsWindow", "月ごと")});
    bucketLabel->setBuddy(cbBucket);
    bucketRow->addStretch(1);
    bucketRow->addWidget(bucketLabel);
    bucketRow->addWidget(cbBucket);
    chartLayout->addLayout(bucketRow);
    ChartSpeed = new TSpeedChart(chartPage);
    ChartSpeed->setFocusPolicy(Qt::StrongFocus);
    chartLayout->addWidget(ChartSpeed, 1);
    PageControl->addTab(chartPage,
                        QCoreApplication::translate("RecordsWindow", "速さと正確さ(&2)"));

    auto* keysPage = new QWidget(this);
    keysPage->setObjectName(QStringLiteral("TabKeys"));
    auto* keysLayout = new QVBoxLayout(keysPage);
    auto* modeRow = new QHBoxLayout;
    // The runs the keys are counted over: the question chosen above and a period.
    auto* periodLabel =
        new QLabel(QCoreApplication::translate("RecordsWindow", "期間(&P):"), keysPage);
    cbPeriod = new QComboBox(keysPage);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    // KeyFilter compares the index with Last7Days and AllTime, so the items must keep the order of
    // those constants.
    cbPeriod->addItems({QCoreApplication::translate("RecordsWindow", "直近7日"),
                        QCoreApplication::translate("RecordsWindow", "直近30日"),
                        QCoreApplication::translate("RecordsWindow", "すべて")});
    cbPeriod->setCurrentIndex(AllTime);
    periodLabel->setBuddy(cbPeriod);
    modeRow->addWidget(periodLabel);
    modeRow->addWidget(cbPeriod);
    modeRow->addStretch(1);
    scopeLabel_ = new QLabel(keysPage);
    scopeLabel_->setObjectName(QStringLiteral("LabelStatsScope"));
    scopeLabel_->setTextFormat(Qt::PlainText);
    modeRow->addWidget(scopeLabel_);
    keysLayout->addLayout(modeRow);
    LabelStatsNote = new QLabel(keysPage);
    LabelStatsNote->setObjectName(QStringLiteral("LabelStatsNote"));
    LabelStatsNote->setTextFormat(Qt::PlainText);
    LabelStatsNote->setWordWrap(true);
    keysLayout->addWidget(LabelStatsNote);
    HeatMap = new TKeyHeatMap(keysPage);
    keysLayout->addWidget(HeatMap, 1);
    auto* lists = new QHBoxLayout;
    // Adds a captioned list to the row and returns it for the member that FillWeakSpots will fill.
    // The buddy makes the caption's mnemonic move the focus to the list.
    const auto addList = [&](const QString& caption, const char* name) {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(caption, keysPage);
        auto* list = new QListWidget(keysPage);
        list->setObjectName(QString::fromLatin1(name));
        // Room for about six lines; FillWeakSpots asks for five spots per list. The cap leaves the
        // rest of the page's height to the keyboard picture.
        list->setMaximumHeight(list->fontMetrics().height() * 6 + 8);
        label->setBuddy(list);
        box->addWidget(label);
        box->addWidget(list);
        lists->addLayout(box, 1);
        return list;
    };
    ListWeakKeys =
        addList(QCoreApplication::translate("RecordsWindow", "苦手なキー(&W)"), "ListWeakKeys");
    ListWeakUnits =
        addList(QCoreApplication::translate("RecordsWindow", "苦手な文字(&U)"), "ListWeakUnits");
    keysLayout->addLayout(lists);
    PageControl->addTab(keysPage, QCoreApplication::translate("RecordsWindow", "苦手なキー(&3)"));

    auto* buttons = new QDialogButtonBox(this);
    btnClose = buttons->addButton(QCoreApplication::translate("RecordsWindow", "閉じる"),
                                  QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    root->addWidget(buttons);

    // The signals are connected after the controls have their first values, so setting the period
    // above starts no filling before there is a history to read.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnRecordOn, &QPushButton::clicked, this, &TfrmRecords::btnRecordOnClick);
    connect(cbQuest, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TfrmRecords::cbQuestChange);
    // One button is enough: the two exclude each other, so each change of mode toggles rbRomaji
    // once. Connecting both would fill the chart and the keys twice.
    connect(rbRomaji, &QRadioButton::toggled, this, &TfrmRecords::rbModeClick);
    connect(cbBucket, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TfrmRecords::cbBucketChange);
    connect(cbPeriod, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TfrmRecords::cbPeriodChange);
    resize(FirstSize());
}

QSize TfrmRecords::FirstSize() const
{
    // 680 x 520 where the screen has room; a small or scaled screen gets a window it shows whole,
    // its title bar and frame included.
    const QSize wanted(680, 520);
    // The parent's screen is used because the dialog has not been shown yet and is expected beside
    // its parent.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return wanted;
    const QSize frame(16, 48);
    // Each side is limited on its own. An available area of 640 x 480 leaves 624 x 432 after the
    // frame, while 1366 x 728 leaves room for the full 680 x 520.
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}

// The order counts. The titles are read before the question filter is built from them, and
// question, mode and bucket are chosen before the table, chart and keys are filled, because those
// fills read the choices back from the controls.
void TfrmRecords::FormCreate()
{
    ShowRecordState();
    // A history that cannot be read is reported; the window opens all the same.
    Problems problems;
    history_ = store_.ReadHistory(History::Use::Shown, problems);
    try {
        if (history_)
            titles_ = history_->TitleSummaries();
    } catch (const std::exception& e) {
        problems.push_back(ErrorProblem(e.what()));
        // From here on an unreadable history is handled like none: the model gets a null store,
        // the chart no points, and the keys' page its note.
        history_.reset();
    }
    ShowProblems(problems);
    statsState_ = history_ ? Stats::LoadResult::Loaded : Stats::LoadResult::Damaged;
    FillQuestFilter();
    FillTable();
    {
        // Unblocked, checking the button would run rbModeClick, filling the chart and the keys
        // before the chart's options are set and then once more below.
        const QSignalBlocker block(rbRomaji);
        (KanaMode ? rbKana : rbRomaji)->setChecked(true);
    }
    FillChartOptions();
    FillChart();
    FillWeakSpots();
    GridRecords->setFocus();
}

void TfrmRecords::ShowRecordState()
{
    // Visibility depends on the setting alone. The text and the button depend on CD-R mode, where
    // the button is disabled because no record would be saved.
    PanelRecordOff->setVisible(!RecordSave);
    if (CdrMode) {
        LabelRecordOff->setText(QCoreApplication::translate(
            "RecordsWindow",
            "CD-Rモードでは、練習の記録は保存されません。ここには前に保存した記録だけが出ます。"));
        btnRecordOn->setEnabled(false);
    } else {
        LabelRecordOff->setText(QCoreApplication::translate(
            "RecordsWindow",
            "練習の記録を保存しない設定になっています。記録を保存すると、最後まで打った練習ごとに"
            "記録とキーごとのミスが残り、ここで速さの移り変わりや苦手なキーを見られます。"));
        btnRecordOn->setEnabled(true);
    }
}

void TfrmRecords::btnRecordOnClick()
{
    // The same setting as the options dialog's "練習の記録保存", saved the same way.
    try {
        // When this throws, the panel stays in place after the message and the learner can try
        // again.
        TurnRecordSaveOn();
    } catch (const std::exception& e) {
        Dialogs::ReportError(e.what());
        return;
    }
    PanelRecordOff->hide();
    LabelSummary->setText(QCoreApplication::translate(
        "RecordsWindow", "記録を保存する設定にしました。次に最後まで打った練習から記録されます。"));
    // The button just clicked disappears with its panel, so the focus is given a definite new
    // place.
    GridRecords->setFocus();
}

std::string TfrmRecords::SelectedTitle() const
{
    // Index 0 is the entry for all questions and -1 means nothing is chosen; both give an empty
    // title, which the callers read as no filter. Otherwise the title's original CP932 bytes come
    // from the item data, so comparing them with the history needs no conversion back from
    // Unicode.
    if (cbQuest->currentIndex() <= 0)
        return {};
    return cbQuest->currentData().toByteArray().toStdString();
}

void TfrmRecords::FillQuestFilter()
{
    // Clearing, adding the first item and setting the index each change the current index; without
    // the blocker cbQuestChange would refill the whole window in between.
    const QSignalBlocker block(cbQuest);
    cbQuest->clear();
    cbQuest->addItem(QCoreApplication::translate("RecordsWindow", "すべての問題"));
    // The questions practised most recently first.
    for (const History::Store::TitleSummary& t : titles_)
        cbQuest->addItem(U(t.title), QByteArray::fromStdString(t.title));
    // The question in hand is chosen when it has records.
    const int current = cbQuest->findData(QByteArray::fromStdString(QuestTitle));
    // findData gives -1 for a question without records, and the choice then falls back to all
    // questions.
    cbQuest->setCurrentIndex(current > 0 ? current : 0);
}

void TfrmRecords::cbQuestChange()
{
    FillTable();
    FillChart();
    FillWeakSpots();
}

// The bucket affects the chart alone; the table and the key counts do not depend on it.
void TfrmRecords::cbBucketChange() { FillChart(); }

void TfrmRecords::cbPeriodChange() { FillWeakSpots(); }

// Counts the rows read so far, not the runs in the history: with 600 runs it is 256 until the view
// asks for the next page.
int TfrmRecords::RowCount() const { return runsModel_->rowCount(); }

QString TfrmRecords::CellText(int row, int column) const
{
    return TRunsModel::Text(runsModel_->Run(row), column);
}

void TfrmRecords::FillTable()
{
    const std::string title = SelectedTitle();
    // The count and the best speed come from the history's sums, not from the rows.
    std::int64_t shown = 0;
    // Starts below any real speed so that the first matching title replaces it. Two titles with 12
    // and 30 runs and best values of 2345 and 3100 tenths give 42 runs and 3100.
    std::int64_t bestTenths = -1;
    for (const History::Store::TitleSummary& t : titles_)
        if (title.empty() || t.title == title) {
            shown += t.runs;
            bestTenths = std::max(bestTenths, t.bestTenths);
        }
    History::RunFilter filter;
    if (!title.empty())
        filter.questTitle = title;
    runsModel_->SetSource(history_.get(), filter);
    // The columns fit the newest rows; the rest scroll into view at the same widths.
    for (int c = 0; c < ColCount; ++c)
        if (c != ColTitle)
            GridRecords->resizeColumnToContents(c);
    // An empty history and a question without runs get different texts. In the first case the hint
    // to finish a problem appears only when saving is on, since otherwise finishing one would
    // record nothing.
    if (titles_.empty())
        LabelSummary->setText(
            RecordSave
                ? QCoreApplication::translate(
                      "RecordsWindow", "まだ記録がありません。問題を最後まで打つと記録されます。")
                : QCoreApplication::translate("RecordsWindow", "記録がありません。"));
    else if (shown == 0)
        LabelSummary->setText(
            QCoreApplication::translate("RecordsWindow", "この問題の記録はありません。"));
    else {
        const int runs = static_cast<int>(shown);
        LabelSummary->setText(
            QCoreApplication::translate("RecordsWindow", "%n回の練習　最高 %1打/分", nullptr, runs)
                .arg(U(SpeedText(bestTenths))));
    }
    if (shown > 0)
        GridRecords->selectRow(0);
}

Stats::Mode TfrmRecords::SelectedMode() const
{
    return rbKana->isChecked() ? Stats::Kana : Stats::Romaji;
}

void TfrmRecords::FillChartOptions()
{
    // Many runs read better as days or weeks than as one point each.
    const QSignalBlocker block(cbBucket);
    // Counts the runs of all questions in both modes, not the selection: 100 runs still give a
    // point each, 101 give days and 1001 give weeks. It runs once, from FormCreate, so a later
    // choice by the learner is kept.
    std::int64_t n = 0;
    for (const History::Store::TitleSummary& t : titles_)
        n += t.runs;
    cbBucket->setCurrentIndex(n <= 100 ? EachRun : n <= 1000 ? ByDay : ByWeek);
}

void TfrmRecords::FillChart()
{
    const std::string title = SelectedTitle();
    const Stats::Mode mode = SelectedMode();
    const auto bucket = static_cast<Bucket>(cbBucket->currentIndex());
    std::vector<TSpeedChart::Run> points;
    try {
        if (history_)
            points = ChartPoints(title, mode, bucket);
    } catch (const std::exception&) {
        // A history that cannot be read gives no points; the weak keys' page says it is unread.
        points.clear();
    }
    const QString units[] = {QCoreApplication::translate("RecordsWindow", "回の練習"),
                             QCoreApplication::translate("RecordsWindow", "日"),
                             QCoreApplication::translate("RecordsWindow", "週"),
                             QCoreApplication::translate("RecordsWindow", "か月")};
    ChartSpeed->SetRuns(std::move(points), units[bucket]);
}

// Needs a history: the caller tests history_ and catches what the reads throw. Each run gives a
// point for EachRun; the other buckets are built from the sums of the days.
std::vector<TSpeedChart::Run> TfrmRecords::ChartPoints(const std::string& title, Stats::Mode mode,
                                                       Bucket bucket) const
{
    // The question is set before the history is asked for known modes, so that question decides.
    // If it has romaji runs alone and kana is selected, the filter takes the mode and the chart is
    // empty; if none of its runs has a known mode, they are plotted under either choice.
    History::RunFilter filter;
    if (!title.empty())
        filter.questTitle = title;
    // Runs carried over from the record log alone have no known input mode: they are plotted
    // when the selection has no run whose mode is known, as the log was before.
    if (history_->AnyModeKnown(filter))
        filter.mode = mode;
    std::vector<TSpeedChart::Run> points;
    if (bucket == EachRun) {
        for (const History::RunRow& r : history_->Runs(filter)) {
            TSpeedChart::Run run;
            // Speeds are kept as whole tenths: 2345 is plotted as 234.5.
            run.speed = double(r.SpeedTenths()) / 10.0;
            run.accuracy = AccuracyOf(r);
            run.label = LocalTime(r).toString(QStringLiteral("yyyy/MM/dd HH:mm")) +
                        QStringLiteral("  ") + U(r.questTitle);
            points.push_back(std::move(run));
        }
        return points;
    }
    // A point per day, week or month: the speed of all its keystrokes over all its time. The
    // history sums the days; the days are summed here into weeks and months.
    struct Sum {
        std::int64_t typed = 0, missed = 0, seconds = 0, runs = 0;
    };
    std::map<QDate, Sum> sums;
    const QDate epoch(1970, 1, 1);
    for (const History::Store::DaySum& day : history_->DaySums(filter)) {
        // day.day counts days from 1970-01-01: 19725 is Wednesday 2024-01-03, which by week goes
        // into the sum of Monday 2024-01-01. The map creates a zeroed sum at the first day of each
        // bucket.
        Sum& sum = sums[BucketStart(epoch.addDays(day.day), bucket)];
        sum.typed += day.typed;
        sum.missed += day.missed;
        sum.seconds += day.seconds;
        sum.runs += day.runs;
    }
    const QString format =
        bucket == ByMonth ? QStringLiteral("yyyy/MM") : QStringLiteral("yyyy/MM/dd");
    // The map runs in date order, so the points come out oldest first, as the chart's moving
    // average over preceding points needs.
    for (const auto& [start, sum] : sums) {
        TSpeedChart::Run run;
        // Long runs weigh more than short ones: 100 strokes in 60 seconds and 900 in 180 give 1000
        // * 60 / 240 = 250, where the mean of the two speeds would be 200. A bucket without any
        // time gets 0 instead of a division by zero.
        run.speed = sum.seconds > 0 ? double(sum.typed) * 60.0 / double(sum.seconds) : 0.0;
        run.accuracy = Stats::AccuracyPercent(sum.typed, sum.missed);
        const int runs = static_cast<int>(sum.runs);
        run.label =
            start.toString(format) +
            (bucket == ByWeek ? QCoreApplication::translate("RecordsWindow", "の週") : QString()) +
            QCoreApplication::translate("RecordsWindow", "  %n回", nullptr, runs);
        points.push_back(std::move(run));
    }
    return points;
}

void TfrmRecords::rbModeClick()
{
    // The table and the summary list runs of both modes, so they are left alone and the selected
    // row stays.
    FillChart();
    FillWeakSpots();
}

History::RunFilter TfrmRecords::KeyFilter() const
{
    History::RunFilter filter;
    const std::string title = SelectedTitle();
    if (!title.empty())
        filter.questTitle = title;
    // The mode is always set here, unlike in ChartPoints, so runs of unknown mode do not count
    // towards the keys.
    filter.mode = SelectedMode();
    const int period = cbPeriod->currentIndex();
    // The period is counted back from this moment, not from midnight. The product is formed in 64
    // bits because 30 days are 2,592,000,000 milliseconds, more than a 32-bit int holds.
    if (period != AllTime)
        filter.sinceUtcMs = QDateTime::currentMSecsSinceEpoch() -
                            std::int64_t{period == Last7Days ? 7 : 30} * 24 * 3600 * 1000;
    return filter;
}

void TfrmRecords::FillWeakSpots()
{
    const Stats::Mode mode = SelectedMode();
    // Emptied first, so a failed read shows no keys instead of those of the previous selection.
    stats_ = Stats::Table();
    try {
        if (history_)
            stats_ = history_->KeyTotals(KeyFilter());
    } catch (const std::exception&) {
        statsState_ = Stats::LoadResult::Damaged;
    }
    const std::string title = SelectedTitle();
    scopeLabel_->setText(
        title.empty()
            ? QCoreApplication::translate("RecordsWindow", "すべての問題の統計です")
            : QCoreApplication::translate("RecordsWindow", "「%1」の統計です").arg(U(title)));
    // Both arrays are indexed by key number from 1; slot 0 belongs to no key.
    std::array<TKeyHeatMap::Key, TKeyHeatMap::KeyCount + 1> keys{};
    std::array<Stats::Count, TKeyHeatMap::KeyCount + 1> perKey{};
    // The statistics are kept per byte, the picture per key, so the counts of bytes typed with the
    // same key are added up. A byte that has no key from 1 to 49 on this layout is left out of the
    // picture.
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
        // The strokes are set even when they are too few for a rate, so such a key has strokes but
        // no missRate.
        keys[static_cast<size_t>(k)].strokes = c.strokes;
        // The rule of the lists below: too few strokes give no rate, so no key is painted red
        // that the list of weak keys leaves out.
        if (c.strokes >= Stats::MinStrokesForRate)
            keys[static_cast<size_t>(k)].missRate = c.MissRate();
    }
    for (const auto& info : KeyTable())
        keys[static_cast<size_t>(info.number)].caption = ShownKeyCaption(info, keyLayout_);
    // KanaOfKey gives 0 for a key without a kana, and its text then stays empty, as it does for
    // the whole keyboard in the other modes.
    if (TypesJisKanaKeys(mode))
        for (int k = 1; k <= 48; ++k)
            if (const unsigned char kana = Stats::KanaOfKey(k, keyLayout_))
                keys[static_cast<size_t>(k)].kana = U(std::string(1, static_cast<char>(kana)));
    HeatMap->SetUsKeyboard(keyLayout_ == KeyLayout::Us);
    HeatMap->SetKeys(keys);

    ListWeakKeys->clear();
    for (const auto& spot : Stats::WeakestKeys(stats_, mode, 5))
        ListWeakKeys->addItem(WeakLine(KeyName(mode, spot.name, keyLayout_), spot.count));
    // Units are named by their text alone; unlike the keys above they need no layout, as no single
    // key stands for them.
    ListWeakUnits->clear();
    for (const auto& spot : Stats::WeakestUnits(stats_, mode, 5))
        ListWeakUnits->addItem(WeakLine(U(spot.name), spot.count));

    // The failed read is tested first, because the lists are empty then too and the text about no
    // weak keys would be misleading. With nothing to say the label is hidden, so it takes no room
    // above the keyboard.
    QString note;
    if (statsState_ == Stats::LoadResult::Damaged)
        note = QCoreApplication::translate("RecordsWindow", "練習の履歴を読めませんでした。");
    else if (ListWeakKeys->count() == 0 && ListWeakUnits->count() == 0)
        note = QCoreApplication::translate(
            "RecordsWindow", "この入力方式の苦手なキーはまだ見つかっていません。"
                             "記録を保存して練習すると、ミスの多いキーと文字がここに出ます。");
    LabelStatsNote->setText(note);
    LabelStatsNote->setVisible(!note.isEmpty());
}
