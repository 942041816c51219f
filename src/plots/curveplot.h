#pragma once

#include "plots/plotbase.h"

#include <QPen>
#include <QPolygonF>

// The part the group-delay, voltage, excursion, port-velocity and maximum-SPL
// plots share: what a paint shows is computed once per input revision (so a
// pointer move only repaints) and turned into pixel paths once per plot
// rectangle.
class CurvePlot : public PlotBase
{
    Q_OBJECT

public:
    // One drawn curve through (Hz, value) points; a point whose value is not
    // finite is passed over without breaking the curve.
    struct Line
    {
        int modelIndex = -1;
        int axis = 0; // index into axes(); 0 is the frame's y axis
        QList<QPointF> points;
        QPen pen;
    };

    using PlotBase::PlotBase;

    // What the next paint shows, for the report and for tests.
    bool hasData();
    const YAxis& yAxis();
    const QList<YAxis>& axes();
    const QList<LegendEntry>& legendEntries();
    const QList<Line>& lines();
    // Read-out lines at the cursor frequency; empty when the cursor is off the plot.
    QList<CursorEntry> cursorEntries(const QRectF& plot);

protected:
    // What one computation fills in; reset before every computation.
    struct Computed
    {
        bool hasData = false;
        QList<YAxis> axes{YAxis()};
        QList<LegendEntry> legend;
        QList<Line> lines;
    };

    virtual void compute(Computed& out) = 0;
    virtual QString yTitle() const = 0;
    virtual QString noDataMessage() const = 0;
    // Drawn after the frame and before the curves, unclipped; its key holds
    // everything it reads besides the axes.
    virtual void drawBeforeCurves(QPainter&, const QRectF& /*area*/, const QRectF& /*plot*/) { }
    virtual void addBeforeCurvesKey(QByteArray& /*key*/) const { }
    // Labels of the lines drawn before the curves, drawn over the curves
    // where none runs; each adds where it went to `placed`.
    virtual void drawLabels(QPainter&, const QRectF& /*plot*/, const PixelCurves& /*curves*/, QList<QRectF>& /*placed*/)
    { }
    virtual QList<CursorEntry> readOut(double hz, const QRectF& plot) const = 0;

    QByteArray underKey(const QRectF& area) override;
    void paintUnder(QPainter& p, const QRectF& area) override;
    void paintOver(QPainter& p, const QRectF& area) override;
    void paintCursor(QPainter& p, const QRectF& area) override;
    const QList<LegendEntry>& legendRows() override { return legendEntries(); }

public:
    PixelCurves curvePixels(const QRectF& plot) override;

protected:
    // Valid after ensureComputed(); painting and the accessors call it.
    const Computed& computed() const { return m_computed; }
    void ensureComputed();

private:
    void ensurePaths(const QRectF& plot);

    Computed m_computed;
    quint64 m_revision = ~quint64(0);
    QRectF m_pathRect;
    bool m_pathsValid = false;
    QList<QPolygonF> m_paths; // pixel points of each line
};
