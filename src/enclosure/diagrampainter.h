#pragma once

#include <QPointF>
#include <QRectF>

class QColor;
class QPainter;
class QPainterPath;
class QString;
struct BoxModel;

// Drawing primitives of the enclosure section schematics, in the theme's
// colours. Holds the painter of the caller (not owned) and the area to lay
// the drawing out in; coordinates are the painter's pixels.
class DiagramPainter
{
public:
    enum Align { Left = 0, Center = 1, Right = 2 };

    DiagramPainter(QPainter& painter, const QRectF& rect);

    // Solid outline pen in the primary text colour, no brush.
    void setOutlinePen();
    // Backward-diagonal hatch at half strength, then the outline on top.
    void hatchedRect(const QRectF& r);
    void wall(const QPainterPath& path);
    // Upper-cased small caption; pos.y() is the baseline, align picks which
    // end (or the centre) of the text lies at pos.x().
    void label(QPointF pos, const QString& text, Align align);
    // The box the ink of label() covers for the same arguments, for callers
    // that must keep labels apart or inside the drawing.
    QRectF labelBounds(QPointF pos, const QString& text, Align align) const;
    // Filled triangle pointing from `from` towards `tip`; leaves the painter
    // with no pen and that brush, so callers save and restore around it.
    void arrowHead(QPointF tip, QPointF from, const QColor& colour);
    // Dashed line in the airflow colour with its head at `to`; nothing when
    // the points coincide.
    void airflow(QPointF from, QPointF to);
    // Ticked, double-headed measure line with its text centred below it.
    void dimension(QPointF a, QPointF b, const QString& text);

    QPainter& painter;
    QRectF rect;
};

// Cross-section of a port tube in the baffle (every type but the bandpasses).
void drawPortSection(DiagramPainter& p, const BoxModel& m);
// The two chambers of a 4th- or 6th-order bandpass with their ports.
void drawBandpassSection(DiagramPainter& p, const BoxModel& m);
