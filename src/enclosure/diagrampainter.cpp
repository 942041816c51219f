/*
 * Draws the basic parts of the schematics: outlines, hatching, captions, flow arrows and measure
 * lines. direction() yields a unit vector or refuses, and normal() turns it a quarter, so heads
 * and ticks keep their size at any angle. label() and labelBounds() share font, casing and shift,
 * so measuring and drawing agree. setOutlinePen() and arrowHead() change the painter for good; the
 * other drawing methods save and restore it around their work.
 */
#include "enclosure/diagrampainter.h"

#include "ui/captions.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QVector>

#include <cmath>

namespace {

// Airflow keeps one blue in both colour modes: it reads on either background
// and stays apart from the outlines, which do follow the theme.
const QColor kAirflow(0x4A, 0x90, 0xD9);

QFont labelFont(const QPainter& painter)
{
    // Starts from the painter's own font, so the family is the caller's. The letter spacing widens
    // the text, so widths must be measured with this same font.
    QFont f = painter.font();
    f.setPointSizeF(7.5);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

// Unit vector from a to b; false when the points coincide, where no
// direction exists and any drawing along it would be made of NaNs.
bool direction(QPointF a, QPointF b, QPointF& u)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6)
        return false;
    u = d / len;
    return true;
}

// Quarter turn of u; with y growing downwards, (1, 0) becomes (0, 1), straight down.
QPointF normal(QPointF u)
{
    return QPointF(-u.y(), u.x());
}

// How far left of the anchor a label's text starts.
double alignShift(const QFontMetricsF& fm, const QString& upper, DiagramPainter::Align align)
{
    const double w = fm.horizontalAdvance(upper);
    if (align == DiagramPainter::Center)
        return w / 2.0;
    if (align == DiagramPainter::Right)
        return w;
    return 0.0;
}

} // namespace

DiagramPainter::DiagramPainter(QPainter& painter, const QRectF& rect)
    : painter(painter)
    , rect(rect)
{ }

void DiagramPainter::setOutlinePen()
{
    QPen pen(Theme::instance()->textPrimary(), 1.25, Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

void DiagramPainter::hatchedRect(const QRectF& r)
{
    painter.save();
    QColor c = Theme::instance()->textPrimary();
    c.setAlphaF(0.5);
    painter.setPen(QPen(c, 0.6));
    painter.setBrush(QBrush(c, Qt::BDiagPattern));
    painter.drawRect(r);
    // This also clears the brush, so the second rectangle adds a border without a second hatch.
    setOutlinePen();
    painter.drawRect(r);
    painter.restore();
}

void DiagramPainter::wall(const QPainterPath& path)
{
    painter.save();
    setOutlinePen();
    painter.drawPath(path);
    painter.restore();
}

void DiagramPainter::label(QPointF pos, const QString& text, Align align)
{
    painter.save();
    const QFont font = labelFont(painter);
    painter.setFont(font);
    painter.setPen(Theme::instance()->textSecondary());
    const QString upper = capitaliseCaption(text);
    painter.drawText(QPointF(pos.x() - alignShift(QFontMetricsF(font, painter.device()), upper, align), pos.y()),
                     upper);
    painter.restore();
}

QRectF DiagramPainter::labelBounds(QPointF pos, const QString& text, Align align) const
{
    const QFontMetricsF fm(labelFont(painter), painter.device());
    const QString upper = capitaliseCaption(text);
    // The tight box is relative to the start of the baseline, so it needs the same shift that
    // label() gives the text.
    return fm.tightBoundingRect(upper).translated(pos.x() - alignShift(fm, upper, align), pos.y());
}

void DiagramPainter::arrowHead(QPointF tip, QPointF from, const QColor& colour)
{
    QPointF u;
    if (!direction(from, tip, u))
        return;
    const QPointF n = normal(u);
    // With tip (100, 50) and from (0, 50) the corners are (100, 50), (93, 54) and (93, 46).
    const QPolygonF head(QVector<QPointF>{tip, tip - 7.0 * u + 4.0 * n, tip - 7.0 * u - 4.0 * n});
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(head, Qt::OddEvenFill);
}

void DiagramPainter::airflow(QPointF from, QPointF to)
{
    // A line of no length would still leave a dot of its pen cap, an
    // arrow pointing nowhere.
    QPointF u;
    if (!direction(from, to, u))
        return;
    painter.save();
    QPen pen(kAirflow, 1.25);
    // Dashes count in pen widths: 5 and 3 at 1.25 give 6.25 on and 3.75 off.
    pen.setDashPattern({5.0, 3.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
    arrowHead(to, from, kAirflow);
    painter.restore();
}

void DiagramPainter::dimension(QPointF a, QPointF b, const QString& text)
{
    painter.save();
    const QColor c = Theme::instance()->textSecondary();
    QPointF u;
    if (!direction(a, b, u)) {
        painter.restore();
        return;
    }
    const QPointF n = normal(u);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c, 0.6));
    painter.drawLine(a + 4.0 * n, a - 4.0 * n);
    painter.drawLine(b + 4.0 * n, b - 4.0 * n);
    painter.setPen(QPen(c, 0.8));
    painter.drawLine(a, b);
    // The second point lies inside the line, so each head points outwards; only its direction
    // counts, not the 8.
    arrowHead(a, a + 8.0 * u, c);
    arrowHead(b, b - 8.0 * u, c);
    const QPointF mid = (a + b) / 2.0;
    // The larger y is the lower end on screen, so the text stays below a sloping line too.
    label(QPointF(mid.x(), std::max(a.y(), b.y()) + 14.0), text, Center);
    painter.restore();
}
