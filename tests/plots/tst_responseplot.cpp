#include "ui/theme.h"
#include "plots/modelplots.h"
#include "plotfixtures.h"
#include "plottesting.h"
#include "sim/pp.h"
#include "support/testmain.h"

#include <algorithm>
#include <cmath>

using namespace plottest;

namespace {

// A closed box with its results set by hand: Fc 100 Hz (curve point 250), Qtc 1/sqrt(2).
BoxModel handSealed(double sens = 90.0)
{
    BoxModel m;
    m.name = QStringLiteral("hand");
    m.color = QColor(0x20, 0xc0, 0x40);
    m.systemFc = 100.0;
    m.systemQtc = 0.7071067811865476;
    m.sensitivityDb = sens;
    return m;
}

const QColor kOrange(0xF5, 0x9E, 0x0B);
const QColor kTeal(0x5E, 0xEA, 0xD4);
const QColor kPink(0xF4, 0x72, 0xB6);
const QColor kLime(0xA3, 0xE6, 0x35);

QList<BoxModel> fourModels()
{
    return {makeModel(EncType::Sealed, QStringLiteral("Sealed"), kOrange),
            makeModel(EncType::Vented, QStringLiteral("Vented"), kTeal),
            makeModel(EncType::Bandpass4, QStringLiteral("BP4"), kPink),
            makeModel(EncType::Bandpass6, QStringLiteral("BP6"), kLime)};
}

QStringList legendLabels(ResponsePlot& plot)
{
    QStringList out;
    for (const LegendEntry& e : plot.legendEntries())
        out << QStringLiteral("%1%2%3").arg(e.sub ? QStringLiteral("-") : QString(), e.label,
                                            e.highlighted ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

class TestResponsePlot : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }

    void title_data();
    void title();
    void closedBoxLevels();
    void offsets_data();
    void offsets();
    void perDriverPowerShiftsLevels();
    void legendRows();
    void cabinLegendRow_data();
    void cabinLegendRow();
    void bandpassWithoutReferenceStillDrawn();
    void autoRangeCoversTheCurves();
    void noDataShowsHint();
    void modelColoursInPlotArea_data();
    void modelColoursInPlotArea();
    void harmonicMarker_data();
    void harmonicMarker();
    void tuningAndCutoffMarkers();
    void bandpassAtPowerReferredToSmallSignal_data();
    void bandpassAtPowerReferredToSmallSignal();
    void f3MarkerOnDrawnCurve_data();
    void f3MarkerOnDrawnCurve();
    void referenceLinesAtSensitivity_data();
    void referenceLinesAtSensitivity();
    void cursorReadout();
    void cursorBoxFlipsNearRightEdge();
    void cachedImageEqualsFreshPlot();
    void cachedLayerEqualsDirectDrawing();
};

void TestResponsePlot::title_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<QString>("title");
    QTest::newRow("1 W per driver") << 1.0 << true << "SPL  (dB, 1 W/driver / 1 m)";
    QTest::newRow("2.5 W") << 2.5 << false << "SPL  (dB, 2.5 W / 1 m)";
    QTest::newRow("100 W") << 100.0 << false << "SPL  (dB, 100 W / 1 m)";
    QTest::newRow("1000 W in exponent form") << 1000.0 << false << "SPL  (dB, 1e+03 W / 1 m)";
}

void TestResponsePlot::title()
{
    QFETCH(double, power);
    QFETCH(bool, perDriver);
    QFETCH(QString, title);
    ResponsePlot plot;
    plot.setPower(power);
    plot.setPerDriverMode(perDriver);
    QCOMPARE(plot.yTitle(), title);
}

void TestResponsePlot::closedBoxLevels()
{
    // At x = 1 with Qtc = 1/sqrt(2): D = 2, level = sensitivity - 3.01 dB (by hand).
    ResponsePlot plot;
    plot.setModels({handSealed()}, 0);
    const QList<double> curve = plot.mainCurve(0);
    QCOMPARE(curve.size(), 501);
    QVERIFY(qAbs(curve.at(250) - (90.0 - 3.0103)) < 1e-3);
    // Far above Fc the closed box reads its sensitivity; below it falls at 12 dB/oct:
    // point 100 is 25.12 Hz, 90 + 10 log10(x^4 / D) = 65.983 dB (short script, x = 0.2512).
    QVERIFY(qAbs(curve.at(500) - 90.0) < 1e-3);
    QVERIFY(qAbs(curve.at(100) - 65.9827) < 1e-3);
}

void TestResponsePlot::offsets_data()
{
    QTest::addColumn<int>("hpfOrder");
    QTest::addColumn<double>("f");
    QTest::addColumn<bool>("cabin");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // Butterworth values by hand: |H| at the corner is 1/sqrt(2) for both orders;
    // order 4 one octave below: 10 log10(1 + 2^8) = 24.10 dB.
    QTest::newRow("no filter") << 0 << 20.0 << false << 0.0 << 1e-12;
    QTest::newRow("order 2 at its corner") << 2 << 20.0 << false << -3.0103 << 1e-3;
    QTest::newRow("order 3 acts as order 2") << 3 << 20.0 << false << -3.0103 << 1e-3;
    QTest::newRow("order 4 at its corner") << 4 << 20.0 << false << -3.0103 << 1e-3;
    QTest::newRow("order 4 an octave below") << 4 << 10.0 << false << -24.0993 << 1e-3;
    // Cabin 30 Hz, Q 3, +6 dB: (g + sqrt(g^2 + 4)) / 2 with g = 6 well below f0,
    // g = 6 + 20 log10 3 = 15.542 at f0, and g -> -inf far above.
    QTest::newRow("cabin well below f0") << 0 << 0.3 << true << 6.1623 << 2e-3;
    QTest::newRow("cabin at f0") << 0 << 30.0 << true << 15.6061 << 2e-3;
    QTest::newRow("cabin far above f0") << 0 << 3000.0 << true << 0.0 << 0.02; // g = -74 dB
    QTest::newRow("cabin at 0 Hz adds nothing") << 0 << 0.0 << true << 0.0 << 1e-12;
}

void TestResponsePlot::offsets()
{
    QFETCH(int, hpfOrder);
    QFETCH(double, f);
    QFETCH(bool, cabin);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    BoxModel m = handSealed();
    m.hpfOrder = hpfOrder;
    m.hpfFreq = 20.0;
    const std::optional<cabingain::CabinEnv> env =
        cabin ? std::optional<cabingain::CabinEnv>(cabingain::CabinEnv{30.0, 3.0, 6.0}) : std::nullopt;
    const double got = ResponsePlot::levelOffsetDb(m, env, f);
    QVERIFY2(qAbs(got - expected) < tolerance, qPrintable(QString::number(got, 'f', 5)));
}

void TestResponsePlot::perDriverPowerShiftsLevels()
{
    BoxModel four = handSealed();
    four.numDrivers = 4;
    ResponsePlot plot;
    plot.setModels({four}, 0);
    const QList<double> whole = plot.mainCurve(0);
    plot.setPerDriverMode(true);
    const QList<double> per = plot.mainCurve(0);
    for (int i : {0, 250, 500})
        QVERIFY(qAbs(per.at(i) - whole.at(i) - 6.0206) < 1e-3); // 10 log10 4

    // Vented at 100 W: the level at 1 kHz is the sensitivity plus 20 dB, as the
    // reference is taken at the same power.
    plot.setPerDriverMode(false);
    plot.setPower(100.0);
    plot.setModels({makeModel(EncType::Vented, QStringLiteral("V"), kTeal)}, 0);
    QVERIFY(qAbs(plot.mainCurve(0).at(500) - (plot.modelList().at(0).sensitivityDb + 20.0)) < 1e-9);
}

void TestResponsePlot::legendRows()
{
    ResponsePlot plot;
    QList<BoxModel> models = fourModels();
    BoxModel noData; // fails every check: no row
    noData.name = QStringLiteral("empty");
    models.insert(1, noData);
    plot.setModels(models, 2);
    QCOMPARE(legendLabels(plot),
             (QStringList{QStringLiteral("Sealed"), QStringLiteral("Vented*"), QStringLiteral("-Cone*"),
                          QStringLiteral("-Port*"), QStringLiteral("BP4"), QStringLiteral("BP6"),
                          QStringLiteral("-Front port"), QStringLiteral("-Rear port")}));
    const QList<LegendEntry>& rows = plot.legendEntries();
    QCOMPARE(rows.at(2).style, Qt::DashLine); // cone
    QCOMPARE(rows.at(3).style, Qt::DotLine);  // port
    QCOMPARE(rows.at(6).style, Qt::DotLine);  // front port
    QCOMPARE(rows.at(7).style, Qt::DashLine); // rear port

    plot.setModels(models, 7); // out of range: nothing highlighted
    for (const LegendEntry& e : plot.legendEntries())
        QVERIFY(!e.highlighted);
}

void TestResponsePlot::cabinLegendRow_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative gain") << -2.4 << "in-cabin  f0=30 Hz  Q=3.0  -2 dB";
    QTest::newRow("positive gain") << 6.0 << "in-cabin  f0=30 Hz  Q=3.0  +6 dB";
}

void TestResponsePlot::cabinLegendRow()
{
    QFETCH(double, gain);
    QFETCH(QString, text);
    ResponsePlot plot;
    plot.setCabinEnv(cabingain::CabinEnv{30.0, 3.0, gain});
    QVERIFY(plot.legendEntries().isEmpty()); // no models: no cabin row either
    plot.setModels({handSealed()}, 0);
    const LegendEntry last = plot.legendEntries().last();
    QCOMPARE(last.label, text);
    QVERIFY(last.sub);
    QCOMPARE(last.style, Qt::DotLine);
    QCOMPARE(last.color, Theme::instance()->plotTickLabel());
    plot.setCabinEnv(std::nullopt);
    QCOMPARE(plot.legendEntries().size(), 1);
}

void TestResponsePlot::bandpassWithoutReferenceStillDrawn()
{
    BoxModel bp = makeModel(EncType::Bandpass4, QStringLiteral("BP4"), kPink);
    bp.bpRefSplDb = 0.0;
    ResponsePlot plot;
    plot.setPower(0.0); // small signal: no port loss lowers the peak
    plot.setModels({bp}, 0);
    QVERIFY(plot.hasData());
    QVERIFY(plot.legendEntries().isEmpty());
    const QList<double> c = plot.mainCurve(0);
    const double peak = *std::max_element(c.begin(), c.end());
    QVERIFY(qAbs(peak - 100.0) < 1e-9); // 100 dB fallback, no power term, no offset
}

void TestResponsePlot::autoRangeCoversTheCurves()
{
    ResponsePlot plot;
    plot.setPower(100.0);
    plot.setModels(fourModels(), 1);
    const YAxis& a = plot.yAxis();
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4; ++i)
        for (double v : plot.mainCurve(i))
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    // The range pass samples 301 points, the curve 501: same extremes to a fraction of a dB.
    QVERIFY(a.top >= hi + 3.0 - 0.1 && a.top < hi + 8.0);
    QVERIFY(a.bottom <= lo - 3.0 + 0.1 && a.bottom > lo - 8.0);
    QCOMPARE(std::fmod(a.top, 5.0), 0.0);

    plot.setYRange(60.0, 130.0);
    QCOMPARE(plot.yAxis().bottom, 60.0);
    QCOMPARE(plot.yAxis().top, 130.0);
    plot.setYRange(130.0, 60.0); // unusable pair: automatic
    QCOMPARE(plot.yAxis().top, a.top);
    plot.resetYRange();
    QCOMPARE(plot.yAxis().top, a.top);
}

void TestResponsePlot::noDataShowsHint()
{
    Theme* theme = Theme::instance();
    ResponsePlot plot;
    BoxModel noData;
    noData.name = QStringLiteral("nothing");
    noData.color = kOrange;
    noData.encType = EncType::Vented;
    plot.setModels({noData}, 0);
    QVERIFY(!plot.hasData());
    QCOMPARE(plot.yAxis().bottom, 65.0);
    QCOMPARE(plot.yAxis().top, 105.0);
    QVERIFY(plot.legendEntries().isEmpty());
    moveMouse(plot, QPointF(421, 100));
    const QImage img = render(plot, 800, 400);
    const QRect inside(60, 18, 722, 338);
    QCOMPARE(countColour(img, inside, kOrange, 40), 0);
    QCOMPARE(countColour(img, inside, theme->accent(), 20), 0); // no cursor line or box
    // The message is centred in the plot rectangle (centre 421, 187) in plotTickLabel.
    QVERIFY(near(strongestPixel(img, QRect(300, 175, 240, 24), theme->plotBg()), theme->plotTickLabel(), 30));
    QCOMPARE(strongestPixel(img, QRect(425, 20, 100, 30), theme->plotBg()), theme->plotBg());
}

void TestResponsePlot::modelColoursInPlotArea_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Mode::Dark);
    QTest::newRow("light") << int(Theme::Mode::Light);
}

void TestResponsePlot::modelColoursInPlotArea()
{
    QFETCH(int, mode);
    Theme* theme = Theme::instance();
    theme->setMode(Theme::Mode(mode));
    ResponsePlot plot;
    plot.setModels({makeModel(EncType::Sealed, QStringLiteral("S"), kOrange),
                    makeModel(EncType::Vented, QStringLiteral("V"), kTeal)},
                   0);
    const QImage img = render(plot, 800, 400);
    QCOMPARE(img.pixelColor(3, 3), theme->pageBg());
    // Below the legend, inside the rectangle.
    const QRect area(60, 130, 722, 226);
    // The current model in its full colour (the 3 px pen has solid centre pixels).
    QVERIFY(countColour(img, area, kOrange, 3) > 100);
    // The other model only at alpha 100 over the plot background.
    QCOMPARE(countColour(img, area, kTeal, 10), 0);
    QVERIFY(countColour(img, area, over(kTeal, 100, theme->plotBg()), 3) > 50);
}

void TestResponsePlot::harmonicMarker_data()
{
    QTest::addColumn<double>("f2h");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("1250 Hz: off the axis") << 1250.0 << false;
    QTest::newRow("0: never computed") << 0.0 << false;
    QTest::newRow("8 Hz: off the axis") << 8.0 << false;
    QTest::newRow("430 Hz") << 430.0 << true;
}

void TestResponsePlot::harmonicMarker()
{
    QFETCH(double, f2h);
    QFETCH(bool, drawn);
    BoxModel v = makeModel(EncType::Vented, QStringLiteral("V"), kTeal);
    ResponsePlot plot;
    plot.setModels({v}, 0);
    const QImage without = render(plot, 800, 400);
    v.portF2H = f2h;
    plot.setModels({v}, 0);
    const QImage with = render(plot, 800, 400);
    QCOMPARE(with != without, drawn);
    if (drawn) {
        // The dotted line at x(430); its label in the row above the plot,
        // beside the line, where no curve runs.
        const QRectF r = plot.plotRect(QRectF(0, 0, 800, 400));
        const int lineX = int(frequencyX(r, 430.0));
        const int labelH = QFontMetrics(plotFont(8.0, true)).height() + 2;
        int changedOffLine = 0;
        int labelInk = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 800; ++x) {
                if (with.pixel(x, y) == without.pixel(x, y) || (x >= lineX - 2 && x <= lineX + 2))
                    continue;
                if (y >= r.top() - 2 - labelH && y < r.top() && x > r.left() && x < r.right())
                    ++labelInk;
                else
                    ++changedOffLine;
            }
        QCOMPARE(changedOffLine, 0);
        QVERIFY(labelInk > 50);
        QVERIFY(with.pixel(lineX, 300) != without.pixel(lineX, 300));
    }
}

namespace {

// Pixels that differ between two renders of the same size.
QList<QPoint> changedPixels(const QImage& a, const QImage& b)
{
    QList<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out << QPoint(x, y);
    return out;
}

// A bandpass model whose marker and reference results are set by hand: its
// curve reads neither systemFc, f3dB nor sensitivityDb, so a render with them
// cleared differs only by what they add.
BoxModel handBandpass(int type)
{
    BoxModel m = makeModel(type, QStringLiteral("BP"), kPink);
    m.bpRefSplDb = 100.0;
    m.sensitivityDb = 85.0;
    m.systemFc = 0.0;
    m.f3dB = 0.0;
    return m;
}

} // namespace

void TestResponsePlot::tuningAndCutoffMarkers()
{
    const Theme* theme = Theme::instance();
    ResponsePlot plot;
    plot.setYRange(60.0, 110.0);
    BoxModel m = handBandpass(EncType::Bandpass4);
    m.sensitivityDb = 0.0; // no reference lines
    plot.setModels({m}, 0);
    const QImage without = render(plot, 800, 400);
    // A frequency whose line sits on a pixel centre, x = 300.5, so the pixel
    // under a dash is fully covered. The -3 dB marker comes from the curve,
    // the same in both renders.
    const QRectF r = plot.plotRect(QRectF(0, 0, 800, 400));
    m.systemFc = std::pow(10.0, 1.0 + 2.0 * (300.5 - r.x()) / r.width());
    plot.setModels({m}, 0);
    const QImage with = render(plot, 800, 400);

    // Dashed lines from the top of the rectangle (y 16), in the model colour at
    // alpha 180 (resonance) and 140 (-3 dB); rows 17..19 lie inside the first dash.
    QVERIFY(near(with.pixelColor(300, 18), over(kPink, 180, theme->plotBg()), 3));
    QVERIFY(with.pixel(300, 300) != without.pixel(300, 300) || with.pixel(300, 302) != without.pixel(300, 302));
    const double x3 = frequencyX(r, plot.f3Marker());
    QVERIFY(x3 > r.left() + 2.0 && std::abs(x3 - 300.5) > 3.0);
    QVERIFY(isBlend(with.pixelColor(int(x3), 18), theme->plotBg(), over(kPink, 140, theme->plotBg())));

    // Everything else that changed is a label, in the row above the plot
    // where no curve runs.
    const int labelH = QFontMetrics(plotFont(8.0, true)).height() + 2;
    int inRow = 0, elsewhere = 0;
    for (const QPoint& pt : changedPixels(with, without)) {
        if (pt.x() >= 299 && pt.x() <= 302)
            continue;
        if (pt.y() >= 16 - 1 - labelH && pt.y() < 16)
            ++inRow;
        else
            ++elsewhere;
    }
    QVERIFY(inRow > 20);
    QCOMPARE(elsewhere, 0);
}

namespace {

// A bandpass whose narrow ports lose enough at 100 W to show in the curve.
BoxModel narrowPortBandpass(int type)
{
    BoxModel m = makeModel(type, QStringLiteral("BP"), kPink);
    m.portWidth_mm = 75.0;
    m.portFrontWidth_mm = 75.0;
    return m;
}

// The curves of m at the given drive power, m the current model: the main
// curve first, then the secondary ones.
QList<QList<double>> curvesAt(const BoxModel& m, double watts)
{
    ResponsePlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    return {plot.mainCurve(0), plot.secondaryCurve(0, 0), plot.secondaryCurve(0, 1)};
}

QList<double> curveAt(const BoxModel& m, double watts)
{
    return curvesAt(m, watts).first();
}

// Linear interpolation of a drawn curve in log frequency.
double curveValueAt(const QList<double>& curve, double f)
{
    const QList<double>& freqs = curveFrequencies();
    for (int i = 0; i + 1 < freqs.size(); ++i) {
        if (f >= freqs[i] && f <= freqs[i + 1]) {
            const double t = std::log10(f / freqs[i]) / std::log10(freqs[i + 1] / freqs[i]);
            return curve[i] + t * (curve[i + 1] - curve[i]);
        }
    }
    return std::nan("");
}

} // namespace

void TestResponsePlot::bandpassAtPowerReferredToSmallSignal_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("4th order") << int(EncType::Bandpass4);
    QTest::newRow("6th order") << int(EncType::Bandpass6);
}

void TestResponsePlot::bandpassAtPowerReferredToSmallSignal()
{
    QFETCH(int, type);
    const BoxModel m = narrowPortBandpass(type);
    const QList<QList<double>> oneWatt = curvesAt(m, 1.0);
    const QList<QList<double>> loud = curvesAt(m, 100.0);
    QCOMPARE(loud[0].size(), 501);
    // Port losses only take level away: 100 W is nowhere above 1 W + 20 dB
    // (0.01 dB for the loss the 1 W curve itself carries), and near the
    // peak, where the port air is fastest, it falls clearly below.
    double deepest = 0.0;
    for (int i = 0; i < loud[0].size(); ++i) {
        QVERIFY2(loud[0][i] <= oneWatt[0][i] + 20.0 + 0.01, qPrintable(QStringLiteral("%1 Hz: %2 dB against %3 dB")
                                                                           .arg(curveFrequencies()[i])
                                                                           .arg(loud[0][i])
                                                                           .arg(oneWatt[0][i] + 20.0)));
        deepest = std::min(deepest, loud[0][i] - oneWatt[0][i] - 20.0);
    }
    QVERIFY2(deepest < -0.5, qPrintable(QString::number(deepest)));
    // A 6th order's front- and rear-port curves share that reference: each
    // lies below the main curve by the ratio of its flow to the radiated
    // flow at the drive power (from the solver, to 1e-9 dB).
    if (type == EncType::Bandpass6) {
        for (int i = 0; i < loud[0].size(); ++i) {
            const pp::BandpassResult s = pp::bandpassSolve(m, curveFrequencies()[i], 100.0);
            const double total = std::abs(s.uFront - s.uRear);
            QVERIFY(qAbs(loud[1][i] - loud[0][i] - 20.0 * std::log10(std::abs(s.uFront) / total)) < 1e-9);
            QVERIFY(qAbs(loud[2][i] - loud[0][i] - 20.0 * std::log10(std::abs(s.uRear) / total)) < 1e-9);
        }
    } else {
        QVERIFY(loud[1].isEmpty() && loud[2].isEmpty());
    }

    // At 1 mW the curve is the one referred to its peak at the drive power,
    // as it was before (computed here from the solver), to 0.02 dB: what the
    // 100 mm ports of the fixture lose at 1 mW near the peak.
    const BoxModel wide = makeModel(type, QStringLiteral("BP"), kPink);
    const QList<double> quiet = curveAt(wide, 1e-3);
    QList<double> raw;
    for (double f : curveFrequencies()) {
        const pp::BandpassResult s = pp::bandpassSolve(wide, f, 1e-3);
        raw << 2.0 * M_PI * f * std::abs(type == EncType::Bandpass6 ? s.uFront - s.uRear : s.uFront);
    }
    const double peak = *std::max_element(raw.begin(), raw.end());
    for (int i = 0; i < quiet.size(); ++i) {
        const double before = wide.bpRefSplDb - 30.0 + 20.0 * std::log10(raw[i] / peak);
        QVERIFY2(
            qAbs(quiet[i] - before) < 0.02,
            qPrintable(
                QStringLiteral("%1 Hz: %2 dB against %3 dB").arg(curveFrequencies()[i]).arg(quiet[i]).arg(before)));
    }
}

void TestResponsePlot::f3MarkerOnDrawnCurve_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("watts");
    QTest::addColumn<double>("port_mm");
    QTest::addColumn<int>("hpfOrder");
    QTest::addColumn<QString>("against"); // against the small-signal f3: "same", "above" or either
    QTest::newRow("sealed, 1 W") << int(EncType::Sealed) << 1.0 << 100.0 << 0 << "same";
    QTest::newRow("sealed, 100 W") << int(EncType::Sealed) << 100.0 << 100.0 << 0 << "same";
    QTest::newRow("vented, 1 mW") << int(EncType::Vented) << 1e-3 << 100.0 << 0 << "same";
    QTest::newRow("vented, 100 W") << int(EncType::Vented) << 100.0 << 75.0 << 0 << "above";
    QTest::newRow("vented, subsonic filter") << int(EncType::Vented) << 1e-3 << 100.0 << 2 << "above";
    QTest::newRow("4th-order bandpass, 1 mW") << int(EncType::Bandpass4) << 1e-3 << 100.0 << 0 << "same";
    QTest::newRow("6th-order bandpass, 1 mW") << int(EncType::Bandpass6) << 1e-3 << 100.0 << 0 << "same";
    // Compressed by more than 3 dB at its peak: still a marker on the curve.
    QTest::newRow("4th-order bandpass, 100 W, narrow port") << int(EncType::Bandpass4) << 100.0 << 50.0 << 0 << "";
    QTest::newRow("6th-order bandpass, 100 W") << int(EncType::Bandpass6) << 100.0 << 75.0 << 0 << "";
}

void TestResponsePlot::f3MarkerOnDrawnCurve()
{
    QFETCH(int, type);
    QFETCH(double, watts);
    QFETCH(double, port_mm);
    QFETCH(int, hpfOrder);
    QFETCH(QString, against);
    BoxModel m = makeModel(type, QStringLiteral("M"), kPink);
    m.portWidth_mm = port_mm;
    m.portFrontWidth_mm = port_mm;
    m.hpfOrder = hpfOrder;
    m.hpfFreq = 25.0;
    ResponsePlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    const double f3 = plot.f3Marker();
    QVERIFY2(f3 > 10.0 && f3 < 1000.0, qPrintable(QString::number(f3)));

    // The marker stands where the drawn curve is 3 dB below the level it is
    // referred to (the sensitivity at the drive power; a bandpass's drawn
    // peak), to 0.01 dB.
    const QList<double> curve = plot.mainCurve(0);
    const double reference = EncType::isBandpass(type) ? *std::max_element(curve.begin(), curve.end())
                                                       : m.sensitivityDb + 10.0 * std::log10(watts);
    QVERIFY2(qAbs(curveValueAt(curve, f3) - (reference - 3.0)) < 0.01,
             qPrintable(QStringLiteral("%1 dB at %2 Hz").arg(curveValueAt(curve, f3)).arg(f3)));
    // Where the drawn curve is the small-signal one, so is the marker's
    // value (0.3 %, a third of the step between drawn points); at a power
    // with port losses, or behind the filter, the -3 dB point moves up.
    if (against == QLatin1String("same"))
        QVERIFY2(qAbs(f3 / m.f3dB - 1.0) < 3e-3, qPrintable(QStringLiteral("%1 against %2").arg(f3).arg(m.f3dB)));
    else if (against == QLatin1String("above"))
        QVERIFY2(f3 > m.f3dB * 1.01, qPrintable(QStringLiteral("%1 against %2").arg(f3).arg(m.f3dB)));

    // A model that is not current gets no marker.
    plot.setModels({m}, -1);
    QCOMPARE(plot.f3Marker(), 0.0);
}

void TestResponsePlot::referenceLinesAtSensitivity_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("4th-order bandpass") << int(EncType::Bandpass4);
    QTest::newRow("6th-order bandpass") << int(EncType::Bandpass6);
}

void TestResponsePlot::referenceLinesAtSensitivity()
{
    QFETCH(int, type);
    const Theme* theme = Theme::instance();
    ResponsePlot plot;
    plot.setYRange(60.0, 110.0);
    plot.setPower(10.0);
    BoxModel m = handBandpass(type);
    m.sensitivityDb = 0.0;
    plot.setModels({m}, 0);
    const QImage without = render(plot, 800, 400);
    m.sensitivityDb = 84.0;
    plot.setModels({m}, 0);
    const QImage with = render(plot, 800, 400);

    // R = 84 + 10 log10(10) = 94 dB, not the 110 dB of the bandpass level:
    // lines at 97, 94 and 91 dB (off the 5 dB grid), y = 16 + (110 - v) * 342 / 50.
    const double yPlus = 16 + 13 * 6.84, yRef = 16 + 16 * 6.84, yMinus = 16 + 19 * 6.84;
    auto onLine = [](const QPoint& pt, double y) { return std::abs(pt.y() + 0.5 - y) <= 1.0; };
    // Labels 12 px high, above the +3 and ref lines (top y - 13), below the
    // -3 line (top y + 2), at the left end or along the line where no curve runs.
    const QRectF r = plot.plotRect(QRectF(0, 0, 800, 400));
    auto inLabel = [&](const QPoint& pt, double top) {
        return pt.x() >= r.left() + 3 && pt.x() <= r.right() && pt.y() >= int(top) && pt.y() <= int(top) + 12;
    };
    int plusRow = 0, refRow = 0, minusRow = 0, labels = 0, elsewhere = 0;
    QColor refPixel;
    for (const QPoint& pt : changedPixels(with, without)) {
        if (pt.x() < r.left() - 1 || pt.x() > r.right()) // square caps reach half a pixel past the edges
            ++elsewhere;
        else if (inLabel(pt, yPlus - 13) || inLabel(pt, yRef - 13) || inLabel(pt, yMinus + 2))
            ++labels;
        else if (onLine(pt, yPlus))
            ++plusRow;
        else if (onLine(pt, yRef))
            ++refRow;
        else if (onLine(pt, yMinus))
            ++minusRow;
        else
            ++elsewhere;
    }
    QCOMPARE(elsewhere, 0);
    // Dashed across the whole rectangle: 4 of every 6 px drawn.
    for (int n : {plusRow, refRow, minusRow})
        QVERIFY2(n > 0.55 * r.width(), qPrintable(QString::number(n)));
    QVERIFY(labels > 30);

    // Colours where a line crosses bare background: the band lines in the
    // model colour at alpha 110, the reference in plotDimLine.
    auto strongestOnRow = [&](double y) {
        QImage bare(120 * 3, 1, QImage::Format_ARGB32_Premultiplied);
        bare.fill(theme->plotBg());
        int n = 0;
        for (int x = 120; x < 700; ++x)
            for (int row = int(std::floor(y - 1)); row <= int(std::floor(y + 1)); ++row)
                if (without.pixelColor(x, row) == theme->plotBg() && n < bare.width())
                    bare.setPixelColor(n++, 0, with.pixelColor(x, row));
        return strongestPixel(bare, bare.rect(), theme->plotBg());
    };
    QVERIFY(isBlend(strongestOnRow(yPlus), theme->plotBg(), over(kPink, 110, theme->plotBg())));
    QVERIFY(isBlend(strongestOnRow(yMinus), theme->plotBg(), over(kPink, 110, theme->plotBg())));
    QVERIFY(isBlend(strongestOnRow(yRef), theme->plotBg(), theme->plotDimLine()));
    QVERIFY(!isBlend(strongestOnRow(yRef), theme->plotBg(), over(kPink, 110, theme->plotBg())));
}

void TestResponsePlot::cursorReadout()
{
    Theme* theme = Theme::instance();
    ResponsePlot plot;
    plot.resize(800, 400);
    BoxModel sealed = handSealed();
    plot.setModels({makeModel(EncType::Vented, QStringLiteral("Vented"), kTeal), sealed}, 0);
    const QImage before = render(plot, 800, 400);

    const QRectF rect = plot.plotRect(QRectF(plot.rect()));
    moveMouse(plot, QPointF(rect.center().x(), 200)); // exactly 100 Hz
    QCOMPARE(plot.cursorFrequency(), 100.0);
    const QList<CursorEntry> e = plot.cursorEntries(rect);
    QCOMPARE(e.size(), 4);
    QCOMPARE(e.at(0).name, QStringLiteral("Vented (total)"));
    QCOMPARE(e.at(1).name, QStringLiteral("  cone"));
    QCOMPARE(e.at(2).name, QStringLiteral("  port"));
    QCOMPARE(e.at(3).name, QStringLiteral("hand"));
    // The read-out shows the curve's own values at 100 Hz (curve point 250).
    QCOMPARE(e.at(0).value, QStringLiteral("%1 dB").arg(plot.mainCurve(0).at(250), 0, 'f', 1));
    QCOMPARE(e.at(3).value, QStringLiteral("87.0 dB")); // 90 - 3.01
    QCOMPARE(e.at(3).y, valueY(rect, plot.yAxis(), 90.0 - 10.0 * std::log10(2.0)));
    QCOMPARE(e.at(1).color.alpha(), 200);
    QCOMPARE(e.at(3).color, sealed.color);

    const QImage img = render(plot, 800, 400);
    // The box right of the cursor line, 10 px off it, as high as it can sit
    // where no curve runs, with the 2 px accent strip at its left edge.
    const QRect box = plot.drawnReadOut().toRect();
    const int lineX = int(rect.center().x());
    QCOMPARE(box.left(), lineX + 10);
    QVERIFY(box.top() >= rect.top() + 8 && box.bottom() <= rect.bottom());
    QVERIFY(near(img.pixelColor(box.left() + 1, box.top() + 16), theme->accent(), 2));
    QVERIFY(near(strongestPixel(img, QRect(box.left() + 10, box.top() + 4, 120, 14), theme->plotCursorBg()),
                 theme->accentLight(), 40));
    // A dot on the sealed curve where it crosses the cursor line.
    const int dotY = int(std::lround(e.at(3).y));
    QVERIFY(near(img.pixelColor(lineX, dotY), sealed.color, 10));

    // Off the rectangle inside the widget: the read-out is gone.
    moveMouse(plot, QPointF(30, 200));
    QCOMPARE(plot.cursorFrequency(), -1.0);
    QCOMPARE(render(plot, 800, 400), before);
}

void TestResponsePlot::cursorBoxFlipsNearRightEdge()
{
    Theme* theme = Theme::instance();
    ResponsePlot plot;
    plot.resize(800, 400);
    plot.setModels({handSealed()}, 0);
    const QRectF rect = plot.plotRect(QRectF(plot.rect()));
    const int x = int(rect.right()) - 24;
    moveMouse(plot, QPointF(x, 200));
    const QImage img = render(plot, 800, 400);
    // Left of the line, 10 px off it; the accent strip at the box's left edge.
    const QRect box = plot.drawnReadOut().toRect();
    QVERIFY(!box.isNull());
    QVERIFY2(std::abs(box.left() + box.width() - (x - 10)) <= 1, qPrintable(QString::number(box.right())));
    QVERIFY(near(img.pixelColor(box.left() + 1, box.top() + 5), theme->accent(), 2));
    QVERIFY(!near(img.pixelColor(x + 11, box.top() + 5), theme->accent(), 2));
}

void TestResponsePlot::cachedImageEqualsFreshPlot()
{
    const QList<BoxModel> models = fourModels();
    ResponsePlot warm;
    warm.resize(900, 450);
    warm.setModels(models, 1);
    warm.setPower(10.0);
    render(warm, 900, 450);
    // Change every input once and come back, with paints in between.
    warm.setPower(50.0);
    warm.setPerDriverMode(true);
    warm.setCabinEnv(cabingain::CabinEnv{35.0, 2.0, 8.0});
    warm.setYRange(70.0, 130.0);
    render(warm, 900, 450);
    render(warm, 700, 350); // another size
    warm.setModels(models.mid(0, 2), 0);
    render(warm, 900, 450);
    warm.setModels(models, 1);
    warm.setPerDriverMode(false);
    warm.resetYRange();
    moveMouse(warm, QPointF(300, 150));
    render(warm, 900, 450);
    moveMouse(warm, QPointF(500, 150));
    Theme::instance()->setMode(Theme::Mode::Light);
    const QImage cached = render(warm, 900, 450);

    ResponsePlot fresh;
    fresh.resize(900, 450);
    fresh.setModels(models, 1);
    fresh.setPower(50.0);
    fresh.setCabinEnv(cabingain::CabinEnv{35.0, 2.0, 8.0});
    moveMouse(fresh, QPointF(500, 150));
    QCOMPARE(cached, render(fresh, 900, 450));
    // The theme switch reached the cached legend too.
    QCOMPARE(warm.legendEntries().last().color, Theme::instance()->plotTickLabel());
}

void TestResponsePlot::cachedLayerEqualsDirectDrawing()
{
    ResponsePlot plot;
    plot.resize(900, 450);
    plot.setPower(100.0);
    plot.setCabinEnv(cabingain::CabinEnv{30.0, 3.0, 6.0});
    plot.setModels(fourModels(), 1);
    moveMouse(plot, QPointF(400, 200));
    render(plot, 900, 450);
    moveMouse(plot, QPointF(600, 200)); // the kept image is reused under a new cursor
    QImage direct(900, 450, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::magenta);
    {
        QPainter p(&direct);
        plot.paintDirect(p, QRectF(0, 0, 900, 450));
    }
    QCOMPARE(render(plot, 900, 450), direct);

    // Placed at an offset inside a larger image, as a report page would.
    QImage big(1000, 500, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::magenta);
    {
        QPainter p(&big);
        plot.paint(p, QRectF(40, 30, 900, 450));
    }
    QCOMPARE(big.copy(40, 30, 900, 450), direct);

    // A high-density screen (two pixels per point) and a 120 dpi device.
    auto both = [&](qreal dpr, int dpi) {
        QImage a(int(900 * dpr), int(450 * dpr), QImage::Format_ARGB32_Premultiplied);
        a.setDevicePixelRatio(dpr);
        a.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        a.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        QImage b = a;
        QPainter pa(&a);
        plot.paint(pa, QRectF(0, 0, 900, 450));
        pa.end();
        QPainter pb(&b);
        plot.paintDirect(pb, QRectF(0, 0, 900, 450));
        pb.end();
        return a == b;
    };
    QVERIFY(both(2.0, 96));
    QVERIFY(both(1.0, 120));
}

KORVAN_TEST_MAIN(TestResponsePlot)
#include "tst_responseplot.moc"
