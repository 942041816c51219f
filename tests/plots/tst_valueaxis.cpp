/*
 * Checks the axis arithmetic behind the plots with plain numbers, without building a widget or
 * painting. Qt Test runs each _data slot first and then calls the slot of the same name once per
 * row, so the tables hold inputs with hand-computed results and the slots do the comparing.
 * ValueAxis is built from zero or from a fixed pair, DbAxis from a level range with optional fixed
 * limits. The tests share no state and can run in any order.
 */
#include "plots/valueaxis.h"

#include <QLocale>
#include <QtTest>

// Expected ranges worked out by hand from the range rules: t = 1.15 · maximum
// (group delay, port speed) or its whole-number ceiling (excursion), a fifth
// of t with its leading digit rounded up as the step, the top the first step
// multiple at or above t.
class TestValueAxis : public QObject
{
    Q_OBJECT

private slots:
    void automatic_data();
    void automatic();
    void fixedBounds_data();
    void fixedBounds();
    void labels();
    void unsteppableFixedPair();
    void decibels_data();
    void decibels();
};

void TestValueAxis::automatic_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    QTest::newRow("delay floor 10 ms") << 1.15 * 10.0 << 12.0 << 3.0;
    QTest::newRow("delay 12 ms") << 1.15 * 12.0 << 15.0 << 3.0;
    QTest::newRow("delay 25 ms") << 1.15 * 25.0 << 30.0 << 6.0;
    // 54.05 / 5 = 10.81, whose leading digit rounds up to 20 rather than 11, so the top jumps to
    // 60.
    QTest::newRow("delay 47 ms") << 1.15 * 47.0 << 60.0 << 20.0;
    QTest::newRow("delay 100 ms") << 1.15 * 100.0 << 120.0 << 30.0;
    QTest::newRow("excursion floor 1 mm") << std::ceil(1.15 * 1.0) << 2.0 << 0.4;
    QTest::newRow("excursion 4 mm") << std::ceil(1.15 * 4.0) << 5.0 << 1.0;
    // The ceiling is taken here, before fromZero sees the value: 8.855 becomes 9, 9 / 5 = 1.8
    // gives step 2, and the top is 10.
    QTest::newRow("excursion 7.7 mm") << std::ceil(1.15 * 7.7) << 10.0 << 2.0;
    QTest::newRow("speed floor 1 m/s") << 1.15 * 1.0 << 1.2 << 0.3;
    QTest::newRow("speed 20 m/s") << 1.15 * 20.0 << 25.0 << 5.0;
}

void TestValueAxis::automatic()
{
    QFETCH(double, t);
    QFETCH(double, top);
    QFETCH(double, step);
    const ValueAxis a = ValueAxis::fromZero(t);
    QCOMPARE(a.bottom, 0.0);
    // Steps such as 0.3 have no exact binary form, hence the tolerance; 17 digits make a tiny miss
    // visible in the failure text.
    QVERIFY2(std::abs(a.top - top) < 1e-9, qPrintable(QString::number(a.top, 'g', 17)));
    QVERIFY2(std::abs(a.step - step) < 1e-9, qPrintable(QString::number(a.step, 'g', 17)));
}

void TestValueAxis::fixedBounds_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("lines");
    QTest::newRow("0..20") << 0.0 << 20.0 << 4.0 << 6;
    QTest::newRow("0..2") << 0.0 << 2.0 << 0.4 << 6;
    QTest::newRow("2..10") << 2.0 << 10.0 << 2.0 << 5;
    // The span gives 7 / 5 = 1.4, so step 2 and lines at 0, 2, 4 and 6; the top stays at 7 without
    // a line of its own.
    QTest::newRow("0..7 top not rounded") << 0.0 << 7.0 << 2.0 << 4;
}

void TestValueAxis::fixedBounds()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(int, lines);
    const ValueAxis a = ValueAxis::fixed(lo, hi);
    QCOMPARE(a.bottom, lo);
    QCOMPARE(a.top, hi);
    QVERIFY(std::abs(a.step - step) < 1e-9);
    const QList<double> t = a.ticks(1e-9);
    QCOMPARE(t.size(), lines);
    QCOMPARE(t.first(), lo);
}

void TestValueAxis::labels()
{
    const ValueAxis tenths = ValueAxis::fixed(0.0, 2.0);
    QStringList got;
    for (double v : tenths.ticks(1e-9))
        got << tenths.label(v);
    QCOMPARE(got, QStringList({"0.0", "0.4", "0.8", "1.2", "1.6", "2.0"}));

    // Whole steps: rounded by default, truncated on request (a fixed bottom of
    // 2.5 with step 2 puts labels at 2.5, 4.5, …).
    const ValueAxis halves = ValueAxis::fixed(2.5, 12.5);
    // A half rounds away from zero here, not to the even neighbour 4.
    QCOMPARE(halves.label(4.5), QStringLiteral("5"));
    QCOMPARE(halves.label(4.5, ValueAxis::Whole::Truncate), QStringLiteral("4"));
}

void TestValueAxis::unsteppableFixedPair()
{
    // An empty span and a reversed one leave no usable step, so the axis must report itself
    // invalid and yield no ticks.
    for (const auto& pair : {std::pair{5.0, 5.0}, std::pair{10.0, 2.0}}) {
        const ValueAxis a = ValueAxis::fixed(pair.first, pair.second);
        QVERIFY(!a.valid());
        QVERIFY(a.ticks(1e-9).isEmpty());
    }
}

void TestValueAxis::decibels_data()
{
    QTest::addColumn<double>("minDb");
    QTest::addColumn<double>("maxDb");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    // The rows fit 3 dB of room at each end, then outward to a multiple of 5: 87 goes down to 85,
    // while 95 stays.
    QTest::newRow("90..92") << 90.0 << 92.0 << 85.0 << 95.0;
    QTest::newRow("61.2..104.9") << 61.2 << 104.9 << 55.0 << 110.0;
    QTest::newRow("max-SPL defaults") << 80.0 << 120.0 << 75.0 << 125.0;
    QTest::newRow("at least 10 dB") << 100.0 << 100.0 << 95.0 << 105.0;
}

void TestValueAxis::decibels()
{
    QFETCH(double, minDb);
    QFETCH(double, maxDb);
    QFETCH(double, bottom);
    QFETCH(double, top);
    const DbAxis a = DbAxis::fromRange(minDb, maxDb, std::nullopt, std::nullopt);
    QCOMPARE(a.bottom, bottom);
    QCOMPARE(a.top, top);
    QCOMPARE(a.ticks().size(), int((top - bottom) / 5) + 1);

    const DbAxis fixedAxis = DbAxis::fromRange(minDb, maxDb, 40.0, 130.0);
    QCOMPARE(fixedAxis.bottom, 40.0);
    QCOMPARE(fixedAxis.top, 130.0);
    // A reversed pair is dropped and the automatic range returns, unlike ValueAxis::fixed, which
    // turns invalid.
    const DbAxis upsideDown = DbAxis::fromRange(minDb, maxDb, 130.0, 40.0);
    QCOMPARE(upsideDown.bottom, bottom);
}

int main(int argc, char** argv)
{
    // Set before the tests run, so that text formatted through the default locale has a decimal
    // point on every machine.
    QLocale::setDefault(QLocale::c());
    QTest::setMainSourcePath(__FILE__);
    TestValueAxis t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_valueaxis.moc"
