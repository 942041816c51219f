/*
 * Takes one plot through a chain of changes and, after each, compares its picture exactly with
 * that of a new plot given the same inputs. The inputs record ties the two together: a step
 * changes the record and the living plot alike, and the new plot is built from the record alone.
 * The theme mode and the speed of sound are globals, so both plots read them without a record
 * entry. Steps build on the lists and indices left by earlier ones, so their order matters.
 */
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/pp.h"
#include "support/testmain.h"
#include "ui/theme.h"

#include <QPainter>

#include <functional>
#include <memory>

using namespace plottest;

namespace {

constexpr int kW = 900;
constexpr int kH = 450;

// Everything a plot is given, so a fresh plot can be handed the same.
struct Inputs
{
    QList<BoxModel> models;
    // Index into models; -1 selects none.
    int current = -1;
    double power = 1.0;
    bool perDriver = false;
    // Empty means the automatic axis range.
    std::optional<std::pair<double, double>> range;
    std::optional<cabingain::CabinEnv> cabin;
    // Widget x in pixels; at zero or below, apply() sends no mouse move.
    double cursorX = -1;
};

void apply(PlotBase& plot, const Inputs& in)
{
    plot.resize(kW, kH);
    plot.setModels(in.models, in.current);
    plot.setPower(in.power);
    plot.setPerDriverMode(in.perDriver);
    if (in.range)
        plot.setYRange(in.range->first, in.range->second);
    else
        plot.resetYRange();
    // makePlot() returns a ResponsePlot for kind 0 only; for the other kinds the cast gives null
    // and the cabin is ignored.
    if (auto* spl = dynamic_cast<ResponsePlot*>(&plot))
        spl->setCabinEnv(in.cabin);
    if (in.cursorX > 0)
        moveMouse(plot, QPointF(in.cursorX, kH / 2.0));
}

QImage fromScratch(int kind, const Inputs& in)
{
    std::unique_ptr<PlotBase> fresh = makePlot(kind);
    apply(*fresh, in);
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    // Same size, format and fill as render(), so pixels that neither drawing touches still compare
    // equal.
    img.fill(Qt::magenta);
    QPainter p(&img);
    fresh->paintDirect(p, QRectF(0, 0, kW, kH));
    return img;
}

QList<BoxModel> startModels()
{
    BoxModel b6b = samples::bandpass6();
    b6b.name = QStringLiteral("BP6 bigger");
    b6b.color = QColor(QStringLiteral("#7c3aed"));
    b6b.volumeL += 10;
    // The sample was already calculated for its old volume, so its results must be brought up to
    // date.
    recalculateModel(b6b);
    return {samples::vented(), samples::bandpass6(), samples::sealed(), b6b};
}

} // namespace

class TestKeptDrawing : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }
    // Runs after every data row, even a failed one, so the 350 set by a late step cannot leak into
    // the next plot kind.
    void cleanup() { pp::g_C = 344.0; }
    void keptEqualsFromScratch_data();
    void keptEqualsFromScratch();
};

void TestKeptDrawing::keptEqualsFromScratch_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("SPL") << 0;
    QTest::newRow("group delay") << 1;
    QTest::newRow("voltage") << 2;
    QTest::newRow("excursion") << 3;
    QTest::newRow("port velocity") << 4;
    QTest::newRow("maximum SPL") << 5;
}

// One plot lives through a run of changes, drawing from what it kept; after
// each change its picture is that of a new plot handed the same inputs and
// drawn from scratch.
void TestKeptDrawing::keptEqualsFromScratch()
{
    QFETCH(int, kind);
    std::unique_ptr<PlotBase> plot = makePlot(kind);
    Inputs in;
    in.models = startModels();
    in.current = 1;
    in.power = 100.0;
    in.cursorX = 400;
    apply(*plot, in);

    // Changes the record first and then hands the whole list to the plot, so both hold the same
    // model. Needs a valid in.current, so it cannot be used once that is -1.
    auto editCurrent = [&](std::function<void(BoxModel&)> edit) {
        edit(in.models[in.current]);
        recalculateModel(in.models[in.current]);
        plot->setModels(in.models, in.current);
    };
    const QList<std::pair<const char*, std::function<void()>>> steps{
        {"first paint", [] {}},
        {"current chamber edited", [&] { editCurrent([](BoxModel& m) { m.volumeL += 3; }); }},
        {"current tuning edited", [&] { editCurrent([](BoxModel& m) { m.fbFront += 4; }); }},
        {"current renamed", [&] { editCurrent([](BoxModel& m) { m.name = QStringLiteral("Renamed"); }); }},
        {"other model edited",
         [&] {
             in.models[0].fb += 3;
             recalculateModel(in.models[0]);
             plot->setModels(in.models, in.current);
         }},
        {"other model selected",
         [&] {
             in.current = 3;
             plot->setModels(in.models, in.current);
         }},
        {"model added",
         [&] {
             BoxModel m = samples::bandpass4();
             // Samples come with 300 W, which makes this the one model in the list with a zero
             // limit.
             m.pe_W = 0.0;
             in.models << m;
             in.current = int(in.models.size()) - 1;
             plot->setModels(in.models, in.current);
         }},
        {"model removed",
         [&] {
             in.models.removeAt(1);
             // Five models become four; index 1 is now the sealed sample, which moved down from
             // index 2.
             in.current = 1;
             plot->setModels(in.models, in.current);
         }},
        {"light theme", [&] { Theme::instance()->setMode(Theme::Mode::Light); }},
        {"power changed",
         [&] {
             in.power = 250.0;
             plot->setPower(in.power);
         }},
        {"per driver",
         [&] {
             // With one driver the switch would not alter this model's power; with two, 250 W per
             // driver makes 500 W.
             in.models[0].numDrivers = 2;
             plot->setModels(in.models, in.current);
             in.perDriver = true;
             plot->setPerDriverMode(true);
         }},
        {"fixed range",
         [&] {
             // The two level plots, SPL and maximum SPL, get 60 to 130; the others get 0 to 20.
             in.range = kind == 0 || kind == 5 ? std::make_pair(60.0, 130.0) : std::make_pair(0.0, 20.0);
             plot->setYRange(in.range->first, in.range->second);
         }},
        {"automatic range",
         [&] {
             in.range.reset();
             plot->resetYRange();
         }},
        {"cabin gain",
         [&] {
             in.cabin = cabingain::CabinEnv{35.0, 2.0, 8.0};
             if (auto* spl = dynamic_cast<ResponsePlot*>(plot.get()))
                 spl->setCabinEnv(in.cabin);
         }},
        {"speed of sound",
         [&] {
             // What the page does: the global changes, every model is recalculated.
             pp::g_C = 350.0;
             for (BoxModel& m : in.models)
                 recalculateModel(m);
             plot->setModels(in.models, in.current);
         }},
        {"no current model",
         [&] {
             in.current = -1;
             plot->setModels(in.models, in.current);
         }},
        {"dark theme again", [&] { Theme::instance()->setMode(Theme::Mode::Dark); }},
        {"cursor moved",
         [&] {
             in.cursorX = 700;
             moveMouse(*plot, QPointF(in.cursorX, kH / 2.0));
         }},
        {"all models removed",
         [&] {
             // in.current is already -1 here, so no index points into the emptied list.
             in.models.clear();
             plot->setModels(in.models, in.current);
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Draws through paint(), with whatever the plot kept from the previous round; the new plot
        // uses paintDirect(). A result that should have been dropped shows up at the step that
        // made it stale.
        const QImage kept = render(*plot, kW, kH);
        if (kept != fromScratch(kind, in)) {
            kept.save(QStringLiteral("/tmp/24plots/kept.png"));
            fromScratch(kind, in).save(QStringLiteral("/tmp/24plots/fresh.png"));
        }
        if (kept != fromScratch(kind, in))
            QFAIL(qPrintable(QStringLiteral("differs after: %1").arg(QLatin1String(name))));
    }
}

KORVAN_TEST_MAIN(TestKeptDrawing)
#include "tst_keptdrawing.moc"
