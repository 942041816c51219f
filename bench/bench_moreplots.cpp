#include "ui/theme.h"
#include "plots/modelplots.h"
#include "sim/modelcalc.h"
#include "../tests/plots/plotfixtures.h"

#include "plotbench.h"

namespace {

using namespace plotbench;

// Ten designs of one driver with different boxes and tunings, with the
// large-signal data the excursion and maximum-SPL plots read.
QList<BoxModel> tenModels(int type)
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = plottest::makeModel(type, QStringLiteral("Model %1").arg(i + 1), palette.at(i % palette.size()));
        m.volumeL += 4 * i;
        m.fb += i;
        m.fbFront += 2 * i;
        m.xmax_mm = 8.0;
        m.xlim_mm = 14.0;
        m.pe_W = 300.0;
        recalculateModel(m);
        models << m;
    }
    return models;
}

template <class Plot>
void setUp(Plot& plot)
{
    plot.resize(kWidth, kHeight);
    plot.setPower(100.0);
    plot.setPerDriverMode(true);
}

// Every input changed: all curves and ranges are computed again, then
// painted; two sets that differ in every model take turns.
template <class Plot>
void BM_FullRecomputeAndPaint(benchmark::State& state)
{
    const QList<BoxModel> models = tenModels(int(state.range(0)));
    const QList<QList<BoxModel>> sets{models, everyModelChanged(models)};
    Plot plot;
    setUp(plot);
    moveTo(plot, 600);
    QImage img = plotImage();
    int k = 0;
    for (auto _ : state) {
        plot.setModels(sets.at(++k % 2), 0);
        paintInto(plot, img);
    }
}

// A pointer move: curves and the kept layer stay, the read-out is computed and drawn.
template <class Plot>
void BM_CursorMove(benchmark::State& state)
{
    Plot plot;
    setUp(plot);
    plot.setModels(tenModels(int(state.range(0))), 0);
    runCursorMoves(plot, state);
}

// The maximum-SPL recompute of all ten models: 201 power-limit searches per
// model; two sets that differ in every model take turns.
void BM_MaxSplRecompute(benchmark::State& state)
{
    const QList<BoxModel> models = tenModels(int(state.range(0)));
    const QList<QList<BoxModel>> sets{models, everyModelChanged(models)};
    MaxSplPlot plot;
    int k = 0;
    for (auto _ : state) {
        plot.setModels(sets.at(++k % 2), 0);
        benchmark::DoNotOptimize(plot.hasData());
    }
}

#define KORVAN_PLOT_BENCH(Plot)                                                                                        \
    BENCHMARK_TEMPLATE(BM_FullRecomputeAndPaint, Plot)                                                                 \
        ->Arg(EncType::Vented)                                                                                         \
        ->Arg(EncType::Bandpass6)                                                                                      \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_TEMPLATE(BM_CursorMove, Plot)                                                                            \
        ->Arg(EncType::Vented)                                                                                         \
        ->Arg(EncType::Bandpass6)                                                                                      \
        ->Unit(benchmark::kMillisecond)

KORVAN_PLOT_BENCH(GroupDelayPlot);
KORVAN_PLOT_BENCH(VoltagePlot);
KORVAN_PLOT_BENCH(ExcursionPlot);
KORVAN_PLOT_BENCH(PortVelocityPlot);
KORVAN_PLOT_BENCH(MaxSplPlot);
BENCHMARK(BM_MaxSplRecompute)->Arg(EncType::Vented)->Arg(EncType::Bandpass6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::run(argc, argv);
}
