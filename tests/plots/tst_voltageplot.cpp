/*
 * Gives a VoltagePlot box models, a power and sometimes a fixed range, then compares its axis
 * labels, lines, read-outs and legend with values worked out by hand. The expected volts and amps
 * follow from a power P and impedance z as √(P·z) and √(P/z). Tests that need a plot build their
 * own, so only the Theme instance, switched to dark in reLine(), carries over to later tests.
 */
#include "ui/theme.h"
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "sim/filt.h"
#include "support/testmain.h"

#include <cmath>

using samples::pointAt;

namespace {

// A sealed model whose force factor is too small to matter: its impedance is
// Re at every frequency, so voltage and current are flat at √(P·Re) and √(P/Re).
BoxModel flat(double re)
{
    // The motional impedance grows with the square of BL, so 1e-6 leaves it around 1e-12 beside a
    // Re of several ohms. Mass, Qms and resonance then have no visible effect.
    BoxModel m;
    m.name = QStringLiteral("Flat");
    m.color = QColor(QStringLiteral("#16a34a"));
    m.Re = re;
    m.BL = 1e-6;
    m.mms_g = 60.0;
    m.Qms = 4.0;
    m.systemFc = 30.0;
    m.alpha = 1.0;
    return m;
}

} // namespace

class TestVoltagePlot : public QObject
{
    Q_OBJECT

private slots:
    void scales_data();
    void scales();
    void fixedRangeMovesOnlyTheVoltageScale();
    void channelPower_data();
    void channelPower();
    void reLine_data();
    void reLine();
    void readOut();
    void subsonicFilterLowersTheDrive();
    void legend();
};

void TestVoltagePlot::scales_data()
{
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("volts");
    QTest::addColumn<QString>("amps");
    QTest::addColumn<QString>("ohms");
    // Tops by hand: 5·ceil(1.1·Vmax/5), ceil(4.4·Imax)/4, 5·ceil(1.1·Zmax/5).
    QTest::newRow("no data: smallest scales") << QList<BoxModel>{} << 1.0 << "0 2 4 6 8 10"
                                              << "0.00 0.10 0.20 0.30 0.40 0.50 0.60 0.70"
                                              << "0 2 4 6 8 10 12 14";
    // 28.3 V and 2.4 A at 11.8 Ω: 0..35 V step 5, 0..2.75 A step 0.5, 0..15 Ω.
    QTest::newRow("28.3 V, 2.4 A") << QList<BoxModel>{flat(11.79)} << 67.9 << "0 5 10 15 20 25 30 35"
                                   << "0.00 0.50 1.0 1.5 2.0 2.5"
                                   << "0 2 4 6 8 10 12 14";
    // 63 V and 5.2 A at 12.1 Ω: 0..70 V step 10, 0..5.75 A step 1.
    QTest::newRow("63 V, 5.2 A") << QList<BoxModel>{flat(12.12)} << 327.6 << "0 10 20 30 40 50 60 70"
                                 << "0.00 1.0 2.0 3.0 4.0 5.0"
                                 << "0 2 4 6 8 10 12 14";
    // 41 Ω: 0..50 Ω step 5; 120 Ω: 0..135 Ω step 25.
    QTest::newRow("41 ohm") << QList<BoxModel>{flat(41.0)} << 0.1 << "0 2 4 6 8 10"
                            << "0.00 0.10 0.20 0.30 0.40 0.50 0.60 0.70"
                            << "0 5 10 15 20 25 30 35 40 45 50";
    // The three scales are rounded separately. Here 1.1·120 = 132 Ω rounds up to 135, and labels
    // in steps of 25 stop at 125. The load takes only √(0.1·120) = 3.5 V and 0.03 A, so the other
    // two axes stay at the smallest scales of the first row.
    QTest::newRow("120 ohm") << QList<BoxModel>{flat(120.0)} << 0.1 << "0 2 4 6 8 10"
                             << "0.00 0.10 0.20 0.30 0.40 0.50 0.60 0.70"
                             << "0 25 50 75 100 125";
}

void TestVoltagePlot::scales()
{
    QFETCH(QList<BoxModel>, models);
    QFETCH(double, watts);
    QFETCH(QString, volts);
    QFETCH(QString, amps);
    QFETCH(QString, ohms);
    VoltagePlot plot;
    plot.setModels(models, 0);
    plot.setPower(watts);
    QCOMPARE(plot.axes().size(), 3);
    QCOMPARE(plot.axes().at(0).labels.join(' '), volts);
    QCOMPARE(plot.axes().at(1).labels.join(' '), amps);
    QCOMPARE(plot.axes().at(2).labels.join(' '), ohms);
    QCOMPARE(plot.hasData(), !models.isEmpty());
}

void TestVoltagePlot::fixedRangeMovesOnlyTheVoltageScale()
{
    VoltagePlot plot;
    plot.setModels({flat(11.79)}, 0);
    plot.setPower(67.9);
    plot.setYRange(0.0, 30.0);
    QCOMPARE(plot.axes().at(0).labels.join(' '), QStringLiteral("0 5 10 15 20 25 30"));
    // The current scale still follows the data: 4.4·2.4 = 10.56 rounds up to 11, and 11/4 = 2.75
    // A.
    QCOMPARE(plot.axes().at(1).top, 2.75);
    plot.setYRange(0.0, 60.0);
    QCOMPARE(plot.axes().at(0).labels.join(' '), QStringLiteral("0 10 20 30 40 50 60"));
    // The 28.3 V curve lies under 1.5 times a fixed 0..20 V top, not under 1.5 times 0..15 V.
    plot.setYRange(0.0, 20.0);
    // Points above 1.5 times the top become NaN: 28.3 V is under 1.5·20 = 30 but over 1.5·15 =
    // 22.5. The curve is flat, so sample 250 is as good as another.
    QVERIFY(std::isfinite(plot.lines().at(0).points.at(250).y()));
    plot.setYRange(0.0, 15.0);
    QVERIFY(std::isnan(plot.lines().at(0).points.at(250).y()));
}

void TestVoltagePlot::channelPower_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<double>("watts");
    QTest::addColumn<double>("channel");
    // With four drivers, 100 W in total leaves 25 W for each separate channel. Series and parallel
    // put all four on one channel, so 25 W per driver makes 4·25 = 100 W there.
    QTest::newRow("separate, 100 W in total") << int(WiringMode::Separate) << false << 100.0 << 25.0;
    QTest::newRow("separate, 25 W per driver") << int(WiringMode::Separate) << true << 25.0 << 25.0;
    QTest::newRow("series, 25 W per driver") << int(WiringMode::Series) << true << 25.0 << 100.0;
    QTest::newRow("parallel, 100 W in total") << int(WiringMode::Parallel) << false << 100.0 << 100.0;
}

void TestVoltagePlot::channelPower()
{
    QFETCH(int, wiring);
    QFETCH(bool, perDriver);
    QFETCH(double, watts);
    QFETCH(double, channel);
    BoxModel m = samples::sealed();
    m.numDrivers = 4;
    m.wiringMode = wiring;
    VoltagePlot plot;
    plot.setPower(watts);
    plot.setPerDriverMode(perDriver);
    QCOMPARE(plot.channelPower(m), channel);
}

void TestVoltagePlot::reLine_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("ohms");
    QTest::newRow("series") << int(WiringMode::Series) << 8.0;
    QTest::newRow("parallel") << int(WiringMode::Parallel) << 2.0;
    QTest::newRow("separate") << int(WiringMode::Separate) << 4.0;
}

void TestVoltagePlot::reLine()
{
    QFETCH(int, wiring);
    QFETCH(double, ohms);
    BoxModel m = flat(4.0);
    m.numDrivers = 2;
    m.wiringMode = wiring;
    QCOMPARE(VoltagePlot::reLineOhms(m), ohms);

    // Drawn dotted across the plot at that impedance only while a model is
    // current: compare the rows around it with and without a current model.
    Theme* theme = Theme::instance();
    theme->setMode(Theme::Mode::Dark);
    // flat() would not serve here, as its impedance curve would lie on the Re line itself.
    BoxModel shown = samples::vented();
    shown.Re = 4.0;
    shown.numDrivers = 2;
    shown.wiringMode = wiring;
    VoltagePlot plot;
    const QRectF r = samples::plotArea(plot);
    // Counts the pixels from 12 to 18 Hz, in three rows around the Re line, that mix the
    // background and dim line colours. The extra rows and the blend test allow for rounding of y
    // and for antialiasing. setModels() comes first because valueY() needs the ohm scale of this
    // model.
    auto marked = [&](int current) {
        plot.setModels({shown}, current);
        const QImage img = plottest::render(plot, samples::kWidth, samples::kHeight);
        const int y = int(valueY(r, plot.axes().at(2), ohms));
        int n = 0;
        for (int x = int(frequencyX(r, 12.0)); x < int(frequencyX(r, 18.0)); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                n += plottest::isBlend(img.pixelColor(x, y + dy), theme->plotBg(), theme->plotDimLine());
        return n;
    };
    // Anything else painted in the dim colour counts in both renders, so subtracting leaves the
    // dotted line, whose gaps keep the count below one per column.
    const int withLine = marked(0);
    const int without = marked(-1);
    QVERIFY2(withLine - without > 10, qPrintable(QStringLiteral("%1 vs %2").arg(withLine).arg(without)));
}

void TestVoltagePlot::readOut()
{
    VoltagePlot plot;
    BoxModel vented = samples::vented();
    // The default model in the middle yields no entry, so three models give two texts. No power is
    // set, so the expected numbers depend on the plot starting at 1 W.
    plot.setModels({flat(6.0), BoxModel(), vented}, 0);
    pointAt(plot, 40.0);
    QVERIFY(std::abs(plot.cursorFrequency() - 40.0) < 1e-9);
    // |Z| = 6 Ω at 1 W: √6 = 2.449 V, 1/√6 = 0.408 A. The vented box at 40 Hz
    // and 1 W: |Z| = 6.5314 Ω (reference_values.py's ported), so 2.556 V and 0.391 A.
    QCOMPARE(samples::texts(plot.cursorEntries(samples::plotArea(plot))),
             QStringList({"Flat: 2.45 V  |  0.41 A  |  6.0 \u03A9", "Vented: 2.56 V  |  0.39 A  |  6.5 \u03A9"}));
}

void TestVoltagePlot::subsonicFilterLowersTheDrive()
{
    BoxModel m = samples::vented();
    m.hpfOrder = 2;
    m.hpfFreq = 20.0;
    // At the corner the filter passes half the power: V and I fall by √2 and
    // |Z| is the impedance at that reduced drive.
    const std::optional<VoltagePlot::Values> v = VoltagePlot::valuesAt(m, 20.0, 100.0);
    // The impedance is taken at 50 W, not 100 W, because the filter has to act before the drive
    // level reaches the impedance calculation.
    const double z = systemImpedance(m, 20.0, 50.0);
    QVERIFY(v);
    QCOMPARE(v->ohms, z);
    QVERIFY(std::abs(v->volts - std::sqrt(50.0 * z)) < 1e-9);
    QVERIFY(std::abs(v->amps * v->volts - 50.0) < 1e-9);
}

void TestVoltagePlot::legend()
{
    VoltagePlot plot;
    plot.setModels({samples::sealed(), BoxModel(), samples::bandpass6()}, 2);
    QCOMPARE(samples::labels(plot.legendEntries()),
             QStringList({"Sealed", "BP6", "Voltage (left axis)", "Current (inner right)", "Impedance (outer right)"}));
    // The default model is left out of the legend, so current model 2 appears as entry 1: the
    // index passed to setModels() counts models, not legend entries.
    QVERIFY(plot.legendEntries().at(1).highlighted);
    QCOMPARE(plot.legendEntries().at(3).style, Qt::DashLine);
    QVERIFY(plot.legendEntries().at(4).sub);
    // With no usable model the three curve entries disappear too, not just the model names.
    plot.setModels({BoxModel()}, 0);
    QVERIFY(plot.legendEntries().isEmpty());
    QVERIFY(plot.lines().isEmpty());
}

KORVAN_TEST_MAIN(TestVoltagePlot)
#include "tst_voltageplot.moc"
