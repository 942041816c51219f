/*
 * Checks the group delay in milliseconds that GroupDelayPlot computes and how the plot presents
 * it. The static delayMs is tested first, against hand-worked values, against the separately
 * computed filter delay and against a numerical phase slope. The remaining tests give a plot its
 * models, perhaps fix the y range, and then read back the axis labels, curve points, legend and
 * cursor entries. There delayMs serves as the reference for what the curve and the read-out must
 * show.
 */
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/filt.h"
#include "sim/pp.h"
#include "support/testmain.h"

#include <cmath>
#include <complex>

using samples::pointAt;

class TestGroupDelayPlot : public QObject
{
    Q_OBJECT

private slots:
    void closedForm_data();
    void closedForm();
    void filterDelayIsAdded_data();
    void filterDelayIsAdded();
    void ventedFollowsThePhaseSlope();
    void ranges_data();
    void ranges();
    void curveLeavesOutWhatLiesFarAboveTheTop();
    void readOut();
    void ignoresThePower();
};

void TestGroupDelayPlot::closedForm_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("ms");
    // fc 30 Hz, Q 0.7071: 1000/(2π·30)·(1/Q)·(1+x²)/((1-x²)²+(x/Q)²), by hand.
    QTest::newRow("10 Hz") << 10.0 << 8.235;
    // x = 2/3 gives 7.503 * 1.4444 / (0.3086 + 0.8889) = 9.050.
    QTest::newRow("20 Hz") << 20.0 << 9.050;
    // At x = 1 the fraction is 2 / (1/Q²) = 1, which leaves just the leading factor
    // 1000/(2π·30·0.7071).
    QTest::newRow("30 Hz") << 30.0 << 7.503;
    QTest::newRow("40 Hz") << 40.0 << 5.009;
    QTest::newRow("100 Hz") << 100.0 << 0.730;
}

void TestGroupDelayPlot::closedForm()
{
    QFETCH(double, hz);
    QFETCH(double, ms);
    const std::optional<double> tau = GroupDelayPlot::delayMs(samples::closedForm(30.0, 0.7071), hz);
    // QVERIFY leaves the function when it fails, so the optional is not dereferenced empty below.
    QVERIFY(tau);
    // The table is rounded to three decimals, which alone can be off by 5e-4 ms; the tolerance
    // sits just above that.
    QVERIFY2(std::abs(*tau - ms) < 6e-4, qPrintable(QString::number(*tau, 'f', 5)));
}

void TestGroupDelayPlot::filterDelayIsAdded_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("order");
    QTest::newRow("closed form, no filter") << samples::closedForm(30.0, 0.7071) << 0;
    QTest::newRow("closed form, 12 dB/oct") << samples::closedForm(30.0, 0.7071) << 2;
    QTest::newRow("vented, 24 dB/oct") << samples::vented() << 4;
    QTest::newRow("6th-order bandpass, 12 dB/oct") << samples::bandpass6() << 2;
}

void TestGroupDelayPlot::filterDelayIsAdded()
{
    QFETCH(BoxModel, model);
    QFETCH(int, order);
    // Both models differ in the filter fields alone, so subtracting their delays cancels the box's
    // share and leaves what the filter adds.
    BoxModel filtered = model;
    filtered.hpfOrder = order;
    filtered.hpfFreq = 20.0;
    // Two frequencies above the 20 Hz corner, one on it and one below.
    for (double hz : {12.0, 20.0, 35.0, 150.0}) {
        const double added = *GroupDelayPlot::delayMs(filtered, hz) - *GroupDelayPlot::delayMs(model, hz);
        const double expected = order > 1 ? filt::groupDelayMs(order, 20.0, hz) : 0.0;
        QVERIFY2(std::abs(added - expected) < 1e-9, qPrintable(QString::number(hz)));
    }
}

void TestGroupDelayPlot::ventedFollowsThePhaseSlope()
{
    // An independent estimate: the slope of the unwrapped phase of the
    // radiated volume velocity over a step a hundred times finer than the plot's.
    const BoxModel m = samples::vented();
    // std::arg gives the phase in the range -π to π, so two neighbouring frequencies can fall on
    // either side of the jump.
    auto phase = [&](double f) {
        const pp::PortedResult r = pp::portedSolve(m, f, 0.0);
        return std::arg(r.uCone - r.uPort);
    };
    for (double hz : {20.0, 32.0, 60.0, 200.0}) {
        // This is half the step: at 20 Hz d is 0.01, and the phases are taken at 19.99 and 20.01
        // Hz.
        const double d = 0.0005 * hz;
        double dphi = phase(hz + d) - phase(hz - d);
        // Removes a jump of 2π between the two samples: a raw difference of -6.28 becomes about
        // 0.003. This holds as long as the true change over the step stays below π.
        dphi = std::remainder(dphi, 2.0 * M_PI);
        // Group delay is -dφ/dω. The angular step is 2π times the 2d between the samples, and the
        // factor 1000 turns seconds into milliseconds.
        const double expected = -dphi / (2.0 * M_PI * 2.0 * d) * 1000.0;
        const double tau = *GroupDelayPlot::delayMs(m, hz);
        // The fixed 1e-3 ms keeps the relative bound of 1% from becoming too tight where the delay
        // itself is close to zero.
        QVERIFY2(std::abs(tau - expected) < 0.01 * std::abs(expected) + 1e-3,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3").arg(hz).arg(tau).arg(expected)));
    }
    QVERIFY(*GroupDelayPlot::delayMs(m, 32.0) > 5.0); // a tuned box delays around its tuning
}

void TestGroupDelayPlot::ranges_data()
{
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<double>("fixedMin");
    QTest::addColumn<double>("fixedMax");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<bool>("hasData");
    // NaN marks a row that leaves the range automatic; ranges() tests fixedMin alone, so a fixed
    // row must set both ends.
    const double none = std::nan("");
    // With nothing to show, the 10 ms floor times 1.15 gives 11.5, which step 3 rounds up to a top
    // of 12.
    QTest::newRow("no models") << QList<BoxModel>{} << none << none << "0 3 6 9 12" << false;
    QTest::newRow("model without data") << QList<BoxModel>{BoxModel()} << none << none << "0 3 6 9 12" << false;
    // Its range value 1000/(2π·30·0.7071) = 7.50 ms stays under the 10 ms floor.
    QTest::newRow("closed form under the floor")
        << QList<BoxModel>{samples::closedForm(30.0, 0.7071)} << none << none << "0 3 6 9 12" << true;
    // 1000/(2π·10·0.7071) = 22.5 ms; 1.15 times that is 25.9, step 6, top 30.
    QTest::newRow("closed form above the floor")
        << QList<BoxModel>{samples::closedForm(10.0, 0.7071)} << none << none << "0 6 12 18 24 30" << true;
    QTest::newRow("fixed 0..20") << QList<BoxModel>{samples::vented()} << 0.0 << 20.0 << "0 4 8 12 16 20" << true;
    QTest::newRow("fixed 0..2") << QList<BoxModel>{samples::vented()} << 0.0 << 2.0 << "0.0 0.4 0.8 1.2 1.6 2.0"
                                << true;
    QTest::newRow("fixed pair upside down is automatic") << QList<BoxModel>{} << 20.0 << 0.0 << "0 3 6 9 12" << false;
}

void TestGroupDelayPlot::ranges()
{
    QFETCH(QList<BoxModel>, models);
    QFETCH(double, fixedMin);
    QFETCH(double, fixedMax);
    QFETCH(QString, labels);
    QFETCH(bool, hasData);
    GroupDelayPlot plot;
    plot.setModels(models, 0);
    if (!std::isnan(fixedMin))
        plot.setYRange(fixedMin, fixedMax);
    QCOMPARE(plot.yAxis().labels.join(' '), labels);
    QCOMPARE(plot.hasData(), hasData);
    // No row has more than one model, so having data means exactly one legend row here and one
    // cursor entry below.
    QCOMPARE(plot.legendEntries().size(), hasData ? 1 : 0);
    pointAt(plot, 40.0);
    QCOMPARE(plot.cursorEntries(samples::plotArea(plot)).size(), hasData ? 1 : 0);
}

void TestGroupDelayPlot::curveLeavesOutWhatLiesFarAboveTheTop()
{
    // Fixed 0..4 ms: points above 8 ms are left out, those between 4 and 8 ms stay (clipped).
    GroupDelayPlot plot;
    plot.setModels({samples::closedForm(30.0, 0.7071)}, 0);
    plot.setYRange(0.0, 4.0);
    const CurvePlot::Line& line = plot.lines().at(0);
    // Points that are left out keep their place with a NaN y, so the count stays at 501 and the x
    // values remain usable.
    QCOMPARE(line.points.size(), 501);
    int dropped = 0;
    for (const QPointF& pt : line.points) {
        const double tau = *GroupDelayPlot::delayMs(samples::closedForm(30.0, 0.7071), pt.x());
        QCOMPARE(std::isnan(pt.y()), tau > 8.0);
        dropped += tau > 8.0;
    }
    // Makes sure the comparison in the loop met the left-out case: the delay is 8.235 ms at 10 Hz
    // and 9.050 ms at 20 Hz, both above the limit of 8.
    QVERIFY(dropped > 50);
}

void TestGroupDelayPlot::readOut()
{
    BoxModel noData = samples::vented();
    // A QL of zero leaves this vented model without a delay, so it must be missing from both the
    // cursor entries and the legend.
    noData.QL = 0.0;
    BoxModel filtered = samples::vented();
    filtered.name = QStringLiteral("Filtered");
    filtered.hpfOrder = 4;
    GroupDelayPlot plot;
    // The current index counts in the list handed over, the model without data included. Index 2
    // is therefore the second cursor entry, the one that must be highlighted.
    plot.setModels({samples::closedForm(30.0, 0.7071), noData, filtered}, 2);
    pointAt(plot, 30.0);
    const QList<CursorEntry> entries = plot.cursorEntries(samples::plotArea(plot));
    const double tau = *GroupDelayPlot::delayMs(filtered, plot.cursorFrequency());
    QCOMPARE(samples::texts(entries),
             QStringList({"Closed form: 7.50 ms", QStringLiteral("Filtered: %1 ms").arg(tau, 0, 'f', 2)}));
    QVERIFY(!entries.at(0).highlighted);
    QVERIFY(entries.at(1).highlighted);
    QCOMPARE(samples::labels(plot.legendEntries()), QStringList({"Closed form", "Filtered"}));
    // The dot sits on the curve: y of the value on the 0..30 ms axis (its
    // maximum lies between 20 and 26 ms).
    const QRectF r = samples::plotArea(plot);
    QCOMPARE(
        entries.at(0).y,
        valueY(r, plot.yAxis(), *GroupDelayPlot::delayMs(samples::closedForm(30.0, 0.7071), plot.cursorFrequency())));
}

void TestGroupDelayPlot::ignoresThePower()
{
    GroupDelayPlot plot;
    plot.setModels({samples::vented(), samples::bandpass4()}, 0);
    // Held as a list of its own, so it still has the old points after the plot has been given new
    // settings.
    const QList<QPointF> before = plot.lines().at(0).points;
    plot.setPower(250.0);
    plot.setPerDriverMode(true);
    QCOMPARE(plot.lines().at(0).points, before);
}

KORVAN_TEST_MAIN(TestGroupDelayPlot)
#include "tst_groupdelayplot.moc"
