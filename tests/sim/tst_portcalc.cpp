#include "sim/portcalc.h"

#include "simtest.h"

#include <QtTest>

#include <cmath>

using namespace portcalc;

namespace {

// A vented 50 L box tuned to 40 Hz at 344 m/s with one round 75 mm port.
PortInput referenceBox()
{
    PortInput in;
    in.volume_L = 50;
    in.tuning_Hz = 40;
    in.diameter_mm = 75;
    in.width_mm = 100;
    in.height_mm = 50;
    in.c = 344;
    return in;
}

} // namespace

class TestPortCalc : public QObject
{
    Q_OBJECT

private slots:
    // Expected values by hand (Python) from L_eff = S·N·c² / (V·(2πf)²),
    // the end corrections and Lp = L_eff − Δ.
    void lengths_data()
    {
        QTest::addColumn<bool>("rectangular");
        QTest::addColumn<int>("walls");
        QTest::addColumn<int>("ports");
        QTest::addColumn<double>("insert_mm");
        QTest::addColumn<double>("area_cm2");
        QTest::addColumn<double>("leff_m");
        QTest::addColumn<double>("endCorr_m");
        QTest::addColumn<double>("length_mm");

        QTest::newRow("round, no insert") << false << 0 << 1 << 0.0 << 44.1786 << 0.165531 << 0.05490 << 110.631;
        // Half of L_eff − 0.732·D (55.316 mm) goes half way to the flanged correction.
        QTest::newRow("round, half inserted")
            << false << 0 << 1 << 55.3155 << 44.1786 << 0.165531 << 0.058260 << 107.271;
        QTest::newRow("round, fully inserted")
            << false << 0 << 1 << 1000.0 << 44.1786 << 0.165531 << 0.06162 << 103.911;
        // Walls change nothing on a round port.
        QTest::newRow("round, walls ignored") << false << 3 << 1 << 0.0 << 44.1786 << 0.165531 << 0.05490 << 110.631;
        QTest::newRow("round, two ports") << false << 0 << 2 << 0.0 << 44.1786 << 0.331062 << 0.05490 << 276.162;
        QTest::newRow("round, no ports counts one")
            << false << 0 << 0 << 0.0 << 44.1786 << 0.165531 << 0.05490 << 110.631;
        // De = 2·√(S/π) = 79.788 mm; Δ = 0.873·De; the insert plays no part.
        QTest::newRow("rect, 2 walls") << true << 2 << 1 << 0.0 << 50.0 << 0.187342 << 0.069655 << 117.688;
        QTest::newRow("rect, 2 walls, inserted") << true << 2 << 1 << 80.0 << 50.0 << 0.187342 << 0.069655 << 117.688;
        QTest::newRow("rect, 0 walls") << true << 0 << 1 << 0.0 << 50.0 << 0.187342 << 0.058405 << 128.937;
        QTest::newRow("rect, 3 walls") << true << 3 << 1 << 0.0 << 50.0 << 0.187342 << 0.070692 << 116.650;
        // Out-of-range wall counts take the nearest factor.
        QTest::newRow("rect, 7 walls") << true << 7 << 1 << 0.0 << 50.0 << 0.187342 << 0.070692 << 116.650;
        QTest::newRow("rect, -1 walls") << true << -1 << 1 << 0.0 << 50.0 << 0.187342 << 0.058405 << 128.937;
    }

    void lengths()
    {
        QFETCH(bool, rectangular);
        QFETCH(int, walls);
        QFETCH(int, ports);
        QFETCH(double, insert_mm);
        QFETCH(double, area_cm2);
        QFETCH(double, leff_m);
        QFETCH(double, endCorr_m);
        QFETCH(double, length_mm);

        PortInput in = referenceBox();
        in.rectangular = rectangular;
        in.walls = walls;
        in.numPorts = ports;
        in.insertDepth_mm = insert_mm;
        const PortResult r = compute(in);
        QVERIFY2(std::abs(r.area_m2 * 1e4 - area_cm2) < 1e-3, qPrintable(QString::number(r.area_m2 * 1e4)));
        QVERIFY2(std::abs(r.effLength_m - leff_m) < 1e-5, qPrintable(QString::number(r.effLength_m, 'g', 8)));
        QVERIFY2(std::abs(r.endCorr_m - endCorr_m) < 1e-5, qPrintable(QString::number(r.endCorr_m, 'g', 8)));
        QVERIFY2(std::abs(r.length_m * 1000 - length_mm) < 1e-2, qPrintable(QString::number(r.length_m * 1000)));
        QVERIFY(std::abs(r.f2H_Hz - 344.0 / r.effLength_m) < 1e-9);
    }

    void harmonicFollowsSpeedOfSound()
    {
        PortInput in = referenceBox();
        // 2078.16 Hz at 344 m/s by hand; L_eff grows with c², so f₂H = c/L_eff falls as 1/c.
        QVERIFY(std::abs(compute(in).f2H_Hz - 2078.16) < 0.01);
        in.c = 343;
        QVERIFY(std::abs(compute(in).f2H_Hz - 2078.16 * 344.0 / 343.0) < 0.01);
    }

    void portThatDoesNotFit()
    {
        // 100 L at 100 Hz through a 50 mm bore: L_eff 5.9 mm against a 36.6 mm correction.
        PortInput in = referenceBox();
        in.volume_L = 100;
        in.tuning_Hz = 100;
        in.diameter_mm = 50;
        in.insertDepth_mm = 20;
        const PortResult r = compute(in);
        QVERIFY(r.length_m < 0);
        // No room for the tube: the insert cannot move the correction.
        QVERIFY(std::abs(r.endCorr_m - 0.732 * 0.05) < 1e-12);
        QVERIFY(r.f2H_Hz > 0);
    }

    void volumeInBox_data()
    {
        QTest::addColumn<double>("insert_mm");
        QTest::addColumn<int>("ports");
        QTest::addColumn<double>("litres");
        // N·π·(D/2 + t)²·insert, by hand: π·0.0405²·0.05 m³ = 0.25765 L.
        QTest::newRow("one port, 50 mm in") << 50.0 << 1 << 0.257650;
        QTest::newRow("two ports") << 50.0 << 2 << 0.515300;
        QTest::newRow("no insert") << 0.0 << 2 << 0.0;
        QTest::newRow("negative insert") << -5.0 << 1 << 0.0;
    }

    void volumeInBox()
    {
        QFETCH(double, insert_mm);
        QFETCH(int, ports);
        QFETCH(double, litres);
        QVERIFY(std::abs(volumeInBox_L(75, 3, insert_mm, ports) - litres) < 1e-5);
    }

    void insertPercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << 55.0 << 110.0 << 50;
        QTest::newRow("half a percent rounds up") << 0.5 << 100.0 << 1;
        QTest::newRow("just below a half") << 0.49 << 100.0 << 0;
        QTest::newRow("full") << 111.0 << 111.0 << 100;
        QTest::newRow("no range") << 0.0 << 0.0 << 0;
        QTest::newRow("negative range") << 5.0 << -1.0 << 0;
    }

    void insertPercent()
    {
        QFETCH(double, value);
        QFETCH(double, maximum);
        QFETCH(int, percent);
        QCOMPARE(portcalc::insertPercent(value, maximum), percent);
    }
};

SIM_TEST_MAIN(TestPortCalc)
#include "tst_portcalc.moc"
