/*
 * Draws the loudest level each model reaches over frequency within the power maxPowerAt() allows,
 * plus a dashed curve at the thermal power where a rating is set. Both start from one small-signal
 * level per frequency, raised by 10 log10 of the watts. compute() caches this per model, then
 * rebuilds m_curves and m_contexts along with the legend and lines. readOut() walks those two
 * lists as the last compute() left them, but solves again at the cursor frequency and names the
 * limit that applies.
 */
#include "plots/modelplots.h"

#include "sim/filt.h"
#include "sim/pp.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kSteps = 200;
constexpr double kLowestDb = -20.0;

double thermalPower(const BoxModel& m)
{
    return std::max(1, m.numDrivers) * m.pe_W;
}

bool kept(double y)
{
    // The finite test matters for the axis: one infinite level passed to widen() would ruin the
    // range.
    return std::isfinite(y) && y >= kLowestDb;
}

QString powerText(double watts)
{
    // From 100 W up the text is rounded to whole watts: 149.6 gives 150, while 42.34 gives 42.3.
    if (watts >= 100.0)
        return QString::number(qint64(watts + 0.5));
    return QString::number(watts, 'f', 1);
}

} // namespace

MaxSplPlot::MaxSplPlot(QWidget* parent)
    : CurvePlot(280, 1.0, parent)
{ }

const QList<MaxSplPlot::Curve>& MaxSplPlot::curves()
{
    ensureComputed();
    return m_curves;
}

void MaxSplPlot::compute(Computed& out)
{
    m_cache.update(models, {pp::g_C}, [](const BoxModel& m) {
        ModelCeiling d;
        // An early return leaves lo at 1e9 and hi at -1e9, so the model does not affect the min
        // and max taken over all models.
        if (!hasSystemZData(m) || !(m.xmax_mm > 0.0))
            return d;
        d.ctx = makeSplContext(m);
        const bool thermal = m.pe_W > 0.0;
        const double thermalDb = thermal ? 10.0 * std::log10(thermalPower(m)) : 0.0;
        auto widen = [&](double y) {
            d.lo = std::min(d.lo, y);
            d.hi = std::max(d.hi, y);
        };
        for (double f : logFrequencies(kSteps)) {
            const double s = splSmallSignalDb(m, d.ctx, f);
            if (!std::isfinite(s))
                continue;
            const double watts = maxPowerAt(m, f).watts;
            if (watts > 0.0) {
                // A small-signal level of 88 dB with 50 W allowed gives 88 + 17.0 = 105 dB.
                const double y = s + 10.0 * std::log10(watts);
                if (kept(y)) {
                    d.curve.limit << QPointF(f, y);
                    widen(y);
                }
            }
            if (thermal && kept(s + thermalDb)) {
                d.curve.thermal << QPointF(f, s + thermalDb);
                widen(s + thermalDb);
            }
        }
        // Thermal points alone do not make a model drawn; it needs at least one limit point.
        d.drawn = !d.curve.limit.isEmpty();
        return d;
    });
    m_curves.clear();
    m_contexts.clear();
    double lo = 1e9;
    double hi = -1e9;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelCeiling& d = m_cache.at(i);
        // Points of a model without a limit curve still count for the range,
        // as they always have.
        lo = std::min(lo, d.lo);
        hi = std::max(hi, d.hi);
        if (!d.drawn)
            continue;
        Curve c = d.curve;
        // The index is set on a copy because a cached result can be reused after its model has
        // moved in the list.
        c.modelIndex = i;
        // Both lists must grow together: readOut() uses one index for the curve and its context.
        m_curves << c;
        m_contexts << d.ctx;

        const bool hl = i == currentIndex;
        out.legend << LegendEntry{m.color, m.name, modelStyle(m), hl, false};
        out.lines << Line{i, 0, c.limit, mainPen(m.color, hl, modelStyle(m))};
        if (c.thermal.isEmpty())
            continue;
        const QString label = m.numDrivers > 1
                                  ? QStringLiteral("Pe %1\u00D7%2 W (thermal)").arg(m.numDrivers).arg(m.pe_W, 0, 'f', 0)
                                  : QStringLiteral("Pe %1 W (thermal)").arg(m.pe_W, 0, 'f', 0);
        out.legend << LegendEntry{m.color, label, Qt::DashLine, hl, true, QStringLiteral("Pe (thermal)")};
        out.lines << Line{i, 0, c.thermal,
                          hl ? plotPen(withAlpha(m.color, 170), 1.8, Qt::DashLine)
                             : plotPen(withAlpha(m.color, 70), 1.2, Qt::DashLine)};
    }
    out.hasData = !m_curves.isEmpty();
    out.axes[0] = dbAxis(yMin, yMax, out.hasData, lo, hi, 80.0, 120.0);
}

QString MaxSplPlot::yTitle() const
{
    return QStringLiteral("Max SPL  (dB / 1 m)");
}

QString MaxSplPlot::noDataMessage() const
{
    return QStringLiteral("Set the driver's Xmax (large-signal data) to see the SPL ceiling.");
}

QList<CursorEntry> MaxSplPlot::readOut(double hz, const QRectF& plot) const
{
    QList<CursorEntry> entries;
    for (int k = 0; k < m_curves.size(); ++k) {
        const Curve& c = m_curves.at(k);
        const BoxModel& m = models.at(c.modelIndex);
        const PowerLimit limit = maxPowerAt(m, hz);
        const double s = splSmallSignalDb(m, m_contexts.at(k), hz);
        double value = std::numeric_limits<double>::quiet_NaN();
        if (std::isfinite(s) && limit.watts > 0.0)
            value = s + 10.0 * std::log10(limit.watts);
        QString cause = limit.limiter == 1 ? QStringLiteral("port") : QStringLiteral("Xmax");
        double watts = limit.watts;
        if (m.pe_W > 0.0) {
            // The voice coil's rating caps the power before the mechanical limits do.
            const double pth = thermalPower(m);
            const double thermalValue = s + 10.0 * std::log10(pth);
            // With a 200 W mechanical limit and one 150 W driver, the read-out switches to 150 W
            // and Pe. An infinite limit is replaced the same way; without a rating, its infinite
            // level is skipped below.
            if (pth < limit.watts && std::isfinite(thermalValue)) {
                value = thermalValue;
                cause = QStringLiteral("Pe");
                watts = pth;
            }
        }
        if (!std::isfinite(value))
            continue;
        entries << CursorEntry{m.color, c.modelIndex == currentIndex, m.name, valueY(plot, computed().axes[0], value),
                               QStringLiteral("%1 dB @ %2 W (%3)").arg(value, 0, 'f', 1).arg(powerText(watts), cause)};
    }
    return entries;
}
