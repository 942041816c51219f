/*
 * Computes, for one box model and one frequency, the drive filter's response and delay, the
 * impedance, the cone excursion, the small-signal level and the largest usable power. Vented and
 * bandpass boxes are handed to the pp solvers, while sealed and infinite-baffle ones go through
 * closedForm. hasSystemZData decides whether impedance and excursion can be worked out at all. A
 * level needs two steps: makeSplContext finds the reference once, then splSmallSignalDb reads it
 * at each frequency, with the same model. maxPowerAt searches over power, solving again at each
 * trial. Nothing is kept between calls.
 */
#include "sim/filt.h"

#include "data/physconst.h"
#include "sim/boxmodel.h"
#include "sim/pp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using cplx = std::complex<double>;

using physconst::kTwoPi;
// Butterworth section Qs: one section for second order, two in cascade for fourth. 1.3066 times
// 0.5412 is again 0.7071, so both orders are 3 dB down at the corner.
constexpr double kQ2 = 0.7071067811865475;
constexpr double kQ4a = 1.3065629648763764;
constexpr double kQ4b = 0.541196100146197;
constexpr double kFilterFloor = 1e-100;
// Excursion is velocity divided by angular frequency, so anything slower than this returns 0
// instead of dividing by almost nothing.
constexpr double kMinOmega = 1e-10;
constexpr double kPowerMin = 1e-4;
constexpr double kPowerMax = 20000.0;
constexpr int kPowerSteps = 20;
constexpr double kVentedRefHz = 1000.0;
constexpr int kBandpassRefPoints = 241;
constexpr double kBandpassDefaultRefDb = 100.0;

// Second-order high-pass with s normalised to the corner. At s = j the s² and 1 cancel, which
// leaves a magnitude of exactly q.
cplx section(cplx s, double q)
{
    const cplx s2 = s * s;
    return s2 / (s2 + s / q + 1.0);
}

using EncType::isBandpass;
using EncType::isPorted;

// One driver in a sealed box or on a baffle, from the recalculated system
// resonance; Rmc folds the box's stiffening into the mechanical Q.
struct ClosedForm
{
    double rmc;
    double x;
    double zmNorm; // |Zm|²
};

// Needs hasSystemZData to hold: positive Qms, systemFc, mass and, in a box, alpha keep rmc above
// zero, so zmNorm does not vanish even at resonance.
ClosedForm closedForm(const BoxModel& m, double w)
{
    const double mass = 0.001 * m.mms_g;
    const double wc = kTwoPi * m.systemFc;
    const double qmc = m.encType == EncType::InfiniteBaffle ? m.Qms : m.Qms * std::sqrt(1.0 + m.alpha);
    ClosedForm c;
    c.rmc = wc * mass / qmc;
    // Mass reactance minus stiffness reactance, with the stiffness written as wc² times mass. The
    // two cancel at w = wc.
    c.x = w * mass - wc * wc * mass / w;
    c.zmNorm = c.rmc * c.rmc + c.x * c.x;
    return c;
}

// Largest power in [1e-4, 20000] W whose value stays within the limit, by
// 20 geometric bisections; the value is taken to grow with the power.
template <class Value>
double powerWithin(double limit, Value value)
{
    // Written so that a NaN fails here and in the loop, while the test at the lowest power lets it
    // pass. powerWithinAll has to copy this asymmetry to give identical results.
    if (value(kPowerMax) <= limit)
        return kPowerMax;
    if (value(kPowerMin) > limit)
        return 0.0;
    double lo = kPowerMin, hi = kPowerMax;
    for (int i = 0; i < kPowerSteps; ++i) {
        // The geometric mean halves the range in ratio, not in watts: the first trial is sqrt(1e-4
        // * 20000) = 1.41 W. Twenty halvings leave the ends about 0.002 % apart.
        const double mid = std::sqrt(lo * hi);
        (value(mid) <= limit ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

// The cone plus a front and a rear port, the most maxPowerAt fills in.
constexpr int kMaxLimits = 3;

// powerWithin for several limits at once, each value taken from one shared
// evaluation per power. The searches run in step while they agree; where one
// limit holds and another fails their searches part, and the one that failed
// ends lower whatever follows, so only the failing ones are followed further.
// The result is what powerWithin gives for the limit that binds first, to the
// bit; `binding` gets every limit whose own search ends on that same power.
template <class Eval>
double powerWithinAll(const double (&limits)[kMaxLimits], int count, Eval eval, unsigned& binding)
{
    double values[kMaxLimits] = {};
    // Returns a bit mask of the limits in `among` that are exceeded, bit i standing for limits[i].
    // nanFails picks which of powerWithin's two comparisons is mirrored.
    auto failing = [&](unsigned among, bool nanFails) {
        unsigned out = 0;
        for (int i = 0; i < count; ++i) {
            const bool fails = nanFails ? !(values[i] <= limits[i]) : values[i] > limits[i];
            if ((among & (1u << i)) && fails)
                out |= 1u << i;
        }
        return out;
    };
    unsigned group = (1u << count) - 1;
    eval(kPowerMax, values);
    const unsigned overMax = failing(group, true);
    if (!overMax) {
        binding = group;
        return kPowerMax;
    }
    // Limits that hold even at full power can't bind, so they leave the search here.
    group = overMax;
    eval(kPowerMin, values);
    const unsigned overMin = failing(group, false);
    if (overMin) {
        binding = overMin;
        return 0.0;
    }
    double lo = kPowerMin, hi = kPowerMax;
    for (int i = 0; i < kPowerSteps; ++i) {
        const double mid = std::sqrt(lo * hi);
        eval(mid, values);
        const unsigned over = failing(group, true);
        if (over) {
            // Say the cone allows 50 W and a port 10 W. Both fail at 168 W, but at the next trial,
            // 15.4 W, only the port does, so the cone is dropped and the search closes in on 10 W.
            group = over;
            hi = mid;
        } else {
            lo = mid;
        }
    }
    binding = group;
    return std::sqrt(lo * hi);
}

// Peak cone excursion of a ported design from its solved cone flow and
// impedance at drive power P.
double portedDisplacement_mm(const BoxModel& m, double f, double P, std::complex<double> uCone, double zMag)
{
    const double w = kTwoPi * f;
    if (P <= 0.0 || w < kMinOmega)
        return 0.0;
    const double sd1 = 1e-4 * m.Sd_cm2;
    if (!hasSystemZData(m) || !(sd1 > 0.0))
        return 0.0;
    if (zMag <= 0.0)
        return 0.0;
    // sqrt(P * zMag) is the drive voltage, so uCone is taken as flow per volt. Dividing by the
    // total cone area gives velocity, by w gives metres, and 1000 turns those into mm.
    return std::abs(uCone) / (m.numDrivers * sd1) * std::sqrt(P * zMag) / w * 1000.0;
}

} // namespace

namespace filt {

// x is frequency over corner. Orders below 2 mean no filter, 2 and 3 give one section, and 4 or
// more give the two-section cascade.
std::complex<double> highPass(int order, double x)
{
    if (order < 2)
        return 1.0;
    const cplx s{0.0, x};
    if (order < 4)
        return section(s, kQ2);
    return section(s, kQ4a) * section(s, kQ4b);
}

double groupDelayMs(int order, double fc, double f)
{
    if (order < 2 || fc <= 0.0 || f <= 0.0)
        return 0.0;
    // Half-width of the central difference: 0.02 Hz up to 10 Hz, then 0.2 % of f, so 0.1 Hz at 50
    // Hz.
    const double h = std::max(0.02, 0.002 * f);
    const cplx hu = highPass(order, (f + h) / fc);
    const cplx hl = f - h <= 0.0 ? cplx{1.0} : highPass(order, (f - h) / fc);
    // A response this small has no usable phase, so the delay is reported as 0.
    if (std::abs(hu) < kFilterFloor || std::abs(hl) < kFilterFloor)
        return 0.0;
    // Taking the angle of the product gives the phase step directly; subtracting two separate
    // angles could jump by a full turn where one of them wraps.
    const double dphi = std::arg(hu * std::conj(hl));
    return -dphi / (2.0 * kTwoPi * h) * 1000.0;
}

} // namespace filt

// Compared directly with the solvers' port velocities, so both must share a unit. Unknown flare
// codes get the lowest limit.
double portSpeedLimit(int flare)
{
    switch (flare) {
    case PortFlare::OneEndFlared: return 22.0;
    case PortFlare::BothEndsFlared: return 28.0;
    default: return 17.0;
    }
}

double hpfPowerScale(const BoxModel& m, double f)
{
    if (m.hpfOrder < 2 || m.hpfFreq <= 0.0 || f <= 0.0)
        return 1.0;
    // The squared magnitude, because power follows voltage squared: at the corner frequency the
    // factor is 0.5.
    return std::norm(filt::highPass(m.hpfOrder, f / m.hpfFreq));
}

bool hasSystemZData(const BoxModel& m)
{
    switch (m.encType) {
    case EncType::Vented: return pp::hasPortedData(m);
    case EncType::Bandpass4: return pp::hasBP4Data(m);
    case EncType::Bandpass6: return pp::hasBP6Data(m);
    default: break;
    }
    const bool base = m.Re > 0.0 && m.BL > 0.0 && m.mms_g > 0.0 && m.Qms > 0.0 && m.systemFc > 0.0;
    if (m.encType == EncType::InfiniteBaffle)
        return base;
    // An infinite baffle has no box stiffness, so only the boxed case needs alpha.
    return base && m.alpha > 0.0;
}

double systemImpedance(const BoxModel& m, double f, double P)
{
    // The solvers give the bare Re themselves when data is missing.
    if (m.encType == EncType::Vented)
        return pp::portedSolve(m, f, P).zMag;
    if (isBandpass(m.encType))
        return pp::bandpassSolve(m, f, P).zMag;

    const double n = m.numDrivers;
    if (!hasSystemZData(m))
        return n * m.Re;
    const ClosedForm c = closedForm(m, kTwoPi * f);
    const double bl2 = m.BL * m.BL;
    // Adds the motional impedance BL² / (rmc + jx) to Re. The imaginary part's sign is dropped
    // below since only the magnitude is used. At resonance x is 0 and the impedance peaks at Re +
    // BL² / rmc.
    const double re = m.Re + bl2 * c.rmc / c.zmNorm;
    const double im = bl2 * c.x / c.zmNorm;
    const double z1 = std::sqrt(re * re + im * im);
    // Two 8 ohm drivers give 4 in parallel, 8 when separate and 16 otherwise.
    switch (m.wiringMode) {
    case WiringMode::Parallel: return z1 / n;
    case WiringMode::Separate: return z1;
    default: return z1 * n;
    }
}

double coneDisplacement_mm(const BoxModel& m, double f, double P)
{
    const double w = kTwoPi * f;
    if (P <= 0.0 || w < kMinOmega)
        return 0.0;
    const double n = m.numDrivers;
    if (isPorted(m.encType)) {
        if (!hasSystemZData(m) || !(1e-4 * m.Sd_cm2 > 0.0))
            return 0.0;
        if (m.encType == EncType::Vented) {
            // A single solve supplies both flow and impedance, so the two belong to the same drive
            // power.
            const pp::PortedResult r = pp::portedSolve(m, f, P);
            return portedDisplacement_mm(m, f, P, r.uCone, r.zMag);
        }
        const pp::BandpassResult r = pp::bandpassSolve(m, f, P);
        return portedDisplacement_mm(m, f, P, r.uCone, r.zMag);
    }
    if (!hasSystemZData(m))
        return 0.0;
    const double z = systemImpedance(m, f, P);
    if (z <= 0.0)
        return 0.0;
    const double zm = std::sqrt(closedForm(m, w).zmNorm);
    if (zm <= 0.0)
        return 0.0;
    const double current = std::sqrt(P / z);
    // Only parallel wiring splits the current; otherwise each driver carries all of it.
    const double perDriver = m.wiringMode == WiringMode::Parallel ? current / n : current;
    return m.BL * perDriver / (zm * w) * 1000.0;
}

// The reference is taken at zero power, matching splSmallSignalDb. Sealed and baffle models leave
// it at its default because their level formula doesn't use it.
SplContext makeSplContext(const BoxModel& m)
{
    SplContext ctx;
    if (m.encType == EncType::Vented) {
        if (pp::hasPortedData(m))
            ctx.ref = pp::portedSplRaw(m, kVentedRefHz, 0.0);
    } else if (isBandpass(m.encType) && pp::hasBandpassData(m)) {
        for (int i = 0; i < kBandpassRefPoints; ++i) {
            // 241 points from 10 to 1000 Hz, 120 steps per decade, so i = 120 lands on 100 Hz. The
            // loudest becomes the reference.
            const double f = std::pow(10.0, 1.0 + 2.0 * i / (kBandpassRefPoints - 1));
            ctx.ref = std::max(ctx.ref, pp::bandpassSplRaw(m, f, 0.0));
        }
    }
    return ctx;
}

double splSmallSignalDb(const BoxModel& m, const SplContext& ctx, double f)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (m.encType == EncType::Vented) {
        if (!pp::hasPortedData(m) || !(m.sensitivityDb > 0.0) || !(ctx.ref > 0.0))
            return nan;
        const double l = pp::portedSplRaw(m, f, 0.0);
        // At 1000 Hz the ratio is 1 and the curve passes through the sensitivity. NaN marks a
        // point that can't be computed.
        return l > 0.0 ? 20.0 * std::log10(l / ctx.ref) + m.sensitivityDb : nan;
    }
    if (isBandpass(m.encType)) {
        if (!pp::hasBandpassData(m) || !(ctx.ref > 0.0))
            return nan;
        const double l = pp::bandpassSplRaw(m, f, 0.0);
        if (!(l > 0.0))
            return nan;
        const double refDb = m.bpRefSplDb > 0.0 ? m.bpRefSplDb : kBandpassDefaultRefDb;
        return 20.0 * std::log10(l / ctx.ref) + refDb;
    }
    if (!(m.systemFc > 0.0 && m.systemQtc > 0.0 && m.sensitivityDb > 0.0))
        return nan;
    const double x = f / m.systemFc;
    const double a = 1.0 - x * x;
    const double b = x / m.systemQtc;
    const double d = a * a + b * b;
    if (!(d > 0.0))
        return nan;
    // Second-order high-pass power response on top of the sensitivity. At systemFc it shifts the
    // level by 20 log10 of systemQtc, about -3 dB for 0.707.
    return 10.0 * std::log10(x * x * x * x / d) + m.sensitivityDb;
}

PowerLimit maxPowerAt(const BoxModel& m, double f)
{
    if (!hasSystemZData(m) || !(m.xmax_mm > 0.0))
        return {};
    // One large-signal solve per power judges the cone and every port at once.
    double limits[kMaxLimits] = {m.xmax_mm};
    // Slot 0 is the cone; ports follow. The values eval writes must keep the same order as the
    // limits added here, front before rear.
    int count = 1;
    std::function<void(double, double*)> eval;
    if (m.encType == EncType::Vented) {
        if (pp::mainPortArea_m2(m) > 0.0) {
            limits[count++] = portSpeedLimit(m.portFlare);
            eval = [&](double p, double* v) {
                const pp::PortedResult r = pp::portedSolve(m, f, p);
                v[0] = portedDisplacement_mm(m, f, p, r.uCone, r.zMag);
                v[1] = r.vPort;
            };
        }
    } else if (isBandpass(m.encType)) {
        const bool front = pp::hasBandpassPortVelocityData(m, true);
        const bool rear = pp::hasBandpassPortVelocityData(m, false);
        if (front)
            limits[count++] = portSpeedLimit(m.portFrontFlare);
        if (rear)
            limits[count++] = portSpeedLimit(m.portFlare);
        if (front || rear) {
            // front and rear are captured by value because eval outlives the block that declares
            // them.
            eval = [&, front, rear](double p, double* v) {
                const pp::BandpassResult r = pp::bandpassSolve(m, f, p);
                int k = 0;
                v[k++] = portedDisplacement_mm(m, f, p, r.uCone, r.zMag);
                if (front)
                    v[k++] = r.vFront;
                if (rear)
                    v[k++] = r.vRear;
            };
        }
    }
    // With no port to judge, only the cone's excursion limits the power.
    if (!eval)
        return {0, powerWithin(m.xmax_mm, [&](double p) { return coneDisplacement_mm(m, f, p); })};
    unsigned binding = 0;
    const double watts = powerWithinAll(limits, count, eval, binding);
    // The cone names the limit whenever its own search ends there, ports tied with it or not.
    return {(binding & 1u) ? 0 : 1, watts};
}
