/*
 * Runs the vented and bandpass solvers in pp on small BoxModel records and holds the results
 * against a textbook formula, stored reference numbers or a second route through the same solver.
 * Most tests start from vented(), bandpass4() or bandpass6(), change a few fields of the copy and
 * pass it on, so no model is shared between tests. What they do share is the mutable global
 * pp::g_C, which the solvers read; init() puts it back to 344 before every test and every data
 * row. Table-driven tests get their rows from the function of the same name ending in _data, and
 * QFETCH must use the column names and types declared there.
 */
#include "sim/boxmodel.h"
#include "sim/pp.h"
#include "simtest.h"

#include <cmath>
#include <complex>
#include <limits>

using namespace simtest;

namespace {
using cplx = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

// Qt Test runs the private slots in the order of their declaration. It treats init() and the slots
// ending in _data as helpers and not as tests, so renaming a test means renaming its _data slot as
// well.
class TstPp : public QObject
{
    Q_OBJECT

private slots:
    // The stored numbers hold for 344 m/s. Two tests switch to 343, and this reset keeps that from
    // reaching the next test, even when a failed check makes a test return early.
    void init() { pp::g_C = 344.0; }

    void losslessVentedMatchesTextbookHighPass();
    void portedSolveMatchesReference_data();
    void portedSolveMatchesReference();
    void portGeometryAndFlare_data();
    void portGeometryAndFlare();
    void wiringModes_data();
    void wiringModes();
    void bandpassSolveMatchesReference_data();
    void bandpassSolveMatchesReference();
    void lossQFloorOnlyInBandpass();
    void smallSignalHasNoPortSpeed_data();
    void smallSignalHasNoPortSpeed();
    void zeroWidthPortStaysFinite();
    void speedIterationStopsAfter24Evaluations();
    void dataChecks_data();
    void dataChecks();
    void portVelocityDataChecks_data();
    void portVelocityDataChecks();
    void missingDataGivesBareRe();
    void speedOfSoundIsReadAtEachCall();
    void passbandMatchesReference_data();
    void passbandMatchesReference();
    void passbandWithoutFrontChamberIsInvalid();
    void ventedModelIsAnalysedAsFourthOrder();
    void preparedLevelIsTheSmallSignalLevel_data();
    void preparedLevelIsTheSmallSignalLevel();
};

// The vented solver without losses (QL huge, port speed 0) must reduce to the
// classic lossless 4th-order vented-box high-pass of the same alignment:
//   G(s) = s⁴T0⁴ / (s⁴T0⁴ + a1·s³T0³ + a2·s²T0² + a3·s·T0 + 1)
//   h = fb/fs, T0 = 1/(2π·√(fs·fb)), a1 = 1/(Qt·√h), a2 = (α + 1 + h²)/h,
//   a3 = √h/Qt, with Qt and α = Vas/Vb derived from the mechanical values
// the solver uses (Qes = 2π·fs·Mms·Re/BL², Vas = ρc²·Sd²·Cms). The solver's
// level is referred to its mass-controlled asymptote Sd·BL/(Re·Mms).
void TstPp::losslessVentedMatchesTextbookHighPass()
{
    // With QL at 1e12 the leakage loss is negligible, and the port speed of 0 passed below removes
    // the speed-dependent loss. The driver's own damping stays in, through Qms and Qes.
    BoxModel m = vented();
    m.QL = 1e12;
    const double c = 344.0, rho = 1.2;
    // The record holds grams, cm² and litres; the formulas need kg, m² and m³, hence the factors
    // 1e-3 and 1e-4 here and the division of the volume by 1000 below.
    const double mms = m.mms_g / 1000.0, sd = m.Sd_cm2 * 1e-4, ws = kTwoPi * m.fs;
    // Follows from the resonance ws² = 1/(Mms·Cms), so the compliance fits fs and the moving mass
    // exactly and needs no field of its own.
    const double cms = 1.0 / (ws * ws * mms);
    const double qes = ws * mms * m.Re / (m.BL * m.BL);
    // Mechanical and electrical damping act together, so their Q values combine like parallel
    // resistors: Qms 5 with Qes 0.5 would give 2.5/5.5 = 0.455, below the smaller of the two.
    const double qt = m.Qms * qes / (m.Qms + qes);
    const double alpha = rho * c * c * sd * sd * cms / (m.volumeL / 1000.0);
    const double h = m.fb / m.fs;
    const double t0 = 1.0 / (kTwoPi * std::sqrt(m.fs * m.fb));
    const double a1 = 1.0 / (qt * std::sqrt(h)), a2 = (alpha + 1.0 + h * h) / h, a3 = std::sqrt(h) / qt;
    // Far above both tunings G tends to 1 and the cone is held by its mass alone. Its volume
    // acceleration for 1 V is then Sd·BL/(Re·Mms), so dividing by it puts both curves on the same
    // 0 dB line.
    const double asymptote = sd * m.BL / (m.Re * mms);

    // Steps of 5 % space the points evenly on a logarithmic axis: 62 frequencies from 10 Hz to
    // just under 200 Hz.
    for (double f = 10.0; f <= 200.0; f *= 1.05) {
        // T0 is already inside s, so the polynomial below carries no powers of it. At f = √(fs·fb)
        // the magnitude of s is exactly 1.
        const cplx s{0.0, kTwoPi * f * t0};
        const cplx s2 = s * s;
        const cplx g = s2 * s2 / (s2 * s2 + a1 * s2 * s + a2 * s2 + a3 * s + 1.0);
        const double textbookDb = 20.0 * std::log10(std::abs(g));
        const double solverDb = 20.0 * std::log10(pp::portedSplRaw(m, f, 0.0) / asymptote);
        // 0.01 dB is about 0.12 % in amplitude.
        QVERIFY2(std::fabs(solverDb - textbookDb) < 0.01,
                 qPrintable(QStringLiteral("f=%1 solver %2 dB textbook %3 dB").arg(f).arg(solverDb).arg(textbookDb)));
    }
}

// Expected values: reference_values.py, "vented solve" and "vented 120 Hz 1 W"
// (a port speed under 1 m/s, where the iteration's tolerance is absolute).
void TstPp::portedSolveMatchesReference_data()
{
    // The flows are per volt of drive, so power changes them only through the port loss, while the
    // port speed grows with √P. At 120 Hz, going from 1 W to 100 W leaves uCone near 0.002209 but
    // takes vPort from 0.101 to 1.011.
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("P");
    QTest::addColumn<double>("zMag");
    QTest::addColumn<double>("uCone");
    QTest::addColumn<double>("uPort");
    QTest::addColumn<double>("vPort");
    QTest::newRow("small signal 25 Hz") << 25.0 << 0.0 << 6.8726693643 << 0.00108784880581 << 0.00268394412535 << 0.0;
    QTest::newRow("100 W 25 Hz") << 25.0 << 100.0 << 7.29181486153 << 0.00105210472344 << 0.00235228305459
                                 << 14.3768848483;
    QTest::newRow("100 W 50 Hz") << 50.0 << 100.0 << 7.90589477174 << 0.00242555505221 << 0.00162750399098
                                 << 10.3572780481;
    QTest::newRow("100 W 120 Hz") << 120.0 << 100.0 << 6.98519472387 << 0.00220915807024 << 0.000168960145786
                                  << 1.01072886124;
    QTest::newRow("1 W 120 Hz") << 120.0 << 1.0 << 6.98506503023 << 0.00220922034073 << 0.000168982928238
                                << 0.100993024673;
}

void TstPp::portedSolveMatchesReference()
{
    QFETCH(double, f);
    QFETCH(double, P);
    QFETCH(double, zMag);
    QFETCH(double, uCone);
    QFETCH(double, uPort);
    QFETCH(double, vPort);
    const pp::PortedResult r = pp::portedSolve(vented(), f, P);
    SIM_COMPARE_REL(r.zMag, zMag, 1e-9);
    SIM_COMPARE_REL(std::abs(r.uCone), uCone, 1e-9);
    SIM_COMPARE_REL(std::abs(r.uPort), uPort, 1e-9);
    // A relative tolerance has no width around an expected 0, so the small-signal row asks for an
    // exact zero.
    if (vPort == 0.0)
        QCOMPARE(r.vPort, 0.0);
    else
        SIM_COMPARE_REL(r.vPort, vPort, 1e-8);
    // The level is formed from the net flow, cone minus port. The subtraction has to be done on
    // the complex values before taking the magnitude, because the two flows differ in phase;
    // subtracting the magnitudes would give another number.
    SIM_COMPARE_REL(pp::portedSplRaw(vented(), f, P), kTwoPi * f * std::abs(r.uCone - r.uPort), 1e-12);
}

// 32 Hz, 100 W; reference_values.py, "port geometry and flare". The flare sets
// the loss factor K; with two ports the speed loss stays on one port's area
// while the speed is the flow over both; any shape code but 0 is rectangular
// and any flare code but 1 and 2 is straight.
void TstPp::portGeometryAndFlare_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("zMag");
    QTest::addColumn<double>("uPort");
    QTest::addColumn<double>("vPort");
    // Hands back a changed copy of a fresh vented(), so a change made for one row cannot leak into
    // the next.
    auto with = [](auto change) {
        BoxModel m = vented();
        change(m);
        return m;
    };
    QTest::newRow("straight") << vented() << 6.67459354938 << 0.00202082061604 << 11.8168028131;
    QTest::newRow("one end flared") << with([](BoxModel& m) { m.portFlare = PortFlare::OneEndFlared; }) << 6.56960739276
                                    << 0.00207794795475 << 12.0546760663;
    QTest::newRow("both ends flared") << with([](BoxModel& m) { m.portFlare = PortFlare::BothEndsFlared; })
                                      << 6.45443160223 << 0.00213845571902 << 12.2968416992;
    // portFlare holds a plain integer, so a code without a name can be stored. The row repeats the
    // numbers of "straight" to pin the fallback.
    QTest::newRow("flare code 7 as straight")
        << with([](BoxModel& m) { m.portFlare = 7; }) << 6.67459354938 << 0.00202082061604 << 11.8168028131;
    // The speed is not exactly half of the 11.82 m/s of one port. The lower loss lets the flow
    // rise from 0.002021 to 0.002093 while the impedance falls slightly, which leaves 6.06 m/s.
    QTest::newRow("two ports") << with([](BoxModel& m) { m.numPorts = 2; }) << 6.54177686641 << 0.00209276320632
                               << 6.05740573608;
    // The numbers can be checked by hand with speed = √(P·zMag)·uPort/area. The area is 0.1·0.04 =
    // 0.004 m² and the drive √(100·6.728) = 25.94 V, so 25.94·0.001991/0.004 gives 12.91 m/s.
    QTest::newRow("rectangular 100 x 40") << with([](BoxModel& m) {
        m.portShape = PortShape::Rectangular;
        m.portWidth_mm = 100.0;
        m.portHeight_mm = 40.0;
    }) << 6.72808623701 << 0.0019908814013 << 12.9094385317;
    QTest::newRow("shape code 2 as rectangular") << with([](BoxModel& m) {
        m.portShape = 2;
        m.portWidth_mm = 100.0;
        m.portHeight_mm = 40.0;
    }) << 6.72808623701 << 0.0019908814013 << 12.9094385317;
}

void TstPp::portGeometryAndFlare()
{
    QFETCH(BoxModel, model);
    QFETCH(double, zMag);
    QFETCH(double, uPort);
    QFETCH(double, vPort);
    const pp::PortedResult r = pp::portedSolve(model, 32.0, 100.0);
    SIM_COMPARE_REL(r.zMag, zMag, 1e-9);
    SIM_COMPARE_REL(std::abs(r.uPort), uPort, 1e-9);
    SIM_COMPARE_REL(r.vPort, vPort, 1e-8);
}

// Three drivers, 40 Hz, 10 W; reference_values.py, "vented N=3". Series and
// parallel draw the same power per driver, so their port speeds agree;
// separate wiring keeps Re with 3·BL.
void TstPp::wiringModes_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("zMag");
    QTest::addColumn<double>("uCone");
    QTest::addColumn<double>("vPort");
    // Series has nine times the impedance of parallel (18.37 against 2.041) and a third of the
    // cone flow per volt. At equal power the voltage is three times as high, √9, so the actual
    // flows match and the port speed is the same.
    QTest::newRow("series") << int(WiringMode::Series) << 18.37008509 << 0.000375174079242 << 1.92600527659;
    QTest::newRow("parallel") << int(WiringMode::Parallel) << 2.04112056556 << 0.00112552223773 << 1.92600527659;
    QTest::newRow("separate") << int(WiringMode::Separate) << 6.48532580627 << 0.00107096941947 << 3.23693659095;
}

void TstPp::wiringModes()
{
    QFETCH(int, wiring);
    QFETCH(double, zMag);
    QFETCH(double, uCone);
    QFETCH(double, vPort);
    BoxModel m = vented();
    m.numDrivers = 3;
    m.wiringMode = wiring;
    const pp::PortedResult r = pp::portedSolve(m, 40.0, 10.0);
    SIM_COMPARE_REL(r.zMag, zMag, 1e-9);
    SIM_COMPARE_REL(std::abs(r.uCone), uCone, 1e-9);
    SIM_COMPARE_REL(r.vPort, vPort, 1e-8);
}

// 100 W; reference_values.py, "bandpass solve". The 6th-order rows stop only
// when both port speeds have converged in the same step.
void TstPp::bandpassSolveMatchesReference_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("zMag");
    QTest::addColumn<double>("uFront");
    QTest::addColumn<double>("uRear");
    QTest::addColumn<double>("vRear");
    QTest::addColumn<double>("vFront");
    // The 4th-order rows expect a rear flow and a rear speed of 0, since that rear chamber is
    // closed and only the front port radiates.
    QTest::newRow("4th 45 Hz") << bandpass4() << 45.0 << 9.33017922982 << 0.00374551066246 << 0.0 << 0.0
                               << 14.5660728996;
    QTest::newRow("4th 70 Hz") << bandpass4() << 70.0 << 6.71034489003 << 0.00244044397726 << 0.0 << 0.0 << 8.048492229;
    QTest::newRow("6th 45 Hz") << bandpass6() << 45.0 << 6.85741608563 << 0.00111066964108 << 0.00197667501622
                               << 11.7166985455 << 6.58303207738;
    QTest::newRow("6th 70 Hz") << bandpass6() << 70.0 << 7.72542324662 << 0.00270613069196 << 0.000535770175549
                               << 3.37042474079 << 17.025403046;
}

void TstPp::bandpassSolveMatchesReference()
{
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    QFETCH(double, zMag);
    QFETCH(double, uFront);
    QFETCH(double, uRear);
    QFETCH(double, vRear);
    QFETCH(double, vFront);
    const pp::BandpassResult r = pp::bandpassSolve(model, f, 100.0);
    SIM_COMPARE_REL(r.zMag, zMag, 1e-9);
    SIM_COMPARE_REL(std::abs(r.uFront), uFront, 1e-8);
    SIM_COMPARE_REL(r.vFront, vFront, 1e-8);
    if (uRear == 0.0) {
        QCOMPARE(std::abs(r.uRear), 0.0);
        QCOMPARE(r.vRear, 0.0);
    } else {
        SIM_COMPARE_REL(std::abs(r.uRear), uRear, 1e-8);
        SIM_COMPARE_REL(r.vRear, vRear, 1e-8);
    }
    // Feeding the final speeds back into a single core evaluation must reproduce the solved
    // result, so the returned flows and impedance belong to the returned speeds. The speeds go in
    // negated to show that the core uses only their magnitude.
    const pp::BandpassCoreResult core = pp::bandpassCore(model, f, model.encType == EncType::Bandpass6, -r.vRear,
                                                         -r.vFront);
    SIM_COMPARE_REL(core.zMag, r.zMag, 1e-12);
    SIM_COMPARE_REL(std::abs(core.uFront), std::abs(r.uFront), 1e-12);
}

// reference_values.py, "QL 0.05", 40 Hz small signal.
void TstPp::lossQFloorOnlyInBandpass()
{
    // Both values of QL have to give the same impedance, because a bandpass model treats anything
    // below 0.1 as 0.1.
    BoxModel b6 = bandpass6();
    b6.QL = 0.05;
    SIM_COMPARE_REL(pp::bandpassSolve(b6, 40.0, 0.0).zMag, 10.4762380464, 1e-9);
    b6.QL = 0.1;
    SIM_COMPARE_REL(pp::bandpassSolve(b6, 40.0, 0.0).zMag, 10.4762380464, 1e-9);

    // The front chamber has a floor of its own. The two runs are compared with each other, so no
    // stored number is needed.
    BoxModel b4 = bandpass4();
    b4.QLFront = 0.05;
    const pp::BandpassResult low = pp::bandpassSolve(b4, 55.0, 0.0);
    b4.QLFront = 0.1;
    const pp::BandpassResult floor = pp::bandpassSolve(b4, 55.0, 0.0);
    QCOMPARE(low.zMag, floor.zMag);
    QCOMPARE(std::abs(low.uFront), std::abs(floor.uFront));

    // The vented solver takes QL as it is: 0.05 and 0.1 give clearly different impedances, 8.147
    // and 8.262. Sharing the bandpass floor with it would break the first of these.
    BoxModel v = vented();
    v.QL = 0.05;
    SIM_COMPARE_REL(pp::portedSolve(v, 40.0, 0.0).zMag, 8.14676396738, 1e-9);
    v.QL = 0.1;
    SIM_COMPARE_REL(pp::portedSolve(v, 40.0, 0.0).zMag, 8.26175600458, 1e-9);
}

void TstPp::smallSignalHasNoPortSpeed_data()
{
    QTest::addColumn<double>("P");
    // A power of 0 or less selects the small-signal solution; a negative value has to give the
    // same flows as 0.
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
}

void TstPp::smallSignalHasNoPortSpeed()
{
    QFETCH(double, P);
    const pp::PortedResult v = pp::portedSolve(vented(), 30.0, P);
    QCOMPARE(v.vPort, 0.0);
    const pp::PortedResult ref = pp::portedSolve(vented(), 30.0, 0.0);
    QCOMPARE(v.uCone, ref.uCone);
    QCOMPARE(v.uPort, ref.uPort);

    const pp::BandpassResult b = pp::bandpassSolve(bandpass6(), 50.0, P);
    QCOMPARE(b.vRear, 0.0);
    QCOMPARE(b.vFront, 0.0);
    // With both speeds at 0 there is nothing to iterate, so one core evaluation must equal the
    // solver's answer.
    const pp::BandpassCoreResult core = pp::bandpassCore(bandpass6(), 50.0, true, 0.0, 0.0);
    QCOMPARE(b.uFront, core.uFront);
    QCOMPARE(b.uRear, core.uRear);
}

// reference_values.py, "zero-width round port": the area floor keeps the
// loss term and the speed finite.
void TstPp::zeroWidthPortStaysFinite()
{
    BoxModel m = vented();
    // For a round port the width is the diameter. A width of 0 does not count as missing data
    // here: the solver still works through the circuit and does not fall back to the bare Re.
    m.portWidth_mm = 0.0;
    const pp::PortedResult r = pp::portedSolve(m, 40.0, 100.0);
    QVERIFY(std::isfinite(r.zMag) && std::isfinite(r.vPort) && std::isfinite(std::abs(r.uPort)));
    SIM_COMPARE_REL(r.zMag, 8.00535449415, 1e-8);
    SIM_COMPARE_REL(r.vPort, 39.0400813002, 1e-7);
}

// reference_values.py, "the 24-evaluation cap": with no port area at 15 Hz and
// 1000 W the damped speed is still moving after 24 evaluations (60.52 m/s;
// 58.96 after 25, 58.94 when left to converge), so the cap decides the result.
void TstPp::speedIterationStopsAfter24Evaluations()
{
    BoxModel m = vented();
    m.portWidth_mm = 0.0;
    const pp::PortedResult r = pp::portedSolve(m, 15.0, 1000.0);
    // One evaluation more would move the speed by about 2.6 %, far outside this tolerance, so a
    // change to the cap or to the damping shows up here.
    SIM_COMPARE_REL(r.vPort, 60.5229869348, 1e-9);
    SIM_COMPARE_REL(r.zMag, 6.12948751578, 1e-9);
}

void TstPp::dataChecks_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("ported");
    QTest::addColumn<bool>("bp4");
    QTest::addColumn<bool>("bp6");

    // One 6th-order record passes all three checks, which means they look at the filled-in values
    // and not at encType.
    const BoxModel full = bandpass6();
    QTest::newRow("all filled") << full << true << true << true;
    QTest::newRow("default record") << BoxModel() << false << false << false;
    // The member pointer picks the one field to spoil in a fresh copy of the full record, so a
    // changed answer can only come from that field.
    auto without = [&](const char* name, double BoxModel::*field, double value, bool p, bool b4, bool b6) {
        BoxModel m = full;
        m.*field = value;
        QTest::newRow(name) << m << p << b4 << b6;
    };
    // Comparisons with NaN are false, so a check written as "greater than 0" rejects it, while one
    // written as "reject if 0 or less" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    without("fs 0", &BoxModel::fs, 0.0, false, false, false);
    without("Qms NaN", &BoxModel::Qms, nan, false, false, false);
    without("Re negative", &BoxModel::Re, -1.0, false, false, false);
    without("mms 0", &BoxModel::mms_g, 0.0, false, false, false);
    without("BL 0", &BoxModel::BL, 0.0, false, false, false);
    without("Sd 0", &BoxModel::Sd_cm2, 0.0, false, false, false);
    without("volume 0", &BoxModel::volumeL, 0.0, false, false, false);
    // fb and QL describe the rear port, which a 4th order does not have, so only that check still
    // passes. The front fields below work the other way round: a vented box has no front chamber
    // and ignores them.
    without("fb 0", &BoxModel::fb, 0.0, false, true, false);
    without("QL 0", &BoxModel::QL, 0.0, false, true, false);
    without("front volume 0", &BoxModel::volumeFront_L, 0.0, true, false, false);
    without("front fb 0", &BoxModel::fbFront, 0.0, true, false, false);
    without("front QL 0", &BoxModel::QLFront, 0.0, true, false, false);
    without("Vas and Qts play no part", &BoxModel::Vas_L, 0.0, true, true, true);
}

void TstPp::dataChecks()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, ported);
    QFETCH(bool, bp4);
    QFETCH(bool, bp6);
    QCOMPARE(pp::hasPortedData(model), ported);
    QCOMPARE(pp::hasBP4Data(model), bp4);
    QCOMPARE(pp::hasBP6Data(model), bp6);
}

void TstPp::portVelocityDataChecks_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("rear");
    // A port of zero size only takes away its own speed, so the front answer stays true here. A
    // missing rear tuning leaves the whole 6th-order model unsolvable, and both answers turn
    // false.
    BoxModel b6NoMain = bandpass6();
    b6NoMain.portWidth_mm = 0.0;
    BoxModel b6NoFb = bandpass6();
    b6NoFb.fb = 0.0;
    BoxModel b4NoFront = bandpass4();
    b4NoFront.portFrontWidth_mm = 0.0;
    // A rectangular port needs both sides; with a height of 0 its area is 0 whatever the width.
    BoxModel rectZeroHeight = bandpass4();
    rectZeroHeight.portFrontShape = PortShape::Rectangular;
    rectZeroHeight.portFrontHeight_mm = 0.0;
    QTest::newRow("6th order") << bandpass6() << true << true;
    QTest::newRow("6th without main port") << b6NoMain << true << false;
    QTest::newRow("6th without rear tuning") << b6NoFb << false << false;
    QTest::newRow("4th order") << bandpass4() << true << false;
    QTest::newRow("4th without front port") << b4NoFront << false << false;
    QTest::newRow("4th rectangular of height 0") << rectZeroHeight << false << false;
}

void TstPp::portVelocityDataChecks()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, front);
    QFETCH(bool, rear);
    QCOMPARE(pp::hasBandpassPortVelocityData(model, true), front);
    QCOMPARE(pp::hasBandpassPortVelocityData(model, false), rear);
}

void TstPp::missingDataGivesBareRe()
{
    BoxModel v = vented();
    v.QL = 0.0;
    // Two drivers must not alter the fallback: it is the plain Re, neither doubled nor halved for
    // the wiring.
    v.numDrivers = 2;
    const pp::PortedResult r = pp::portedSolve(v, 40.0, 100.0);
    QCOMPARE(r.zMag, 6.0);
    QCOMPARE(std::abs(r.uCone), 0.0);
    QCOMPARE(r.vPort, 0.0);
    // Without data both flows are 0, and so is the level. Code that turns it into decibels has to
    // deal with 0 first, as its logarithm is minus infinity.
    QCOMPARE(pp::portedSplRaw(v, 40.0, 0.0), 0.0);

    BoxModel b = bandpass6();
    b.fbFront = 0.0;
    const pp::BandpassResult br = pp::bandpassSolve(b, 40.0, 100.0);
    QCOMPARE(br.zMag, 6.0);
    QCOMPARE(std::abs(br.uFront), 0.0);
    QCOMPARE(br.vFront, 0.0);
}

void TstPp::speedOfSoundIsReadAtEachCall()
{
    const double at344 = pp::portedSolve(vented(), 40.0, 0.0).zMag;
    // Only the global changes between the two calls, so a value kept from the first call would
    // make the results equal and fail the check.
    pp::g_C = 343.0;
    const double at343 = pp::portedSolve(vented(), 40.0, 0.0).zMag;
    QVERIFY(std::fabs(at343 - at344) > 1e-6);
    // A larger speed of sound makes both chambers stiffer at the same tuning.
    const double bp343 = pp::bandpassSplRaw(bandpass6(), 60.0, 0.0);
    pp::g_C = 344.0;
    QVERIFY(std::fabs(pp::bandpassSplRaw(bandpass6(), 60.0, 0.0) - bp343) > 1e-9);
}

// reference_values.py, "bandpassResponse".
void TstPp::passbandMatchesReference_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("trim");
    QTest::addColumn<double>("fLow");
    QTest::addColumn<double>("fHigh");
    QTest::addColumn<double>("peakDb");
    QTest::addColumn<double>("rippleDb");
    // The trim acts on the ripple alone; band edges and peak are the same in both rows of a model.
    // It lowers the 4th-order ripple from 3.004 to 2.304 dB but raises the 6th-order one by 0.0002
    // dB, which the tolerance of 1e-7 still resolves.
    QTest::newRow("4th trim 0") << bandpass4() << 0.0 << 39.0680300988 << 115.888263756 << 3.26330339397
                                << 3.00423819852;
    QTest::newRow("4th trim 0.12") << bandpass4() << 0.12 << 39.0680300988 << 115.888263756 << 3.26330339397
                                   << 2.30395649412;
    QTest::newRow("6th trim 0") << bandpass6() << 0.0 << 51.2156175169 << 125.981672583 << 7.31075602742
                                << 3.43052515669;
    QTest::newRow("6th trim 0.12") << bandpass6() << 0.12 << 51.2156175169 << 125.981672583 << 7.31075602742
                                   << 3.43075511339;
}

void TstPp::passbandMatchesReference()
{
    QFETCH(BoxModel, model);
    QFETCH(double, trim);
    QFETCH(double, fLow);
    QFETCH(double, fHigh);
    QFETCH(double, peakDb);
    QFETCH(double, rippleDb);
    const pp::BandpassMetrics r = pp::bandpassResponse(model, trim);
    QVERIFY(r.valid);
    SIM_COMPARE_REL(r.fLow, fLow, 1e-9);
    SIM_COMPARE_REL(r.fHigh, fHigh, 1e-9);
    SIM_COMPARE_REL(r.peakDb, peakDb, 1e-9);
    SIM_COMPARE_REL(r.rippleDb, rippleDb, 1e-7);
}

void TstPp::passbandWithoutFrontChamberIsInvalid()
{
    BoxModel m = bandpass4();
    m.volumeFront_L = 0.0;
    const pp::BandpassMetrics r = pp::bandpassResponse(m, 0.12);
    // The zeros below are placeholders and not a band at 0 Hz, so callers have to look at valid
    // before they use the figures.
    QVERIFY(!r.valid);
    QCOMPARE(r.fLow, 0.0);
    QCOMPARE(r.fHigh, 0.0);
    QCOMPARE(r.peakDb, 0.0);
    QCOMPARE(r.rippleDb, 0.0);
}

void TstPp::ventedModelIsAnalysedAsFourthOrder()
{
    // The record keeps its front chamber and front port and only the type code changes, so the
    // code alone must not alter the analysis.
    BoxModel v = bandpass4();
    v.encType = EncType::Vented;
    const pp::BandpassMetrics asVented = pp::bandpassResponse(v, 0.12);
    const pp::BandpassMetrics as4th = pp::bandpassResponse(bandpass4(), 0.12);
    QVERIFY(asVented.valid);
    QCOMPARE(asVented.fLow, as4th.fLow);
    QCOMPARE(asVented.rippleDb, as4th.rippleDb);
}

// The searches and the passband read the level through the prepared
// circuit; it must be the solver's own small-signal level to the last bit,
// for every order, wiring, port and chamber option it copies.
void TstPp::preparedLevelIsTheSmallSignalLevel_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("4th order") << bandpass4();
    QTest::newRow("6th order") << bandpass6();
    BoxModel pairs = bandpass6();
    pairs.numDrivers = 3;
    pairs.wiringMode = WiringMode::Parallel;
    pairs.numPorts = 2;
    pairs.portFrontShape = PortShape::Rectangular;
    pairs.portFrontHeight_mm = 40.0;
    pairs.portFlare = PortFlare::BothEndsFlared;
    pairs.QL = 0.05; // floored to 0.1
    QTest::newRow("6th order, three drivers in parallel, two rear ports") << pairs;
    BoxModel sealedRear = bandpass6();
    // A 4th order may hold a rear tuning of 0, as hasBP4Data() accepts it. The prepared circuit
    // therefore has to leave the rear port out without depending on fb.
    sealedRear.fb = 0.0; // a 6th order whose rear chamber has no port
    sealedRear.encType = EncType::Bandpass4;
    QTest::newRow("4th order holding a rear tuning of 0") << sealedRear;
}

void TstPp::preparedLevelIsTheSmallSignalLevel()
{
    QFETCH(BoxModel, model);
    // Set before the level is prepared, so that both routes work with the same speed of sound. A
    // value other than the usual 344 also exposes a constant built into either of them.
    pp::g_C = 343.0;
    const pp::BandpassLevel level(model);
    // One prepared object serves all the frequencies, so a call must not leave anything behind
    // that affects the next.
    for (double f : {1.0, 17.3, 45.0, 60.0, 99.9, 250.0, 600.0}) {
        const double prepared = level(f);
        const double solved = pp::bandpassSplRaw(model, f, 0.0);
        // Plain == asks for equality to the last bit, where QCOMPARE would accept a small
        // difference. The test for a positive level keeps two zeros from missing data from passing
        // as a match, and the hexadecimal output of a failure shows differences that decimal
        // digits could hide.
        QVERIFY2(prepared == solved && prepared > 0.0,
                 qPrintable(QStringLiteral("%1 Hz: %2 vs %3").arg(f).arg(prepared, 0, 'a').arg(solved, 0, 'a')));
    }
}

SIM_TEST_MAIN(TstPp)
#include "tst_pp.moc"
