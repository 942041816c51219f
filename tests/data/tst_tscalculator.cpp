/*
 * Checks TSCalculator against values worked out independently, in SI units. The input checks are
 * tested for their order and exact messages, the calculation for its results, for what it keeps or
 * overwrites when readings are missing, and for its two roundings. Test data is built from one
 * complete set of woofer readings, which the cases cut short or alter one field at a time. The
 * tests call calculate without validateInputs before it, so it has to cope with incomplete
 * records.
 */
#include "data/tscalculator.h"
#include "testmain.h"

#include <QtTest>

#include <cmath>

namespace {

// The tolerance scales with the expected value, so an expected 0 demands exactly 0. A NaN result
// fails, since the comparison is then false.
bool closeRel(double actual, double expected, double rel)
{
    return std::fabs(actual - expected) <= rel * std::fabs(expected);
}

// All ten arguments are doubles, so a swapped pair still compiles; keep to this order. The added
// mass is in kg and the diameter in metres (0.02 is 20 g, 0.2 is 200 mm), although the validation
// messages speak of g and mm.
DriverRecord measured(double Re, double fs, double Zmax, double f1, double f2, double delta_m, double fo, double Dd,
                      double Zmin, double f3)
{
    DriverRecord r;
    r.Re = Re;
    r.fs = fs;
    r.Zmax = Zmax;
    r.f1 = f1;
    r.f2 = f2;
    r.delta_m = delta_m;
    r.fo = fo;
    r.Dd = Dd;
    r.Zmin = Zmin;
    r.f3 = f3;
    return r;
}

// A 10-inch woofer measured through 50 Ω: passes every check.
DriverRecord woofer()
{
    return measured(6.0, 30, 40, 22, 41, 0.02, 24, 0.2, 6.5, 800);
}

// The woofer with only its first `count` readings, in the order the checks
// look at them (Re, fs, Zmax, f1, f2, delta_m, fo, Dd, Zmin, f3); the rest 0.
DriverRecord firstReadings(int count)
{
    const DriverRecord full = woofer();
    DriverRecord r;
    double DriverRecord::*order[] = {
        &DriverRecord::Re,      &DriverRecord::fs, &DriverRecord::Zmax, &DriverRecord::f1,   &DriverRecord::f2,
        &DriverRecord::delta_m, &DriverRecord::fo, &DriverRecord::Dd,   &DriverRecord::Zmin, &DriverRecord::f3};
    // The count must lie between 0 and 10, the number of entries in the order table; the index is
    // not checked. A count of 7 copies Re up to fo and leaves Dd, Zmin and f3 unset.
    for (int i = 0; i < count; ++i)
        r.*order[i] = full.*order[i];
    return r;
}

} // namespace

class TstTSCalculator : public QObject
{
    Q_OBJECT

private slots:
    void driverVoltage_data();
    void driverVoltage();
    void validateInputs_data();
    void validateInputs();
    void calculate_data();
    void calculate();
    void calculateKeepsWhatItCannotCompute_data();
    void calculateKeepsWhatItCannotCompute();
    void nominalImpedance_data();
    void nominalImpedance();
    void inductanceRounding_data();
    void inductanceRounding();
};

void TstTSCalculator::driverVoltage_data()
{
    QTest::addColumn<double>("vApplied");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");

    // By hand: v·z/(r + z).
    QTest::newRow("side frequency of the woofer") << 1.0 << 50.0 << 15.49 << 15.49 / 65.49;
    // 2.828·8/(8 + 8) = 1.414: with equal impedances half the voltage reaches the driver.
    QTest::newRow("peak-to-peak reading scales alike") << 2.828 << 8.0 << 8.0 << 1.414;
    QTest::newRow("zero impedance") << 1.0 << 50.0 << 0.0 << 0.0;
    // The divisor is -10 + 10 = 0, so the plain formula would divide by zero; 0 is expected
    // instead.
    QTest::newRow("divider sum zero") << 1.0 << -10.0 << 10.0 << 0.0;
    // The plain formula would give 1·10/(-20 + 10) = -1; a negative sum must also yield 0.
    QTest::newRow("divider sum negative") << 1.0 << -20.0 << 10.0 << 0.0;
}

void TstTSCalculator::driverVoltage()
{
    QFETCH(double, vApplied);
    QFETCH(double, rSeries);
    QFETCH(double, z);
    QFETCH(double, expected);
    const double v = TSCalculator::driverVoltage(vApplied, rSeries, z);
    // An absolute tolerance, because several rows expect 0, where a relative one would leave no
    // room.
    QVERIFY2(std::fabs(v - expected) <= 1e-12, qPrintable(QString::number(v, 'g', 17)));
}

void TstTSCalculator::validateInputs_data()
{
    QTest::addColumn<DriverRecord>("record");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");

    // Each row fills the readings up to the check under test; every later
    // reading is still 0, so the row also shows that the earlier check wins.
    DriverRecord zmaxEqualsRe = firstReadings(3);
    zmaxEqualsRe.Zmax = zmaxEqualsRe.Re;
    DriverRecord f1EqualsF2 = firstReadings(5);
    f1EqualsF2.f1 = f1EqualsF2.f2;
    DriverRecord fsEqualsF1 = firstReadings(5);
    fsEqualsF1.fs = fsEqualsF1.f1;
    DriverRecord fsEqualsF2 = firstReadings(5);
    fsEqualsF2.fs = fsEqualsF2.f2;
    DriverRecord foEqualsFs = firstReadings(7);
    foEqualsFs.fo = foEqualsFs.fs;
    DriverRecord f3EqualsFs = firstReadings(10);
    f3EqualsFs.f3 = f3EqualsFs.fs;

    // The number in a row's name is the position of the check. The count passed to firstReadings
    // is how many readings come before the missing one, so it falls behind the position once a
    // check only compares readings already present.
    QTest::newRow("1 no Re") << firstReadings(0) << false << QStringLiteral("Re must be > 0 Ω");
    QTest::newRow("2 no fs") << firstReadings(1) << false << QStringLiteral("fs must be > 0 Hz");
    QTest::newRow("3 no Zmax") << firstReadings(2) << false << QStringLiteral("Zmax must be > Re");
    QTest::newRow("3 Zmax equals Re") << zmaxEqualsRe << false << QStringLiteral("Zmax must be > Re");
    QTest::newRow("4 no f1") << firstReadings(3) << false << QStringLiteral("f1 must be > 0 Hz");
    QTest::newRow("5 no f2") << firstReadings(4) << false << QStringLiteral("f2 must be > 0 Hz");
    QTest::newRow("6 f1 equals f2") << f1EqualsF2 << false << QStringLiteral("f1 must be < f2");
    QTest::newRow("7 fs equals f1") << fsEqualsF1 << false << QStringLiteral("fs must be between f1 and f2");
    QTest::newRow("7 fs equals f2") << fsEqualsF2 << false << QStringLiteral("fs must be between f1 and f2");
    // Still five readings, as in the rows for checks 6 and 7: those compare f1, f2 and fs and need
    // nothing new.
    QTest::newRow("8 no added mass") << firstReadings(5) << false << QStringLiteral("Added mass (Δm) must be > 0 g");
    QTest::newRow("9 no fo") << firstReadings(6) << false << QStringLiteral("fo must be > 0 Hz");
    QTest::newRow("10 fo equals fs") << foEqualsFs << false
                                     << QStringLiteral("fo must be < fs (mass shifts resonance down)");
    QTest::newRow("11 no Dd") << firstReadings(7) << false << QStringLiteral("Piston diameter Dd must be > 0 mm");
    QTest::newRow("12 no Zmin") << firstReadings(8) << false << QStringLiteral("Zmin must be > 0 Ω");
    QTest::newRow("13 no f3") << firstReadings(9) << false << QStringLiteral("f3 must be > 0 Hz");
    QTest::newRow("14 f3 equals fs") << f3EqualsFs << false
                                     << QStringLiteral("f3 must be > fs (it is above resonance)");
    // A valid record must leave the message alone, so the text set before the call is expected
    // back.
    QTest::newRow("complete") << firstReadings(10) << true << QStringLiteral("untouched");
}

void TstTSCalculator::validateInputs()
{
    QFETCH(DriverRecord, record);
    QFETCH(bool, valid);
    QFETCH(QString, message);

    QString text = QStringLiteral("untouched");
    QCOMPARE(TSCalculator::validateInputs(record, text), valid);
    QCOMPARE(text, message);
}

void TstTSCalculator::calculate_data()
{
    QTest::addColumn<DriverRecord>("input");
    QTest::addColumn<DriverRecord>("expected");

    // Expected values from a short Python script applying the same formulas in
    // double precision (math.sqrt, math.pi, math.log10), kept here as its output.
    DriverRecord a = woofer();
    // The first results can be followed by hand: Z12 = √(6·40), fs_verify = √(22·41), R0 = 40/6,
    // Qms = 30·√R0/(41 - 22) = 4.077 and Qes = Qms/(R0 - 1) = 0.719.
    a.Z12 = 15.491933384829668;
    a.fs_verify = 30.033314835362415;
    a.R0 = 6.666666666666667;
    a.Qms = 4.076824574955175;
    a.Qes = 0.7194396308744426;
    a.Qts = 0.6115236862432762;
    // The added mass lowers the resonance from 30 to 24 Hz, so mms = 0.02/((30/24)² - 1) =
    // 0.02/0.5625 = 0.03556 kg.
    a.mms = 0.035555555555555556;
    a.Rms = 1.6439422899946374;
    a.BL = 7.476231527970336;
    a.Cms = 0.000791571747205764;
    a.Sd = 0.031415926535897934;
    a.Vas = 0.11094000000000002;
    a.Le = 0.0012; // from 1.19366 mH
    a.fLe = 800;
    a.spl = 88.08141977123063;
    a.Znom = 8;
    QTest::newRow("10-inch woofer") << woofer() << a;

    // A repeated calculation after the readings changed: every result of the
    // earlier run is replaced, not kept as if given (fLe, spl and Znom are
    // cleared here, as those alone are kept when given).
    DriverRecord stale = woofer();
    // 99 matches none of the expected results, so any field that is kept instead of recomputed
    // fails the comparison. A new output that is always recomputed belongs in this list as well as
    // in the one in calculate().
    for (double DriverRecord::*field :
         {&DriverRecord::Z12, &DriverRecord::fs_verify, &DriverRecord::R0, &DriverRecord::Qms, &DriverRecord::Qes,
          &DriverRecord::Qts, &DriverRecord::mms, &DriverRecord::Rms, &DriverRecord::BL, &DriverRecord::Cms,
          &DriverRecord::Sd, &DriverRecord::Vas, &DriverRecord::Le})
        stale.*field = 99;
    QTest::newRow("earlier results are replaced") << stale << a;

    const DriverRecord mid = measured(3.4, 45, 25, 35, 58, 0.01, 38, 0.13, 3.8, 500);
    DriverRecord b = mid;
    b.Z12 = 9.219544457292887;
    b.fs_verify = 45.05552130427524;
    b.R0 = 7.352941176470589;
    b.Qms = 5.305364457521483;
    b.Qes = 0.835103664609863;
    b.Qts = 0.7215295662229215;
    b.mms = 0.024853700516351128;
    b.Rms = 1.3245495804043175;
    b.BL = 5.348856974787535;
    b.Cms = 0.0005032968066772531;
    b.Sd = 0.013273228961416878;
    b.Vas = 0.012591442252590538;
    b.Le = 0.0011; // from 1.08225 mH
    b.fLe = 500;
    b.spl = 83.26657038903872;
    // The logarithmic midpoint between 4 and 6 is √24 = 4.90, and 4.53 lies below it.
    b.Znom = 4; // Re / 0.75 = 4.53
    QTest::newRow("5-inch 4-ohm mid-bass") << mid << b;
}

void TstTSCalculator::calculate()
{
    QFETCH(DriverRecord, input);
    QFETCH(DriverRecord, expected);

    // Works on a copy, so that the fetched input is still there to compare the readings with
    // afterwards.
    DriverRecord r = input;
    TSCalculator::calculate(r);
    // Pointers to members let a single loop check each output and name the one that failed.
    const std::pair<const char*, double DriverRecord::*> outputs[] = {
        {"Z12", &DriverRecord::Z12}, {"fs_verify", &DriverRecord::fs_verify},
        {"R0", &DriverRecord::R0},   {"Qms", &DriverRecord::Qms},
        {"Qes", &DriverRecord::Qes}, {"Qts", &DriverRecord::Qts},
        {"mms", &DriverRecord::mms}, {"Rms", &DriverRecord::Rms},
        {"BL", &DriverRecord::BL},   {"Cms", &DriverRecord::Cms},
        {"Sd", &DriverRecord::Sd},   {"Vas", &DriverRecord::Vas},
        {"Le", &DriverRecord::Le},   {"fLe", &DriverRecord::fLe},
        {"spl", &DriverRecord::spl}, {"Znom", &DriverRecord::Znom},
    };
    for (const auto& [name, field] : outputs) {
        // A relative tolerance suits values as far apart as Cms near 0.0005 and spl near 88.
        QVERIFY2(closeRel(r.*field, expected.*field, 1e-6), qPrintable(QStringLiteral("%1 = %2, expected %3")
                                                                           .arg(QLatin1String(name))
                                                                           .arg(r.*field, 0, 'g', 17)
                                                                           .arg(expected.*field, 0, 'g', 17)));
    }
    // The calculation never touches the readings or the origin masks.
    QCOMPARE(r.Re, input.Re);
    QCOMPARE(r.delta_m, input.delta_m);
    QCOMPARE(r.field_origins, input.field_origins);
}

void TstTSCalculator::calculateKeepsWhatItCannotCompute_data()
{
    QTest::addColumn<DriverRecord>("input");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    DriverRecord givenSplZnom = woofer();
    givenSplZnom.spl = 90;
    givenSplZnom.Znom = 4;
    QTest::newRow("given spl is kept") << givenSplZnom << "spl" << 90.0;
    QTest::newRow("given Znom is kept") << givenSplZnom << "Znom" << 4.0;

    DriverRecord givenFLe = woofer();
    givenFLe.fLe = 1000;
    QTest::newRow("given fLe is kept") << givenFLe << "fLe" << 1000.0;
    // Le still comes from f3 = 800: 6/(2π·800) is 1.194 mH, rounded to 1.2. Had the given 1000 Hz
    // been used, 0.955 mH would round to 0.95.
    QTest::newRow("Le is recomputed beside a given fLe") << givenFLe << "Le" << 0.0012;

    // Datasheet Qms without side frequencies: R0 = 40/6, Qes = Qms/(R0 - 1),
    // Qts = Qms·Qes/(Qms + Qes); by hand 3/(17/3) = 0.5294118, 3·Qes/(3 + Qes).
    DriverRecord datasheetQms = woofer();
    datasheetQms.f1 = 0;
    datasheetQms.f2 = 0;
    datasheetQms.Qms = 3.0;
    QTest::newRow("given Qms is kept") << datasheetQms << "Qms" << 3.0;
    QTest::newRow("Qes follows a given Qms") << datasheetQms << "Qes" << 9.0 / 17.0;
    // Comes to 0.45: the product is 27/17 and the sum 60/17.
    QTest::newRow("Qts follows a given Qms") << datasheetQms << "Qts" << (3.0 * 9.0 / 17.0) / (3.0 + 9.0 / 17.0);
    QTest::newRow("no fs_verify without side frequencies") << datasheetQms << "fs_verify" << 0.0;

    // Without a diameter Sd becomes 0, which would wipe out Vas if it were computed from it; the
    // given 0.05 has to survive.
    DriverRecord noDiameter = woofer();
    noDiameter.Dd = 0;
    noDiameter.Vas = 0.05;
    QTest::newRow("Sd is always written") << noDiameter << "Sd" << 0.0;
    QTest::newRow("Vas kept without Sd") << noDiameter << "Vas" << 0.05;

    // Re is the divisor of R0, so R0 falls to 0 in place of the preset 3, and Qms and Qes, which
    // build on R0, stay at their initial 0. Le and R0 are preset to show the difference between a
    // result that is kept and one that is overwritten.
    DriverRecord noRe = woofer();
    noRe.Re = 0;
    noRe.Le = 0.0005;
    noRe.R0 = 3;
    QTest::newRow("R0 is always written") << noRe << "R0" << 0.0;
    QTest::newRow("no Qms without Re") << noRe << "Qms" << 0.0;
    QTest::newRow("no Qes without Re") << noRe << "Qes" << 0.0;
    QTest::newRow("Le kept without Re") << noRe << "Le" << 0.0005;
    QTest::newRow("no Znom without Re") << noRe << "Znom" << 0.0;

    // Nothing but Qes: the sum is positive, so Qts is written as 0·Qes/Qes.
    DriverRecord onlyQes;
    onlyQes.Qes = 0.4;
    onlyQes.Qts = 0.3;
    QTest::newRow("Qts from a lone Qes is 0") << onlyQes << "Qts" << 0.0;

    // A mass that does not lower the resonance gives no moving mass: the
    // datasheet mms stays, and Rms, Cms and Vas are then derived from it.
    DriverRecord noShift = woofer();
    // With fo = fs the divisor (30/30)² - 1 is 0, so no mass can be computed. Cms is then
    // 1/((2π·30)²·0.02), about 0.00141.
    noShift.fo = 30;
    noShift.mms = 0.02;
    noShift.Vas = 0.08;
    QTest::newRow("mms kept when fo = fs") << noShift << "mms" << 0.02;
    QTest::newRow("Cms then from the kept mms") << noShift << "Cms" << 1.0 / (std::pow(2 * M_PI * 30, 2) * 0.02);

    DriverRecord negativeProduct = woofer();
    // Re·Zmax is -240, whose square root would be NaN.
    negativeProduct.Zmax = -40;
    QTest::newRow("Z12 of a negative product is 0") << negativeProduct << "Z12" << 0.0;
}

void TstTSCalculator::calculateKeepsWhatItCannotCompute()
{
    QFETCH(DriverRecord, input);
    QFETCH(QString, field);
    QFETCH(double, expected);

    DriverRecord r = input;
    TSCalculator::calculate(r);
    // The map copies the results, so it has to be built after calculate. A field must be listed
    // here before a data row can name it; Rms and BL are not.
    const QMap<QString, double> values = {
        {"fs_verify", r.fs_verify},
        {"R0", r.R0},
        {"Qms", r.Qms},
        {"Qes", r.Qes},
        {"Qts", r.Qts},
        {"mms", r.mms},
        {"Cms", r.Cms},
        {"Sd", r.Sd},
        {"Vas", r.Vas},
        {"Le", r.Le},
        {"fLe", r.fLe},
        {"spl", r.spl},
        {"Z12", r.Z12},
        {"Znom", r.Znom},
    };
    // QMap::value returns 0 for an unknown key, so without this check a misspelled field name
    // would pass in the rows that expect 0.
    QVERIFY2(values.contains(field), qPrintable(field));
    const double actual = values.value(field);
    // The tolerance is absolute for expected values up to 1 and relative above that, so rows
    // expecting 0 still work.
    QVERIFY2(std::fabs(actual - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)),
             qPrintable(QStringLiteral("%1 = %2").arg(field).arg(actual, 0, 'g', 17)));
}

void TstTSCalculator::nominalImpedance_data()
{
    QTest::addColumn<double>("Re");
    QTest::addColumn<double>("Znom");

    // Nearest of 1, 2, 4, 6, 8, 16, 32 to Re/0.75 on a log scale, by hand.
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("3.2") << 3.2 << 4.0;
    // 5/0.75 = 6.67 stays below √48 = 6.93, the logarithmic midpoint of 6 and 8, and so goes to 6.
    QTest::newRow("5.0") << 5.0 << 6.0;
    QTest::newRow("6.4") << 6.4 << 8.0;
    QTest::newRow("12") << 12.0 << 16.0;
    QTest::newRow("below the table") << 0.5 << 1.0;
    QTest::newRow("above the table") << 100.0 << 32.0;
    // 12 is exactly halfway between 8 and 16 on a linear scale, so this row depends on the
    // logarithmic comparison.
    QTest::newRow("between 8 and 16, nearer 16") << 9.0 << 16.0; // x = 12 > √128 = 11.3
    QTest::newRow("between 8 and 16, nearer 8") << 8.4 << 8.0;   // x = 11.2 < 11.3
}

void TstTSCalculator::nominalImpedance()
{
    QFETCH(double, Re);
    QFETCH(double, Znom);
    // Re alone is enough for Znom. The field must be unset before the call, because a given Znom
    // would be kept.
    DriverRecord r;
    r.Re = Re;
    TSCalculator::calculate(r);
    QCOMPARE(r.Znom, Znom);
}

void TstTSCalculator::inductanceRounding_data()
{
    QTest::addColumn<double>("rawLe_mH");
    QTest::addColumn<double>("Le_H");

    // f3 is chosen so that Re/(2π·f3) is the raw value; the result is the
    // nearest 0.05 mH.
    QTest::newRow("1.224 mH rounds down") << 1.224 << 0.0012;
    QTest::newRow("1.226 mH rounds up") << 1.226 << 0.00125;
    QTest::newRow("0.02 mH rounds to 0") << 0.02 << 0.0;
    QTest::newRow("0.03 mH rounds to 0.05") << 0.03 << 0.00005;
}

void TstTSCalculator::inductanceRounding()
{
    QFETCH(double, rawLe_mH);
    QFETCH(double, Le_H);
    DriverRecord r;
    r.Re = 6.0;
    // The inverse of Le = Re/(2π·f3), with mH turned into H: 1.224 mH gives an f3 of about 780 Hz.
    r.f3 = r.Re / (2 * M_PI * rawLe_mH / 1000.0);
    TSCalculator::calculate(r);
    // One rounding step is 5e-5 H, so this tolerance admits only floating-point noise and never a
    // neighbouring step.
    QVERIFY2(std::fabs(r.Le - Le_H) <= 1e-15, qPrintable(QString::number(r.Le, 'g', 17)));
    // fLe was not given, so it takes the frequency Le was measured at, even in the row where Le
    // rounds to 0.
    QCOMPARE(r.fLe, r.f3);
}

KORVAN_DATA_TEST_MAIN(TstTSCalculator)
#include "tst_tscalculator.moc"
