#include "sim/boxmodel.h"
#include "sim/filt.h"
#include "sim/pp.h"
#include "simtest.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace simtest;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The driver of the fixtures in a sealed box with alpha 2, as the
// recalculation leaves it: systemFc = 30·√3 Hz, Qmc = 4·√3.
BoxModel sealed()
{
    BoxModel m = driverOnly();
    m.encType = EncType::Sealed;
    m.alpha = 2.0;
    m.systemFc = 30.0 * std::sqrt(3.0);
    m.systemQtc = 0.7071067811865476;
    m.sensitivityDb = 88.0;
    return m;
}

// Exact group delay of one high-pass section s²/(s² + s/Q + 1): the s² has
// constant phase, so it is the delay of the low-pass denominator,
// (1/ωc)·(1/Q)·(1 + x²)/((1 - x²)² + (x/Q)²).
double sectionDelayMs(double q, double fc, double f)
{
    const double x = f / fc;
    const double d = (1 - x * x) * (1 - x * x) + (x / q) * (x / q);
    return 1000.0 / (kTwoPi * fc) / q * (1 + x * x) / d;
}

// The power limit as three separate searches find it: for the cone and for
// each port on its own, the largest power (20 geometric bisections between
// 1e-4 and 20000 W) at which its value stays within its limit; the smallest
// of them, with the port named only when it lies strictly below the cone's.
double searchedPower(double limit, const std::function<double(double)>& value)
{
    if (value(20000.0) <= limit)
        return 20000.0;
    if (value(1e-4) > limit)
        return 0.0;
    double lo = 1e-4, hi = 20000.0;
    for (int i = 0; i < 20; ++i) {
        const double mid = std::sqrt(lo * hi);
        (value(mid) <= limit ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

PowerLimit separateSearches(const BoxModel& m, double f)
{
    const double px = searchedPower(m.xmax_mm, [&](double p) { return coneDisplacement_mm(m, f, p); });
    double port = std::numeric_limits<double>::infinity();
    if (m.encType == EncType::Vented && pp::mainPortArea_m2(m) > 0.0)
        port = searchedPower(portSpeedLimit(m.portFlare), [&](double p) { return pp::portedSolve(m, f, p).vPort; });
    if (EncType::isBandpass(m.encType) && pp::hasBandpassPortVelocityData(m, true))
        port = searchedPower(portSpeedLimit(m.portFrontFlare),
                             [&](double p) { return pp::bandpassSolve(m, f, p).vFront; });
    if (EncType::isBandpass(m.encType) && pp::hasBandpassPortVelocityData(m, false))
        port = std::min(port, searchedPower(portSpeedLimit(m.portFlare),
                                            [&](double p) { return pp::bandpassSolve(m, f, p).vRear; }));
    return px > port ? PowerLimit{1, port} : PowerLimit{0, px};
}

} // namespace

class TstFilt : public QObject
{
    Q_OBJECT

private slots:
    void init() { pp::g_C = 344.0; }

    void groupDelayOfHighPassOrders_data();
    void groupDelayOfHighPassOrders();
    void groupDelayEdgesAndStep_data();
    void groupDelayEdgesAndStep();
    void hpfPowerScale_data();
    void hpfPowerScale();
    void closedFormImpedanceAndWiring_data();
    void closedFormImpedanceAndWiring();
    void systemDataCheckByType_data();
    void systemDataCheckByType();
    void impedanceWithoutData();
    void closedFormDisplacement_data();
    void closedFormDisplacement();
    void portedDisplacementIsPerCone();
    void splReferences();
    void splWithoutData();
    void maxPowerClosedForm();
    void maxPowerPorted_data();
    void maxPowerPorted();
    void maxPowerEqualsSeparateSearches_data();
    void maxPowerEqualsSeparateSearches();
};

void TstFilt::groupDelayOfHighPassOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expectedMs");
    for (double f : {5.0, 20.0, 31.0, 100.0}) {
        const double two = sectionDelayMs(0.7071067811865475, 20.0, f);
        const double four = sectionDelayMs(1.3065629648763764, 20.0, f) + sectionDelayMs(0.541196100146197, 20.0, f);
        QTest::addRow("order 2 at %g Hz", f) << 2 << 20.0 << f << two;
        QTest::addRow("order 3 as 2 at %g Hz", f) << 3 << 20.0 << f << two;
        QTest::addRow("order 4 at %g Hz", f) << 4 << 20.0 << f << four;
    }
}

// The central difference of the phase tracks the exact delay closely.
void TstFilt::groupDelayOfHighPassOrders()
{
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    QFETCH(double, expectedMs);
    SIM_COMPARE_REL(filt::groupDelayMs(order, fc, f), expectedMs, 1e-3);
}

// No filter or no frequency gives 0. The other rows are the central
// difference itself, -arg(H((f+h)/fc)·conj(H((f-h)/fc)))/(4π·h)·1000 with
// h = max(0.02, 0.002·f), by a short script: they differ from the exact delay
// by about 1e-6, so they pin the step.
void TstFilt::groupDelayEdgesAndStep_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expectedMs");
    QTest::newRow("order 0") << 0 << 20.0 << 30.0 << 0.0;
    QTest::newRow("order 1") << 1 << 20.0 << 30.0 << 0.0;
    QTest::newRow("corner 0") << 2 << 0.0 << 30.0 << 0.0;
    QTest::newRow("frequency 0") << 4 << 20.0 << 0.0 << 0.0;
    // Half step 0.02 Hz exceeds f, so the lower point is H = 1: the one-sided
    // difference -arg(H(0.03/20))/(4π·0.02)·1000, by a short script.
    QTest::newRow("order 4 at 0.01 Hz") << 4 << 20.0 << 0.01 << 15.595951419111813;
    QTest::newRow("order 4 at 5 Hz, step 0.02 Hz") << 4 << 20.0 << 5.0 << 21.371334264372187;
    QTest::newRow("order 4 at 31 Hz, step 0.062 Hz") << 4 << 20.0 << 31.0 << 11.061038689636158;
}

void TstFilt::groupDelayEdgesAndStep()
{
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    QFETCH(double, expectedMs);
    const double gd = filt::groupDelayMs(order, fc, f);
    if (expectedMs == 0.0)
        QCOMPARE(gd, 0.0);
    else
        SIM_COMPARE_REL(gd, expectedMs, 1e-9);
}

// Butterworth power gains by hand: |H|² = x^(2n)/(1 + x^(2n)) for order n.
void TstFilt::hpfPowerScale_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("corner");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("expected");
    QTest::newRow("off") << 0 << 20.0 << 10.0 << 1.0;
    QTest::newRow("corner 0") << 2 << 0.0 << 10.0 << 1.0;
    QTest::newRow("frequency 0") << 2 << 20.0 << 0.0 << 1.0;
    QTest::newRow("order 2 at corner") << 2 << 20.0 << 20.0 << 0.5;
    QTest::newRow("order 2 half corner") << 2 << 20.0 << 10.0 << 0.0625 / 1.0625;
    QTest::newRow("order 3 as 2") << 3 << 20.0 << 10.0 << 0.0625 / 1.0625;
    QTest::newRow("order 4 at corner") << 4 << 20.0 << 20.0 << 0.5;
    QTest::newRow("order 4 half corner") << 4 << 20.0 << 10.0 << 0.00390625 / 1.00390625;
    QTest::newRow("order 4 twice corner") << 4 << 20.0 << 40.0 << 256.0 / 257.0;
}

void TstFilt::hpfPowerScale()
{
    QFETCH(int, order);
    QFETCH(double, corner);
    QFETCH(double, f);
    QFETCH(double, expected);
    BoxModel m;
    m.hpfOrder = order;
    m.hpfFreq = corner;
    SIM_COMPARE_REL(::hpfPowerScale(m, f), expected, 1e-12);
}

// At systemFc the reactance vanishes: |Z1| = Re + BL²/Rmc with
// Rmc = 2π·30√3·0.06/(4√3) = 2.827433 Ω, so 41.367765 Ω (by hand). 100 Hz and
// the infinite baffle (Qmc = Qms, fc = fs) by a short script.
void TstFilt::closedFormImpedanceAndWiring_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("z1");
    const BoxModel s = sealed();
    BoxModel ib = driverOnly();
    ib.encType = EncType::InfiniteBaffle;
    ib.systemFc = 30.0;
    ib.volumeL = 0.0;
    QTest::newRow("sealed at resonance") << s << s.systemFc << 41.367765131532295;
    QTest::newRow("sealed 100 Hz") << s << 100.0 << 7.314284365344366;
    QTest::newRow("infinite baffle 50 Hz") << ib << 50.0 << 11.101107965191588;
}

void TstFilt::closedFormImpedanceAndWiring()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    QFETCH(double, z1);
    SIM_COMPARE_REL(systemImpedance(model, f, 0.0), z1, 1e-12);
    SIM_COMPARE_REL(systemImpedance(model, f, 500.0), z1, 1e-12);
    model.numDrivers = 2;
    model.wiringMode = WiringMode::Series;
    SIM_COMPARE_REL(systemImpedance(model, f, 1.0), 2.0 * z1, 1e-12);
    model.wiringMode = WiringMode::Parallel;
    SIM_COMPARE_REL(systemImpedance(model, f, 1.0), z1 / 2.0, 1e-12);
    model.wiringMode = WiringMode::Separate;
    SIM_COMPARE_REL(systemImpedance(model, f, 1.0), z1, 1e-12);
}

// The closed forms need the recalculated systemFc (and alpha when sealed);
// ported types defer to their solver's check.
void TstFilt::systemDataCheckByType_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("expected");
    BoxModel noAlpha = sealed();
    noAlpha.alpha = 0.0;
    BoxModel ib = noAlpha;
    ib.encType = EncType::InfiniteBaffle;
    BoxModel ibNoFc = ib;
    ibNoFc.systemFc = 0.0;
    BoxModel unknownType = noAlpha;
    unknownType.encType = 7;
    BoxModel sealedNoQms = sealed();
    sealedNoQms.Qms = 0.0;
    BoxModel ventedNoQL = vented();
    ventedNoQL.QL = 0.0;
    BoxModel bp4NoFb = bandpass4();
    bp4NoFb.fb = 0.0;
    BoxModel bp6NoFb = bandpass6();
    bp6NoFb.fb = 0.0;
    QTest::newRow("sealed") << sealed() << true;
    QTest::newRow("sealed without alpha") << noAlpha << false;
    QTest::newRow("sealed without Qms") << sealedNoQms << false;
    QTest::newRow("infinite baffle without alpha") << ib << true;
    QTest::newRow("infinite baffle without systemFc") << ibNoFc << false;
    QTest::newRow("unknown type read as sealed") << unknownType << false;
    QTest::newRow("vented") << vented() << true;
    QTest::newRow("vented without QL") << ventedNoQL << false;
    QTest::newRow("4th order needs no rear tuning") << bp4NoFb << true;
    QTest::newRow("6th order without rear tuning") << bp6NoFb << false;
}

void TstFilt::systemDataCheckByType()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, expected);
    QCOMPARE(hasSystemZData(model), expected);
}

void TstFilt::impedanceWithoutData()
{
    BoxModel s = sealed();
    s.alpha = 0.0; // not recalculated
    s.numDrivers = 2;
    QVERIFY(!hasSystemZData(s));
    QCOMPARE(systemImpedance(s, 50.0, 1.0), 12.0);
    BoxModel v = vented();
    v.fb = 0.0;
    v.numDrivers = 2;
    QCOMPARE(systemImpedance(v, 50.0, 1.0), 6.0);
    BoxModel b = bandpass4();
    b.QLFront = 0.0;
    QCOMPARE(systemImpedance(b, 50.0, 1.0), 6.0);
    QCOMPARE(coneDisplacement_mm(v, 50.0, 10.0), 0.0);
    QCOMPARE(makeSplContext(v).ref, 0.0);
}

// Sealed at resonance, 1 W: I = √(1/41.367765), x = BL·I/(Rmc·ω)·1000 =
// 1.684282 mm (short script); the displacement grows with √P. Two drivers
// at 2 W (1 W each) move as one at 1 W: in series the full current of
// 2·41.37 Ω, in parallel half the current of 41.37/2 Ω; separate wiring
// counts |Z1| alone, so one channel at 1 W does the same.
void TstFilt::closedFormDisplacement_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("P");
    QTest::addColumn<double>("mm");
    const double x1 = 1.6842821185350993;
    QTest::newRow("one driver 1 W") << 1 << int(WiringMode::Series) << 1.0 << x1;
    QTest::newRow("one driver 16 W") << 1 << int(WiringMode::Series) << 16.0 << 4.0 * x1;
    QTest::newRow("two in series") << 2 << int(WiringMode::Series) << 2.0 << x1;
    QTest::newRow("two separate") << 2 << int(WiringMode::Separate) << 1.0 << x1;
    QTest::newRow("two in parallel") << 2 << int(WiringMode::Parallel) << 2.0 << x1;
    QTest::newRow("no power") << 1 << int(WiringMode::Series) << 0.0 << 0.0;
}

void TstFilt::closedFormDisplacement()
{
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(double, P);
    QFETCH(double, mm);
    BoxModel m = sealed();
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    const double x = coneDisplacement_mm(m, m.systemFc, P);
    if (mm == 0.0)
        QCOMPARE(x, 0.0);
    else
        SIM_COMPARE_REL(x, mm, 1e-12);
}

// reference_values.py, "vented, N=2 series": total cone flow over twice one
// cone's area, driven with √(P·|Z|).
void TstFilt::portedDisplacementIsPerCone()
{
    BoxModel m = vented();
    m.numDrivers = 2;
    SIM_COMPARE_REL(coneDisplacement_mm(m, 40.0, 10.0), 0.249974889466, 1e-8);
}

void TstFilt::splReferences()
{
    // Sealed with Qtc 1/√2 at x = 1: D = 2, so 3.0103 dB under the sensitivity.
    const BoxModel s = sealed();
    const SplContext none = makeSplContext(s);
    QCOMPARE(none.ref, 0.0);
    SIM_COMPARE_REL(splSmallSignalDb(s, none, s.systemFc), 88.0 - 10.0 * std::log10(2.0), 1e-12);

    // A vented box reads its sensitivity at 1 kHz.
    BoxModel v = vented();
    v.sensitivityDb = 89.0;
    const SplContext vc = makeSplContext(v);
    SIM_COMPARE_REL(vc.ref, pp::portedSplRaw(v, 1000.0, 0.0), 1e-15);
    SIM_COMPARE_REL(splSmallSignalDb(v, vc, 1000.0), 89.0, 1e-12);

    // A bandpass reads its stored peak, or 100 dB, at the highest point of the
    // 241-point grid from 10 Hz to 1 kHz.
    BoxModel b = bandpass6();
    const SplContext bc = makeSplContext(b);
    double best = 0.0, fBest = 0.0;
    for (int i = 0; i <= 240; ++i) {
        const double f = std::pow(10.0, 1.0 + 2.0 * i / 240.0);
        const double l = pp::bandpassSplRaw(b, f, 0.0);
        if (l > best) {
            best = l;
            fBest = f;
        }
    }
    SIM_COMPARE_REL(bc.ref, best, 1e-15);
    SIM_COMPARE_REL(splSmallSignalDb(b, bc, fBest), 100.0, 1e-12);
    b.bpRefSplDb = 95.5;
    SIM_COMPARE_REL(splSmallSignalDb(b, bc, fBest), 95.5, 1e-12);
    QVERIFY(splSmallSignalDb(b, bc, 20.0) < 95.5 - 3.0);
}

void TstFilt::splWithoutData()
{
    BoxModel s = sealed();
    s.sensitivityDb = 0.0;
    QVERIFY(std::isnan(splSmallSignalDb(s, makeSplContext(s), 50.0)));
    s.sensitivityDb = -3.0;
    QVERIFY(std::isnan(splSmallSignalDb(s, makeSplContext(s), 50.0)));
    BoxModel v = vented();
    v.sensitivityDb = 0.0;
    QVERIFY(std::isnan(splSmallSignalDb(v, makeSplContext(v), 50.0)));
    BoxModel b = bandpass4();
    b.Sd_cm2 = 0.0;
    QVERIFY(std::isnan(splSmallSignalDb(b, makeSplContext(b), 50.0)));
}

void TstFilt::maxPowerClosedForm()
{
    BoxModel s = sealed();
    const PowerLimit none = maxPowerAt(s, 50.0);
    QCOMPARE(none.limiter, -1);
    QCOMPARE(none.watts, 0.0);

    // Displacement grows with √P, so the limit is (Xmax / x(1 W))²; the
    // 20-step bisection over 1e-4..20000 W resolves it to about 2e-5.
    s.xmax_mm = 5.0;
    const PowerLimit px = maxPowerAt(s, s.systemFc);
    QCOMPARE(px.limiter, 0);
    SIM_COMPARE_REL(px.watts, std::pow(5.0 / 1.6842821185350993, 2), 3e-5);

    s.xmax_mm = 1000.0;
    const PowerLimit full = maxPowerAt(s, s.systemFc);
    QCOMPARE(full.limiter, 0);
    QCOMPARE(full.watts, 20000.0);
}

// reference_values.py, "maxPowerAt" and "bp4 xmax 8" (the port of width 0:
// power_within(5, vented_disp(VENTED with portWidth_mm 0, 32 Hz)) = 80.4685):
// the smaller of the excursion and port-speed powers, with its cause. Flared
// ports are held to 22 and 28 m/s. At 200 Hz with Xmax 1000 mm both limits
// lie beyond 20000 W (6.63 mm, 2.48 m/s there), and a tie counts as the
// excursion limit; an Xmax of 1e-6 mm is already passed at 1e-4 W (7.8e-4 mm).
void TstFilt::maxPowerPorted_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("limiter");
    QTest::addColumn<double>("watts");
    BoxModel v = vented();
    v.xmax_mm = 5.0;
    BoxModel b4 = bandpass4();
    b4.xmax_mm = 8.0;
    BoxModel b6 = bandpass6();
    b6.xmax_mm = 8.0;
    BoxModel noPort = v;
    noPort.portWidth_mm = 0.0;
    BoxModel oneEnd = v;
    oneEnd.portFlare = PortFlare::OneEndFlared;
    BoxModel bothEnds = v;
    bothEnds.portFlare = PortFlare::BothEndsFlared;
    BoxModel hugeXmax = v;
    hugeXmax.xmax_mm = 1000.0;
    BoxModel tinyXmax = v;
    tinyXmax.xmax_mm = 1e-6;
    BoxModel b6Flared = b6;
    b6Flared.portFrontFlare = PortFlare::BothEndsFlared;
    QTest::newRow("vented 20 Hz excursion") << v << 20.0 << 0 << 36.4843275057;
    QTest::newRow("vented 32 Hz port") << v << 32.0 << 1 << 216.895689409;
    QTest::newRow("vented 60 Hz excursion") << v << 60.0 << 0 << 48.2922707889;
    QTest::newRow("vented without port area") << noPort << 32.0 << 0 << 80.4685403269;
    QTest::newRow("vented 32 Hz one end flared") << oneEnd << 32.0 << 1 << 350.912202479;
    QTest::newRow("vented 32 Hz both ends flared") << bothEnds << 32.0 << 1 << 532.121557105;
    QTest::newRow("vented 200 Hz both limits beyond range") << hugeXmax << 200.0 << 0 << 20000.0;
    QTest::newRow("vented Xmax passed at the smallest power") << tinyXmax << 32.0 << 0 << 0.0;
    QTest::newRow("4th order front port") << b4 << 50.0 << 1 << 194.152272132;
    QTest::newRow("6th order rear port") << b6 << 45.0 << 1 << 236.961347319;
    QTest::newRow("6th order front port") << b6 << 90.0 << 1 << 110.78101349;
    QTest::newRow("6th order front port both ends flared") << b6Flared << 90.0 << 1 << 259.190256354;
}

void TstFilt::maxPowerPorted()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    QFETCH(int, limiter);
    QFETCH(double, watts);
    const PowerLimit r = maxPowerAt(model, f);
    QCOMPARE(r.limiter, limiter);
    SIM_COMPARE_REL(r.watts, watts, 1e-7);
}

// One solve per power judges the cone and every port; the power and the
// cause at each of the plot's 201 frequencies are those of searching each
// limit on its own.
void TstFilt::maxPowerEqualsSeparateSearches_data()
{
    QTest::addColumn<BoxModel>("model");
    BoxModel v = vented();
    v.xmax_mm = 5.0;
    BoxModel bigPort = v;
    bigPort.portWidth_mm = 160.0;
    bigPort.numPorts = 2;
    BoxModel flared = v;
    flared.portFlare = PortFlare::BothEndsFlared;
    flared.xmax_mm = 30.0;
    BoxModel b4 = bandpass4();
    b4.xmax_mm = 8.0;
    BoxModel b6 = bandpass6();
    b6.xmax_mm = 8.0;
    BoxModel b6Flared = b6;
    b6Flared.portFrontFlare = PortFlare::OneEndFlared;
    b6Flared.xmax_mm = 3.0;
    BoxModel b6RearOnly = b6;
    b6RearOnly.portFrontWidth_mm = 0.0;
    BoxModel b6Tiny = b6;
    b6Tiny.xmax_mm = 1e-6;
    BoxModel b6Huge = b6;
    b6Huge.xmax_mm = 1000.0;
    b6Huge.portWidth_mm = 400.0;
    b6Huge.portFrontWidth_mm = 400.0;
    QTest::newRow("vented") << v;
    QTest::newRow("vented, two wide ports") << bigPort;
    QTest::newRow("vented, flared, long throw") << flared;
    QTest::newRow("4th order") << b4;
    QTest::newRow("6th order") << b6;
    QTest::newRow("6th order, one end flared, short throw") << b6Flared;
    QTest::newRow("6th order, rear port only") << b6RearOnly;
    QTest::newRow("6th order, Xmax passed at once") << b6Tiny;
    QTest::newRow("6th order, no limit in range") << b6Huge;
}

void TstFilt::maxPowerEqualsSeparateSearches()
{
    QFETCH(BoxModel, model);
    for (int i = 0; i <= 200; ++i) {
        const double f = std::pow(10.0, 1.0 + 2.0 * i / 200);
        const PowerLimit expected = separateSearches(model, f);
        const PowerLimit got = maxPowerAt(model, f);
        QCOMPARE(got.limiter, expected.limiter);
        if (expected.watts == 0.0)
            QCOMPARE(got.watts, 0.0);
        else
            SIM_COMPARE_REL(got.watts, expected.watts, 1e-6);
    }
}

SIM_TEST_MAIN(TstFilt)
#include "tst_filt.moc"
