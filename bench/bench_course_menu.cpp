// Time of the first opening of the コース menu and of a track's menu on a new main window (the
// track's stages and lessons are made, and its marks read from the history, when it first opens),
// with 10,000 runs in the history and lessons passed in both tracks.
//   QT_QPA_PLATFORM=offscreen bench_course_menu
#include "FormFixture.h"
#include "support/Measure.h"
#include "support/SampleRun.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/CourseProgress.h"
#include "store/History.h"
#include "store/Utils.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace Utils;

namespace {

using BenchSupport::Percentile;

// Opens the menu as the menu bar does and waits for its first paint; the time in ms.
double OpenMs(QMenu* menu, QPoint at)
{
    BenchSupport::PaintSeen watch;
    menu->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    menu->popup(at);
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    menu->removeEventFilter(&watch);
    return ms;
}

// `runs` runs, and the first `passed` lessons of each track passed after a failed attempt; the
// runs stored.
std::int64_t FillHistory(int runs, int passed)
{
    History::Notices notices;
    Problems problems;
    auto db = History::OpenUserHistory(History::UserSources(), History::Database::Access::ReadWrite,
                                       notices, problems);
    if (!db)
        return 0;
    std::mt19937 random(1);
    for (int n = 0; n < runs; ++n)
        (void)db->AddRun(BenchSupport::SampleRun(n, random));
    for (const InputMode track : AllInputModes)
        for (int i = 0; i < passed; ++i)
            for (const bool pass : {false, true}) {
                History::LessonResult result;
                result.track = Course::TrackName(track);
                result.lessonId = Course::LessonId(static_cast<std::size_t>(i / 3), i % 3);
                result.passed = pass;
                result.speedTenths = pass ? 1500 : 900;
                result.accuracyPercent = pass ? 98.0 : 90.0;
                (void)db->RecordLesson(result);
            }
    return db->RunCount();
}

// range(0): the track, 0 romaji, 1 kana.
void BM_CourseMenuFirstOpening(benchmark::State& state)
{
    FormFixture f({}, {{S("基礎"), {S("あい")}}});
    for (const char* file : {"Env/rKeyMap.dat", "Env/kKeyMap.dat", "Course/Words.txt"})
        f.folder.Write(file, TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA "/") + file));
    RecordSave = true;
    const std::int64_t runs = FillHistory(10000, 20);
    const InputMode track = InputModeOf(state.range(0) != 0);
    std::vector<double> courseMs, trackMs, bothMs;
    int stages = 0;
    int ticked = 0; // lessons marked passed
    for (auto _ : state) {
        state.PauseTiming();
        f.Restart(); // a new window: nothing of the menus made yet
        f.Form().show();
        QApplication::processEvents();
        QMenu* course = f.Form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
        // The tracks are the menu's first two submenus (items without a submenu come before).
        std::vector<QMenu*> submenus;
        for (QAction* item : course->actions())
            if (item->menu())
                submenus.push_back(item->menu());
        QMenu* trackMenu = submenus.at(IsKana(track) ? 1 : 0);
        state.ResumeTiming();
        const double c = OpenMs(course, f.Form().mapToGlobal(QPoint(0, 0)));
        const double t = OpenMs(trackMenu, course->geometry().topRight());
        state.PauseTiming();
        courseMs.push_back(c);
        trackMs.push_back(t);
        bothMs.push_back(c + t);
        stages = static_cast<int>(trackMenu->actions().size());
        ticked = 0;
        for (QAction* stage : trackMenu->actions())
            for (QAction* lesson : stage->menu()->actions())
                ticked += lesson->isChecked();
        trackMenu->hide();
        course->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["course_median_ms"] = Percentile(courseMs, 0.5);
    state.counters["course_p99_ms"] = Percentile(courseMs, 0.99);
    state.counters["track_median_ms"] = Percentile(trackMs, 0.5);
    state.counters["track_p99_ms"] = Percentile(trackMs, 0.99);
    state.counters["both_median_ms"] = Percentile(bothMs, 0.5);
    state.counters["both_p99_ms"] = Percentile(bothMs, 0.99);
    state.counters["both_max_ms"] = Percentile(bothMs, 1.0);
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["stages"] = stages;
    state.counters["ticked"] = ticked;
    state.counters["boxes"] = static_cast<double>(f.boxes.boxes.size());
}
BENCHMARK(BM_CourseMenuFirstOpening)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace
