/*
 * Turns each model's acoustic output into a group-delay curve in milliseconds. Ported types take a
 * numeric phase derivative, the others a closed form, and both add the subsonic filter's delay.
 * compute() caches a range maximum and the delays per model, derives the axis from the drawn
 * models, and only then builds the lines, because their upper cut depends on the axis top. The
 * cursor read-out calls delayMs() at the pointer's own frequency instead of using the stored
 * points.
 */
#include "plots/modelplots.h"

#include "data/physconst.h"
#include "sim/filt.h"
#include "sim/pp.h"

#include <cmath>
#include <complex>
#include <limits>

namespace {

using physconst::kTwoPi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRangeSteps = 200;
const MagnitudeAxisRules kRules{10.0, false, 0.01, true};

// Ported types have a solved impedance, hence a group delay of their own.
using EncType::isPorted;

// Small-signal volume velocity that radiates, per volt.
std::complex<double> radiated(const BoxModel& m, double f)
{
    // Anything but Vented goes to the bandpass solver, so this is meant for ported types;
    // delayMs() checks that first.
    if (m.encType == EncType::Vented) {
        const pp::PortedResult r = pp::portedSolve(m, f, 0.0);
        return r.uCone - r.uPort;
    }
    const pp::BandpassResult r = pp::bandpassSolve(m, f, 0.0);
    return m.encType == EncType::Bandpass6 ? r.uFront - r.uRear : r.uFront;
}

double filterDelayMs(const BoxModel& m, double f)
{
    return m.hpfOrder > 1 ? filt::groupDelayMs(m.hpfOrder, m.hpfFreq, f) : 0.0;
}

// Largest delay the automatic range has to show for one model.
double rangeMaximum(const BoxModel& m)
{
    // For systemFc 40 Hz and systemQtc 0.707 the box part is 1000 / (6.283 * 40 * 0.707), about
    // 5.6 ms, which is what delayMs() yields at x = 0.
    if (!isPorted(m.encType)) {
        // The closed form is highest towards 0 Hz; its value there stands in
        // for a scan.
        return 1000.0 / (kTwoPi * m.systemFc * m.systemQtc) + filterDelayMs(m, m.hpfFreq);
    }
    double best = 0.0;
    for (double f : logFrequencies(kRangeSteps)) {
        const std::optional<double> tau = GroupDelayPlot::delayMs(m, f);
        if (tau && std::isfinite(*tau) && *tau > best)
            best = *tau;
    }
    return best;
}

} // namespace

GroupDelayPlot::GroupDelayPlot(QWidget* parent)
    : CurvePlot(280, 1.0, parent)
{ }

bool GroupDelayPlot::hasDelayData(const BoxModel& m)
{
    switch (m.encType) {
    case EncType::Vented: return pp::hasPortedData(m);
    case EncType::Bandpass4: return pp::hasBP4Data(m);
    case EncType::Bandpass6: return pp::hasBP6Data(m);
    default: return m.systemFc > 0.0 && m.systemQtc > 0.0;
    }
}

// Callers check hasDelayData() first: the closed form divides by systemFc and systemQtc without
// testing them.
std::optional<double> GroupDelayPlot::delayMs(const BoxModel& m, double f)
{
    double box = 0.0;
    if (isPorted(m.encType)) {
        const double h = std::max(0.02, 0.002 * f);
        const std::complex<double> up = radiated(m, f + h);
        const std::complex<double> lo = radiated(m, f - h);
        // A vanishing output has no phase; only the filter's delay remains.
        if (std::abs(up) >= 1e-100 && std::abs(lo) >= 1e-100) {
            // The argument of this product is the phase change across 2h, so no unwrapping is
            // needed while it stays within half a turn. A lag of 0.0126 rad at 10 Hz, where h is
            // 0.02, gives 0.0126 / (2 * 6.283 * 0.02) s, about 50 ms.
            const std::complex<double> c = up * std::conj(lo);
            box = -std::atan2(c.imag(), c.real()) / (2.0 * kTwoPi * h) * 1000.0;
        }
    } else {
        const double x = f / m.systemFc;
        const double q = m.systemQtc;
        const double d = (1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q);
        // Written as a negation so that a NaN denominator is refused too.
        if (!(d > 0.0))
            return std::nullopt;
        box = 1000.0 / (kTwoPi * m.systemFc) * (1.0 / q) * (1.0 + x * x) / d;
    }
    return box + filterDelayMs(m, f);
}

void GroupDelayPlot::compute(Computed& out)
{
    // The lambda may depend only on the model and the listed inputs; a change in anything else
    // would not trigger a recompute.
    m_cache.update(models, {pp::g_C}, [](const BoxModel& m) {
        ModelDelay d;
        d.drawn = hasDelayData(m);
        if (!d.drawn)
            return d;
        d.rangeMax = rangeMaximum(m);
        for (double f : curveFrequencies()) {
            const std::optional<double> tau = delayMs(m, f);
            // NaN keeps the list index-aligned with curveFrequencies(), which the line loop relies
            // on.
            d.ms << (tau ? *tau : kNaN);
        }
        return d;
    });
    double maxMs = 0.0;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (!m_cache.at(i).drawn)
            continue;
        out.hasData = true;
        maxMs = std::max(maxMs, m_cache.at(i).rangeMax);
        out.legend << LegendEntry{m.color, m.name, modelStyle(m), i == currentIndex, false};
    }
    out.axes[0] = magnitudeAxis(yMin, yMax, maxMs, kRules);

    // Values above twice the top would only run off the plot; negative ones
    // are artefacts of the phase difference.
    const double cut = 2.0 * out.axes[0].top;
    const QList<double>& freqs = curveFrequencies();
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelDelay& d = m_cache.at(i);
        if (!d.drawn)
            continue;
        Line line{i, 0, {}, mainPen(m.color, i == currentIndex, modelStyle(m))};
        line.points.reserve(freqs.size());
        for (int k = 0; k < freqs.size(); ++k) {
            const double tau = d.ms.at(k);
            // A NaN tau fails both comparisons and stays NaN. With an axis top of 20 ms the cut is
            // 40: 35 is kept, 45 becomes NaN.
            line.points << QPointF(freqs.at(k), tau >= 0.0 && tau <= cut ? tau : kNaN);
        }
        out.lines << line;
    }
}

QString GroupDelayPlot::yTitle() const
{
    return QStringLiteral("Group Delay  (ms)");
}

QString GroupDelayPlot::noDataMessage() const
{
    return QStringLiteral("Add a model to see group delay.");
}

QList<CursorEntry> GroupDelayPlot::readOut(double hz, const QRectF& plot) const
{
    QList<CursorEntry> entries;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (!hasDelayData(m))
            continue;
        const std::optional<double> tau = delayMs(m, hz);
        // The upper cut is not applied here, so a delay missing from the curve can still be read.
        if (!tau || *tau < 0.0)
            continue;
        entries << CursorEntry{m.color, i == currentIndex, m.name, valueY(plot, computed().axes[0], *tau),
                               QStringLiteral("%1 ms").arg(*tau, 0, 'f', 2)};
    }
    return entries;
}
