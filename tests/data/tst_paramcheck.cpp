#include "data/paramcheck.h"

#include "testmain.h"

#include <QtTest>

using paramcheck::DriverParams;

namespace {

// A consistent 12-inch-class driver: implied Qes 0.7195, implied Vas 110.939 L
// and implied Qts 0.6115 (computed with a short Python script from the
// formulas of the checks), so none of the checks fires.
DriverParams plausible()
{
    DriverParams p;
    p.fs = 30;
    p.Qms = 4.0768;
    p.Qes = 0.7194;
    p.Qts = 0.6115;
    p.Re = 6.0;
    p.mms_g = 35.556;
    p.BL = 7.4762;
    p.Sd_cm2 = 314.16;
    p.Vas_L = 110.94;
    return p;
}

const QString missingRe = QStringLiteral(
    "Rₑ is missing — vented, impedance, power and max-SPL results need the driver's DC resistance.");

QString placeholderRe(const QString& re)
{
    return QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈0.5 Ω electrical damping "
                          "collapses and simulation results become meaningless.")
        .arg(re);
}

QString qesMismatch(const QString& given, const QString& implied)
{
    return QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and BL (≈ %2) — "
                          "one of them is likely mistyped.")
        .arg(given, implied);
}

QString vasMismatch(const QString& given, const QString& implied)
{
    return QStringLiteral("Vas %1 L disagrees with the value implied by fs, mms and Sd (≈ %2 L) — "
                          "check fs and mms for slipped decimals.")
        .arg(given, implied);
}

QString qtsMismatch(const QString& given, const QString& implied)
{
    return QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2.").arg(given, implied);
}

} // namespace

Q_DECLARE_METATYPE(DriverParams)

class TestParamCheck : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
};

void TestParamCheck::warnings_data()
{
    QTest::addColumn<DriverParams>("params");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("consistent driver") << plausible() << QStringList();

    {
        // Implied Qes with Re 0.3 and BL 5 is 0.0804; implied Qts stays 0.6115.
        DriverParams p = plausible();
        p.Re = 0.3;
        p.BL = 5.0;
        p.Vas_L = 60;
        p.Qts = 0.45;
        QTest::newRow("all four, in order") << p
                                            << QStringList{placeholderRe("0.30"), qesMismatch("0.719", "0.080"),
                                                           vasMismatch("60.0", "110.9"), qtsMismatch("0.450", "0.611")};
    }
    {
        DriverParams p = plausible();
        p.Re = 0;
        p.BL = 1; // would make Qes disagree if the check ran without Re
        QTest::newRow("Re missing skips the Qes check") << p << QStringList{missingRe};
    }
    {
        DriverParams p = plausible();
        p.Re = -2;
        QTest::newRow("negative Re counts as missing") << p << QStringList{missingRe};
    }
    QTest::newRow("nothing given") << DriverParams() << QStringList{missingRe};
    {
        DriverParams p = plausible();
        p.Re = 0.5;
        p.Qes = 0; // keeps the Qes and Qts checks out of the way
        QTest::newRow("Re exactly at the threshold") << p << QStringList();
        p.Re = 0.499;
        QTest::newRow("Re just below the threshold") << p << QStringList{placeholderRe("0.50")};
    }
    {
        // Qms = Qes = 10 implies Qts 5; 4 is exactly 20 % below it.
        DriverParams p;
        p.Re = 6;
        p.Qms = 10;
        p.Qes = 10;
        p.Qts = 4;
        QTest::newRow("Qts deviation exactly 0.2") << p << QStringList();
        p.Qts = 3.99;
        QTest::newRow("Qts deviation just over 0.2") << p << QStringList{qtsMismatch("3.990", "5.000")};
    }
    {
        // Deviations against the implied 110.939 L: 73 L -> 0.342, 70 L -> 0.369,
        // 160 L -> 0.307 (relative to the larger value; relative to the implied
        // value it would be 0.442 and warn).
        DriverParams p = plausible();
        p.Vas_L = 73;
        QTest::newRow("Vas 34 % low") << p << QStringList();
        p.Vas_L = 70;
        QTest::newRow("Vas 37 % low") << p << QStringList{vasMismatch("70.0", "110.9")};
        p.Vas_L = 160;
        QTest::newRow("Vas high, measured against the larger value") << p << QStringList();
    }
    {
        // A slipped decimal in the moving mass shows in both Qes and Vas; Vas
        // does not need Re or BL.
        DriverParams p = plausible();
        p.mms_g = 355.56;
        p.BL = 0;
        QTest::newRow("mms slipped, no BL") << p << QStringList{vasMismatch("110.9", "11.1")};
    }
}

void TestParamCheck::warnings()
{
    QFETCH(DriverParams, params);
    QFETCH(QStringList, expected);
    QCOMPARE(QStringList(paramcheck::driverParamWarnings(params)), expected);
}

KORVAN_DATA_TEST_MAIN(TestParamCheck)

#include "tst_paramcheck.moc"
