// The enclosure page as a user drives it: ten 6th-order bandpass designs of
// one stored driver at 100 W, the SPL plot 1400 by 700. Every figure runs
// from the user's action to the moment the visible plot has been painted
// (events processed, the window's backing store flushed).

#include "data/driverdb.h"
#include "enclosure/enclosurewidget.h"
#include "plots/modelplots.h"
#include "../tests/enclosure/enclosurepage.h"
#include "../tests/support/scriptedprompts.h"

#include "plotbench.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

using namespace plotbench;

constexpr int kModels = 10;
constexpr int kCursorMoves = 500;

// A 12-inch subwoofer with every field of its sheet filled.
DriverRecord subwoofer()
{
    DriverRecord d;
    d.make = QStringLiteral("Benchmark Audio");
    d.model = QStringLiteral("SW-12 D4");
    d.date_measured = QDate(2026, 3, 14);
    d.measured_by = QStringLiteral("Bench");
    d.notes = QStringLiteral("Measured in free air after 24 h break-in, 2.83 V sweep.");
    d.Zmax = 38.0;
    d.f1 = 24.1;
    d.f2 = 36.2;
    d.Znom = 4.0;
    d.Hg = 10.0;
    d.Vd = 620.0;
    d.is_dvc = true;
    d.fs = 29.5;
    d.Qts = 0.38;
    d.Qes = 0.42;
    d.Qms = 4.6;
    d.Vas = 0.062;
    d.Re = 3.4;
    d.Le = 0.0021;
    d.mms = 0.165;
    d.Cms = 0.000176;
    d.Rms = 6.6;
    d.BL = 15.8;
    d.Sd = 0.0495;
    d.Dd = 0.251;
    d.Xmax = 12.5;
    d.Xlim = 21.0;
    d.Pe = 500.0;
    d.spl = 87.5;
    return d;
}

struct Page
{
    encpage::DriverStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<EnclosureWidget> page;
    QList<PlotBase*> plots; // in tab order
    QTabWidget* tabs = nullptr;
    QDoubleSpinBox* rearVolume = nullptr;
    QPushButton* bp6Flat = nullptr;
    PaintCounter counter;

    bool build()
    {
        if (!store.open({subwoofer()}))
            return false;
        page = std::make_unique<EnclosureWidget>(store.db.get());
        page->resize(1900, 1000);
        page->show();
        QCoreApplication::processEvents();
        tabs = encpage::plotTabs(page.get());
        plots = {page->findChild<ResponsePlot*>(),     page->findChild<GroupDelayPlot*>(),
                 page->findChild<VoltagePlot*>(),      page->findChild<ExcursionPlot*>(),
                 page->findChild<PortVelocityPlot*>(), page->findChild<MaxSplPlot*>()};
        const int id = store.ids.value(QStringLiteral("SW-12 D4"));
        for (int i = 0; i < kModels; ++i) {
            page->addDriverModel(id);
            encpage::typeCombo(page.get())->setCurrentText(QStringLiteral("Bandpass 6th-order"));
            encpage::field(page.get(), QStringLiteral("REAR"))->setValue(30 + 3 * i);
            encpage::field(page.get(), QStringLiteral("REAR fb"))->setValue(34 + i);
            encpage::field(page.get(), QStringLiteral("FRONT VOL"))->setValue(22 + 2 * i);
            encpage::field(page.get(), QStringLiteral("FRONT fb"))->setValue(62 + 2 * i);
        }
        rearVolume = encpage::field(page.get(), QStringLiteral("REAR"));
        bp6Flat = encpage::button(page.get(), QStringLiteral("BP6 flat"));
        if (!rearVolume || !bp6Flat || plots.contains(nullptr) || encpage::list(page.get())->count() != kModels)
            return false;
        // The SPL plot gets its 1400 by 700; the other tabs share the stack.
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        // The page's splitters share extra width between the model list and
        // the plots, so the size is reached in a few steps.
        for (int step = 0; step < 20 && plots[0]->size() != QSize(kWidth, kHeight); ++step) {
            const QSize off = QSize(kWidth, kHeight) - plots[0]->size();
            page->resize(page->size() + off);
            QCoreApplication::processEvents();
        }
        for (PlotBase* p : plots)
            p->installEventFilter(&counter);
        // KORVAN_BENCH_SHOTS=dir keeps a picture of the page with each plot in view.
        const QString shots = qEnvironmentVariable("KORVAN_BENCH_SHOTS");
        for (int t = 0; !shots.isEmpty() && t < plots.size(); ++t) {
            showTab(t);
            page->grab().save(QStringLiteral("%1/page-%2.png").arg(shots).arg(t));
        }
        return plots[0]->size() == QSize(kWidth, kHeight);
    }

    void showTab(int index)
    {
        tabs->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
};

// Made on first use and let go before the application object, which its
// widgets need alive to be destroyed.
std::unique_ptr<Page> page;

Page* sharedPage(benchmark::State& state)
{
    if (!page) {
        page = std::make_unique<Page>();
        if (!page->build()) {
            page.reset();
            state.SkipWithError("the enclosure page could not be set up");
            return nullptr;
        }
    }
    return page.get();
}

// The user's action, then every event it caused, paints included; an error
// when the visible plot was not painted.
// Kept out of line so that a profiler can collect just these calls.
template <class Action>
[[gnu::noinline]] bool untilPainted(Page& pg, int tab, Action action)
{
    const int before = pg.counter.paints;
    action();
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIsSet("KORVAN_BENCH_PAINTS"))
        qInfo("paints %d", pg.counter.paints - before);
    return pg.counter.paints > before && pg.plots[tab]->isVisible();
}

// One chamber-volume edit of the current model, with plot `tab` in view.
void BM_FieldEdit(benchmark::State& state)
{
    Page* pg = sharedPage(state);
    if (!pg)
        return;
    const int tab = int(state.range(0));
    pg->showTab(tab);
    double v = pg->rearVolume->value();
    int k = 0;
    for (auto _ : state) {
        v += (++k % 2) ? 0.5 : -0.5;
        if (!untilPainted(*pg, tab, [&] { pg->rearVolume->setValue(v); })) {
            state.SkipWithError("the plot was not repainted");
            break;
        }
    }
    state.SetLabel(
        QStringLiteral("plot %1x%2").arg(pg->plots[tab]->width()).arg(pg->plots[tab]->height()).toStdString());
}
BENCHMARK(BM_FieldEdit)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A switch to plot `tab` after an edit made with the previous tab in view,
// so the plot shown has a changed model to catch up on.
void BM_TabSwitchAfterEdit(benchmark::State& state)
{
    Page* pg = sharedPage(state);
    if (!pg)
        return;
    const int tab = int(state.range(0));
    const int from = (tab + 5) % 6;
    double v = pg->rearVolume->value();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pg->showTab(from);
        v += (++k % 2) ? 0.5 : -0.5;
        untilPainted(*pg, from, [&] { pg->rearVolume->setValue(v); });
        state.ResumeTiming();
        if (!untilPainted(*pg, tab, [&] { pg->tabs->setCurrentIndex(tab); })) {
            state.SkipWithError("the plot was not painted");
            break;
        }
    }
}
BENCHMARK(BM_TabSwitchAfterEdit)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// "BP6 flat" on the current model after a chamber edit, plot `tab` in view.
void BM_Bp6Flat(benchmark::State& state)
{
    Page* pg = sharedPage(state);
    if (!pg)
        return;
    const int tab = int(state.range(0));
    pg->showTab(tab);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The alignment writes the same design each time; an edit first
        // makes the click a change again.
        untilPainted(*pg, tab, [&] { pg->rearVolume->setValue(40 + (++k % 7)); });
        state.ResumeTiming();
        if (!untilPainted(*pg, tab, [&] { pg->bp6Flat->click(); })) {
            state.SkipWithError("the plot was not repainted");
            break;
        }
    }
}
BENCHMARK(BM_Bp6Flat)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One pointer move over the plot at x, until painted; out of line for a profiler.
[[gnu::noinline]] void moveAndPaint(PlotBase* plot, double x)
{
    const QPointF pos(x, plot->height() / 2.0);
    QMouseEvent ev(QEvent::MouseMove, pos, plot->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &ev);
    QCoreApplication::processEvents();
}

// 500 pointer moves across plot `tab`, each until painted: the median, the
// 99th percentile and the slowest move.
void BM_CursorMoves(benchmark::State& state)
{
    Page* pg = sharedPage(state);
    if (!pg)
        return;
    const int tab = int(state.range(0));
    pg->showTab(tab);
    PlotBase* plot = pg->plots[tab];
    QList<double> ms;
    for (auto _ : state) {
        ms.clear();
        double x = 80;
        for (int i = 0; i < kCursorMoves; ++i) {
            x = x > plot->width() - 40 ? 80 : x + 5.3;
            QElapsedTimer t;
            t.start();
            moveAndPaint(plot, x);
            ms << t.nsecsElapsed() / 1e6;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms.at(ms.size() / 2);
    state.counters["p99_ms"] = ms.at(int(ms.size() * 0.99));
    state.counters["max_ms"] = ms.last();
}
BENCHMARK(BM_CursorMoves)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::runAsProgram(argc, argv, [] { page.reset(); });
}
