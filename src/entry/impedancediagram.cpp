/*
 * Paints a schematic impedance curve with its marked levels and frequencies, with no measured data
 * behind it. Positions inside the plot are fractions from 0 to 1, which one helper turns into
 * pixels, so the drawing stretches with the widget. Painting runs from back to front: background,
 * axes, curve, level lines, frequency markers and finally the dots. The markers repeat coordinates
 * of the curve by hand, so the two have to be changed together.
 */
#include "entry/impedancediagram.h"

#include <QPainter>
#include <QPainterPath>

ImpedanceDiagram::ImpedanceDiagram(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(250, 155);
    setMaximumHeight(180);
}

QSize ImpedanceDiagram::sizeHint() const
{
    return {460, 210};
}

void ImpedanceDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(QStringLiteral("#fafafa")));

    const double w = width();
    const double h = height();
    // The margins hold the text: 44 pixels on the left for the level labels, 28 below for the
    // frequency labels and axis caption. At 460 by 180 the plot is 406 by 144 pixels, starting at
    // (44, 8).
    const QRectF plot(44, 8, w - 54, h - 36);
    // v runs downwards, so a high impedance has a small v. At 460 by 180, the peak at (0.36, 0.02)
    // lands near pixel (190, 11).
    const auto at = [&plot](double u, double v) {
        return QPointF(plot.left() + u * plot.width(), plot.top() + v * plot.height());
    };
    const auto fontAt = [this](double points) {
        QFont f = font();
        f.setPointSizeF(points);
        return f;
    };

    p.fillRect(plot.toRect(), Qt::white);

    const QColor ink(QStringLiteral("#333"));
    p.setPen(QPen(ink, 1.8));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());

    p.setFont(fontAt(8));
    p.setPen(QColor(QStringLiteral("#555")));
    // save and restore confine the turned coordinates to this caption; without them everything
    // below would be drawn rotated.
    p.save();
    // After the turn by -90 degrees the text runs upwards. It therefore starts 45 pixels below the
    // plot's middle and crosses it on the way up.
    p.translate(12, 8 + (h - 36) / 2 + 45);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Impedance (Ω)"));
    p.restore();
    p.drawText(QRectF(44, 8 + (h - 36) + 12, w - 54, 14), Qt::AlignHCenter, QStringLiteral("Frequency (Hz)"));

    QPainterPath curve(at(0, 0.8));
    // Each row is one Bézier piece: two control points, then the end point, which is where the
    // next piece starts. The third row ends at the peak (0.36, 0.02) and the fifth near the
    // minimum, at (0.55, 0.93).
    const double segments[7][6] = {
        {0.08, 0.82, 0.14, 0.84, 0.2, 0.83}, {0.26, 0.82, 0.28, 0.6, 0.3, 0.4},  {0.32, 0.18, 0.34, 0.04, 0.36, 0.02},
        {0.38, 0.04, 0.4, 0.2, 0.43, 0.4},   {0.46, 0.62, 0.5, 0.9, 0.55, 0.93}, {0.6, 0.95, 0.68, 0.95, 0.72, 0.93},
        {0.78, 0.9, 0.85, 0.82, 1, 0.62},
    };
    for (const auto& s : segments)
        curve.cubicTo(at(s[0], s[1]), at(s[2], s[3]), at(s[4], s[5]));
    p.setPen(QPen(QColor(QStringLiteral("#8b3a50")), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    // Draws a dashed line across the plot at height v, with its label centred on the line in the
    // left margin.
    const auto level = [&](double v, const QColor& colour, const QString& label) {
        const double y = at(0, v).y();
        p.setPen(QPen(colour, 1.2, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setFont(fontAt(8));
        p.setPen(colour);
        p.drawText(QRectF(2, y - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, label);
    };
    // The heights 0.02, 0.4 and 0.93 are end points of curve pieces, so these lines meet the curve
    // only while both sets of numbers agree.
    level(0.02, QColor(QStringLiteral("#c0392b")), QStringLiteral("Zmax"));
    level(0.4, QColor(QStringLiteral("#e67e22")), QStringLiteral("Z₁=Z₂"));
    level(0.93, QColor(QStringLiteral("#27ae60")), QStringLiteral("Zmin"));

    const QColor teal(QStringLiteral("#16a085"));
    p.setPen(QPen(teal, 1, Qt::DotLine));
    p.drawLine(at(0.8, 0.88), at(1, 0.88));
    p.setFont(fontAt(7));
    p.setPen(teal);
    p.drawText(QRectF(at(0.81, 0).x(), at(0, 0.88).y() - 10, 50, 14), Qt::AlignLeft, QStringLiteral("+3 dB"));

    // Drops a dashed line from a point on the curve to the frequency axis. Its label sits 2 pixels
    // below the plot, above the axis caption, which starts at 12.
    const auto marker = [&](double u, double v, const QColor& colour, const QString& label) {
        const QPointF top = at(u, v);
        p.setPen(QPen(colour, 1, Qt::DashLine));
        p.drawLine(top, QPointF(top.x(), plot.bottom()));
        p.setFont(fontAt(8));
        p.setPen(colour);
        p.drawText(QRectF(top.x() - 10, 8 + (h - 36) + 2, 22, 14), Qt::AlignHCenter, label);
    };
    const QColor red(QStringLiteral("#c0392b"));
    const QColor orange(QStringLiteral("#e67e22"));
    marker(0.295, 0.4, orange, QStringLiteral("f₁"));
    marker(0.36, 0.02, red, QStringLiteral("fₛ"));
    marker(0.425, 0.4, orange, QStringLiteral("f₂"));
    marker(0.8, 0.88, teal, QStringLiteral("f₃"));

    // Called last so that the dots cover the line ends. It leaves a solid brush set, which would
    // fill any shape drawn afterwards.
    const auto dot = [&](double u, double v, const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(at(u, v), 4, 4);
    };
    dot(0.36, 0.02, red);
    dot(0.295, 0.4, orange);
    dot(0.425, 0.4, orange);
    dot(0.8, 0.88, teal);
}
