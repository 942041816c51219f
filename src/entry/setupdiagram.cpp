/*
 * Paints the test circuit as a schematic: a sine source on the left, a resistor set into the top
 * wire, and the driver and meter as two branches between the top and bottom wires. Each paint
 * works out its positions from the current widget size, so a resize needs no stored geometry.
 * Later shapes cover earlier ones, which is why the junction dots and the meter's letter come near
 * the end.
 */
#include "entry/setupdiagram.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

SetupDiagram::SetupDiagram(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(320, 120);
    setMaximumHeight(150);
}

// Equal to the maximum height, so a layout that holds the widget at its hint gives it all the
// height it may have.
QSize SetupDiagram::sizeHint() const
{
    return {460, 150};
}

void SetupDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(QStringLiteral("#fafafa")));

    const double w = width();
    const double h = height();
    // Fractions of the size: at 460 × 150 the source sits at x = 46, the resistor spans 119.6 to
    // 193.2, and the wires run at y = 45 and 111.
    const double xS = 0.1 * w, xR1 = 0.26 * w, xR2 = 0.42 * w, xD = 0.66 * w, xM = 0.88 * w, xE = 0.92 * w;
    const double yT = 0.3 * h, yB = 0.74 * h, yC = (yT + yB) / 2;
    const QColor ink(QStringLiteral("#333"));
    const QColor meterInk(QStringLiteral("#8b3a50"));
    const QPen wire(ink, 1.8);

    p.setPen(wire);
    p.setBrush(Qt::NoBrush);
    // The cap applies from a height of 100 up: at 150 the radius is 20, not 30.
    const double r = std::min(0.2 * h, 20.0);
    p.drawEllipse(QPointF(xS, yC), r, r);
    // Y grows downward, so the first control point lifts the curve and the second pulls it below
    // the centre.
    QPainterPath sine(QPointF(xS - 0.55 * r, yC));
    sine.cubicTo(QPointF(xS - 0.25 * r, yC - 0.95 * r), QPointF(xS + 0.25 * r, yC + 0.95 * r),
                 QPointF(xS + 0.55 * r, yC));
    p.drawPath(sine);

    p.drawLine(QPointF(xS, yC - r), QPointF(xS, yT));
    p.drawLine(QPointF(xS, yC + r), QPointF(xS, yB));
    p.drawLine(QPointF(xS, yT), QPointF(xR1, yT));
    p.drawLine(QPointF(xR2, yT), QPointF(xE, yT));
    p.drawLine(QPointF(xS, yB), QPointF(xE, yB));
    p.drawLine(QPointF(xE, yT), QPointF(xE, yB));

    p.setBrush(Qt::white);
    p.drawRect(QRectF(xR1, yT - 7, xR2 - xR1, 14));
    p.drawRect(QRectF(QPointF(xD - 0.028 * w, yT), QPointF(xD + 0.028 * w, yB)));
    p.drawLine(QPointF(xD + 0.028 * w, yT + 0.2 * (yB - yT)), QPointF(xD + 0.073 * w, yT - 0.05 * h));
    p.drawLine(QPointF(xD + 0.028 * w, yB - 0.2 * (yB - yT)), QPointF(xD + 0.073 * w, yB + 0.05 * h));

    const double m = std::min(0.15 * h, 15.0);
    p.drawLine(QPointF(xM, yT), QPointF(xM, yC - m));
    p.drawLine(QPointF(xM, yC + m), QPointF(xM, yB));
    p.setPen(QPen(meterInk, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(xM, yC), m, m);

    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const QPointF& junction : {QPointF(xD, yT), QPointF(xD, yB), QPointF(xM, yT), QPointF(xM, yB)})
        p.drawEllipse(junction, 2.6, 2.6);

    QFont small = font();
    small.setPointSizeF(8);
    p.setFont(small);
    p.setPen(QColor(QStringLiteral("#555")));
    p.drawText(QRectF(xS - 52, yB + 6, 104, 14), Qt::AlignHCenter, QStringLiteral("sine source"));
    p.drawText(QRectF(xR1 - 24, yT - 24, xR2 - xR1 + 48, 14), Qt::AlignHCenter, QStringLiteral("Rₛ  50–100 Ω"));
    p.drawText(QRectF(xD - 40, yB + 6, 80, 14), Qt::AlignHCenter, QStringLiteral("driver"));
    p.drawText(QRectF(xM - 58, yB + 6, 116, 14), Qt::AlignHCenter, QStringLiteral("true-RMS meter"));

    QFont symbol = font();
    symbol.setPointSizeF(9);
    symbol.setWeight(QFont::Bold);
    p.setFont(symbol);
    p.setPen(meterInk);
    p.drawText(QRectF(xM - m, yC - m, 2 * m, 2 * m), Qt::AlignCenter, QStringLiteral("V"));
}
