/*
 * Draws the air speed in the ports of vented and bandpass models against frequency. curveList()
 * decides which ports have a curve, and compute(), limitLines() and readOut() all start from it.
 * compute() solves the speeds of each model into m_cache, then builds legend, axis and lines from
 * the cached numbers, while the cursor read-out solves again at its own frequency. The speed
 * limits belong to the current model alone; their lines are drawn before the curves and their
 * labels in a separate pass.
 */
#include "plots/modelplots.h"

#include "ui/theme.h"
#include "sim/filt.h"
#include "sim/pp.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Step count of the grid that finds the top speed for the axis; the curves themselves use
// curveFrequencies().
constexpr int kRangeSteps = 80;
const MagnitudeAxisRules kRules{1.0, false, 1e-9, false};

} // namespace

// One bandpass solve yields both port speeds, so a model with front and rear curves is solved
// twice per frequency, once for each kind.
double pvVelocity(const BoxModel& m, double f, double P, PVKind kind)
{
    switch (kind) {
    case PVKind::Ported: return pp::portedSolve(m, f, P).vPort;
    case PVKind::BandpassFront: return pp::bandpassSolve(m, f, P).vFront;
    case PVKind::BandpassRear: return pp::bandpassSolve(m, f, P).vRear;
    }
    return 0.0;
}

PortVelocityPlot::PortVelocityPlot(QWidget* parent)
    : CurvePlot(280, 100.0, parent)
{ }

// The filter scales the power that enters the solve, not the speed that comes out: with 100 W and
// a scale of 0.25 the port is solved at 25 W. c.modelIndex must be a valid index into models.
double PortVelocityPlot::velocityAt(const PVCurve& c, double f) const
{
    const BoxModel& m = models.at(c.modelIndex);
    return pvVelocity(m, f, modelPower(m) * hpfPowerScale(m, f), c.kind);
}

// Gives none, one or two curves per model, in model order with front before rear. The list is
// rebuilt from models on each call.
QList<PVCurve> PortVelocityPlot::curveList() const
{
    QList<PVCurve> list;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        if (m.encType == EncType::Vented) {
            if (pp::hasPortedData(m) && pp::mainPortArea_m2(m) > 0.0)
                list << PVCurve{i, PVKind::Ported, QString(), Qt::SolidLine};
        } else if (EncType::isBandpass(m.encType)) {
            if (pp::hasBandpassPortVelocityData(m, true))
                list << PVCurve{i, PVKind::BandpassFront, QStringLiteral(" (front)"), Qt::SolidLine};
            if (pp::hasBandpassPortVelocityData(m, false))
                list << PVCurve{i, PVKind::BandpassRear, QStringLiteral(" (rear)"), Qt::DashLine};
        }
    }
    return list;
}

// Two ports with the same limit give one line. The list is empty when no model is current or the
// current one has no port curve.
QList<double> PortVelocityPlot::limitLines() const
{
    QList<double> limits;
    if (currentIndex < 0 || currentIndex >= models.size())
        return limits;
    const BoxModel& m = models.at(currentIndex);
    for (const PVCurve& c : curveList()) {
        if (c.modelIndex != currentIndex)
            continue;
        const double limit = portSpeedLimit(c.kind == PVKind::BandpassFront ? m.portFrontFlare : m.portFlare);
        if (!limits.contains(limit))
            limits << limit;
    }
    return limits;
}

// The rear port keeps its dashes; the other ports are the model's main line.
Qt::PenStyle PortVelocityPlot::styleOf(const PVCurve& c, const BoxModel& m)
{
    return c.style == Qt::SolidLine ? modelStyle(m) : c.style;
}

void PortVelocityPlot::compute(Computed& out)
{
    const QList<PVCurve> list = curveList();
    // Every kind a model can have, computed where its curve exists; the
    // curve list picks the ones drawn.
    m_cache.update(models, {power, double(perDriverMode), pp::g_C}, [this, &list](const BoxModel& m) {
        ModelSpeeds d;
        // Pointer subtraction gives the index only because m refers to an element of models
        // itself; a copy would break it.
        const int index = int(&m - models.constData());
        for (const PVCurve& c : list) {
            if (c.modelIndex != index)
                continue;
            Speeds& s = d.kinds[int(c.kind)];
            for (double f : logFrequencies(kRangeSteps)) {
                const double v = velocityAt(c, f);
                // An infinite speed would otherwise become the maximum and spoil the axis.
                if (std::isfinite(v))
                    s.rangeMax = std::max(s.rangeMax, v);
            }
            // Non-finite speeds are stored too, so that values[k] stays paired with the k-th curve
            // frequency.
            for (double f : curveFrequencies())
                s.values << velocityAt(c, f);
        }
        return d;
    });
    out.hasData = !list.isEmpty();
    double maxSpeed = 0.0;
    for (const PVCurve& c : list) {
        const BoxModel& m = models.at(c.modelIndex);
        out.legend << LegendEntry{
            m.color,       m.name + c.suffix,
            styleOf(c, m), c.modelIndex == currentIndex,
            false,         c.kind == PVKind::BandpassRear ? QStringLiteral("Rear port") : QString()};
        maxSpeed = std::max(maxSpeed, m_cache.at(c.modelIndex).kinds[int(c.kind)].rangeMax);
    }
    out.axes[0] = magnitudeAxis(yMin, yMax, maxSpeed, kRules);

    const QList<double>& freqs = curveFrequencies();
    for (const PVCurve& c : list) {
        const BoxModel& m = models.at(c.modelIndex);
        Line line{c.modelIndex, 0, {}, mainPen(m.color, c.modelIndex == currentIndex, styleOf(c, m))};
        const QList<double>& values = m_cache.at(c.modelIndex).kinds[int(c.kind)].values;
        line.points.reserve(freqs.size());
        for (int k = 0; k < freqs.size(); ++k)
            line.points << QPointF(freqs.at(k), std::isfinite(values.at(k)) ? values.at(k) : kNaN);
        out.lines << line;
    }
}

QString PortVelocityPlot::yTitle() const
{
    return QStringLiteral("Port Air Velocity  (m/s peak)");
}

QString PortVelocityPlot::noDataMessage() const
{
    return QStringLiteral("Select a ported or bandpass enclosure to see port velocity.");
}

QList<CursorEntry> PortVelocityPlot::readOut(double hz, const QRectF& plot) const
{
    QList<CursorEntry> entries;
    for (const PVCurve& c : curveList()) {
        const BoxModel& m = models.at(c.modelIndex);
        const double v = velocityAt(c, hz);
        if (!std::isfinite(v))
            continue;
        entries << CursorEntry{m.color, c.modelIndex == currentIndex, m.name + c.suffix,
                               valueY(plot, computed().axes[0], v), QStringLiteral("%1 m/s").arg(v, 0, 'f', 2)};
    }
    return entries;
}

void PortVelocityPlot::drawBeforeCurves(QPainter& p, const QRectF&, const QRectF& plot)
{
    const YAxis& axis = computed().axes[0];
    const QColor error = Theme::instance()->statusError();
    p.setFont(plotFont(7.0));
    for (double limit : limitLines()) {
        // A limit doesn't stretch the axis, which follows the speeds alone, so one beyond it is
        // skipped here and in drawLabels().
        if (limit < axis.bottom || limit > axis.top)
            continue;
        const double y = valueY(plot, axis, limit);
        p.setPen(plotPen(error, 1.0, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
}

void PortVelocityPlot::drawLabels(QPainter& p, const QRectF& plot, const PixelCurves& curves, QList<QRectF>& placed)
{
    const YAxis& axis = computed().axes[0];
    p.save();
    p.setFont(plotFont(7.0));
    p.setPen(plotPen(Theme::instance()->statusError(), 1.0));
    for (double limit : limitLines()) {
        if (limit < axis.bottom || limit > axis.top)
            continue;
        const double y = valueY(plot, axis, limit);
        const QString text = QStringLiteral("%1 m/s limit").arg(std::llround(limit));
        const double w = QFontMetricsF(p.font(), p.device()).horizontalAdvance(text) + 4.0;
        // Above its line, at the left end where it can, else where no curve runs.
        const QRectF box = placeOnRow(QRectF(plot.left() + 4.0, y - 13.0, w, 12.0), plot, curves, placed);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        // Later labels are placed around the boxes already in this list.
        placed << box;
    }
    p.restore();
}

// A limit enters the key even when it lies outside the axis and isn't drawn.
void PortVelocityPlot::addBeforeCurvesKey(QByteArray& key) const
{
    for (double limit : limitLines())
        addKey(key, limit);
}
