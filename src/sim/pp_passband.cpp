/*
 * Finds the pass band of a box model by sampling its level from 1 to 600 Hz. The sweep gives the
 * peak, two searches running outward from it give the -3 dB edges, and a second, trimmed sweep
 * between those edges gives the ripple. Each stage relies on the one before, and an early return
 * leaves the later fields as BandpassMetrics initialised them, so valid is set only at the very
 * end.
 */
#include "sim/boxmodel.h"
#include "sim/pp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kPeakPoints = 320;
constexpr double kLog10Top = 2.7781512503836434; // log10 600
constexpr double kMinus3dB = 0.7079457843841379;
constexpr int kEdgeSteps = 60;
constexpr double kBandLow = 1.0;
constexpr double kBandHigh = 600.0;
constexpr int kRipplePoints = 160;

// The peak sweep is the same for every model; the flat-alignment searches
// run it a few hundred times per click.
const std::array<double, kPeakPoints>& peakSweep()
{
    static const std::array<double, kPeakPoints> sweep = [] {
        std::array<double, kPeakPoints> f{};
        for (int i = 0; i < kPeakPoints; ++i)
            f[i] = std::pow(10.0, kLog10Top * i / (kPeakPoints - 1));
        return f;
    }();
    return sweep;
}

} // namespace

namespace pp {

BandpassMetrics bandpassResponse(const BoxModel& m, double trim)
{
    BandpassMetrics r;
    if (!hasBandpassData(m))
        return r;
    const BandpassLevel level(m);

    double peak = 0.0;
    double fPeak = kBandLow;
    for (int i = 0; i < kPeakPoints; ++i) {
        const double f = peakSweep()[i];
        const double l = level(f);
        if (l > peak) {
            peak = l;
            fPeak = f;
        }
    }
    if (!(peak > 0.0))
        return r;
    r.peakDb = 20.0 * std::log10(peak);
    const double t = kMinus3dB * peak;

    double fLow = kBandLow;
    if (t > level(kBandLow)) {
        // The search halves the ratio between lo and hi, not the difference. The level at lo stays
        // below t and the level at hi stays at or above it. If 1 Hz already reaches t, the edge
        // stays at 1 Hz.
        double lo = kBandLow, hi = fPeak;
        for (int i = 0; i < kEdgeSteps; ++i) {
            const double mid = std::sqrt(lo * hi);
            (t > level(mid) ? lo : hi) = mid;
        }
        fLow = std::sqrt(lo * hi);
    }
    double fHigh = kBandHigh;
    if (t > level(kBandHigh)) {
        double lo = fPeak, hi = kBandHigh;
        for (int i = 0; i < kEdgeSteps; ++i) {
            const double mid = std::sqrt(lo * hi);
            (level(mid) >= t ? lo : hi) = mid;
        }
        fHigh = std::sqrt(lo * hi);
    }
    if (!(fLow > 0.0 && fHigh > fLow))
        return r;
    r.fLow = fLow;
    r.fHigh = fHigh;

    const double a = std::log10(fLow);
    const double b = std::log10(fHigh);
    // The trim is a share of the band's width in decades, taken off each end. For 20 to 200 Hz and
    // a trim of 0.1, the ripple is read from about 25 to 159 Hz, away from the falling edges.
    const double margin = (b - a) * trim;
    const double from = a + margin;
    const double to = b - margin;
    double largest = 0.0;
    double smallest = 1e30;
    for (int i = 0; i < kRipplePoints; ++i) {
        const double l = level(std::pow(10.0, from + (to - from) * i / (kRipplePoints - 1)));
        if (l > 0.0) {
            largest = std::max(largest, l);
            smallest = std::min(smallest, l);
        }
    }
    if (largest > 0.0 && smallest > 0.0)
        r.rippleDb = 20.0 * std::log10(largest / smallest);
    r.valid = true;
    return r;
}

} // namespace pp
