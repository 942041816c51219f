#include "sim/alignment.h"
#include "sim/boxmodel.h"
#include "sim/pp.h"
#include "consistentdriver.h"
#include "simtest.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kPhi = 0.6180339887498949;
// Both chambers of a flat bandpass for fs 30 Hz, Qts 0.35, Vas 50 L, by hand:
// 50/((0.70710678/0.35)² − 1) L, resonance 0.70710678/0.35·30 Hz.
constexpr double kBandpassVb = 16.22516563503666;
constexpr double kBandpassFc = 60.60915257142858;

BoxModel design(int type, double qts = 0.35, double vas = 50.0, double fs = 30.0)
{
    return simtest::consistentDriver(type, qts, vas, fs);
}

BoxModel withDrivers(BoxModel m, int n)
{
    m.numDrivers = n;
    return m;
}

} // namespace

class TstAlignment : public QObject
{
    Q_OBJECT

private slots:
    void init() { pp::g_C = 344.0; }

    void goldenSection_data();
    void goldenSection();
    void closedBox_data();
    void closedBox();
    void b4Vented_data();
    void b4Vented();
    void bandpassNeedsALowQDriver_data();
    void bandpassNeedsALowQDriver();
    void bandpassTrialLosses_data();
    void bandpassTrialLosses();
    void bandpassSearches();
    void bandpassWithoutPassband();
};

// Expected values: the interval after n ties shrinks to (b - a)·φⁿ at the
// top, so the answer is b - (b - a)·φ²⁶/2; a rising function mirrors it.
void TstAlignment::goldenSection_data()
{
    QTest::addColumn<int>("shape"); // 0 parabola at 3, 1 flat, 2 falling, 3 rising
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    const double half = 10.0 * std::pow(kPhi, 26) / 2.0;
    QTest::newRow("parabola") << 0 << 3.0 << 1e-4;
    QTest::newRow("flat ties keep the upper part") << 1 << 10.0 - half << 1e-9;
    QTest::newRow("falling") << 2 << 10.0 - half << 1e-9;
    QTest::newRow("rising") << 3 << half << 1e-9;
}

void TstAlignment::goldenSection()
{
    QFETCH(int, shape);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    int calls = 0;
    const double x = alignment::goldenSectionMin(
        [&](double v) {
            ++calls;
            switch (shape) {
            case 0:
                return (v - 3.0) * (v - 3.0);
            case 1:
                return 1e9;
            case 2:
                return -v;
            default:
                return v;
            }
        },
        0.0, 10.0);
    QCOMPARE(calls, 28);
    QVERIFY2(std::abs(x - expected) < tolerance, qPrintable(QString::number(x, 'g', 15)));
}

// By hand: Vb = N·Vas/((Q₀/Qts)² − 1); -1 marks a refusal.
void TstAlignment::closedBox_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("q0");
    QTest::addColumn<double>("volume");
    const BoxModel d = design(EncType::Sealed);
    QTest::newRow("Bessel") << d << alignment::kBesselQ << 29.04347255422664;
    QTest::newRow("Bessel, two drivers") << withDrivers(d, 2) << alignment::kBesselQ << 58.08694510845328;
    QTest::newRow("Butterworth") << d << alignment::kButterworthQ << 16.22557775706143;
    QTest::newRow("no Vas gives no box") << design(EncType::Sealed, 0.35, 0.0) << alignment::kBesselQ << 0.0;
    QTest::newRow("Qts at the target") << design(EncType::Sealed, 0.5774) << alignment::kBesselQ << -1.0;
    QTest::newRow("no Qts") << design(EncType::Sealed, 0.0) << alignment::kButterworthQ << -1.0;
}

void TstAlignment::closedBox()
{
    QFETCH(BoxModel, model);
    QFETCH(double, q0);
    QFETCH(double, volume);
    const std::optional<double> vb = alignment::closedBox(model, q0);
    QCOMPARE(vb.has_value(), volume >= 0.0);
    if (vb)
        SIM_COMPARE_REL(*vb + 1.0, volume + 1.0, 1e-13);
}

// By hand: Vb = N·Vas·(Qts/0.4)^2.87, fb = fs·(Qts/0.4)^0.32; -1 marks a refusal.
void TstAlignment::b4Vented_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("fb");
    const BoxModel d = design(EncType::Vented);
    QTest::newRow("Qts 0.35") << d << 34.08263130368464 << 28.74510051991882;
    QTest::newRow("two drivers") << withDrivers(d, 2) << 68.16526260736929 << 28.74510051991882;
    QTest::newRow("Qts at the limit") << design(EncType::Vented, 0.6) << 50.0 * std::pow(1.5, 2.87)
                                      << 30.0 * std::pow(1.5, 0.32);
    QTest::newRow("Qts above") << design(EncType::Vented, 0.61) << -1.0 << 0.0;
    QTest::newRow("no Vas") << design(EncType::Vented, 0.35, 0.0) << -1.0 << 0.0;
    QTest::newRow("no fs") << design(EncType::Vented, 0.35, 50.0, 0.0) << -1.0 << 0.0;
    QTest::newRow("no Qts") << design(EncType::Vented, 0.0) << -1.0 << 0.0;
}

void TstAlignment::b4Vented()
{
    QFETCH(BoxModel, model);
    QFETCH(double, volume);
    QFETCH(double, fb);
    const std::optional<alignment::VentedTuning> b4 = alignment::b4Vented(model);
    QCOMPARE(b4.has_value(), volume >= 0.0);
    if (!b4)
        return;
    SIM_COMPARE_REL(b4->volumeL, volume, 1e-13);
    SIM_COMPARE_REL(b4->fb, fb, 1e-13);
}

void TstAlignment::bandpassNeedsALowQDriver_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("aligns");
    QTest::newRow("Qts 0.35") << design(EncType::Bandpass4) << true;
    QTest::newRow("Qts at the reference Q") << design(EncType::Bandpass4, 0.70710678) << false;
    QTest::newRow("no Qts") << design(EncType::Bandpass4, 0.0) << false;
    QTest::newRow("no Vas") << design(EncType::Bandpass4, 0.35, 0.0) << false;
    QTest::newRow("no fs") << design(EncType::Bandpass4, 0.35, 50.0, 0.0) << false;
}

void TstAlignment::bandpassNeedsALowQDriver()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, aligns);
    QCOMPARE(alignment::canAlignBandpass(model), aligns);
    QCOMPARE(alignment::bp4Flat(model).has_value(), aligns);
    QCOMPARE(alignment::bp6Flat(model).has_value(), aligns);
}

// A loss never given searches as 7; a 4th order's sealed rear chamber keeps
// its own.
void TstAlignment::bandpassTrialLosses_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("ql");
    QTest::addColumn<double>("qlFront");
    QTest::addColumn<double>("trialQl");
    QTest::addColumn<double>("trialQlFront");
    QTest::newRow("BP4 given") << int(EncType::Bandpass4) << 5.0 << 9.0 << 5.0 << 9.0;
    QTest::newRow("BP4 none") << int(EncType::Bandpass4) << 0.0 << 0.0 << 0.0 << 7.0;
    QTest::newRow("BP6 given") << int(EncType::Bandpass6) << 5.0 << 9.0 << 5.0 << 9.0;
    QTest::newRow("BP6 none") << int(EncType::Bandpass6) << 0.0 << -1.0 << 7.0 << 7.0;
}

void TstAlignment::bandpassTrialLosses()
{
    QFETCH(int, type);
    QFETCH(double, ql);
    QFETCH(double, qlFront);
    QFETCH(double, trialQl);
    QFETCH(double, trialQlFront);
    BoxModel e = withDrivers(design(EncType::Sealed), 2);
    e.QL = ql;
    e.QLFront = qlFront;
    const BoxModel t = alignment::bandpassTrial(e, type);
    QCOMPARE(t.encType, type);
    SIM_COMPARE_REL(t.volumeL, 2 * kBandpassVb, 1e-13);
    QCOMPARE(t.volumeFront_L, t.volumeL);
    QCOMPARE(t.QL, trialQl);
    QCOMPARE(t.QLFront, trialQlFront);
    QCOMPARE(t.fb, e.fb);
    QCOMPARE(t.fbFront, e.fbFront);
}

// The tunings are recorded from these searches on this driver (the page
// tests cross-check their flatness): any change of bounds, steps, tie rule,
// ripple trim or solver moves them.
void TstAlignment::bandpassSearches()
{
    const std::optional<alignment::BandpassTuning> bp4 = alignment::bp4Flat(design(EncType::Bandpass4));
    QVERIFY(bp4);
    SIM_COMPARE_REL(bp4->volumeL, kBandpassVb, 1e-13);
    SIM_COMPARE_REL(bp4->fbFront, 55.514210655566004, 1e-10);

    const std::optional<alignment::BandpassTuning> bp6 = alignment::bp6Flat(design(EncType::Bandpass6));
    QVERIFY(bp6);
    SIM_COMPARE_REL(bp6->volumeL, kBandpassVb, 1e-13);
    SIM_COMPARE_REL(bp6->fbRear, 57.83345571592848, 1e-10);
    SIM_COMPARE_REL(bp6->fbFront, 93.778515482234667, 1e-10);
    QVERIFY(bp6->fbRear > 0.4 * kBandpassFc && bp6->fbRear <= bp6->fbFront && bp6->fbFront < 1.7 * kBandpassFc);
}

// Without Qms no trial has a passband: every step is a tie and each search
// ends (b − a)·φ²⁶/2 below its upper bound.
void TstAlignment::bandpassWithoutPassband()
{
    const double shrink = std::pow(kPhi, 26) / 2.0;
    BoxModel m = design(EncType::Bandpass6);
    m.Qms = 0.0;
    const std::optional<alignment::BandpassTuning> bp4 = alignment::bp4Flat(m);
    QVERIFY(bp4);
    QVERIFY(std::abs(bp4->fbFront - (1.3 * kBandpassFc - 0.75 * kBandpassFc * shrink)) < 1e-9);

    const std::optional<alignment::BandpassTuning> bp6 = alignment::bp6Flat(m);
    QVERIFY(bp6);
    const double rear = 1.05 * kBandpassFc - 0.65 * kBandpassFc * shrink;
    QVERIFY(std::abs(bp6->fbRear - rear) < 1e-9);
    QVERIFY(std::abs(bp6->fbFront - (1.7 * kBandpassFc - (1.7 * kBandpassFc - rear) * shrink)) < 1e-9);
}

SIM_TEST_MAIN(TstAlignment)
#include "tst_alignment.moc"
