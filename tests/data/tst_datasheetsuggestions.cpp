/*
 * Checks the arithmetic that proposes driver figures from the ones already typed in, and the
 * target voltages for measuring through a series resistor. suggest and checkValues take a set of
 * inputs and return optional results, which stay empty where an input is lacking. The two resistor
 * functions return a bool and fill a target passed to them. Cases start from one complete
 * datasheet, woofer(), or from a few fields set by hand, and zero stands for a field not filled
 * in.
 */
#include "data/datasheetsuggestions.h"
#include "data/seriesresistor.h"
#include "testmain.h"

#include <QtTest>

#include <cmath>

using datasheetsuggestions::Inputs;
using datasheetsuggestions::Suggestions;

// Registers the optional with Qt's type system so that it can be a column of a test table.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Expected values below come from tests/data/datasheet_reference.py, which
// works from the textbook relations with the air constants formed anew.
constexpr double kRel = 1e-9;

bool near(double actual, double expected)
{
    // The bound is relative, so one factor serves 0.38 and 226.98 alike; at 226.98 it allows about
    // 2.3e-7. An expected 0 would demand an exact match, and a NaN does not pass.
    return std::fabs(actual - expected) <= kRel * std::fabs(expected);
}

// An 8-inch woofer's datasheet with every figure filled.
Inputs woofer()
{
    // The figures do not quite agree with each other: Qms 4.5 and Qes 0.42 give a Qts of 0.3841,
    // not the 0.38 set here. A suggestion that merely handed back the typed value would therefore
    // fail.
    Inputs in;
    in.Re_ohm = 5.6;
    in.fs_Hz = 35;
    in.Qms = 4.5;
    in.Qes = 0.42;
    in.Qts = 0.38;
    in.mms_g = 22;
    in.Cms_mmPerN = 0.94;
    in.Rms_kgPerS = 1.1;
    in.BL_Tm = 7.2;
    in.Dd_mm = 170;
    in.Sd_cm2 = 220;
    in.Vas_L = 60;
    in.spl_dB = 88;
    in.Xmax_mm = 6;
    return in;
}

} // namespace

class TstDatasheetSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void fullDatasheet_data();
    void fullDatasheet();
    void fallsBackOnWhatVasImplies();
    void missingInputsOfferNothing();
    void perCoilResistance();
    void checkValues();
    void isCorrection_data();
    void isCorrection();
    void f3Target_data();
    void f3Target();
    void sideTarget_data();
    void sideTarget();
};

void TstDatasheetSuggestions::fullDatasheet_data()
{
    QTest::addColumn<std::optional<double>>("actual");
    QTest::addColumn<double>("expected");

    const Suggestions s = datasheetsuggestions::suggest(woofer());
    // Qts = Qms·Qes/(Qms + Qes) = 1.89/4.92. The next two rows solve the same relation for the
    // other two: Qms = 0.42·0.38/0.04 = 3.99 and Qes = 4.5·0.38/4.12 = 0.4150.
    QTest::newRow("Qts") << s.Qts << 0.384146341463;
    QTest::newRow("Qms") << s.Qms << 3.99;
    QTest::newRow("Qes") << s.Qes << 0.415048543689;
    // Resonance ties mass to compliance by (2π·fs)²·mms·Cms = 1. With 35 Hz and 0.94 mm/N that is
    // 21.998 g; the next row goes the other way from 22 g.
    QTest::newRow("mms from Cms") << s.mms_g << 21.9976516809;
    QTest::newRow("Cms from mms") << s.Cms_mmPerN << 0.93989966273;
    // 2π·fs·mms/Qms = 219.91·0.022/4.5, with the typed mass and not the suggested one.
    QTest::newRow("Rms") << s.Rms_kgPerS << 1.07512281923;
    // Qes·BL²/(2π·fs·mms) = 0.42·51.84/4.838. The BL row solves this for BL with the typed Re:
    // √(4.838·5.6/0.42) = 8.032.
    QTest::newRow("Re") << s.Re_ohm << 4.50032304539;
    QTest::newRow("BL") << s.BL_Tm << 8.03164797247;
    QTest::newRow("Sd from Dd") << s.Sd_cm2 << 226.980069222;
    QTest::newRow("Dd from Sd") << s.Dd_mm << 167.365677438;
    // Vas grows with the square of Sd, so the source of Sd matters: the 226.98 cm² that Dd implies
    // would give about 68.8 L instead.
    QTest::newRow("Vas from the typed Sd") << s.Vas_L << 64.605775872;
    QTest::newRow("SPL from fs, Vas, Qes") << s.spl_dB << 89.8929033097;
    // The typed 88 dB lies 1.893 dB below the computed 89.893 dB, a factor of 1.546 in efficiency.
    // Qes rises to 0.42·1.546, and in the next row Vas falls to 60/1.546.
    QTest::newRow("Qes from SPL") << s.QesFromSpl << 0.649440878387;
    QTest::newRow("Vas from SPL") << s.VasFromSpl_L << 38.8026082722;
    // This one starts from the motor figures, which give 89.264 dB at 7.2 Tm. BL counts as an
    // amplitude, so 1.264 dB less means 7.2/1.157.
    QTest::newRow("BL from SPL") << s.BLFromSpl_Tm << 6.22476028546;
    // Sd·Xmax = 220 cm² · 0.6 cm.
    QTest::newRow("Vd") << s.Vd_cm3 << 132.0;
}

void TstDatasheetSuggestions::fullDatasheet()
{
    QFETCH(std::optional<double>, actual);
    QFETCH(double, expected);
    // Has to come first: a failing QVERIFY leaves the function, so the next line does not read an
    // empty optional.
    QVERIFY(actual.has_value());
    QVERIFY2(std::fabs(*actual - expected) <= 1e-9 * expected, qPrintable(QString::number(*actual, 'g', 15)));
}

void TstDatasheetSuggestions::fallsBackOnWhatVasImplies()
{
    // Neither mass nor compliance is given, so the results build on each other. Dd gives Sd =
    // 226.98 cm², Vas and Sd give Cms = 0.8201 mm/N, Cms and fs give mms = 25.213 g, and that mass
    // gives Rms = 219.91·0.025213/4.5 = 1.232.
    Inputs in;
    in.fs_Hz = 35;
    in.Qms = 4.5;
    in.Vas_L = 60;
    in.Dd_mm = 170;
    const Suggestions s = datasheetsuggestions::suggest(in);
    QVERIFY(s.Cms_mmPerN && near(*s.Cms_mmPerN, 0.820120505946));
    QVERIFY(s.mms_g && near(*s.mms_g, 25.2131149388));
    QVERIFY(s.Rms_kgPerS && near(*s.Rms_kgPerS, 1.23214523702));
    QVERIFY(s.Sd_cm2 && near(*s.Sd_cm2, 226.980069222));
    // Nothing typed that Vas itself or the sensitivity could come from.
    QVERIFY(!s.Vas_L);
    QVERIFY(!s.spl_dB);

    // Without Vas and Qes the sensitivity comes from the motor.
    Inputs motor;
    motor.Re_ohm = 5.6;
    motor.BL_Tm = 7.2;
    motor.mms_g = 22;
    motor.Sd_cm2 = 220;
    const Suggestions m = datasheetsuggestions::suggest(motor);
    QVERIFY(m.spl_dB && near(*m.spl_dB, 89.2641972991));
}

void TstDatasheetSuggestions::missingInputsOfferNothing()
{
    const Suggestions empty = datasheetsuggestions::suggest(Inputs());
    for (auto member :
         {&Suggestions::Qts, &Suggestions::Qms, &Suggestions::Qes, &Suggestions::mms_g, &Suggestions::Cms_mmPerN,
          &Suggestions::Rms_kgPerS, &Suggestions::Re_ohm, &Suggestions::BL_Tm, &Suggestions::Sd_cm2,
          &Suggestions::Dd_mm, &Suggestions::Vas_L, &Suggestions::spl_dB, &Suggestions::QesFromSpl,
          &Suggestions::VasFromSpl_L, &Suggestions::BLFromSpl_Tm, &Suggestions::perCoilRe_ohm, &Suggestions::Vd_cm3})
        QVERIFY(!(empty.*member));

    // Qes at or below Qts has no mechanical Q to give, Qms below Qts no
    // electrical one.
    Inputs q;
    // Qes − Qts is 0 and Qms − Qts is −0.1, so the two quotients would be infinite or negative.
    // Qts itself adds its inputs instead of subtracting them and remains available: 0.3·0.4/0.7 =
    // 0.171.
    q.Qts = 0.4;
    q.Qes = 0.4;
    q.Qms = 0.3;
    const Suggestions s = datasheetsuggestions::suggest(q);
    QVERIFY(!s.Qms);
    QVERIFY(!s.Qes);
    QVERIFY(s.Qts);

    // Everything but the frequency stays filled, which shows that these four results depend on it.
    Inputs noFs = woofer();
    noFs.fs_Hz = 0;
    const Suggestions n = datasheetsuggestions::suggest(noFs);
    QVERIFY(!n.mms_g);
    QVERIFY(!n.Rms_kgPerS);
    QVERIFY(!n.Re_ohm);
    QVERIFY(!n.VasFromSpl_L);
}

void TstDatasheetSuggestions::perCoilResistance()
{
    Inputs in = woofer();
    // A single coil, the default, has no per-coil figure. The later values split the suggested
    // 4.500 Ω, not the typed 5.6 Ω: 2.25 Ω in series, 9.0 Ω in parallel.
    QVERIFY(!datasheetsuggestions::suggest(in).perCoilRe_ohm);
    in.dualCoil = true;
    // Series: each coil is half the suggested Re; parallel: twice it.
    QVERIFY(near(*datasheetsuggestions::suggest(in).perCoilRe_ohm, 4.50032304539 / 2));
    in.parallelWiring = true;
    QVERIFY(near(*datasheetsuggestions::suggest(in).perCoilRe_ohm, 4.50032304539 * 2));
}

void TstDatasheetSuggestions::checkValues()
{
    const datasheetsuggestions::CheckValues c = datasheetsuggestions::checkValues(woofer());
    QVERIFY(c.Qts && near(*c.Qts, 0.384146341463));
    QVERIFY(c.Cms_mmPerN && near(*c.Cms_mmPerN, 0.93989966273));
    QVERIFY(c.Rms_kgPerS && near(*c.Rms_kgPerS, 1.07512281923));
    QVERIFY(c.BL_Tm && near(*c.BL_Tm, 8.03164797247));
    QVERIFY(c.Sd_cm2 && near(*c.Sd_cm2, 226.980069222));
    QVERIFY(c.Vas_L && near(*c.Vas_L, 64.605775872));
    // The check takes Qes from the motor, 2π·fs·mms·Re/BL² = 4.838·5.6/51.84 = 0.5226, while the
    // suggestion uses Qms and Qts and arrives at 0.4150. The two must not be merged.
    QVERIFY(c.Qes && near(*c.Qes, 0.522629148236));

    // Unlike the suggestions, the checks never fall back on Vas.
    Inputs in;
    // The same four inputs from which suggest works out a Cms and an Rms.
    in.fs_Hz = 35;
    in.Qms = 4.5;
    in.Vas_L = 60;
    in.Dd_mm = 170;
    const datasheetsuggestions::CheckValues none = datasheetsuggestions::checkValues(in);
    QVERIFY(!none.Cms_mmPerN);
    QVERIFY(!none.Rms_kgPerS);

    // The second argument is the base: 0.02/0.4 is 5 %, whereas 0.02/0.38 would be 5.26 %. Two
    // zeros give 0, not the NaN of 0/0.
    QCOMPARE(datasheetsuggestions::deviationPct(0.38, 0.4), 5.0);
    QCOMPARE(datasheetsuggestions::deviationPct(0, 0), 0.0);
}

void TstDatasheetSuggestions::isCorrection_data()
{
    QTest::addColumn<double>("suggested");
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("correction");

    QTest::newRow("an empty field") << 0.3841 << 0.0 << 3 << true;
    // A suggestion has to pass two limits to count: half a unit of the last decimal, and 0.1 % of
    // the current value. Here 0.0004 is 0.104 % of 0.384 but less than 0.0005, so the rounding
    // limit alone holds it back.
    QTest::newRow("within the rounding") << 0.3844 << 0.384 << 3 << false;
    QTest::newRow("just past the rounding") << 0.3846 << 0.384 << 3 << true;
    // 22.006 g against 22.000 g is 0.03 %: what rounding an accepted Cms leaves.
    QTest::newRow("within 0.1 %") << 22.006 << 22.0 << 3 << false;
    // 0.023/22 is 0.105 %, and far more than the 0.0005 of rounding.
    QTest::newRow("just past 0.1 %") << 22.023 << 22.0 << 3 << true;
    // 0.021/22 is 0.095 %; the distance counts the same below the current value as above it.
    QTest::newRow("0.1 % below") << 21.979 << 22.0 << 3 << false;
    QTest::newRow("not a number") << std::nan("") << 0.384 << 3 << false;
}

void TstDatasheetSuggestions::isCorrection()
{
    QFETCH(double, suggested);
    QFETCH(double, current);
    QFETCH(int, decimals);
    QFETCH(bool, correction);
    QCOMPARE(datasheetsuggestions::isCorrection(suggested, current, decimals), correction);
}

void TstDatasheetSuggestions::f3Target_data()
{
    QTest::addColumn<double>("vZmin");
    QTest::addColumn<double>("vApplied");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("zMin");
    QTest::addColumn<double>("zF3");
    QTest::addColumn<double>("v");

    // Zmin = 0.1103·50/(1 − 0.1103) = 6.199 Ω from the voltage divider. The impedance at f3 is √2
    // times that, 8.766 Ω, and the voltage to look for is 1·8.766/58.766 = 0.1492 V.
    QTest::newRow("1 V through 50 Ω") << 0.1103 << 1.0 << 50.0 << true << 6.19871866921 << 8.76631201134
                                      << 0.149172403564;
    QTest::newRow("2 V through 100 Ω") << 0.25 << 2.0 << 100.0 << true << 14.2857142857 << 20.203050891
                                       << 0.336148720707;
    QTest::newRow("no reading") << 0.0 << 1.0 << 50.0 << false << 0.0 << 0.0 << 0.0;
    // The divider formula divides by the applied voltage less the reading, which is 0 here.
    QTest::newRow("reading at the applied voltage") << 1.0 << 1.0 << 50.0 << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("no resistor") << 0.1 << 1.0 << 0.0 << false << 0.0 << 0.0 << 0.0;
}

void TstDatasheetSuggestions::f3Target()
{
    QFETCH(double, vZmin);
    QFETCH(double, vApplied);
    QFETCH(double, rSeries);
    QFETCH(bool, valid);
    QFETCH(double, zMin);
    QFETCH(double, zF3);
    QFETCH(double, v);

    seriesresistor::F3Target target;
    // No accepted case gives −1, so finding it afterwards proves that a refused call left the
    // voltage alone.
    target.v = -1;
    QCOMPARE(seriesresistor::f3Target(vZmin, vApplied, rSeries, target), valid);
    if (!valid) {
        QCOMPARE(target.v, -1.0);
        return;
    }
    // The printed references carry 12 significant digits.
    QVERIFY(std::fabs(target.zMin_ohm - zMin) <= 1e-10 * zMin);
    QVERIFY(std::fabs(target.zF3_ohm - zF3) <= 1e-10 * zF3);
    QVERIFY(std::fabs(target.v - v) <= 1e-10 * v);
}

// Expected: Zmax = vPeak·Rs/(V − vPeak), Z12 = √(Re·Zmax), v = V·Z12/(Rs + Z12),
// worked out by hand.
void TstDatasheetSuggestions::sideTarget_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("vPeak");
    QTest::addColumn<double>("vApplied");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("zMax");
    QTest::addColumn<double>("z12");
    QTest::addColumn<double>("v");

    // Zmax = 0.5·50/0.5 = 50 Ω, Z12 = √(8·50) = 20 Ω, v = 1·20/70.
    QTest::newRow("1 V through 50 Ω") << 8.0 << 0.5 << 1.0 << 50.0 << true << 50.0 << 20.0 << 20.0 / 70.0;
    // Zmax = 1·100/1 = 100 Ω, Z12 = √(4·100) = 20 Ω, v = 2·20/120.
    QTest::newRow("2 V through 100 Ω") << 4.0 << 1.0 << 2.0 << 100.0 << true << 100.0 << 20.0 << 40.0 / 120.0;
    QTest::newRow("no Re") << 0.0 << 0.5 << 1.0 << 50.0 << false << 0.0 << 0.0 << 0.0;
    // V − vPeak is 0, so Zmax would have no finite value.
    QTest::newRow("peak at the applied voltage") << 8.0 << 1.0 << 1.0 << 50.0 << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("no resistor") << 8.0 << 0.5 << 1.0 << 0.0 << false << 0.0 << 0.0 << 0.0;
}

void TstDatasheetSuggestions::sideTarget()
{
    QFETCH(double, re);
    QFETCH(double, vPeak);
    QFETCH(double, vApplied);
    QFETCH(double, rSeries);
    QFETCH(bool, valid);
    QFETCH(double, zMax);
    QFETCH(double, z12);
    QFETCH(double, v);

    seriesresistor::SideTarget target;
    target.v = -1;
    QCOMPARE(seriesresistor::sideTarget(re, vPeak, vApplied, rSeries, target), valid);
    if (!valid) {
        QCOMPARE(target.v, -1.0); // untouched
        return;
    }
    // Tighter than the 1e-10 used for f3Target, because these expected values are worked out in
    // full double precision and not copied from 12 printed digits.
    QVERIFY(qAbs(target.zMax_ohm - zMax) <= 1e-12 * zMax);
    QVERIFY(qAbs(target.z12_ohm - z12) <= 1e-12 * z12);
    QVERIFY(qAbs(target.v - v) <= 1e-12 * v);
}

KORVAN_DATA_TEST_MAIN(TstDatasheetSuggestions)
#include "tst_datasheetsuggestions.moc"
