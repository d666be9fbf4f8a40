// Load times at the limits the program must stay responsive at: a 50 MB question file, a key map
// of 100,000 rows, question lists of 10,000 to 1,000,000 entries with their menu, and lines up to
// 1 MB long.
#include "FormFixture.h"
#include "ui/ProblemBoxes.h"

#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/MenuStyle.h"
#include "ui/Setting.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QMenu>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>
#include <memory>

using namespace Utils;

namespace {

constexpr size_t MB = 1024 * 1024;

// A unit text that no shipped row has: two kanji chosen by the number.
std::string UniqueUnit(size_t n)
{
    const auto lead = static_cast<char>(0x89 + (n / 188 / 188) % 8);
    const auto trail = [](size_t k) {
        const size_t t = 0x40 + k % 188;
        return static_cast<char>(t >= 0x7F ? t + 1 : t);
    };
    return {lead, trail(n / 188), lead, trail(n)};
}

// Rows shaped like the shipped romaji rows: a unit and a dozen spellings of 3 to 8 keys.
std::string KeyMapBytes(size_t rows)
{
    std::string bytes = "// generated\r\n";
    for (size_t r = 0; r < rows; ++r) {
        bytes += UniqueUnit(r);
        for (const char* keys : {"kya", "kixya", "kilya", "xkya", "kkya", "kyaa", "qkya", "kixyaa",
                                 "ckya", "kyya", "kiya", "kyxa"})
            bytes += std::string("\t") + keys;
        bytes += "\r\n";
    }
    return bytes;
}

// Question lines of kana with a display text, and a comment every 20 lines, up to `size` bytes.
std::string QuestionBytes(size_t size)
{
    const std::string line = S("しゃしんをとりにいきます\t写真を撮りに行きます") + "\r\n";
    const std::string comment = "// " + S("区切り") + "\r\n";
    std::string bytes;
    bytes.reserve(size + line.size());
    for (size_t n = 0; bytes.size() < size; ++n)
        bytes += n % 20 == 0 ? comment : line;
    return bytes;
}

std::string QuestListBytes(const TempProgramFolder& folder, size_t entries)
{
    std::string bytes;
    for (size_t n = 0; n < entries; ++n)
        bytes += S("問題") + std::to_string(n) + "\t" + folder.File("Quest/q.txt") + "\r\n";
    return bytes;
}

double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename Work> double Timed(Work&& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return Millis(std::chrono::steady_clock::now() - t0);
}

void BM_LoadQuestFile50MB(benchmark::State& state)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Quest/big.txt", QuestionBytes(50 * MB));
    for (auto _ : state) {
        QuestLines.clear();
        ShowProblems(LoadQuestFile(folder.File("Quest/big.txt")));
    }
    state.counters["lines"] = static_cast<double>(QuestLines.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 50 * MB));
}

void BM_ParseKeyMap100kRows(benchmark::State& state)
{
    const std::vector<std::string> lines = TextFile::SplitLines(KeyMapBytes(100000));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseKeyMap(lines));
}

void BM_LoadRomaKeyMap100kRows(benchmark::State& state)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string bytes = KeyMapBytes(100000);
    folder.Write("Env/rKeyMap.dat", bytes);
    for (auto _ : state) {
        RomaKeyMap.clear();
        ShowProblems(LoadRomaKeyMap());
    }
    state.counters["rows"] = static_cast<double>(RomaKeyMap.size());
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / MB;
}

// The worst keystroke with 100,000 rows: a unit that no row covers scans the whole table.
void BM_SearchKeyMap100kRowsNoRowFits(benchmark::State& state)
{
    RomaKeyMap = ParseKeyMap(TextFile::SplitLines(KeyMapBytes(100000)));
    KanaMode = false;
    const std::string rest = S("あいう");
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchKeyMap(RomaKeyMap, rest));
    RomaKeyMap.clear();
}

void BM_LoadQuestList10kEntries(benchmark::State& state)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/QList.dat", QuestListBytes(folder, 10000));
    for (auto _ : state) {
        QuestList.clear();
        ShowProblems(LoadQuestList());
    }
    state.counters["entries"] = static_cast<double>(QuestList.size());
}

// The popup of a menu opened and painted: from the call that opens it until the events that
// show and paint it have run, which is what a user waits for after the click. Milliseconds.
double OpenAndPaint(QMenu* menu)
{
    struct PaintSeen : QObject {
        QWidget* window = nullptr;
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                if (auto* widget = qobject_cast<QWidget*>(watched);
                    widget && widget->window() == window)
                    painted = true;
            return false;
        }
    } seen;
    seen.window = menu;
    qApp->installEventFilter(&seen);
    const auto t0 = std::chrono::steady_clock::now();
    menu->popup(QPoint(0, 0));
    // A paint pass draws the popup and its children at once; it ends before processEvents returns.
    while (!seen.painted && std::chrono::steady_clock::now() - t0 < std::chrono::minutes(10))
        QApplication::processEvents();
    const double ms = Millis(std::chrono::steady_clock::now() - t0);
    qApp->removeEventFilter(&seen);
    if (!seen.painted)
        return -1;
    return ms;
}

void CloseMenu(QMenu* menu)
{
    menu->hide();
    QApplication::processEvents();
}

// A plain menu of `entries` checkable items in the program's menu style: how long it takes to
// build and to open, which tells up to which length a list can be a menu of items.
void BM_ItemMenu(benchmark::State& state)
{
    const auto entries = static_cast<int>(state.range(0));
    CheckMarkOnlyStyle style;
    double built = 0;
    double opened = 0;
    for (auto _ : state) {
        QMenu menu;
        menu.setStyle(&style);
        built = Timed([&] {
            for (int n = 0; n < entries; ++n) {
                QAction* item = menu.addAction(QStringLiteral("問題%1").arg(n));
                item->setCheckable(true);
                item->setChecked(n == 0);
            }
        });
        opened = OpenAndPaint(&menu);
        CloseMenu(&menu);
    }
    state.counters["build_ms"] = built;
    state.counters["menu_open_ms"] = opened;
}

// The menu of 10,000 questions: rebuilt (as after the options dialog), then opened until its
// popup is painted.
void BM_UpdateQuestMenu10kEntries(benchmark::State& state)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
    f.folder.Write("Env/QList.dat", QuestListBytes(f.folder, 10000));
    ShowProblems(LoadQuestList());
    double rebuilt = 0;
    double opened = 0;
    for (auto _ : state) {
        rebuilt = Timed([&] { f.Form().UpdateQuestMenu(); });
        opened = OpenAndPaint(f.Form().mnuQuestList);
        state.PauseTiming();
        CloseMenu(f.Form().mnuQuestList);
        state.ResumeTiming();
    }
    state.counters["rebuild_ms"] = rebuilt;
    state.counters["menu_open_ms"] = opened;
    state.counters["items"] = static_cast<double>(f.Form().mnuQuestList->actions().size());
}

// A long question list: the window created and shown, then the question menu opened until its
// popup is painted, the first time and again.
void QuestListWindowAndMenu(benchmark::State& state, size_t entries)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
    folder.Write("Quest/q.txt", "a\r\n");
    folder.Write("Env/QList.dat", QuestListBytes(folder, entries));
    double shown = 0;
    double opened = 0;
    double reopened = 0;
    qsizetype items = 0;
    for (auto _ : state) {
        std::unique_ptr<TForm1> form;
        shown = Timed([&] {
            form = std::make_unique<TForm1>();
            form->show();
            QApplication::processEvents();
        });
        opened = OpenAndPaint(form->mnuQuestList);
        items = form->mnuQuestList->actions().size();
        CloseMenu(form->mnuQuestList);
        reopened = OpenAndPaint(form->mnuQuestList);
        CloseMenu(form->mnuQuestList);
    }
    state.counters["window_ms"] = shown;
    state.counters["menu_open_ms"] = opened;
    state.counters["menu_reopen_ms"] = reopened;
    state.counters["menu_items"] = static_cast<double>(items);
}

void BM_QuestList10kEntries(benchmark::State& state) { QuestListWindowAndMenu(state, 10000); }
void BM_QuestList100kEntries(benchmark::State& state) { QuestListWindowAndMenu(state, 100000); }
void BM_QuestList1MEntries(benchmark::State& state) { QuestListWindowAndMenu(state, 1000000); }

// The options dialog opened on a long question list: from its creation to the first paint of the
// list, median of the openings (the first, which warms the caches, left out).
void OptionsDialogOnAList(benchmark::State& state)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
    f.folder.Write("Env/QList.dat", QuestListBytes(f.folder, static_cast<size_t>(state.range(0))));
    ShowProblems(LoadQuestList());
    std::vector<double> ms;
    for (auto _ : state) {
        struct PaintSeen : QObject {
            bool painted = false;
            bool eventFilter(QObject*, QEvent* event) override
            {
                painted = painted || event->type() == QEvent::Paint;
                return false;
            }
        } seen;
        const auto t0 = std::chrono::steady_clock::now();
        TfrmSetting dialog(&f.Form(), f.Form().InHand());
        auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("ListQuest"));
        list->viewport()->installEventFilter(&seen);
        dialog.show();
        while (!seen.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ms.push_back(Millis(std::chrono::steady_clock::now() - t0));
        list->viewport()->removeEventFilter(&seen);
    }
    if (ms.size() > 1)
        ms.erase(ms.begin());
    std::sort(ms.begin(), ms.end());
    state.counters["open_ms"] = ms[ms.size() / 2];
    state.counters["open_max_ms"] = ms.back();
}

// A long line presented by GameSet (the label set to the whole line), then the keystrokes at its
// start and near its end, where the typed part that the labels show is longest.
void BM_LongLine(benchmark::State& state)
{
    FormFixture f({{S("あ"), "a"}}, {{S("長"), {S("あ")}}});
    const auto length = static_cast<size_t>(state.range(0));
    const std::string line(length, 'a');
    double gameSet = 0;
    double firstKey = 0;
    double lateKey = 0;
    for (auto _ : state) {
        QuestLines = {line};
        gameSet = Timed([&] { f.Form().mnuStartClick(); });
        firstKey = Timed([&] { f.Form().FormKeyPress('a'); });
        state.PauseTiming();
        // Jump near the end of the line: a row for one long unit lets two keystrokes type all
        // but the last 99 bytes.
        const KeyMapTable saved = RomaKeyMap;
        KeyMapTable jump{{std::string(length - 101, 'a'), "a"}};
        for (const auto& row : saved)
            jump.push_back(std::vector<std::string>(row.begin(), row.end()));
        RomaKeyMap = jump;
        f.Form().FormKeyPress('a');
        f.Form().FormKeyPress('a');
        RomaKeyMap = saved;
        state.ResumeTiming();
        lateKey = Timed([&] { f.Form().FormKeyPress('a'); });
    }
    state.counters["game_set_ms"] = gameSet;
    state.counters["first_key_ms"] = firstKey;
    state.counters["late_key_ms"] = lateKey;
}

// Everything at once at start-up: both maps of 100,000 rows, 10,000 questions, and a first
// question of 50 MB. The window is frozen for as long as FormCreate runs.
void BM_StartUpAtTheLimits(benchmark::State& state)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    const std::string map = KeyMapBytes(100000);
    folder.Write("Env/rKeyMap.dat", map);
    folder.Write("Env/kKeyMap.dat", map);
    folder.Write("Quest/q.txt", QuestionBytes(50 * MB));
    folder.Write("Env/QList.dat", QuestListBytes(folder, 10000));
    for (auto _ : state) {
        TForm1 form;
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LoadQuestFile50MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseKeyMap100kRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadRomaKeyMap100kRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchKeyMap100kRowsNoRowFits)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LoadQuestList10kEntries)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ItemMenu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000);
BENCHMARK(BM_UpdateQuestMenu10kEntries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuestList10kEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuestList100kEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuestList1MEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OptionsDialogOnAList)
    ->Arg(20)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(BM_LongLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(10 * 1024)
    ->Arg(100 * 1024)
    ->Arg(MB);
BENCHMARK(BM_StartUpAtTheLimits)->Unit(benchmark::kMillisecond)->Iterations(3);
