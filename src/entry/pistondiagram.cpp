/*
 * Paints a driver cross-section, mirrored about its vertical centre line, with a dimension arrow
 * from one surround to the other. Nearly all positions are fractions of the width or height worked
 * out up front, so the parts keep their relation as the widget is resized. The arrow is derived
 * from the same coordinates as the surround arcs and moves with them.
 */
#include "entry/pistondiagram.h"

#include <QPainter>
#include <QPolygonF>

PistonDiagram::PistonDiagram(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(320, 150);
    setMaximumHeight(190);
}

QSize PistonDiagram::sizeHint() const
{
    return {460, 190};
}

void PistonDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(QStringLiteral("#fafafa")));

    const double w = width();
    const double h = height();
    // s, 5.5 % of the width, is the common measure for the small parts. At a width of 460 it is
    // 25.3, with cx at 230, xL at 92 and xR at 368.
    const double cx = 0.5 * w, s = 0.055 * w;
    const double yS = 0.42 * h, yB = 0.76 * h, yD = 0.16 * h;
    const double xL = cx - 0.3 * w, xR = cx + 0.3 * w;
    const double frameL = xL - s - 0.05 * w, frameR = xR + s + 0.05 * w;
    const QColor ink(QStringLiteral("#333"));
    const QColor red(QStringLiteral("#c0392b"));
    p.setBrush(Qt::NoBrush);

    p.setPen(QPen(ink, 1.8));
    p.drawLine(QPointF(frameL, yS), QPointF(xL - s, yS));
    p.drawLine(QPointF(xR + s, yS), QPointF(frameR, yS));

    // Qt arcs run in sixteenths of a degree; 0 to 180 degrees is the upper half.
    p.setPen(QPen(QColor(QStringLiteral("#8b3a50")), 2.2));
    // The left arc ends at xL and the right one starts at xR, so both lie outside the cone edges
    // and join them to the frame lines.
    p.drawArc(QRectF(xL - s, yS - 0.55 * s, s, 1.1 * s), 0, 180 * 16);
    p.drawArc(QRectF(xR, yS - 0.55 * s, s, 1.1 * s), 0, 180 * 16);

    p.setPen(QPen(ink, 1.8));
    p.drawLine(QPointF(xL, yS), QPointF(cx - s, yB));
    p.drawLine(QPointF(xR, yS), QPointF(cx + s, yB));
    p.drawArc(QRectF(cx - 1.4 * s, yB - 1.1 * s, 2.8 * s, 2 * s), 0, 180 * 16);

    p.setPen(QPen(QColor(QStringLiteral("#999")), 1.2));
    p.drawLine(QPointF(frameL, yS), QPointF(cx - 1.8 * s, 0.86 * h));
    p.drawLine(QPointF(frameR, yS), QPointF(cx + 1.8 * s, 0.86 * h));

    // Half of s outwards from each cone edge is the crown of the surround arc. At a width of 460
    // the arrow runs from 79.35 to 380.65, which is 0.6 of the width plus s.
    const double xA = xL - 0.5 * s, xB = xR + 0.5 * s;
    p.setPen(QPen(red, 1, Qt::DashLine));
    // The arc's top is 0.55 s above yS and the line stops at 0.65 s, leaving a small gap between
    // them.
    p.drawLine(QPointF(xA, yD), QPointF(xA, yS - 0.65 * s));
    p.drawLine(QPointF(xB, yD), QPointF(xB, yS - 0.65 * s));
    p.setPen(QPen(red, 1.4));
    p.drawLine(QPointF(xA, yD), QPointF(xB, yD));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    // The tip touches the extension line and the base lies 7 pixels inwards, so the head does not
    // stick out past the measured span.
    p.drawPolygon(QPolygonF{QPointF(xA, yD), QPointF(xA + 7, yD - 3.5), QPointF(xA + 7, yD + 3.5)});
    p.drawPolygon(QPolygonF{QPointF(xB, yD), QPointF(xB - 7, yD - 3.5), QPointF(xB - 7, yD + 3.5)});

    QFont symbol = font();
    symbol.setPointSizeF(9);
    symbol.setWeight(QFont::Bold);
    p.setFont(symbol);
    p.setPen(red);
    p.drawText(QRectF(cx - 60, yD - 18, 120, 14), Qt::AlignHCenter, QStringLiteral("Dᵈ"));

    QFont caption = font();
    caption.setPointSizeF(8);
    p.setFont(caption);
    p.setPen(QColor(QStringLiteral("#555")));
    p.drawText(QRectF(0, 0.9 * h, w, 14), Qt::AlignHCenter,
               QStringLiteral("middle of the surround on one side  →  middle of the surround on the other"));
}
