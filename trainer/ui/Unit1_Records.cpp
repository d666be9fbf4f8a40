// The records window, the weak-spot drill and the note beside the status text after a run.
#include "ui/Unit1.h"

#include "ui/QuestMenuModel.h"
#include "ui/ProblemBoxes.h"
#include "ui/RecordsWindow.h"
#include "store/QuestWords.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <exception>
#include <memory>
#include <random>

using namespace Utils;

void TForm1::CreateRecordsElements()
{
    // A permanent widget sits right of the status text and leaves the text itself alone.
    LabelRunNote = new QLabel(this);
    LabelRunNote->setObjectName(QStringLiteral("LabelRunNote"));
    LabelRunNote->setTextFormat(Qt::PlainText);
    // It stays shown, empty between runs: showing and hiding a status-bar widget rebuilds the
    // bar's layout every time.
    statusBar()->addPermanentWidget(LabelRunNote);

    runStore_ = std::make_unique<RunStore>();
    runStore_->StatsRecorder().onStarted = [this] { LabelRunNote->clear(); };
    runStore_->onSaved = [this](const RunStore::Saved& saved) {
        ShowProblems(saved.problems);
        if (saved.outcome)
            ShowRunNote(*saved.outcome);
    };
    // The drill reports the end of a run before the window shows the result line and writes the
    // record: the statistics follow once the keystroke's handling is over.
    runStore_->defer = [this](std::function<void()> write) {
        QTimer::singleShot(0, this, std::move(write));
    };
    drill_.AddListener(&runStore_->StatsRecorder());
}

void TForm1::ShowRunNote(const Stats::RunOutcome& outcome)
{
    const std::string text = Stats::OutcomeText(outcome);
    LabelRunNote->setText(Cp932::ToUnicode(text));
}

void TForm1::mnuRecordsClick()
{
    const auto window = std::make_unique<TfrmRecords>(this);
    window->exec();
}

void TForm1::mnuWeakDrillClick()
{
    Stats::Table table;
    try {
        Stats::Load(Stats::StatsPath(), table);
    } catch (const std::exception&) {
        // Unreadable statistics are no statistics here; saving the next run reports them.
    }
    const InputMode mode = InputModeOf(KanaMode);
    std::mt19937 rng(std::random_device{}());
    const auto drill =
        WeakDrill::BuildDrill(table, mode, mode == Stats::Kana ? KanaKeyMap : RomaKeyMap,
                              WeakDrill::WordsOfQuestList(), rng);
    if (!drill) {
        if (questRows_->Rows() == 0) {
            Dialogs::ShowInformation(Cp932::Text(
                "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
                "まだその統計がありません。"));
            return;
        }
        const std::string first = questRows_->Title(0);
        Dialogs::ShowInformation(
            Cp932::Text(
                "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
                "まだその統計がないので、最初の問題「") +
            first + Cp932::Text("」を用意しました。F5で始めます。"));
        ChooseQuest(first);
        return;
    }
    // Typed and recorded like a question of the list: the title says what it is.
    GameStop();
    QuestLines = drill->lines;
    QuestTitle = drill->title;
    drill_.ClearClockAndTypeCount();
    SetStatusBar();
    LabelRunNote->clear();
    questRows_->Unmark();
    for (QAction* item : mnuQuestList->actions())
        item->setChecked(false);
}
