/*
 * Checks the maximum-level plot, which shows how loud a model can play before a limit is reached.
 * Its limit curve is the 1 W level from splSmallSignalDb raised by 10·log10 of the power
 * maxPowerAt allows, and a second curve does the same with the thermal rating. The tests recompute
 * both from these functions and compare them with the curves, the automatic axis, the legend and
 * the cursor text. The last test makes sure that the chosen power and the high-pass filter leave
 * the limit curve alone.
 */
#include "ui/theme.h"
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/filt.h"
#include "support/testmain.h"

#include <cmath>

using samples::pointAt;

class TestMaxSplPlot : public QObject
{
    Q_OBJECT

private slots:
    void noXmaxNoCurve();
    void limitCurveFromThePowerLimit();
    void thermalCurve_data();
    void thermalCurve();
    void readOut_data();
    void readOut();
    void ignoresPowerAndFilter();
};

void TestMaxSplPlot::noXmaxNoCurve()
{
    BoxModel m = samples::vented();
    // The vented box has all its other data, so the zero Xmax alone must keep it from getting a
    // curve.
    m.xmax_mm = 0.0;
    MaxSplPlot plot;
    plot.setModels({m, BoxModel()}, 0);
    QVERIFY(!plot.hasData());
    QVERIFY(plot.curves().isEmpty());
    QVERIFY(plot.legendEntries().isEmpty());
    QCOMPARE(plot.yAxis().bottom, 75.0);
    // Without any curve the axis falls back to 75 to 125 dB.
    QCOMPARE(plot.yAxis().top, 125.0);
    pointAt(plot, 50.0);
    QVERIFY(plot.cursorEntries(samples::plotArea(plot)).isEmpty());
    // A fixed range takes effect even when there is nothing to draw.
    plot.setYRange(60.0, 140.0);
    QCOMPARE(plot.yAxis().bottom, 60.0);
}

void TestMaxSplPlot::limitCurveFromThePowerLimit()
{
    const BoxModel m = samples::sealed();
    MaxSplPlot plot;
    // The empty model gets no curve, yet modelIndex must still count it: the sole curve belongs to
    // index 1 of this list.
    plot.setModels({BoxModel(), m}, 1);
    QCOMPARE(plot.curves().size(), 1);
    const MaxSplPlot::Curve& c = plot.curves().first();
    QCOMPARE(c.modelIndex, 1);
    QCOMPARE(c.limit.size(), 201);
    const SplContext ctx = makeSplContext(m);
    for (int i : {0, 60, 120, 200}) {
        const QPointF pt = c.limit.at(i);
        // The 201 points are spaced evenly in log frequency over two decades: i = 0 is 10 Hz, 60
        // is 39.8 Hz, 120 is 158.5 Hz and 200 is 1000 Hz.
        QVERIFY(std::abs(pt.x() - std::pow(10.0, 1.0 + 2.0 * i / 200)) < 1e-9);
        const double expected = splSmallSignalDb(m, ctx, pt.x()) + 10.0 * std::log10(maxPowerAt(m, pt.x()).watts);
        QVERIFY(std::abs(pt.y() - expected) < 1e-9);
    }
    // At 1 kHz neither limit is reached inside the search: 10·log10(20000) = 43.01 dB over the 1 W level.
    QCOMPARE(maxPowerAt(m, 1000.0).watts, 20000.0);
    QVERIFY(std::abs(c.limit.last().y() - splSmallSignalDb(m, ctx, 1000.0) - 43.0103) < 1e-3);
    // The automatic range is the dB rule around every kept point, thermal ones included.
    double lo = 1e9, hi = -1e9;
    for (const QList<QPointF>* pts : {&c.limit, &c.thermal})
        for (const QPointF& pt : *pts) {
            lo = std::min(lo, pt.y());
            hi = std::max(hi, pt.y());
        }
    // At least 3 dB of room is left, then the edge moves outward to a multiple of 5: a highest
    // point of 111 gives 114 and so 115, a lowest of 87 gives 84 and so 80.
    QCOMPARE(plot.yAxis().top, 5.0 * std::ceil((hi + 3.0) / 5.0));
    QCOMPARE(plot.yAxis().bottom, 5.0 * std::floor((lo - 3.0) / 5.0));
}

void TestMaxSplPlot::thermalCurve_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("pe");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("legend");
    QTest::newRow("one driver") << 1 << 300.0 << 300.0 << "Vented|Pe 300 W (thermal)";
    // The rating is per driver: two of 150 W must give the same thermal curve as 300 W, while the
    // legend spells out the product.
    QTest::newRow("two drivers of 150 W") << 2 << 150.0 << 300.0 << "Vented|Pe 2\u00D7150 W (thermal)";
    QTest::newRow("no rating") << 1 << 0.0 << 0.0 << "Vented";
}

void TestMaxSplPlot::thermalCurve()
{
    QFETCH(int, drivers);
    QFETCH(double, pe);
    QFETCH(double, watts);
    QFETCH(QString, legend);
    BoxModel m = samples::vented();
    m.numDrivers = drivers;
    m.pe_W = pe;
    // Brings the model's derived values in line with the new driver count before the plot and the
    // context below use them.
    recalculateModel(m);
    MaxSplPlot plot;
    plot.setModels({m}, 0);
    QCOMPARE(samples::labels(plot.legendEntries()).join('|'), legend);
    const MaxSplPlot::Curve& c = plot.curves().first();
    // A rating of zero means unknown, not a limit of 0 W: the thermal curve is dropped and the
    // limit curve stays as the single line.
    if (watts == 0.0) {
        QVERIFY(c.thermal.isEmpty());
        QCOMPARE(plot.lines().size(), 1);
        return;
    }
    QCOMPARE(plot.lines().size(), 2);
    QCOMPARE(plot.lines().at(1).pen.style(), Qt::DashLine);
    QCOMPARE(plot.lines().at(1).pen.color().alpha(), 170);
    const SplContext ctx = makeSplContext(m);
    const QPointF pt = c.thermal.at(100);
    // Once the 1 W level is taken off, what remains is the rated power in dB, here 10·log10(300) =
    // 24.77.
    QVERIFY(std::abs(pt.y() - splSmallSignalDb(m, ctx, pt.x()) - 10.0 * std::log10(watts)) < 1e-9);
}

void TestMaxSplPlot::readOut_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("pe");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("db");
    QTest::addColumn<QString>("text");
    // Limits of the samples from maxPowerAt: the sealed box reaches Xmax with
    // 37.793 W at 40 Hz and only with 1533 W at 100 Hz; the vented box's port
    // reaches 17 m/s with 273.10 W at 40 Hz (reference_values.py's
    // power_within). The levels by hand: the sealed box's second-order
    // closed form on its sensitivity (50 L: Fc 48.37 Hz, Qtc 0.586, 89.21 dB),
    // the vented one from reference_values.py's vented_level and recalc, each
    // plus 10·log10 of the power.
    QTest::newRow("cone") << samples::sealed() << 300.0 << 40.0 << 98.4840004612675
                          << "Sealed: 98.5 dB @ 37.8 W (Xmax)";
    QTest::newRow("port") << samples::vented() << 300.0 << 40.0 << 108.07978880603504
                          << "Vented: 108.1 dB @ 273 W (port)";
    // The cone would allow 1533 W here, so the lower rating of 300 W decides and is named as the
    // reason.
    QTest::newRow("thermal") << samples::sealed() << 300.0 << 100.0 << 112.95292231451758
                             << "Sealed: 113.0 dB @ 300 W (Pe)";
    // With no rating to stop it, the power is the search's upper end of 20000 W, which adds 43.01
    // dB to a 1 W level of 89.20 dB; the text still names Xmax.
    QTest::newRow("no rating, search ceiling")
        << samples::sealed() << 0.0 << 1000.0 << 132.21183353195687 << "Sealed: 132.2 dB @ 20000 W (Xmax)";
}

void TestMaxSplPlot::readOut()
{
    QFETCH(BoxModel, model);
    QFETCH(double, pe);
    QFETCH(double, hz);
    QFETCH(double, db);
    QFETCH(QString, text);
    // The row's rating replaces the sample's own, so a row can choose whether the thermal limit
    // takes part.
    model.pe_W = pe;
    MaxSplPlot plot;
    plot.setModels({model}, 0);
    pointAt(plot, hz);
    QVERIFY(std::abs(plot.cursorFrequency() - hz) < 1e-9);
    const QList<CursorEntry> entries = plot.cursorEntries(samples::plotArea(plot));
    QCOMPARE(samples::texts(entries), QStringList{text});
    // The text rounds to 0.1 dB, so the height of the dot is what checks the level closely.
    QVERIFY(std::abs(entries.first().y - valueY(samples::plotArea(plot), plot.yAxis(), db)) < 1e-6);
}

void TestMaxSplPlot::ignoresPowerAndFilter()
{
    BoxModel filtered = samples::bandpass6();
    filtered.hpfOrder = 4;
    MaxSplPlot plot;
    plot.setModels({samples::bandpass6()}, 0);
    const QList<QPointF> before = plot.curves().first().limit;
    plot.setPower(500.0);
    plot.setPerDriverMode(true);
    QCOMPARE(plot.curves().first().limit, before);
    // The same box with a 4th-order filter must give the very same points, since the curve is
    // about the limits of the box and not about the signal fed to it.
    plot.setModels({filtered}, 0);
    QCOMPARE(plot.curves().first().limit, before);
}

KORVAN_TEST_MAIN(TestMaxSplPlot)
#include "tst_maxsplplot.moc"
