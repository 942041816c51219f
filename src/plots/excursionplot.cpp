/*
 * Plots cone displacement in millimetres against frequency for each model that has the data for
 * it, with its Xmax and Xlim as horizontal lines. compute() samples the models through a cache,
 * sizes the axis from the largest value found, and only then builds the curves, because their
 * cut-off depends on that axis. The curves and the cursor read-out both take their values from
 * excursionAt(), so they agree at a shared frequency. The limit lines are painted beneath the
 * curves.
 */
#include "plots/modelplots.h"

#include "sim/filt.h"
#include "sim/pp.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRangeSteps = 80;
const MagnitudeAxisRules kRules{1.0, true, 1e-9, false};

} // namespace

ExcursionPlot::ExcursionPlot(QWidget* parent)
    : CurvePlot(280, 1.0, parent)
{ }

// The model's power is scaled by the high-pass factor at this same frequency before the
// displacement is worked out.
double ExcursionPlot::excursionAt(const BoxModel& m, double f) const
{
    return coneDisplacement_mm(m, f, modelPower(m) * hpfPowerScale(m, f));
}

void ExcursionPlot::compute(Computed& out)
{
    // The braces hold inputs from outside the models; another one that excursionAt() comes to
    // depend on belongs there as well.
    m_cache.update(models, {power, double(perDriverMode), pp::g_C}, [this](const BoxModel& m) {
        ModelExcursion d;
        d.drawn = hasSystemZData(m);
        // An undrawn model keeps an empty mm list, so the loops below must test drawn before
        // reading points.
        if (!d.drawn)
            return d;
        // The axis range comes from its own frequency sweep, separate from the points drawn, and
        // one non-finite result does not spoil the maximum.
        for (double f : logFrequencies(kRangeSteps)) {
            const double e = excursionAt(m, f);
            if (std::isfinite(e))
                d.rangeMax = std::max(d.rangeMax, e);
        }
        for (double f : curveFrequencies())
            d.mm << excursionAt(m, f);
        return d;
    });
    double maxMm = 0.0;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (!m_cache.at(i).drawn)
            continue;
        out.hasData = true;
        // The limits count towards the range along with the curve: a peak of 6 mm with Xmax 8 and
        // Xlim 12 asks for an axis reaching 12.
        maxMm = std::max(maxMm, m_cache.at(i).rangeMax);
        if (m.xmax_mm > 0.0)
            maxMm = std::max(maxMm, m.xmax_mm);
        if (m.xlim_mm > 0.0)
            maxMm = std::max(maxMm, m.xlim_mm);

        const bool hl = i == currentIndex;
        out.legend << LegendEntry{m.color, m.name, modelStyle(m), hl, false};
        // Limits that are not positive count as unset and get no row, so a model adds between one
        // and three.
        if (m.xmax_mm > 0.0)
            out.legend << LegendEntry{m.color,      QStringLiteral("Xmax %1 mm").arg(m.xmax_mm, 0, 'f', 1),
                                      Qt::DashLine, hl,
                                      true,         QStringLiteral("Xmax")};
        if (m.xlim_mm > 0.0)
            out.legend << LegendEntry{m.color,     QStringLiteral("Xlim %1 mm").arg(m.xlim_mm, 0, 'f', 1),
                                      Qt::DotLine, hl,
                                      true,        QStringLiteral("Xlim")};
    }
    out.axes[0] = magnitudeAxis(yMin, yMax, maxMm, kRules);

    // Points somewhat above the axis are kept so that a curve runs out through the top edge. With
    // a top of 20 the cut is 30: 25 stays, while 31 becomes NaN and is passed over when the pixel
    // path is built.
    const double cut = 1.5 * out.axes[0].top;
    const QList<double>& freqs = curveFrequencies();
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelExcursion& d = m_cache.at(i);
        if (!d.drawn)
            continue;
        Line line{i, 0, {}, mainPen(m.color, i == currentIndex, modelStyle(m))};
        line.points.reserve(freqs.size());
        for (int k = 0; k < freqs.size(); ++k) {
            const double e = d.mm.at(k);
            line.points << QPointF(freqs.at(k), std::isfinite(e) && e <= cut ? e : kNaN);
        }
        out.lines << line;
    }
}

QString ExcursionPlot::yTitle() const
{
    return QStringLiteral("Cone Displacement  (mm peak)");
}

QString ExcursionPlot::noDataMessage() const
{
    return QStringLiteral("Set R\u2091, BL, mms, Qms, and Fc to see cone excursion.");
}

QList<CursorEntry> ExcursionPlot::readOut(double hz, const QRectF& plot) const
{
    QList<CursorEntry> entries;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (!hasSystemZData(m))
            continue;
        // Worked out at the exact cursor frequency rather than interpolated between curve points,
        // and not subject to the cut in compute().
        const double u = excursionAt(m, hz);
        if (!std::isfinite(u))
            continue;
        QString text = QStringLiteral("%1 mm").arg(u, 0, 'f', 2);
        // Shares are given only against limits that are set, which also avoids dividing by zero.
        // At 6 mm with Xmax 8 and Xlim 12 the text reads "6.00 mm  (75% Xmax)  (50% Xlim)".
        if (u > 0.0) {
            if (m.xmax_mm > 0.0)
                text += QStringLiteral("  (%1% Xmax)").arg(u / m.xmax_mm * 100.0, 0, 'f', 0);
            if (m.xlim_mm > 0.0)
                text += QStringLiteral("  (%1% Xlim)").arg(u / m.xlim_mm * 100.0, 0, 'f', 0);
        }
        entries << CursorEntry{m.color, i == currentIndex, m.name, valueY(plot, computed().axes[0], u), text};
    }
    return entries;
}

void ExcursionPlot::drawBeforeCurves(QPainter& p, const QRectF&, const QRectF& plot)
{
    // Under the curves, so that a curve crossing Xmax stays in view.
    const YAxis& axis = computed().axes[0];
    for (const BoxModel& m : models) {
        if (!hasSystemZData(m))
            continue;
        const QColor c = withAlpha(m.color, 130);
        auto line = [&](double mm, Qt::PenStyle style) {
            // Nothing clips this drawing to the plot, so a limit beyond the axis has to be skipped
            // or its line would land outside the frame.
            if (!(mm > 0.0) || mm < axis.bottom || mm > axis.top)
                return;
            const double y = valueY(plot, axis, mm);
            p.setPen(plotPen(c, 1.2, style));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        };
        line(m.xmax_mm, Qt::DashLine);
        line(m.xlim_mm, Qt::DotLine);
    }
}

// Follows the same models and values as drawBeforeCurves(); the axis that places the lines is
// already in the key from underKey().
void ExcursionPlot::addBeforeCurvesKey(QByteArray& key) const
{
    for (const BoxModel& m : models) {
        if (!hasSystemZData(m))
            continue;
        addKey(key, m.color);
        addKey(key, m.xmax_mm);
        addKey(key, m.xlim_mm);
    }
}
