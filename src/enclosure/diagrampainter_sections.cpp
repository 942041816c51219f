#include "enclosure/diagrampainter.h"

#include "sim/boxmodel.h"

#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Whole number as the drawings show it: 0.5 added, then truncated. Done in
// doubles so that an absurd stored value cannot overflow an int; adding 0.0
// turns a truncated -0 into 0.
QString whole(double v)
{
    return QString::number(std::trunc(v + 0.5) + 0.0, 'f', 0);
}

// "Ø 75 mm" or "100 × 50 mm", with the port count after `countPrefix` when
// there is more than one port.
QString portText(int shape, double width_mm, double height_mm, int count, const QString& countPrefix)
{
    QString text = shape != PortShape::Round ? QStringLiteral("%1 \u00D7 %2 mm").arg(whole(width_mm), whole(height_mm))
                                             : QStringLiteral("\u00D8 %1 mm").arg(whole(width_mm));
    if (count > 1)
        text += countPrefix + QString::number(count);
    return text;
}

// One tube wall at height yw from x0 to x1; `lip` is -10 for the upper wall
// and +10 for the lower, the way a flare opens away from the bore.
QPainterPath tubeWall(double x0, double x1, double yw, double lip, int flare)
{
    QPainterPath path;
    if (flare < PortFlare::OneEndFlared) {
        path.moveTo(x0, yw);
    } else {
        path.moveTo(x0 - 16.0, yw + lip);
        path.cubicTo(x0, yw + lip, x0, yw, x0 + 6.0, yw);
    }
    if (flare >= PortFlare::BothEndsFlared) {
        path.lineTo(x1 - 16.0, yw);
        path.cubicTo(x1, yw, x1, yw + lip, x1 + 6.0, yw + lip);
    } else {
        path.lineTo(x1, yw);
    }
    return path;
}

constexpr double kLabelGap = 3.0;
constexpr double kStackDrop = 3.0;

// Horizontal move that brings box inside area, as far as it fits.
double insideShift(const QRectF& area, const QRectF& box)
{
    if (box.left() < area.left())
        return area.left() - box.left();
    if (box.right() > area.right())
        return std::max(area.right() - box.right(), area.left() - box.left());
    return 0.0;
}

QPainterPath rectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

} // namespace

void drawPortSection(DiagramPainter& p, const BoxModel& m)
{
    const double x = p.rect.x(), y = p.rect.y(), w = p.rect.width(), h = p.rect.height();

    p.hatchedRect(QRectF(x + 6.0, y + 4.0, 10.0, h - 28.0));
    const double x0 = x + 16.0; // inner face of the baffle
    const double x1 = x + w - 14.0;

    const double yt = y + 0.3 * h;
    const double yb = y + 0.62 * h;
    p.wall(tubeWall(x0, x1, yt, -10.0, m.portFlare));
    p.wall(tubeWall(x0, x1, yb, 10.0, m.portFlare));

    // The air leaves through the baffle end.
    const double ym = (yt + yb) / 2.0;
    p.airflow(QPointF(x1 - 20.0, ym), QPointF(x0 + 14.0, ym));

    p.dimension(QPointF(x0, yb + 26.0), QPointF(x1, yb + 26.0), QStringLiteral("L"));

    const QString caption = portText(m.portShape, m.portWidth_mm, m.portHeight_mm, m.numPorts,
                                     QStringLiteral(" \u00B7 \u00D7"));
    p.label(QPointF(x + w / 2.0, y + 12.0), caption, DiagramPainter::Center);
}

void drawBandpassSection(DiagramPainter& p, const BoxModel& m)
{
    const double x = p.rect.x(), y = p.rect.y(), w = p.rect.width(), h = p.rect.height();
    const QRectF box(x + 18.0, y + 6.0, w - 36.0, h - 30.0);
    const double mx = box.x() + box.width() / 2.0; // partition
    const double my = box.y() + box.height() / 2.0;
    const bool fourth = m.encType == EncType::Bandpass4;

    // The sealed rear chamber of a 4th order is shown filled.
    if (fourth)
        p.hatchedRect(QRectF(box.x(), box.y(), mx - box.x(), box.height()));

    QPainterPath outline = rectPath(box);
    outline.moveTo(mx, box.y());
    outline.lineTo(mx, box.y() + box.height());
    p.wall(outline);

    QPainterPath driver;
    driver.moveTo(mx - 12.0, my - 18.0);
    driver.lineTo(mx, my - 11.0);
    driver.lineTo(mx, my + 11.0);
    driver.lineTo(mx - 12.0, my + 18.0);
    p.wall(driver);

    if (m.encType == EncType::Bandpass6) {
        p.wall(rectPath(QRectF(box.x() - 12.0, my - 7.0, 12.0, 14.0)));
        p.airflow(QPointF(box.x() + 28.0, my), QPointF(box.x() - 14.0, my));
    }
    const double right = box.x() + box.width();
    p.wall(rectPath(QRectF(right, my - 7.0, 12.0, 14.0)));
    p.airflow(QPointF(right - 28.0, my), QPointF(right + 14.0, my));

    const QString countPrefix = QStringLiteral(" \u00D7");
    const QString rear = fourth ? QStringLiteral("SEALED")
                                : portText(m.portShape, m.portWidth_mm, m.portHeight_mm, m.numPorts, countPrefix);
    // The front-port fields as stored, for both orders.
    const QString front = portText(m.portFrontShape, m.portFrontWidth_mm, m.portFrontHeight_mm, m.numPortsFront,
                                   countPrefix);
    const QString rearLabel = QStringLiteral("REAR %1 L \u00B7 %2").arg(whole(m.volumeL), rear);
    const QString frontLabel = QStringLiteral("FRONT %1 L \u00B7 %2").arg(whole(m.volumeFront_L), front);
    QPointF rearAt((box.x() + mx) / 2.0, y + h - 2.0);
    QPointF frontAt((mx + right) / 2.0, y + h - 2.0);
    // In the narrow view beside two port columns the chambers are far
    // narrower than their labels; one line would print the two texts over
    // each other. The labels are then stacked, rear above front, in the band
    // under the box (the front line drops a little into the view's margin
    // so that both clear the box), and kept inside the drawing area.
    const QRectF rearBox = p.labelBounds(rearAt, rearLabel, DiagramPainter::Center);
    const QRectF frontBox = p.labelBounds(frontAt, frontLabel, DiagramPainter::Center);
    if (rearBox.right() + kLabelGap > frontBox.left()) {
        const double frontInkAbove = frontAt.y() - frontBox.top();
        frontAt.ry() += kStackDrop;
        rearAt.ry() = frontAt.y() - frontInkAbove - kLabelGap;
        rearAt.rx() += insideShift(p.rect, rearBox);
        frontAt.rx() += insideShift(p.rect, frontBox);
    }
    p.label(rearAt, rearLabel, DiagramPainter::Center);
    p.label(frontAt, frontLabel, DiagramPainter::Center);
}
