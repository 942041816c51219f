#include "sim/alignment.h"
#include "sim/boxmodel.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"
#include "consistentdriver.h"
#include "simtest.h"

#include <algorithm>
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
    void b4NeedsTheDriver_data();
    void b4NeedsTheDriver();
    void b4ResponseIsFlat_data();
    void b4ResponseIsFlat();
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
            case 0: return (v - 3.0) * (v - 3.0);
            case 1: return 1e9;
            case 2: return -v;
            default: return v;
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

BoxModel vented(double qts, double ql, double vas = 50.0, double fs = 30.0)
{
    BoxModel m = simtest::consistentDriver(EncType::Vented, qts, vas, fs);
    m.QL = ql;
    return m;
}

// Expected α and h: reference_values.py, "flat vented alignment" (Newton in
// (α, h) on the two conditions as they stand, in 50-digit decimals); then
// Vb = N·Vas/α and fb = h·fs for fs 30 Hz, Vas 50 L. The published checks:
// QL 7 and Qts 0.4048 give α 1.0615, h 1.000; a lossless box at its B4
// point 0.3827 (0.38268 exactly) gives α √2, h 1. -1 marks a refusal.
void TstAlignment::b4Vented_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("h");
    const double lossless = 1e9;
    QTest::newRow("QL 7, Qts 0.20") << vented(0.2, 7) << 7.77747665539254 << 1.93930396635837;
    QTest::newRow("QL 7, Qts 0.30") << vented(0.3, 7) << 2.84520147888134 << 1.31452903845012;
    QTest::newRow("QL 7, Qts 0.35") << vented(0.35, 7) << 1.79642263657906 << 1.13949971666559;
    QTest::newRow("QL 7, Qts 0.40") << vented(0.4, 7) << 1.11411852298326 << 1.0105953371863;
    QTest::newRow("QL 7, Qts 0.4048 (B4 point)") << vented(0.4048, 7) << 1.06147153689793 << 1.00003094738241;
    QTest::newRow("no QL searches as 7") << vented(0.35, 0) << 1.79642263657906 << 1.13949971666559;
    QTest::newRow("lossless, Qts 0.20") << vented(0.2, lossless) << 8.24479166356762 << 1.80421959207641;
    QTest::newRow("lossless, Qts 0.30") << vented(0.3, lossless) << 3.02930402807026 << 1.23541552826784;
    QTest::newRow("lossless, Qts 0.3826 (B4 point)") << vented(0.3826, lossless) << 1.4153414275512 << 1.00018065896259;
    // Qts typed to four decimals: a3² − 2·a2 of −0.00049 at 0.3827 still
    // counts as the B4 point; one step further (−0.0023 at QL 7, −0.0034
    // lossless) does not.
    QTest::newRow("lossless, Qts 0.3827 (published B4 point)")
        << vented(0.3827, lossless) << 1.41398968151664 << 0.999964136755595;
    QTest::newRow("QL 7, Qts 0.4049") << vented(0.4049, 7) << -1.0 << 0.0;
    QTest::newRow("lossless, Qts 0.3828") << vented(0.3828, lossless) << -1.0 << 0.0;
    QTest::newRow("QL 7, Qts 0.405") << vented(0.405, 7) << -1.0 << 0.0;
    QTest::newRow("QL 7, Qts 0.45") << vented(0.45, 7) << -1.0 << 0.0;
    QTest::newRow("QL 7, Qts 0.60") << vented(0.6, 7) << -1.0 << 0.0;
    // A leaky box has a flat solution only with a negative box (α −0.045).
    QTest::newRow("QL 1, Qts 0.30") << vented(0.3, 1) << -1.0 << 0.0;
}

void TstAlignment::b4Vented()
{
    QFETCH(BoxModel, model);
    QFETCH(double, alpha);
    QFETCH(double, h);
    const std::optional<alignment::VentedTuning> b4 = alignment::b4Vented(model);
    QCOMPARE(b4.has_value(), alpha > 0.0);
    QVERIFY(alignment::hasB4Inputs(model));
    if (!b4)
        return;
    SIM_COMPARE_REL(b4->volumeL, 50.0 / alpha, 1e-9);
    SIM_COMPARE_REL(b4->fb, 30.0 * h, 1e-9);
    BoxModel two = model;
    two.numDrivers = 2;
    SIM_COMPARE_REL(alignment::b4Vented(two)->volumeL, 100.0 / alpha, 1e-9);
}

void TstAlignment::b4NeedsTheDriver_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("no Vas") << vented(0.35, 7, 0.0);
    QTest::newRow("no fs") << vented(0.35, 7, 50.0, 0.0);
    QTest::newRow("no Qts") << vented(0.0, 7);
}

void TstAlignment::b4NeedsTheDriver()
{
    QFETCH(BoxModel, model);
    QVERIFY(!alignment::hasB4Inputs(model));
    QVERIFY(!alignment::b4Vented(model));
}

// The aligned box in the project's own solver: from f3 up the response
// never rises 1 dB above the 1 kHz level (no peak), and from 1.5·f3 up it
// stays within 1 dB of it (no sag in the upper bass). The former formula
// failed both: Qts 0.30 sagged 1.4 dB, Qts 0.45 peaked 2.3 dB.
void TstAlignment::b4ResponseIsFlat_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("ql");
    for (double qts : {0.2, 0.25, 0.3, 0.35, 0.4, 0.4048})
        QTest::addRow("QL 7, Qts %.4g", qts) << qts << 7.0;
    for (double qts : {0.2, 0.3, 0.3826, 0.3827})
        QTest::addRow("lossless, Qts %.4g", qts) << qts << 1e9;
}

void TstAlignment::b4ResponseIsFlat()
{
    QFETCH(double, qts);
    QFETCH(double, ql);
    BoxModel m = vented(qts, ql);
    const alignment::VentedTuning b4 = alignment::b4Vented(m).value();
    m.volumeL = b4.volumeL;
    m.fb = b4.fb;
    recalculateModel(m);
    QVERIFY(m.f3dB > 0.5 * m.fb && m.f3dB < 2.0 * m.fb);
    const double ref = pp::portedSplRaw(m, 1000.0, 0.0);
    double highest = -100.0;
    double lowestPastRollOff = 100.0;
    for (double f = m.f3dB; f <= 1000.0; f *= 1.01) {
        const double db = 20.0 * std::log10(pp::portedSplRaw(m, f, 0.0) / ref);
        highest = std::max(highest, db);
        if (f >= 1.5 * m.f3dB)
            lowestPastRollOff = std::min(lowestPastRollOff, db);
    }
    QVERIFY2(highest <= 1.0, qPrintable(QString::number(highest)));
    QVERIFY2(lowestPastRollOff >= -1.0, qPrintable(QString::number(lowestPastRollOff)));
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
