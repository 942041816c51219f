// Start-up inside the process: the main window built, shown and painted for
// the first time, on an empty driver library, the application set up as the
// program sets it up. The first run pays for everything that happens once
// per process (fonts, style sheet rules); later runs show the steady cost.

#include "app/mainwindow.h"

#include "plotbench.h"

#include <QElapsedTimer>

#include <memory>

namespace {

// Builds and shows the window and runs the event loop until it has painted.
[[gnu::noinline]] std::unique_ptr<MainWindow> buildAndPaint(plotbench::PaintCounter& spy)
{
    spy.paints = 0;
    auto window = std::make_unique<MainWindow>();
    window->show();
    while (spy.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return window;
}

void runStartup(benchmark::State& state)
{
    plotbench::PaintCounter spy;
    qApp->installEventFilter(&spy);
    // KORVAN_BENCH_SHOTS=dir keeps a picture of the first window.
    const QString shots = qEnvironmentVariable("KORVAN_BENCH_SHOTS");
    for (auto _ : state) {
        std::unique_ptr<MainWindow> window = buildAndPaint(spy);
        state.PauseTiming();
        if (!shots.isEmpty())
            window->grab().save(shots + QStringLiteral("/mainwindow.png"));
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&spy);
}

// Registered first, so that it runs first in the process.
void BM_FirstMainWindow(benchmark::State& state)
{
    runStartup(state);
}
BENCHMARK(BM_FirstMainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MainWindow(benchmark::State& state)
{
    runStartup(state);
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::runAsProgram(argc, argv);
}
