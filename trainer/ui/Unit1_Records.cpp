// The records window, the weak-spot drill and the note beside the status text after a run.
#include "ui/Unit1.h"

#include "store/HistoryStore.h"
#include "ui/ProblemBoxes.h"
#include "ui/QuestMenuModel.h"
#include "ui/RecordsWindow.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <exception>
#include <memory>

using namespace Utils;

namespace {

// How long the window waits for the writes of the runs before it reads the history back: the
// run just finished is shown when its write is done in time; a disk or a lock that holds it up
// never holds up the window.
constexpr std::chrono::milliseconds ReadBackWait{250};
// Closing: the writes still under way get this long, then only the record log is written (the
// history's next open carries the rest over from it), which takes a further moment at most.
constexpr std::chrono::milliseconds CloseWait{500};
constexpr std::chrono::milliseconds LogOnlyWait{3000};
// Runs kept from the history while another program held it are tried again this often.
constexpr int RetryKeptMs = 15000;

// The note gives way to the status text: with too little room it is cut short with "…" (its
// whole text then shows as a tooltip), while the status text keeps the width it needs.
class RunNoteLabel : public QLabel {
public:
    explicit RunNoteLabel(QWidget* parent) : QLabel(parent) {}

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(),
                              ShownText(), foregroundRole());
    }

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QLabel::event(e);
        if (ShownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QString ShownText() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    }
};

// Runs a call once the window has painted what is pending: a widget's repaint is a posted event
// of low priority, and a call posted after it at the same priority comes after it.
class AfterPaint : public QObject {
public:
    explicit AfterPaint(QObject* parent) : QObject(parent) {}

    void Post(std::function<void()> call)
    {
        QCoreApplication::postEvent(this, new Call(std::move(call)), Qt::LowEventPriority);
    }
    // Runs the calls still waiting for the paint.
    void Flush() { QCoreApplication::sendPostedEvents(this, CallType); }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == CallType)
            static_cast<Call*>(event)->call();
    }

private:
    static constexpr QEvent::Type CallType = QEvent::User; // only this object receives it
    struct Call : QEvent {
        explicit Call(std::function<void()> c) : QEvent(CallType), call(std::move(c)) {}
        std::function<void()> call;
    };
};

} // namespace

void TForm1::CreateRecordsElements()
{
    // A permanent widget sits right of the status text and leaves the text itself alone.
    LabelRunNote = new RunNoteLabel(this);
    LabelRunNote->setObjectName(QStringLiteral("LabelRunNote"));
    LabelRunNote->setTextFormat(Qt::PlainText);
    // It stays shown, empty between runs: showing and hiding a status-bar widget rebuilds the
    // bar's layout every time.
    statusBar()->addPermanentWidget(LabelRunNote);

    runStore_->StatsRecorder().onStarted = [this] {
        ++runsStarted_;
        LabelRunNote->clear();
    };
    // The writes run on the worker: what they came to is handed back to the window's thread.
    runStore_->onSaved = [this](const RunStore::Saved& saved) {
        const unsigned run = writingRun_;
        QMetaObject::invokeMethod(
            this, [this, saved, run] { ShowSaved(saved, run); }, Qt::QueuedConnection);
    };
    writes_.onFailure = [this](const std::string& what) {
        RunStore::Saved saved;
        saved.problems.push_back(ErrorProblem(what));
        QMetaObject::invokeMethod(
            this, [this, saved] { ShowSaved(saved, 0); }, Qt::QueuedConnection);
    };
    // The result of a run is painted first; its record log and statistics are written after
    // it, on the worker, one run after the other.
    auto* afterPaint = new AfterPaint(this);
    flushAfterPaint_ = [afterPaint] { afterPaint->Flush(); };
    runStore_->defer = [this, afterPaint](std::function<void()> write) {
        afterPaint->Post([this, run = runsStarted_, write = std::move(write)]() mutable {
            writes_.Post([this, run, write = std::move(write)] {
                writingRun_ = run;
                write();
            });
        });
    };
    retryKept_ = new QTimer(this);
    retryKept_->setObjectName(QStringLiteral("timerRetryKept"));
    retryKept_->setInterval(RetryKeptMs);
    connect(retryKept_, &QTimer::timeout, this, &TForm1::RetryKeptRuns);
    runStore_->onKept = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!retryKept_->isActive())
                    retryKept_->start();
            },
            Qt::QueuedConnection);
    };
}

void TForm1::RetryKeptRuns()
{
    if (!runStore_->HasKept()) {
        retryKept_->stop();
        return;
    }
    // Between runs: a run's own write tries the kept ones first anyway.
    if (writes_.Idle())
        writes_.Post([this] {
            writingRun_ = 0;
            runStore_->RetryKept();
        });
}

void TForm1::ShowSaved(const RunStore::Saved& saved, unsigned run)
{
    ShowProblems(saved.problems);
    // A run started since has cleared the note: the earlier run's note would not be about it.
    if (saved.outcome && run == runsStarted_)
        ShowRunNote(*saved.outcome);
}

void TForm1::WaitForRecords()
{
    flushAfterPaint_();
    writes_.Wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TForm1::WaitForRecordsAtMost(std::chrono::milliseconds limit)
{
    flushAfterPaint_();
    const bool done = writes_.WaitFor(limit);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return done;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!WaitForRecordsAtMost(CloseWait)) {
        runStore_->LeaveHistoryToLog();
        WaitForRecordsAtMost(LogOnlyWait);
    }
    QMainWindow::closeEvent(event);
}

void TForm1::ShowRunNote(const Stats::RunOutcome& outcome)
{
    const std::string text = Stats::OutcomeText(outcome);
    LabelRunNote->setText(Cp932::ToUnicode(text));
}

void TForm1::mnuRecordsClick()
{
    WaitForRecordsAtMost(ReadBackWait); // the window shows the run just finished
    const auto window = std::make_unique<TfrmRecords>(this, runStore_);
    window->exec();
}

void TForm1::mnuWeakDrillClick()
{
    WaitForRecordsAtMost(ReadBackWait); // the run just finished counts
    const Practice::WeakDrillChoice choice = practice_.ChooseWeakDrill();
    ShowProblems(choice.problems);
    if (!choice.chosen) {
        // As the records window says it: a damaged file is not the same as no statistics yet.
        const bool damaged = choice.historyUnreadable;
        const std::string need = Cp932::Tr(
            "TForm1",
            "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n");
        const std::string unreadable = Cp932::Tr(
            "TForm1", "統計ファイルを読めませんでした。次に記録を保存するとき、そのファイルを"
                      "残して統計を新しく始めます。");
        if (!RecordSave) {
            // Nothing collects the statistics: the question in hand stays, and the switch that
            // turns records on is offered, as the records window offers it.
            OfferRecordSave(need);
            return;
        }
        if (questRows_->Rows() == 0) {
            Dialogs::ShowInformation(
                need + (damaged ? unreadable : Cp932::Tr("TForm1", "まだその統計がありません。")));
            return;
        }
        const std::string first = questRows_->Title(0);
        Dialogs::ShowInformation(
            need +
            (damaged ? unreadable + Cp932::Tr("TForm1", "\r\n\r\n最初の問題「")
                     : Cp932::Tr("TForm1", "まだその統計がないので、最初の問題「")) +
            first + Cp932::Tr("TForm1", "」を用意しました。F5で始めます。"));
        ChooseQuest(first);
    }
}

void TForm1::OfferRecordSave(const std::string& need)
{
    if (CdrMode) {
        Dialogs::ShowInformation(
            need + Cp932::Tr("TForm1", "CD-Rモードでは、練習の記録は保存されません。"));
        return;
    }
    if (!Dialogs::Ask(need + Cp932::Tr("TForm1", "練習の記録を保存しない設定になっています。"
                                                 "記録を保存する設定にしますか？")))
        return;
    // The same setting as the options dialog's "練習の記録保存", saved the same way.
    try {
        TurnRecordSaveOn();
    } catch (const std::exception& e) {
        Dialogs::ReportError(e.what());
        return;
    }
    Dialogs::ShowInformation(Cp932::Tr(
        "TForm1", "記録を保存する設定にしました。次に最後まで打った練習から記録されます。"));
}
