// Writing the report of ten models, the most the export allows (target: 3 s
// for the whole report: five off-screen plots, the document and the PDF).
#include "plots/pdfreport.h"
#include "sim/modelcalc.h"

#include "plotbench.h"

#include <QTemporaryDir>

namespace {

constexpr int kModels = 10;

// Ten recalculated models of every type, so every plot draws real curves.
QList<BoxModel> tenModels()
{
    QList<BoxModel> models;
    for (int i = 0; i < kModels; ++i) {
        BoxModel m;
        m.name = QStringLiteral("Bench model %1").arg(i + 1);
        m.fs = 28.0 + i;
        m.Qms = 4.0;
        m.Qes = 0.4;
        m.Qts = 4.0 * 0.4 / 4.4;
        m.Re = 6.0;
        m.mms_g = 60.0;
        m.BL = 10.0;
        m.Sd_cm2 = 500.0;
        m.Vas_L = 80.0;
        m.xmax_mm = 8.0;
        m.xlim_mm = 14.0;
        m.pe_W = 300.0;
        m.encType = i % 5;
        m.volumeL = 40.0 + 4 * i;
        m.fb = 32.0;
        m.volumeFront_L = 30.0;
        m.fbFront = 80.0;
        m.portShape = i % 2;
        m.portF2H = i % 3 ? 0.0 : 420.0;
        m.color = QColor::fromHsv(36 * i, 200, 220);
        recalculateModel(m);
        models << m;
    }
    return models;
}

void BM_WriteReportTenModels(benchmark::State& state)
{
    const QList<BoxModel> models = tenModels();
    PdfReportOptions options;
    options.title = QStringLiteral("Bench report");
    options.powerW = 100.0;
    options.perDriverMode = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        if (!PdfReport::writeReport(path, models, options, nullptr))
            state.SkipWithError("the report could not be written");
    }
}
BENCHMARK(BM_WriteReportTenModels)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return plotbench::run(argc, argv);
}
