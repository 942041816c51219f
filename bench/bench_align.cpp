#include "enclosure/enclosurewidget.h"
#include "sim/alignment.h"
#include "sim/boxmodel.h"
#include "sim/boxmodelio.h"

#include "ui/prompts.h"
#include "plotbench.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

// One click of each alignment button on a page holding one model of the
// button's type: the whole slot, search, field writes, recalculation and
// plot update included.
namespace {

// Answers at once instead of opening a dialog, which would wait for a user in an unattended run.
class FilePrompt : public Prompts
{
public:
    QString path;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton,
                                        Qt::TextFormat) override
    {
        return QMessageBox::Ok;
    }
};

BoxModel design(int type)
{
    BoxModel m;
    m.encType = type;
    m.fs = 30.0;
    m.Vas_L = 50.0;
    m.Qts = 0.35;
    m.Qms = 5.0;
    // Solves 1/Qts = 1/Qms + 1/Qes for Qes, so the three agree: 1 / (2.857 - 0.2) is about 0.376.
    m.Qes = 1.0 / (1.0 / 0.35 - 1.0 / 5.0);
    m.Re = 6.0;
    m.mms_g = 40.0;
    // Repeats fs, the moving mass in kilograms (40 g as 0.040) and Re as literals, so a change to
    // those fields must be made here too. With Qes at 0.376 this gives about 10.96.
    m.BL = std::sqrt(2 * M_PI * 30.0 * 0.040 * 6.0 / m.Qes);
    m.Sd_cm2 = 224.0;
    return m;
}

QPushButton* button(QWidget* page, const QString& text)
{
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void clickAlignment(benchmark::State& state, int type, const char* command)
{
    QTemporaryDir dir;
    FilePrompt prompts;
    Prompts::setInstance(&prompts);
    prompts.path = dir.filePath(QStringLiteral("m.kvbox"));
    QFile f(prompts.path);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the model file");
        return;
    }
    f.write(QJsonDocument(boxmodelio::kvboxDocument(design(type))).toJson());
    // Closing flushes the buffered text, so the page reads a complete file.
    f.close();
    EnclosureWidget page(nullptr);
    button(&page, QStringLiteral("Load Model  ·  .kvbox"))->click();
    QPushButton* align = button(&page, QString::fromUtf8(command));
    // Every click works on the same loaded model, so later ones start from what the previous click
    // left.
    for (auto _ : state)
        align->click();
    // Withdrawn while the local object still exists, since the shared instance outlives this call.
    Prompts::setInstance(nullptr);
}

void BM_Bessel(benchmark::State& s)
{
    clickAlignment(s, EncType::Sealed, "Bessel");
}
void BM_Butterworth(benchmark::State& s)
{
    clickAlignment(s, EncType::Sealed, "Butterworth");
}
void BM_B4Vented(benchmark::State& s)
{
    clickAlignment(s, EncType::Vented, "B4 vented");
}
void BM_BP4Flat(benchmark::State& s)
{
    clickAlignment(s, EncType::Bandpass4, "BP4 flat");
}
void BM_BP6Flat(benchmark::State& s)
{
    clickAlignment(s, EncType::Bandpass6, "BP6 flat");
}

// The searches alone, on the effective model the page hands them.
void BM_BP4FlatSearch(benchmark::State& state)
{
    const BoxModel e = design(EncType::Bandpass4);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignment::bp4Flat(e));
}

void BM_BP6FlatSearch(benchmark::State& state)
{
    const BoxModel e = design(EncType::Bandpass6);
    // DoNotOptimize keeps the unused result, and with it the search, from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(alignment::bp6Flat(e));
}

} // namespace

BENCHMARK(BM_BP4FlatSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BP6FlatSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bessel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Butterworth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_B4Vented)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BP4Flat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BP6Flat)->Unit(benchmark::kMillisecond);

// The application set-up the plot benchmarks use serves the page as well.
int main(int argc, char** argv)
{
    return plotbench::run(argc, argv);
}
