// One whole layout of the main window (text lines, then keyboard) at a few window sizes, and the
// repaints of the keyboard that a layout causes.
#include "TestSupport.h"
#include "ui/Unit1.h"

#include "platform/gui/GuardedApplication.h"
#include "ui/Panel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// The real window on a program folder of its own, shown (offscreen) so that it paints.
struct Window {
    Window()
    {
        folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
        folder.Write("Env/kKeyMap.dat", "");
        folder.Write("Quest/q.txt", "a\r\n");
        folder.Write("Env/QList.dat", "q\t" + folder.File("Quest/q.txt") + "\r\n");
        form = std::make_unique<TForm1>();
        form->show();
        QCoreApplication::processEvents();
        form->PanelKeyboard->installEventFilter(&counter);
    }
    TempProgramFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;
    PaintCounter counter;
};

Window* window = nullptr;

void Layout(TForm1& form)
{
    form.FontSizeSet();
    form.KeyPanelSet();
}

void SizeTo(benchmark::State& state)
{
    TForm1& form = *window->form;
    form.SetOuterSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QCoreApplication::processEvents();
    state.counters["key_px"] = form.PanArray[1]->width();
    state.counters["text_pt"] = form.LabelQuestText->font().pointSize();
}

// FontSizeSet then KeyPanelSet, without the drawing that follows.
void BM_Layout(benchmark::State& state)
{
    SizeTo(state);
    TForm1& form = *window->form;
    for (auto _ : state)
        Layout(form);
    QCoreApplication::processEvents();
}

// A layout followed by the drawing it causes; counts the repaints of the keyboard per layout.
void BM_LayoutAndPaint(benchmark::State& state)
{
    SizeTo(state);
    TForm1& form = *window->form;
    window->counter.paints = 0;
    for (auto _ : state) {
        Layout(form);
        QCoreApplication::processEvents();
    }
    state.counters["keyboard_paints_per_layout"] =
        static_cast<double>(window->counter.paints) / static_cast<double>(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({600, 430})->Args({800, 600})->Args({1024, 768})->Args({1600, 1200});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Layout)->Apply(Sizes);
BENCHMARK(BM_LayoutAndPaint)->Apply(Sizes);

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Window shown;
        window = &shown;
        benchmark::RunSpecifiedBenchmarks();
        window = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
