#include "ui/theme.h"
#include "plots/modelplots.h"
#include "sim/modelcalc.h"
#include "../tests/plots/plotfixtures.h"

#include "plotbench.h"

namespace {

using namespace plotbench;

// Ten vented designs of one driver with different boxes and tunings.
QList<BoxModel> tenVentedModels()
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = plottest::makeModel(EncType::Vented, QStringLiteral("Vented %1").arg(i + 1),
                                         palette.at(i % palette.size()));
        m.volumeL = 30 + 5 * i;
        m.fb = 28 + i;
        m.portF2H = 400 + 10 * i;
        recalculateModel(m);
        models << m;
    }
    return models;
}

// The model list handed over again and the plot painted, as the page does
// after every edit: the plot finds what it can reuse itself.
void BM_SplFullRecomputeAndPaint(benchmark::State& state)
{
    const QList<BoxModel> models = tenVentedModels();
    ResponsePlot plot;
    plot.resize(kWidth, kHeight);
    plot.setPower(100.0);
    moveTo(plot, 600);
    QImage img = plotImage();
    for (auto _ : state) {
        plot.setModels(models, 0);
        paintInto(plot, img);
    }
}
BENCHMARK(BM_SplFullRecomputeAndPaint)->Unit(benchmark::kMillisecond);

// Every model changed: all curves and the range are computed again and every
// curve stroked. Two sets that differ in every model take turns.
void BM_SplEveryModelChangedAndPaint(benchmark::State& state)
{
    const QList<QList<BoxModel>> sets{tenVentedModels(), everyModelChanged(tenVentedModels())};
    ResponsePlot plot;
    plot.resize(kWidth, kHeight);
    plot.setPower(100.0);
    moveTo(plot, 600);
    QImage img = plotImage();
    int k = 0;
    for (auto _ : state) {
        plot.setModels(sets.at(++k % 2), 0);
        paintInto(plot, img);
    }
}
BENCHMARK(BM_SplEveryModelChangedAndPaint)->Unit(benchmark::kMillisecond);

// A pointer move: the curves come from the cache, only the frame is repainted.
void BM_SplCursorMove(benchmark::State& state)
{
    ResponsePlot plot;
    plot.resize(kWidth, kHeight);
    plot.setPower(100.0);
    plot.setModels(tenVentedModels(), 0);
    runCursorMoves(plot, state);
}
BENCHMARK(BM_SplCursorMove)->Unit(benchmark::kMillisecond);

// The solver share of the full run: curves and range only, nothing painted.
void BM_SplComputeOnly(benchmark::State& state)
{
    const QList<QList<BoxModel>> sets{tenVentedModels(), everyModelChanged(tenVentedModels())};
    ResponsePlot plot;
    plot.setPower(100.0);
    int k = 0;
    for (auto _ : state) {
        plot.setModels(sets.at(++k % 2), 0);
        benchmark::DoNotOptimize(plot.hasData());
    }
}

// One edit of the current model: its curves alone are computed and stroked
// again over what the plot kept of the others.
void BM_SplCurrentModelEdit(benchmark::State& state)
{
    QList<BoxModel> models = tenVentedModels();
    ResponsePlot plot;
    plot.resize(kWidth, kHeight);
    plot.setPower(100.0);
    QImage img = plotImage();
    plot.setModels(models, 0);
    paintInto(plot, img);
    int k = 0;
    for (auto _ : state) {
        models[0].volumeL += (++k % 2) ? 0.5 : -0.5;
        recalculateModel(models[0]);
        plot.setModels(models, 0);
        paintInto(plot, img);
    }
}
BENCHMARK(BM_SplCurrentModelEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplComputeOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::run(argc, argv);
}
