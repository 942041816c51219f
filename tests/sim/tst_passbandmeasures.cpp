#include "sim/passbandmeasures.h"
#include "simtest.h"

#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(std::vector<double>)

class TstPassbandMeasures : public QObject
{
    Q_OBJECT

private slots:
    void rippleBetweenMaxima_data();
    void rippleBetweenMaxima();
    void sustainedLowEdge_data();
    void sustainedLowEdge();
};

// Levels in ascending frequency; expected values by hand, 20·log10(max/min)
// of the stretch from the first to the last inner maximum.
void TstPassbandMeasures::rippleBetweenMaxima_data()
{
    QTest::addColumn<std::vector<double>>("levels");
    QTest::addColumn<double>("ripple");
    QTest::newRow("one maximum") << std::vector<double>{1, 2, 3, 2, 1} << 0.0;
    QTest::newRow("two equal maxima") << std::vector<double>{1, 4, 2, 4, 1} << 20.0 * std::log10(2.0);
    // The dip between the outer maxima counts, the low edges do not.
    QTest::newRow("three maxima, deepest dip first")
        << std::vector<double>{0.5, 4, 1.5, 3, 2, 5, 0.1} << 20.0 * std::log10(5.0 / 1.5);
    QTest::newRow("high ends are not maxima") << std::vector<double>{5, 1, 2, 1, 5} << 0.0;
    QTest::newRow("rising throughout") << std::vector<double>{1, 2, 3, 4} << 0.0;
    QTest::newRow("a flat top is one maximum") << std::vector<double>{1, 3, 3, 1} << 0.0;
    QTest::newRow("nothing sampled") << std::vector<double>{} << 0.0;
}

void TstPassbandMeasures::rippleBetweenMaxima()
{
    QFETCH(std::vector<double>, levels);
    QFETCH(double, ripple);
    const double r = measures::rippleBetweenMaxima(levels);
    if (ripple == 0.0)
        QCOMPARE(r, 0.0);
    else
        SIM_COMPARE_REL(r, ripple, 1e-14);
}

// Grid 1, 2, 4, 8, 16 Hz, target 3. Expected crossings by hand.
void TstPassbandMeasures::sustainedLowEdge_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("edge");
    // level = f: crosses 3 between the grid points 2 and 4.
    QTest::newRow("rising") << 0 << 3.0;
    // 10 below 1.9 Hz, 1 up to 5 Hz, 10 above: the band that reaches the
    // top starts at 5 Hz, not at the early bump.
    QTest::newRow("bump below a sag") << 1 << 5.0;
    QTest::newRow("never below") << 2 << 1.0;
}

void TstPassbandMeasures::sustainedLowEdge()
{
    QFETCH(int, shape);
    QFETCH(double, edge);
    const std::vector<double> grid{1, 2, 4, 8, 16};
    auto level = [shape](double f) {
        switch (shape) {
        case 0: return f;
        case 1: return f < 1.9 ? 10.0 : f < 5.0 ? 1.0 : 10.0;
        default: return 10.0;
        }
    };
    const double r = measures::sustainedLowEdge(level, 3.0, grid, 64);
    SIM_COMPARE_REL(r, edge, 1e-12);
}

SIM_TEST_MAIN(TstPassbandMeasures)
#include "tst_passbandmeasures.moc"
