/*
 * Computes a plot's curves once per input revision, turns them into pixel polylines once per plot
 * rectangle and paints them in layers. The public accessors and the paint steps bring this state
 * up to date themselves, so they need no set order. A subclass fills Computed in compute(), and
 * its lines share one index with the pixel paths. paintUnder() strokes the other models' curves,
 * paintOver() the current model's, and paintCursor() adds the read-out.
 */
#include "plots/curveplot.h"

#include "plots/curvestroke.h"

#include <QPainter>

#include <cmath>

bool CurvePlot::hasData()
{
    ensureComputed();
    return m_computed.hasData;
}

const YAxis& CurvePlot::yAxis()
{
    ensureComputed();
    // Computed starts out with one axis, so first() has something to return even when no model has
    // data.
    return m_computed.axes.first();
}

const QList<YAxis>& CurvePlot::axes()
{
    ensureComputed();
    return m_computed.axes;
}

const QList<LegendEntry>& CurvePlot::legendEntries()
{
    ensureComputed();
    return m_computed.legend;
}

const QList<CurvePlot::Line>& CurvePlot::lines()
{
    ensureComputed();
    return m_computed.lines;
}

QList<CursorEntry> CurvePlot::cursorEntries(const QRectF& plot)
{
    ensureComputed();
    // Negated so that a NaN frequency counts as off the plot too.
    if (!(cursorHz > 0.0) || !m_computed.hasData)
        return {};
    return readOut(cursorHz, plot);
}

void CurvePlot::ensureComputed()
{
    if (m_revision == revision())
        return;
    // Recorded before compute() runs, so an accessor called from inside it returns at once instead
    // of recursing.
    m_revision = revision();
    m_computed = Computed();
    compute(m_computed);
    // The points may differ while the rectangle stays the same, which the rectangle test in
    // ensurePaths() cannot notice.
    m_pathsValid = false;
}

PixelCurves CurvePlot::curvePixels(const QRectF& plot)
{
    ensurePaths(plot);
    return m_computed.hasData ? m_paths : PixelCurves();
}

void CurvePlot::ensurePaths(const QRectF& plot)
{
    ensureComputed();
    if (m_pathsValid && m_pathRect == plot)
        return;
    m_pathRect = plot;
    m_pathsValid = true;
    m_paths.clear();
    for (const Line& line : m_computed.lines) {
        const YAxis& axis = m_computed.axes.at(line.axis);
        QPolygonF pts;
        pts.reserve(line.points.size());
        for (const QPointF& pt : line.points)
            if (std::isfinite(pt.y()))
                pts << QPointF(frequencyX(plot, pt.x()), valueY(plot, axis, pt.y()));
        // Appended even when no point was finite: underKey() and the painters look paths up by
        // line index, so a skipped entry would pair later curves with the wrong pen.
        m_paths << pts;
    }
}

// Has to cover what paintUnder() draws. The current model's curves are left out because
// paintOver() strokes them.
QByteArray CurvePlot::underKey(const QRectF& area)
{
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    QByteArray key;
    for (const YAxis& axis : m_computed.axes)
        addKey(key, axis);
    addKey(key, yTitle());
    addKey(key, double(m_computed.hasData));
    addBeforeCurvesKey(key);
    if (m_computed.hasData) {
        for (int i = 0; i < m_computed.lines.size(); ++i) {
            const Line& line = m_computed.lines.at(i);
            if (line.modelIndex == currentIndex)
                continue;
            addKey(key, line.pen);
            addKey(key, m_paths.at(i));
        }
    }
    return key;
}

void CurvePlot::paintUnder(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    drawFrame(p, area, plot, m_computed.axes.first(), yTitle());
    drawBeforeCurves(p, area, plot);
    if (m_computed.hasData) {
        for (int i = 0; i < m_computed.lines.size(); ++i) {
            const Line& line = m_computed.lines.at(i);
            if (line.modelIndex != currentIndex)
                strokeCurve(p, m_paths.at(i), line.pen, plot);
        }
    }
    p.restore();
}

void CurvePlot::paintOver(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    if (m_computed.hasData) {
        // The current model's curves last, so that they lie on top.
        for (int i = 0; i < m_computed.lines.size(); ++i) {
            const Line& line = m_computed.lines.at(i);
            if (line.modelIndex == currentIndex)
                strokeCurve(p, m_paths.at(i), line.pen, plot);
        }
        QList<QRectF> labels;
        drawLabels(p, plot, m_paths, labels);
        m_drawnLabels.clear();
        // Stored relative to the area's corner: a label at x 150 in an area starting at x 100 is
        // kept at x 50.
        for (const QRectF& r : std::as_const(labels))
            m_drawnLabels << r.translated(-area.topLeft());
        drawLegendColumn(p, area);
    } else {
        // Drops what an earlier paint with data left behind.
        m_drawnLabels.clear();
        m_drawnLegend = QRectF();
        drawNoDataMessage(p, plot, noDataMessage());
    }
    p.restore();
}

void CurvePlot::paintCursor(QPainter& p, const QRectF& area)
{
    // Reset ahead of the early returns, so no old rectangle outlives a cursor that has left the
    // plot.
    m_drawnReadOut = QRectF();
    if (!(cursorHz > 0.0))
        return;
    ensureComputed();
    if (!m_computed.hasData)
        return;
    const QRectF plot = plotRect(area);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    ensurePaths(plot);
    drawReadOut(p, area, cursorEntries(plot), m_paths);
    p.restore();
}
