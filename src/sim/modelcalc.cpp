/*
 * Works out a design's efficiency, resonance, system Q, -3 dB point and passband from its driver
 * and box data. recalculateModel folds added mass and isobaric pairs into a copy, reads its inputs
 * from that copy and writes the results into the caller's model, so the entered data stay as they
 * were. Sealed and infinite-baffle designs use closed formulas; vented and bandpass ones sweep the
 * pp solvers at zero power and bisect for the edges.
 */
#include "sim/modelcalc.h"

#include "data/physconst.h"
#include "sim/passbandmeasures.h"
#include "sim/pp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using physconst::kFourPiSq;
using physconst::kRefSplOffsetDb;
using physconst::kSensitivityOffsetDb;
constexpr double kMinus3dB = 0.7079457843841379;
constexpr int kBisectSteps = 64;
constexpr int kSweepPoints = 400;
constexpr double kLog10SweepTop = 2.6989700043360187; // log10 500
constexpr double kSweepLow = 1.0;
constexpr double kSweepHigh = 500.0;
constexpr double kVentedRefHz = 1000.0;

// -3 dB point of a second-order high-pass with corner fc and quality q.
double secondOrderF3(double fc, double q)
{
    // With r = (f/fc)², |H|² = 1/2 becomes r² - x·r - 1 = 0, and r below is its positive root: q =
    // 1 gives x = -1, r = 0.618 and an edge at 0.786·fc.
    const double x = 1.0 / (q * q) - 2.0;
    const double r = (x + std::sqrt(x * x + 4.0)) / 2.0;
    return r > 0.0 ? fc * std::sqrt(r) : 0.0;
}

// Every edge of the recalculation is bisected in the same number of steps.
template <class Below>
double bisect(double lo, double hi, Below below)
{
    return measures::bisect(lo, hi, kBisectSteps, below);
}

// The recalculation's 1 Hz to 500 Hz grid.
const std::vector<double>& sweepGrid()
{
    static const std::vector<double> grid = [] {
        std::vector<double> g(kSweepPoints);
        for (int j = 0; j < kSweepPoints; ++j)
            g[j] = std::pow(10.0, double(j) / (kSweepPoints - 1) * kLog10SweepTop);
        return g;
    }();
    return grid;
}

double ventedF3(const BoxModel& e)
{
    if (!pp::hasPortedData(e))
        return 0.0;
    auto level = [&e](double f) { return pp::portedSplRaw(e, f, 0.0); };
    const double ref = level(kVentedRefHz);
    if (!(ref > 0.0))
        return 0.0;
    const double t = kMinus3dB * ref;
    // sustainedLowEdge relies on the top grid point reaching the target, so a response still below
    // it at 500 Hz gets no edge.
    if (level(kSweepHigh) < t)
        return 0.0;
    return measures::sustainedLowEdge(level, t, sweepGrid(), kBisectSteps);
}

struct Passband
{
    double fLow = 0.0;
    double fHigh = 0.0;
    double rippleDb = 0.0;
    double refSplDb = 0.0;
};

Passband passband(const BoxModel& e)
{
    Passband r;
    auto level = [&e](double f) { return pp::bandpassSplRaw(e, f, 0.0); };

    double peak = 0.0;
    double fPeak = kSweepLow;
    double zPeak = 0.0;
    for (int j = 0; j < kSweepPoints; ++j) {
        const double f = std::pow(10.0, double(j) / (kSweepPoints - 1) * kLog10SweepTop);
        const pp::BandpassResult s = pp::bandpassSolve(e, f, 0.0);
        const double l = pp::bandpassSplRaw(e, s, f);
        if (l > peak) {
            peak = l;
            fPeak = f;
            zPeak = s.zMag;
        }
    }
    if (!(peak > 0.0))
        return r;
    // 1 W into |Z| is √|Z| volts: +10·log10 |Z| on the per-volt level.
    r.refSplDb = 20.0 * std::log10(peak) + 10.0 * std::log10(std::max(1e-9, zPeak)) + kRefSplOffsetDb;
    const double t = kMinus3dB * peak;

    // The peak lies at or above t, so both searches start from a valid bracket; a response still
    // at or above t at 1 or 500 Hz takes that limit as its edge.
    r.fLow = level(kSweepLow) >= t ? kSweepLow : bisect(kSweepLow, fPeak, [&](double f) { return level(f) < t; });
    r.fHigh = level(kSweepHigh) >= t ? kSweepHigh : bisect(fPeak, kSweepHigh, [&](double f) { return level(f) >= t; });

    if (r.fLow > 0.0 && r.fHigh > r.fLow) {
        const double a = std::log10(r.fLow);
        const double b = std::log10(r.fHigh);
        // The band gets its own 400 points, so a narrow one is sampled finely: from 40 to 120 Hz
        // they lie about 0.28 % apart.
        std::vector<double> levels(kSweepPoints);
        for (int j = 0; j < kSweepPoints; ++j)
            levels[j] = level(std::pow(10.0, a + double(j) / (kSweepPoints - 1) * (b - a)));
        r.rippleDb = measures::rippleBetweenMaxima(levels);
    }
    return r;
}

} // namespace

BoxModel withEffectiveMass(const BoxModel& m)
{
    BoxModel e = m;
    e.addedMass_g = 0.0;
    const double added = m.addedMass_g;
    const double mass = m.mms_g;
    if (!(added > 0.0 && mass > 0.0))
        return e;
    // 100 g plus 21 g gives k = 1.1, so an fs of 33 Hz falls to 30 Hz and a Qes of 0.40 rises to
    // 0.44.
    const double total = mass + added;
    // Mass alone changes: fs falls and both Q values rise with √(M'/M).
    const double k = std::sqrt(total / mass);
    if (e.fs > 0.0)
        e.fs /= k;
    if (e.Qms > 0.0)
        e.Qms *= k;
    if (e.Qes > 0.0)
        e.Qes *= k;
    e.mms_g = total;
    if (e.Qms > 0.0 && e.Qes > 0.0)
        e.Qts = e.Qms * e.Qes / (e.Qms + e.Qes);
    return e;
}

BoxModel effectiveModel(const BoxModel& m)
{
    BoxModel e = withEffectiveMass(m);
    if (e.mounting == Mounting::Isobaric) {
        // A coupled pair moves twice the mass on half the compliance volume.
        e.Vas_L *= 0.5;
        e.mms_g *= 2.0;
        e.pe_W *= 2.0;
        // fs and the Q values need no change: mass doubles as compliance halves, and M·Re/BL² in
        // Qes stays put, as 2·½ in parallel and 2·2/2² otherwise.
        if (e.wiringMode == WiringMode::Parallel) {
            e.Re *= 0.5;
        } else {
            e.Re *= 2.0;
            e.BL *= 2.0;
        }
        // With the mounting reset and the added mass at 0, passing the result through again does
        // not fold the pair twice.
        e.mounting = Mounting::Normal;
    }
    return e;
}

void recalculateModel(BoxModel& m)
{
    const BoxModel e = effectiveModel(m);
    const double n = e.numDrivers;
    const double vas = e.Vas_L * 0.001;
    const double vb = e.volumeL * 0.001;
    const double c = pp::g_C;

    const bool base = e.fs > 0.0 && e.Qts > 0.0 && e.Qes > 0.0 && vas > 0.0
                      && (e.encType == EncType::InfiniteBaffle || vb > 0.0);
    if (!base) {
        m.alpha = m.systemFc = m.systemQtc = m.f3dB = m.eta0 = m.sensitivityDb = 0.0;
        return;
    }

    // With c = 343 m/s, one driver of fs 30 Hz, Vas 0.1 m³ and Qes 0.4 gives about 0.0066, or 0.66
    // %.
    m.eta0 = kFourPiSq * e.fs * e.fs * e.fs * n * vas / (c * c * c * e.Qes);
    m.sensitivityDb = 10.0 * std::log10(std::max(m.eta0, 1e-30)) + kSensitivityOffsetDb;

    switch (e.encType) {
    case EncType::InfiniteBaffle:
        m.alpha = 0.0;
        m.systemFc = e.fs;
        m.systemQtc = e.Qts;
        m.f3dB = secondOrderF3(e.fs, e.Qts);
        break;
    case EncType::Vented:
        m.alpha = n * vas / vb;
        m.systemFc = e.fb;
        m.systemQtc = 0.0;
        m.f3dB = ventedF3(e);
        break;
    case EncType::Bandpass4:
    case EncType::Bandpass6: {
        m.systemFc = e.fbFront;
        m.systemQtc = 0.0;
        // Incomplete data yield an empty Passband, which clears the results of an earlier run
        // instead of leaving them stale.
        const Passband b = pp::hasBandpassData(e) ? passband(e) : Passband{};
        m.bpFLow = b.fLow;
        m.bpFHigh = b.fHigh;
        m.rippleDb = b.rippleDb;
        m.bpRefSplDb = b.refSplDb;
        m.alpha = 0.0;
        m.f3dB = m.bpFLow;
        break;
    }
    default: { // sealed; unknown codes are read as sealed like the response functions do
        // Vas 90 L in 30 L gives alpha 3 and k 2, so fs 30 Hz and Qts 0.35 become 60 Hz and 0.70.
        m.alpha = n * vas / vb;
        const double k = std::sqrt(1.0 + m.alpha);
        m.systemFc = e.fs * k;
        m.systemQtc = e.Qts * k;
        m.f3dB = secondOrderF3(m.systemFc, m.systemQtc);
        break;
    }
    }
}
