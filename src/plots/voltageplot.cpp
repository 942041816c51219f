/*
 * Plots the voltage, current and impedance of one amplifier channel over frequency, for the models
 * that have impedance data, on three value axes that share one plot. compute() gets each model's
 * values through a cache, derives the axes from the highest peaks among the drawn models and only
 * then cuts the curve points to the axis tops. valuesAt() turns power into the three values for
 * both the curves and the cursor read-out, so the two follow the same arithmetic. The drawing
 * methods and readOut() take their scales from computed().axes, so they depend on the axes that
 * compute() sets.
 */
#include "plots/modelplots.h"

#include "ui/theme.h"
#include "sim/filt.h"
#include "sim/pp.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRangeSteps = 60;

// The step follows from the top alone, not from the span. The limits are exclusive: a top of 50
// still gets 5 V steps and a label at 50, while 55 gets 10 V steps and its last label, 50, sits
// below the top.
double voltageStep(double top)
{
    if (top > 50.0)
        return 10.0;
    return top > 20.0 ? 5.0 : 2.0;
}

double currentStep(double top)
{
    if (top > 20.0)
        return 5.0;
    if (top > 8.0)
        return 2.0;
    if (top > 4.0)
        return 1.0;
    if (top > 2.0)
        return 0.5;
    return top > 1.0 ? 0.25 : 0.1;
}

double impedanceStep(double top)
{
    if (top > 100.0)
        return 25.0;
    if (top > 50.0)
        return 10.0;
    return top > 20.0 ? 5.0 : 2.0;
}

QString currentLabel(double v)
{
    if (v < 1.0)
        return QString::number(v, 'f', 2);
    if (v < 10.0)
        return QString::number(v, 'f', 1);
    return QString::number(qint64(v + 0.5));
}

// Values from bottom in whole steps up to top + tolerance, each with its label.
YAxis steppedAxis(double bottom, double top, double step, double tolerance, QString (*label)(double))
{
    YAxis a;
    a.bottom = bottom;
    a.top = top;
    a.step = step;
    // The step must be positive and the top finite, or this loop never ends. Multiplying avoids a
    // summed rounding error, and the tolerance keeps a last value that lands a hair above the top.
    for (int i = 0;; ++i) {
        const double v = bottom + i * step;
        if (v > top + tolerance)
            break;
        a.values << v;
        a.labels << label(v);
    }
    return a;
}

QString wholeLabel(double v)
{
    return QString::number(qint64(v));
}

} // namespace

VoltagePlot::VoltagePlot(QWidget* parent)
    : CurvePlot(280, 1.0, parent)
{ }

double VoltagePlot::channelPower(const BoxModel& m) const
{
    const double total = modelPower(m);
    // Separate wiring gives each driver its own amplifier channel; the plot
    // shows one of them.
    if (m.wiringMode == WiringMode::Separate)
        return total / std::max(1, m.numDrivers);
    return total;
}

// From P = V²/z and P = I²·z: 100 W into 4 ohms gives 20 V and 5 A. The power is scaled by the
// high-pass filter at f first, and the impedance is taken at that scaled power. The negated test
// also turns away a NaN impedance, which z <= 0.0 would let through.
std::optional<VoltagePlot::Values> VoltagePlot::valuesAt(const BoxModel& m, double f, double channelWatts)
{
    const double pf = channelWatts * hpfPowerScale(m, f);
    const double z = systemImpedance(m, f, pf);
    if (!(z > 0.0))
        return std::nullopt;
    return Values{std::sqrt(pf * z), std::sqrt(pf / z), z};
}

// With four drivers of 6 ohms this gives 1.5 in parallel, 6 for separate channels and 24 for any
// other mode. A driver count below 1 counts as one, which also avoids a division by zero.
double VoltagePlot::reLineOhms(const BoxModel& m)
{
    const int n = std::max(1, m.numDrivers);
    switch (m.wiringMode) {
    case WiringMode::Parallel: return m.Re / n;
    case WiringMode::Separate: return m.Re;
    default: return m.Re * n;
    }
}

void VoltagePlot::compute(Computed& out)
{
    // The cached values are neither scaled nor cut, because the axis tops depend on all drawn
    // models and are known only after this step.
    m_cache.update(models, {power, double(perDriverMode), pp::g_C}, [this](const BoxModel& m) {
        ModelValues d;
        d.drawn = hasSystemZData(m);
        if (!d.drawn)
            return d;
        const double watts = channelPower(m);
        // The peaks come from this grid and not from the plotted points, so a curve can rise
        // slightly above its peak; the 10 % added to the axis tops below leaves room for that.
        for (double f : logFrequencies(kRangeSteps)) {
            const std::optional<Values> v = valuesAt(m, f, watts);
            if (!v)
                continue;
            // An infinite impedance passes the test in valuesAt() and gives infinite volts. Let
            // into the peak, it would make the axis top infinite and the loop in steppedAxis()
            // endless.
            if (std::isfinite(v->volts))
                d.vMax = std::max(d.vMax, v->volts);
            if (std::isfinite(v->amps))
                d.iMax = std::max(d.iMax, v->amps);
            if (std::isfinite(v->ohms))
                d.zMax = std::max(d.zMax, v->ohms);
        }
        // A frequency without values still gets a NaN entry, so index k in these lists matches
        // index k of curveFrequencies() when the lines are built.
        for (double f : curveFrequencies()) {
            const std::optional<Values> v = valuesAt(m, f, watts);
            d.volts << (v ? v->volts : kNaN);
            d.amps << (v ? v->amps : kNaN);
            d.ohms << (v ? v->ohms : kNaN);
        }
        return d;
    });
    // These floors keep the axes usable when nothing is drawn or all values are small: the
    // automatic tops never fall below 10 V, 0.75 A and 15 ohms.
    double vMax = 5.0, iMax = 0.5, zMax = 10.0;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelValues& d = m_cache.at(i);
        if (!d.drawn)
            continue;
        out.hasData = true;
        out.legend << LegendEntry{m.color, m.name, Qt::SolidLine, i == currentIndex, false};
        vMax = std::max(vMax, d.vMax);
        iMax = std::max(iMax, d.iMax);
        zMax = std::max(zMax, d.zMax);
    }
    // Colour tells the models apart and line style the quantities, so these three entries use the
    // neutral tick colour.
    if (out.hasData) {
        const QColor tick = Theme::instance()->plotTickLabel();
        out.legend << LegendEntry{tick, QStringLiteral("Voltage (left axis)"), Qt::SolidLine, true, true}
                   << LegendEntry{tick, QStringLiteral("Current (inner right)"), Qt::DashLine, true, true}
                   << LegendEntry{tick, QStringLiteral("Impedance (outer right)"), Qt::DotLine, true, true};
    }

    // A fixed pair whose maximum does not exceed its minimum would turn the
    // scale over; it shows the automatic range instead.
    double vBottom = 0.0;
    double vTop = 5.0 * std::ceil(1.1 * vMax / 5.0);
    if (isFixedRange(yMin, yMax)) {
        vBottom = *yMin;
        vTop = *yMax;
    }
    // 10 % of headroom, rounded up to a quarter ampere: a peak of 3 A gives ceil(13.2) / 4 = 3.5.
    // The fixed range applies to the voltage axis only; the other two stay automatic and start at
    // 0.
    const double iTop = std::max(0.5, std::ceil(4.4 * iMax) / 4.0);
    const double zTop = 5.0 * std::ceil(1.1 * zMax / 5.0);
    // The order is relied on elsewhere: the 0, 1 and 2 in the lines below, and axes[0] to axes[2]
    // in the read-out and drawing methods.
    out.axes = {steppedAxis(vBottom, vTop, voltageStep(vTop), 0.01, wholeLabel),
                steppedAxis(0.0, iTop, currentStep(iTop), 1e-6, currentLabel),
                steppedAxis(0.0, zTop, impedanceStep(zTop), 1e-6, wholeLabel)};

    const QList<double>& freqs = curveFrequencies();
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelValues& d = m_cache.at(i);
        // An undrawn model has empty value lists, so it must be skipped before they are indexed.
        if (!d.drawn)
            continue;
        const bool hl = i == currentIndex;
        Line volts{i, 0, {}, mainPen(m.color, hl)};
        Line amps{
            i, 1, {}, hl ? plotPen(m.color, 2.0, Qt::DashLine) : plotPen(withAlpha(m.color, 100), 1.2, Qt::DashLine)};
        Line ohms{i, 2, {}, plotPen(withAlpha(m.color, hl ? 170 : 70), hl ? 1.8 : 1.2, Qt::DotLine)};
        for (int k = 0; k < freqs.size(); ++k) {
            const double f = freqs.at(k);
            // Points up to half an axis height above a zero-based top are kept, so a curve can run
            // out through the upper edge; with a top of 35 V the cut is at 52.5 V. NaN fails the
            // comparison and stays NaN.
            volts.points << QPointF(f, d.volts.at(k) <= 1.5 * vTop ? d.volts.at(k) : kNaN);
            amps.points << QPointF(f, d.amps.at(k) <= 1.5 * iTop ? d.amps.at(k) : kNaN);
            ohms.points << QPointF(f, d.ohms.at(k) <= 1.5 * zTop ? d.ohms.at(k) : kNaN);
        }
        out.lines << volts << amps << ohms;
    }
}

QString VoltagePlot::yTitle() const
{
    return QStringLiteral("Voltage  (V RMS)");
}

QString VoltagePlot::noDataMessage() const
{
    return QStringLiteral("Set R\u2091, BL, mms, and Qms to see voltage, current and impedance.");
}

// The values are computed anew at the cursor's frequency rather than read from the curve points,
// so they also appear where the curve was cut for rising too far above its axis.
QList<CursorEntry> VoltagePlot::readOut(double hz, const QRectF& plot) const
{
    QList<CursorEntry> entries;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (!hasSystemZData(m))
            continue;
        const std::optional<Values> v = valuesAt(m, hz, channelPower(m));
        if (!v)
            continue;
        const QString ohms = v->ohms < 10.0 ? QString::number(v->ohms, 'f', 1) : QString::number(std::llround(v->ohms));
        entries << CursorEntry{
            m.color, i == currentIndex, m.name, valueY(plot, computed().axes[0], v->volts),
            QStringLiteral("%1 V  |  %2 A  |  %3 \u03A9").arg(v->volts, 0, 'f', 2).arg(v->amps, 0, 'f', 2).arg(ohms)};
    }
    return entries;
}

void VoltagePlot::drawBeforeCurves(QPainter& p, const QRectF&, const QRectF& plot)
{
    const Theme* theme = Theme::instance();
    const YAxis& current = computed().axes[1];
    const YAxis& impedance = computed().axes[2];
    p.setFont(plotFont(8.0));
    p.setPen(plotPen(theme->plotTickLabel(), 1.0));
    for (int i = 0; i < current.values.size(); ++i) {
        const double y = valueY(plot, current, current.values.at(i));
        // The current labels end 30 units right of the plot and the impedance labels run from 34
        // to 58, so the right margin must hold both columns and the rotated title.
        p.drawText(QRectF(plot.right() + 4.0, y - 8.0, 26.0, 16.0), Qt::AlignLeft | Qt::AlignVCenter,
                   current.labels.at(i));
    }
    // Readable like the other tick labels; the dim-line colour is too faint for text.
    p.setPen(plotPen(theme->plotTickLabel(), 1.0));
    for (int i = 0; i < impedance.values.size(); ++i) {
        const double y = valueY(plot, impedance, impedance.values.at(i));
        p.drawText(QRectF(plot.right() + 34.0, y - 8.0, 24.0, 16.0), Qt::AlignLeft | Qt::AlignVCenter,
                   impedance.labels.at(i));
    }

    p.setPen(plotPen(theme->plotAxis(), 1.0));
    p.save();
    p.translate(plot.right() + rightMargin() - 12.0, plot.y() + plot.height() / 2.0);
    p.rotate(-90.0);
    // After the quarter turn the x direction runs up the plot, which is why the box is as wide as
    // the plot is high.
    p.drawText(QRectF(-plot.height() / 2.0, -14.0, plot.height(), 28.0), Qt::AlignCenter,
               QStringLiteral("Current  (A RMS)   \u00B7   Impedance  (\u03A9)"));
    p.restore();
    p.setPen(plotPen(theme->plotAxis(), 1.5));
    p.drawLine(QPointF(plot.right(), plot.top()), QPointF(plot.right(), plot.bottom()));

    // Anything that must appear without a selected model has to be drawn before this return.
    if (currentIndex < 0 || currentIndex >= models.size() || !hasSystemZData(models.at(currentIndex)))
        return;
    const double ohms = reLineOhms(models.at(currentIndex));
    if (!(ohms > 0.0 && ohms < impedance.top))
        return;
    const double y = valueY(plot, impedance, ohms);
    p.setPen(plotPen(theme->plotDimLine(), 1.0, Qt::DotLine));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
}

// Uses the same conditions as the line in drawBeforeCurves(), so the label appears only with its
// line; change both together. An ohms value of 0 stands for no line.
void VoltagePlot::drawLabels(QPainter& p, const QRectF& plot, const PixelCurves& curves, QList<QRectF>& placed)
{
    const double ohms = currentIndex >= 0 && currentIndex < models.size() && hasSystemZData(models.at(currentIndex))
                            ? reLineOhms(models.at(currentIndex))
                            : 0.0;
    const YAxis& impedance = computed().axes[2];
    if (!(ohms > 0.0 && ohms < impedance.top))
        return;
    const double y = valueY(plot, impedance, ohms);
    // At the right end of its line where it can, else where no curve runs.
    const QRectF box = placeOnRow(QRectF(plot.right() - 22.0, y - 13.0, 20.0, 12.0), plot, curves, placed);
    p.save();
    p.setFont(plotFont(7.0));
    p.setPen(plotPen(Theme::instance()->plotTickLabel(), 1.0));
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("R\u2091"));
    p.restore();
    // Recorded so that labels placed later can keep clear of this one.
    placed << box;
}

void VoltagePlot::addBeforeCurvesKey(QByteArray& key) const
{
    const bool reLine = currentIndex >= 0 && currentIndex < models.size() && hasSystemZData(models.at(currentIndex));
    // The height of the line drawn before the curves depends on the selected model, its wiring and
    // driver count; -1 stands for no selected model with data and cannot equal a positive
    // resistance.
    addKey(key, reLine ? reLineOhms(models.at(currentIndex)) : -1.0);
}
