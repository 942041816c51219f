#include "ui/theme.h"
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/filt.h"
#include "support/testmain.h"

#include <cmath>

using samples::pointAt;

class TestExcursionPlot : public QObject
{
    Q_OBJECT

private slots:
    void ranges_data();
    void ranges();
    void fixedRange();
    void readOut_data();
    void readOut();
    void followsPowerAndFilter();
    void legendSkipsModelsWithoutData();
    void xmaxLineInTheModelColour();
};

void TestExcursionPlot::ranges_data()
{
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("labels");
    BoxModel noLimits = samples::sealed();
    noLimits.xmax_mm = 0.0;
    noLimits.xlim_mm = 0.0;
    BoxModel xmax4 = noLimits;
    xmax4.xmax_mm = 4.0;
    // Without data the 1 mm floor gives t = 2; 0.5 W keeps the sealed sample
    // under 1.2 mm (peak 1.677 mm at 1 W), so Xmax 4 sets t = ceil(4.6) = 5.
    QTest::newRow("no models") << QList<BoxModel>{} << 1.0 << "0.0 0.4 0.8 1.2 1.6 2.0";
    QTest::newRow("model without data") << QList<BoxModel>{BoxModel()} << 1.0 << "0.0 0.4 0.8 1.2 1.6 2.0";
    QTest::newRow("under the floor") << QList<BoxModel>{noLimits} << 0.1 << "0.0 0.4 0.8 1.2 1.6 2.0";
    QTest::newRow("Xmax 4 mm") << QList<BoxModel>{xmax4} << 0.5 << "0 1 2 3 4 5";
    // Xlim 14 mm: t = ceil(16.1) = 17, step 4, top 20.
    QTest::newRow("Xlim 14 mm") << QList<BoxModel>{samples::sealed()} << 0.5 << "0 4 8 12 16 20";
}

void TestExcursionPlot::ranges()
{
    QFETCH(QList<BoxModel>, models);
    QFETCH(double, watts);
    QFETCH(QString, labels);
    ExcursionPlot plot;
    plot.setModels(models, 0);
    plot.setPower(watts);
    QCOMPARE(plot.yAxis().labels.join(' '), labels);
}

void TestExcursionPlot::fixedRange()
{
    // 2..10 mm: s = 1.6, step 2. Xmax 1.5 and Xlim 12 lie outside: no lines,
    // but both keep their legend rows; points above 15 mm are left out.
    BoxModel m = samples::vented();
    m.xmax_mm = 1.5;
    m.xlim_mm = 12.0;
    ExcursionPlot plot;
    plot.setModels({m}, 0);
    plot.setPower(100.0);
    plot.setYRange(2.0, 10.0);
    QCOMPARE(plot.yAxis().labels.join(' '), QStringLiteral("2 4 6 8 10"));
    QCOMPARE(samples::labels(plot.legendEntries()), QStringList({"Vented", "Xmax 1.5 mm", "Xlim 12.0 mm"}));
    int left = 0;
    for (const QPointF& pt : plot.lines().at(0).points) {
        const double e = plot.excursionAt(m, pt.x());
        QCOMPARE(std::isnan(pt.y()), e > 15.0);
        left += e > 15.0;
    }
    QVERIFY(left > 0); // 100 W drives the unloaded cone far below the tuning
}

void TestExcursionPlot::readOut_data()
{
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("xlim");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("text");
    // The sealed sample moves 1.301 mm at 40 Hz and 1 W and the closed form
    // grows with √P, so (3.456/1.301)² W gives 3.456 mm.
    const double watts = std::pow(3.456 / coneDisplacement_mm(samples::sealed(), 40.0, 1.0), 2.0);
    QTest::newRow("both limits") << 5.0 << 10.0 << watts << "3.46 mm  (69% Xmax)  (35% Xlim)";
    QTest::newRow("Xmax only") << 5.0 << 0.0 << watts << "3.46 mm  (69% Xmax)";
    QTest::newRow("no limits") << 0.0 << 0.0 << watts << "3.46 mm";
    QTest::newRow("no drive") << 5.0 << 10.0 << 0.0 << "0.00 mm";
}

void TestExcursionPlot::readOut()
{
    QFETCH(double, xmax);
    QFETCH(double, xlim);
    QFETCH(double, watts);
    QFETCH(QString, text);
    BoxModel m = samples::sealed();
    m.xmax_mm = xmax;
    m.xlim_mm = xlim;
    ExcursionPlot plot;
    plot.setModels({m}, 0);
    plot.setPower(watts);
    pointAt(plot, 40.0);
    QVERIFY(std::abs(plot.cursorFrequency() - 40.0) < 1e-6);
    QCOMPARE(samples::texts(plot.cursorEntries(samples::plotArea(plot))), QStringList({"Sealed: " + text}));
}

void TestExcursionPlot::followsPowerAndFilter()
{
    BoxModel m = samples::bandpass4();
    m.numDrivers = 4;
    m.hpfOrder = 4;
    m.hpfFreq = 25.0;
    ExcursionPlot plot;
    plot.setModels({m}, 0);
    plot.setPower(10.0);
    const QPointF first = plot.lines().at(0).points.at(100);
    QCOMPARE(first.y(), coneDisplacement_mm(m, first.x(), 10.0 * hpfPowerScale(m, first.x())));
    // Per-driver mode drives the four drivers with 40 W; the curve follows at once.
    plot.setPerDriverMode(true);
    const QPointF second = plot.lines().at(0).points.at(100);
    QCOMPARE(second.y(), coneDisplacement_mm(m, second.x(), 40.0 * hpfPowerScale(m, second.x())));
    QVERIFY(second.y() > first.y());
}

void TestExcursionPlot::legendSkipsModelsWithoutData()
{
    BoxModel noLimits = samples::vented();
    noLimits.name = QStringLiteral("No limits");
    noLimits.xmax_mm = 0.0;
    noLimits.xlim_mm = 0.0;
    ExcursionPlot plot;
    plot.setModels({samples::sealed(), BoxModel(), noLimits}, -1);
    QCOMPARE(samples::labels(plot.legendEntries()),
             QStringList({"Sealed", "Xmax 8.0 mm", "Xlim 14.0 mm", "No limits"}));
    for (const LegendEntry& e : plot.legendEntries())
        QVERIFY(!e.highlighted);
    QCOMPARE(plot.legendEntries().at(1).style, Qt::DashLine);
    QCOMPARE(plot.legendEntries().at(2).style, Qt::DotLine);
    QCOMPARE(plot.lines().size(), 2);
    QCOMPARE(plot.lines().at(1).modelIndex, 2);
    pointAt(plot, 50.0);
    QCOMPARE(plot.cursorEntries(samples::plotArea(plot)).size(), 2);
}

void TestExcursionPlot::xmaxLineInTheModelColour()
{
    Theme* theme = Theme::instance();
    theme->setMode(Theme::Mode::Light);
    BoxModel m = samples::sealed();
    m.color = QColor(QStringLiteral("#2563eb"));
    m.xmax_mm = 7.0; // off the grid lines at 0, 4, 8, ...
    ExcursionPlot plot;
    plot.setModels({m}, 0);
    plot.setPower(0.0); // the curve lies on the axis, away from the lines
    const QImage img = plottest::render(plot, samples::kWidth, samples::kHeight);
    const QRectF r = samples::plotArea(plot);
    // 0..20 mm axis (Xlim 14); the dashed Xmax line at 7 mm in the model colour at alpha 130.
    const int y = int(valueY(r, plot.yAxis(), 7.0));
    int hits = 0;
    for (int x = int(r.left()) + 100; x < int(r.left()) + 300; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            hits += plottest::isBlend(img.pixelColor(x, y + dy), theme->plotBg(), m.color);
    QVERIFY2(hits > 60, qPrintable(QString::number(hits)));
    theme->setMode(Theme::Mode::Dark);
}

KORVAN_TEST_MAIN(TestExcursionPlot)
#include "tst_excursionplot.moc"
