#include "sim/pp.h"

#include "data/physconst.h"
#include "sim/boxmodel.h"

#include <algorithm>
#include <cmath>

namespace pp {
double g_C = physconst::kSpeedOfSound;
}

namespace {

using cplx = std::complex<double>;

using physconst::kAirDensity;
using physconst::kFourPiSq;
using physconst::kTwoPi;
constexpr double kAreaFloor = 1e-9;      // m², wherever a port area divides
constexpr double kSingularNorm = 1e-200; // |D| < 1e-100, compared squared
constexpr double kDamping = 0.5;
constexpr double kTolerance = 1e-4;
constexpr int kMaxSteps = 24;
constexpr double kBandpassQlFloor = 0.1;

inline bool pos(double v)
{
    return v > 0.0;
} // a NaN fails too

// Plain complex division: the library operator guards against overflow with a
// slow out-of-line routine, and the impedances here stay many decades away
// from the range where that guard matters.
inline cplx cdiv(cplx a, cplx b)
{
    const double n = std::norm(b);
    return {(a.real() * b.real() + a.imag() * b.imag()) / n, (a.imag() * b.real() - a.real() * b.imag()) / n};
}

inline double cabs(cplx z)
{
    return std::sqrt(std::norm(z));
}

double portLossK(int flare)
{
    switch (flare) {
    case PortFlare::OneEndFlared: return 0.36;
    case PortFlare::BothEndsFlared: return 0.12;
    default: return 0.6;
    }
}

double portArea(int shape, double width_mm, double height_mm)
{
    if (shape != PortShape::Round)
        return width_mm / 1000.0 * (height_mm / 1000.0);
    const double r = width_mm / 2000.0;
    return M_PI * r * r;
}

// All drivers together, seen from the amplifier.
struct Driver
{
    double reEq;
    double blEq;
    double sd; // m², all cones
    cplx zm;   // mechanical impedance of all suspensions and masses
    double reStored;
};

pp::DriverParts driverParts(const BoxModel& m)
{
    const double n = m.numDrivers;
    pp::DriverParts d;
    switch (m.wiringMode) {
    case WiringMode::Parallel:
        d.reEq = m.Re / n;
        d.blEq = m.BL;
        break;
    case WiringMode::Separate:
        // One channel per driver: each sees the full voltage across its own Re.
        d.reEq = m.Re;
        d.blEq = n * m.BL;
        break;
    default:
        d.reEq = n * m.Re;
        d.blEq = n * m.BL;
        break;
    }
    d.mms = 0.001 * m.mms_g * n;
    d.cms = 1.0 / (kFourPiSq * m.fs * m.fs * d.mms);
    d.rms = kTwoPi * m.fs * d.mms / m.Qms;
    d.sd = 1e-4 * m.Sd_cm2 * n;
    d.reStored = m.Re;
    return d;
}

Driver driverAt(const pp::DriverParts& p, double w)
{
    Driver d;
    d.reEq = p.reEq;
    d.blEq = p.blEq;
    d.zm = {p.rms, w * p.mms - 1.0 / (w * p.cms)};
    d.sd = p.sd;
    d.reStored = p.reStored;
    return d;
}

Driver makeDriver(const BoxModel& m, double w)
{
    return driverAt(driverParts(m), w);
}

// One chamber at one frequency; only the port resistance depends on the
// air speed, so everything else is fixed before the speed iteration.
struct Chamber
{
    cplx zBox;
    bool ported = false;
    bool flows = false;  // whether its port flow is reported
    double xPort = 0.0;  // ω·Map
    double rFixed = 0.0; // leakage loss, as a series resistance of the port
    double kOverA = 0.0; // speed loss per m/s, on the area of one port
    double aTot = 1.0;   // total area of the port set
};

pp::ChamberParts chamberParts(double volume_L, double fb, double q, bool ported, bool flows, double area1, int nPorts,
                              int flare)
{
    const double c = pp::g_C;
    pp::ChamberParts p;
    p.cab = 0.001 * volume_L / (kAirDensity * c * c);
    p.ported = ported;
    if (!ported)
        return p;
    const double wb = kTwoPi * fb;
    p.map = 1.0 / (wb * wb * p.cab);
    const double a1 = std::max(kAreaFloor, area1);
    p.flows = flows;
    p.rFixed = wb * p.map / q;
    p.kOverA = portLossK(flare) / a1;
    p.aTot = std::max(1, nPorts) * a1;
    return p;
}

Chamber chamberAt(const pp::ChamberParts& p, double w)
{
    Chamber ch;
    ch.zBox = {0.0, -1.0 / (w * p.cab)};
    ch.ported = p.ported;
    if (!p.ported)
        return ch;
    ch.flows = p.flows;
    ch.xPort = w * p.map;
    ch.rFixed = p.rFixed;
    ch.kOverA = p.kOverA;
    ch.aTot = p.aTot;
    return ch;
}

Chamber makeChamber(double w, double volume_L, double fb, double q, bool ported, bool flows, double area1, int nPorts,
                    int flare)
{
    return chamberAt(chamberParts(volume_L, fb, q, ported, flows, area1, nPorts, flare), w);
}

struct Load
{
    cplx zCh;
    cplx flowPerCone; // port flow per unit cone flow
};

inline Load chamberLoad(const Chamber& ch, double v)
{
    if (!ch.ported)
        return {ch.zBox, {}};
    const cplx zPort{ch.rFixed + ch.kOverA * std::fabs(v), ch.xPort};
    const cplx inv = cdiv(1.0, ch.zBox + zPort);
    const cplx zBoxOverSum = ch.zBox * inv;
    // port flow = Zch·uCone / Zport = Zbox·uCone / (Zbox + Zport)
    return {zBoxOverSum * zPort, ch.flows ? zBoxOverSum : cplx{}};
}

struct Solution
{
    cplx uCone;
    cplx uA; // the one chamber of a vented box, or the bandpass rear chamber
    cplx uB; // bandpass front chamber
    double zMag;
};

// The chambers load the cone in series; b may be null (vented box).
Solution solveCircuit(const Driver& d, const Chamber& a, double va, const Chamber* b, double vb)
{
    const Load la = chamberLoad(a, va);
    cplx sumZ = la.zCh;
    Load lb{};
    if (b) {
        lb = chamberLoad(*b, vb);
        sumZ += lb.zCh;
    }
    const cplx zmt = d.zm + d.sd * d.sd * sumZ;
    const cplx den = d.reEq * zmt + d.blEq * d.blEq;
    const double denNorm = std::norm(den);
    if (denNorm < kSingularNorm)
        return {{}, {}, {}, d.reStored};
    Solution s;
    s.uCone = cdiv(d.sd * d.blEq, den);
    // |Re + BL²/Zmt| = |D| / |Zmt|
    s.zMag = std::sqrt(denNorm / std::norm(zmt));
    s.uA = la.flowPerCone * s.uCone;
    s.uB = lb.flowPerCone * s.uCone;
    return s;
}

inline double dampedStep(double v, double raw, bool& converged)
{
    const double d = v + kDamping * (raw - v);
    converged = std::fabs(d - v) <= kTolerance * std::max(1.0, d);
    return d;
}

// Damped fixed point of the port speeds. Each step solves at the current
// speeds, drives the result with √(P·|Z|) and moves halfway to the speeds it
// implies. Every iterated port set must converge in the same step; the cap
// keeps the last damped speeds when a speed oscillates.
void iterateSpeeds(const Driver& d, const Chamber& a, bool iterA, const Chamber* b, bool iterB, double P, double& va,
                   double& vb)
{
    va = 0.0;
    vb = 0.0;
    if (!(P > 0.0))
        return;
    for (int step = 0; step < kMaxSteps; ++step) {
        const Solution s = solveCircuit(d, a, va, b, vb);
        const double volts = s.zMag > 0.0 ? std::sqrt(P * s.zMag) : 0.0;
        bool done = true;
        if (iterA) {
            bool c = false;
            va = dampedStep(va, volts * cabs(s.uA) / a.aTot, c);
            done = done && c;
        }
        if (iterB) {
            bool c = false;
            vb = dampedStep(vb, volts * cabs(s.uB) / b->aTot, c);
            done = done && c;
        }
        if (done)
            return;
    }
}

struct BandpassSetup
{
    Driver driver;
    Chamber rear;
    Chamber front;
};

pp::ChamberParts rearParts(const BoxModel& m, bool sixth)
{
    const bool ported = sixth && m.fb > 0.0;
    return chamberParts(m.volumeL, m.fb, std::max(kBandpassQlFloor, m.QL), ported, ported && m.volumeL > 0.0,
                        pp::mainPortArea_m2(m), m.numPorts, m.portFlare);
}

pp::ChamberParts frontParts(const BoxModel& m)
{
    const bool ported = m.fbFront > 0.0;
    return chamberParts(m.volumeFront_L, m.fbFront, std::max(kBandpassQlFloor, m.QLFront), ported,
                        ported && m.volumeFront_L > 0.0, pp::frontPortArea_m2(m), m.numPortsFront, m.portFrontFlare);
}

BandpassSetup makeBandpass(const BoxModel& m, double w, bool sixth)
{
    return {makeDriver(m, w), chamberAt(rearParts(m, sixth), w), chamberAt(frontParts(m), w)};
}

bool hasDriverAndRear(const BoxModel& m)
{
    return pos(m.fs) && pos(m.Qms) && pos(m.Re) && pos(m.mms_g) && pos(m.BL) && pos(m.Sd_cm2) && pos(m.volumeL);
}

} // namespace

namespace pp {

bool hasPortedData(const BoxModel& m)
{
    return hasDriverAndRear(m) && pos(m.fb) && pos(m.QL);
}

bool hasBP4Data(const BoxModel& m)
{
    return hasDriverAndRear(m) && pos(m.volumeFront_L) && pos(m.fbFront) && pos(m.QLFront);
}

bool hasBP6Data(const BoxModel& m)
{
    return hasBP4Data(m) && pos(m.fb) && pos(m.QL);
}

bool hasBandpassData(const BoxModel& m)
{
    return m.encType == EncType::Bandpass6 ? hasBP6Data(m) : hasBP4Data(m);
}

bool hasBandpassPortVelocityData(const BoxModel& m, bool front)
{
    if (m.encType == EncType::Bandpass6) {
        if (!hasBP6Data(m))
            return false;
        return front ? frontPortArea_m2(m) > 0.0 : mainPortArea_m2(m) > 0.0;
    }
    return front && hasBP4Data(m) && frontPortArea_m2(m) > 0.0;
}

double mainPortArea_m2(const BoxModel& m)
{
    return portArea(m.portShape, m.portWidth_mm, m.portHeight_mm);
}

double frontPortArea_m2(const BoxModel& m)
{
    return portArea(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm);
}

PortedResult portedSolve(const BoxModel& m, double f, double P)
{
    PortedResult r;
    if (!hasPortedData(m)) {
        r.zMag = m.Re;
        return r;
    }
    const double w = kTwoPi * f;
    const Driver d = makeDriver(m, w);
    const Chamber box = makeChamber(w, m.volumeL, m.fb, m.QL, true, true, mainPortArea_m2(m), m.numPorts, m.portFlare);
    double v = 0.0, unused = 0.0;
    iterateSpeeds(d, box, true, nullptr, false, P, v, unused);
    const Solution s = solveCircuit(d, box, v, nullptr, 0.0);
    r.uCone = s.uCone;
    r.uPort = s.uA;
    r.zMag = s.zMag;
    r.vPort = v;
    return r;
}

double portedSplRaw(const BoxModel& m, double f, double P)
{
    if (!hasPortedData(m))
        return 0.0;
    const PortedResult r = portedSolve(m, f, P);
    return kTwoPi * f * cabs(r.uCone - r.uPort);
}

BandpassCoreResult bandpassCore(const BoxModel& m, double f, bool sixthOrder, double vRear, double vFront)
{
    const BandpassSetup b = makeBandpass(m, kTwoPi * f, sixthOrder);
    const Solution s = solveCircuit(b.driver, b.rear, std::fabs(vRear), &b.front, std::fabs(vFront));
    return {s.uCone, s.uA, s.uB, s.zMag};
}

BandpassResult bandpassSolve(const BoxModel& m, double f, double P)
{
    BandpassResult r;
    const bool sixth = m.encType == EncType::Bandpass6;
    if (!hasBandpassData(m)) {
        r.zMag = m.Re;
        return r;
    }
    const BandpassSetup b = makeBandpass(m, kTwoPi * f, sixth);
    double vRear = 0.0, vFront = 0.0;
    iterateSpeeds(b.driver, b.rear, b.rear.ported, &b.front, b.front.ported, P, vRear, vFront);
    const Solution s = solveCircuit(b.driver, b.rear, vRear, &b.front, vFront);
    r.uCone = s.uCone;
    r.uRear = s.uA;
    r.uFront = s.uB;
    r.zMag = s.zMag;
    r.vRear = vRear;
    r.vFront = vFront;
    return r;
}

double bandpassSplRaw(const BoxModel& m, const BandpassResult& r, double f)
{
    const cplx u = m.encType == EncType::Bandpass6 ? r.uFront - r.uRear : r.uFront;
    return kTwoPi * f * cabs(u);
}

double bandpassSplRaw(const BoxModel& m, double f, double P)
{
    return bandpassSplRaw(m, bandpassSolve(m, f, P), f);
}

BandpassLevel::BandpassLevel(const BoxModel& m)
    : driver(driverParts(m))
    , rear(rearParts(m, m.encType == EncType::Bandpass6))
    , front(frontParts(m))
    , sixth(m.encType == EncType::Bandpass6)
{ }

// bandpassSolve at P = 0 and bandpassSplRaw, step for step: the port speeds
// stay 0 and only the terms in ω are formed here.
double BandpassLevel::operator()(double f) const
{
    const double w = kTwoPi * f;
    const Chamber r = chamberAt(rear, w);
    const Chamber fr = chamberAt(front, w);
    const Solution s = solveCircuit(driverAt(driver, w), r, 0.0, &fr, 0.0);
    return kTwoPi * f * cabs(sixth ? s.uB - s.uA : s.uB);
}

} // namespace pp
