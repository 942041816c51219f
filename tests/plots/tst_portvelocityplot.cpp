/*
 * Checks how a port velocity plot turns box models into curves, limit lines, a legend and a cursor
 * read-out. Table-driven tests cover the curves for each enclosure type and the speed limits for
 * each flare setting. The others compare computed velocities with the direct solver results, count
 * pixels in a rendered picture and read the texts back. Each test builds its own plot and calls
 * setModels before it asks for curves, since the second argument, the index of the current model,
 * decides limits and highlighting.
 */
#include "ui/theme.h"
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/filt.h"
#include "sim/pp.h"
#include "support/testmain.h"

#include <cmath>

using samples::pointAt;

namespace {

// Flattens the curves into one string, so a single comparison covers number, order, kind, suffix
// and style. The suffix brings its own leading space, as in "0:1 (front):1"; an empty list gives
// an empty string.
QString describe(const QList<PVCurve>& curves)
{
    QStringList out;
    for (const PVCurve& c : curves)
        out << QStringLiteral("%1:%2%3:%4").arg(c.modelIndex).arg(int(c.kind)).arg(c.suffix).arg(int(c.style));
    return out.join(' ');
}

} // namespace

class TestPortVelocityPlot : public QObject
{
    Q_OBJECT

private slots:
    void curves_data();
    void curves();
    void velocityFromTheSolvers();
    void limits_data();
    void limits();
    void limitLineDrawnOnlyInsideTheAxis();
    void readOutAndLegend();
    void noCurvesNoData();
};

void TestPortVelocityPlot::curves_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("curves");
    BoxModel noPort = samples::vented();
    noPort.portWidth_mm = 0.0;
    // Zero width takes away only the rear port of this model: its row still expects the front
    // curve.
    BoxModel bp6NoRear = samples::bandpass6();
    bp6NoRear.portWidth_mm = 0.0;
    // index:kind suffix:style (1 solid, 2 dashed)
    QTest::newRow("sealed") << samples::sealed() << "";
    QTest::newRow("vented") << samples::vented() << "0:0:1";
    QTest::newRow("vented without port size") << noPort << "";
    QTest::newRow("4th-order bandpass") << samples::bandpass4() << "0:1 (front):1";
    QTest::newRow("6th-order bandpass") << samples::bandpass6() << "0:1 (front):1 0:2 (rear):2";
    QTest::newRow("6th order without rear port size") << bp6NoRear << "0:1 (front):1";
}

void TestPortVelocityPlot::curves()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, curves);
    PortVelocityPlot plot;
    plot.setModels({model}, 0);
    QCOMPARE(describe(plot.curveList()), curves);
    QCOMPARE(plot.hasData(), !curves.isEmpty());
    // One drawn line per curve, so an index into one list is valid in the other.
    QCOMPARE(plot.lines().size(), plot.curveList().size());
}

void TestPortVelocityPlot::velocityFromTheSolvers()
{
    BoxModel bp6 = samples::bandpass6();
    bp6.numDrivers = 4;
    // Four drivers and a filter make both power factors matter: with one driver, per-driver mode
    // would change nothing.
    bp6.hpfOrder = 2;
    const double f = 45.0;
    const double scale = hpfPowerScale(bp6, f);
    QCOMPARE(pvVelocity(bp6, f, 100.0, PVKind::BandpassFront), pp::bandpassSolve(bp6, f, 100.0).vFront);
    QCOMPARE(pvVelocity(bp6, f, 100.0, PVKind::BandpassRear), pp::bandpassSolve(bp6, f, 100.0).vRear);
    QCOMPARE(pvVelocity(samples::vented(), f, 100.0, PVKind::Ported),
             pp::portedSolve(samples::vented(), f, 100.0).vPort);
    QCOMPARE(pvVelocity(bp6, f, 0.0, PVKind::BandpassFront), 0.0);

    // 100 W until told otherwise; per-driver mode drives four drivers with 400 W.
    PortVelocityPlot plot;
    plot.setModels({bp6}, 0);
    // A copy, so it stays usable after the mode change below. pvVelocity takes the power as given,
    // whereas velocityAt applies driver count and filter scale itself; hence the expected side
    // multiplies by scale.
    const PVCurve front = plot.curveList().at(0);
    QCOMPARE(plot.velocityAt(front, f), pvVelocity(bp6, f, 100.0 * scale, PVKind::BandpassFront));
    plot.setPerDriverMode(true);
    QCOMPARE(plot.velocityAt(front, f), pvVelocity(bp6, f, 400.0 * scale, PVKind::BandpassFront));
}

void TestPortVelocityPlot::limits_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<int>("rearFlare");
    QTest::addColumn<int>("frontFlare");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<double>>("limits");
    QTest::newRow("6th order, front flared both ends")
        << samples::bandpass6() << 0 << 2 << 0 << QList<double>{28.0, 17.0};
    // Two straight ports share the 17 m/s limit, which is listed once. By the rows here, zero, one
    // and two flared ends give 17, 22 and 28 m/s.
    QTest::newRow("6th order, both straight") << samples::bandpass6() << 0 << 0 << 0 << QList<double>{17.0};
    QTest::newRow("vented, one end flared") << samples::vented() << 1 << 0 << 0 << QList<double>{22.0};
    // The rear value of 2 would give 28 m/s; the expected 22 shows that it is ignored.
    QTest::newRow("4th order reads the front flare") << samples::bandpass4() << 2 << 1 << 0 << QList<double>{22.0};
    QTest::newRow("no current model") << samples::vented() << 0 << 0 << -1 << QList<double>{};
    QTest::newRow("sealed current model") << samples::sealed() << 0 << 0 << 0 << QList<double>{};
}

void TestPortVelocityPlot::limits()
{
    QFETCH(BoxModel, model);
    QFETCH(int, rearFlare);
    QFETCH(int, frontFlare);
    QFETCH(int, current);
    QFETCH(QList<double>, limits);
    model.portFlare = rearFlare;
    model.portFrontFlare = frontFlare;
    PortVelocityPlot plot;
    plot.setModels({model}, current);
    QCOMPARE(plot.limitLines(), limits);
}

void TestPortVelocityPlot::limitLineDrawnOnlyInsideTheAxis()
{
    Theme* theme = Theme::instance();
    theme->setMode(Theme::Mode::Dark);
    PortVelocityPlot plot;
    // The fixed top of 25 m/s lies between the limits for one and two flared ends, so changing the
    // flare alone moves the line out of range.
    plot.setYRange(0.0, 25.0);
    const QRectF r = samples::plotArea(plot);
    auto render = [&](int flare) {
        BoxModel m = samples::vented();
        m.portFlare = flare;
        plot.setModels({m}, 0);
        return plottest::render(plot, samples::kWidth, samples::kHeight);
    };
    // Counts pixels mixed from background and limit colour along the line. Three rows are searched
    // because the computed height is cut to a whole pixel and a smoothed line can spread over
    // neighbours. The picture is rendered before the axis is read, so both belong to the same
    // model.
    auto dashPixels = [&](const QImage& img, double speed) {
        const int y = int(valueY(r, plot.yAxis(), speed));
        int n = 0;
        for (int x = int(r.left()) + 120; x < int(r.right()) - 60; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                n += plottest::isBlend(img.pixelColor(x, y + dy), theme->plotBg(), theme->statusError());
        return n;
    };
    QVERIFY(dashPixels(render(0), 17.0) > 100);
    QVERIFY(dashPixels(render(1), 22.0) > 100);
    // 28 m/s lies above the axis: neither line nor label.
    QCOMPARE(plottest::countColour(render(2), r.toRect(), theme->statusError(), 40), 0);
}

void TestPortVelocityPlot::readOutAndLegend()
{
    BoxModel vented = samples::vented();
    PortVelocityPlot plot;
    // The sealed model in the middle yields no curve, so curve and model indices differ: curves 1
    // and 2 both belong to model 2, the current one.
    plot.setModels({vented, samples::sealed(), samples::bandpass6()}, 2);
    pointAt(plot, 45.0);
    // Read back from the plot, because the pointer position need not map to exactly 45 Hz and the
    // texts are compared exactly.
    const double hz = plot.cursorFrequency();
    const QList<CursorEntry> entries = plot.cursorEntries(samples::plotArea(plot));
    auto speed = [&](int curve) { return QString::number(plot.velocityAt(plot.curveList().at(curve), hz), 'f', 2); };
    QCOMPARE(samples::texts(entries), QStringList({"Vented: " + speed(0) + " m/s", "BP6 (front): " + speed(1) + " m/s",
                                                   "BP6 (rear): " + speed(2) + " m/s"}));
    QCOMPARE(plot.velocityAt(plot.curveList().at(0), hz), pp::portedSolve(vented, hz, 100.0).vPort);
    QCOMPARE(samples::labels(plot.legendEntries()), QStringList({"Vented", "BP6 (front)", "BP6 (rear)"}));
    QVERIFY(!plot.legendEntries().at(0).highlighted);
    QVERIFY(plot.legendEntries().at(2).highlighted);
    QCOMPARE(plot.legendEntries().at(2).style, Qt::DashLine);
    // Both curves of the current model thick in its colour.
    QCOMPARE(plot.lines().at(2).pen.widthF(), 3.0);
    QCOMPARE(plot.lines().at(2).pen.color(), samples::bandpass6().color);
    QCOMPARE(plot.lines().at(0).pen.color().alpha(), 100);
}

void TestPortVelocityPlot::noCurvesNoData()
{
    PortVelocityPlot plot;
    plot.setModels({samples::sealed()}, 0);
    QVERIFY(!plot.hasData());
    // The fallback maximum of 1 m/s gives 1.15 with headroom; a fifth of that, 0.23, rounds up to
    // a step of 0.3, and four steps reach 1.2.
    QCOMPARE(plot.yAxis().labels.join(' '), QStringLiteral("0.0 0.3 0.6 0.9 1.2"));
    QVERIFY(plot.legendEntries().isEmpty());
    pointAt(plot, 45.0);
    QVERIFY(plot.cursorEntries(samples::plotArea(plot)).isEmpty());
}

KORVAN_TEST_MAIN(TestPortVelocityPlot)
#include "tst_portvelocityplot.moc"
