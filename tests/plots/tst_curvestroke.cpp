/*
 * Draws one test polyline twice, once through strokeCurve and once as a single clipped
 * QPainterPath, and requires both images to match pixel for pixel. A data row picks the pen, the
 * first point, the pixel ratio and whether x doubles back. The draw lambda paints both variants on
 * the same gradient ground, so the stroking branch is the one thing that differs between them.
 */
#include "plots/curvestroke.h"
#include "plots/plotbase.h"
#include "support/testmain.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

class TestCurveStroke : public QObject
{
    Q_OBJECT

private slots:
    void stripStrokeEqualsOnePath_data();
    void stripStrokeEqualsOnePath();
};

void TestCurveStroke::stripStrokeEqualsOnePath_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("firstPoint");
    QTest::addColumn<bool>("turnsBack");
    QTest::addColumn<int>("scale"); // device pixels per point
    QTest::newRow("current main") << 3.0 << int(Qt::SolidLine) << 255 << 0 << false << 1;
    QTest::newRow("other main") << 1.8 << int(Qt::SolidLine) << 100 << 0 << false << 1;
    // Point 325 has x = 58 + 325 * 2.652 = 919.9, so the curve begins in the middle of the clip's
    // width instead of at its left edge.
    QTest::newRow("curve starting at 200 Hz") << 1.8 << int(Qt::SolidLine) << 100 << 325 << false << 1;
    QTest::newRow("current dashed") << 1.8 << int(Qt::DashLine) << 160 << 0 << false << 1;
    QTest::newRow("other dotted") << 1.2 << int(Qt::DotLine) << 70 << 0 << false << 1;
    QTest::newRow("opaque dashed") << 3.0 << int(Qt::DashLine) << 255 << 0 << false << 1;
    QTest::newRow("dotted starting at 200 Hz") << 1.2 << int(Qt::DotLine) << 70 << 325 << false << 1;
    QTest::newRow("solid turning back in x") << 1.8 << int(Qt::SolidLine) << 100 << 0 << true << 1;
    QTest::newRow("dotted turning back in x") << 1.2 << int(Qt::DotLine) << 70 << 0 << true << 1;
    QTest::newRow("dashed, two pixels per point") << 1.8 << int(Qt::DashLine) << 160 << 0 << false << 2;
    QTest::newRow("solid, two pixels per point") << 1.8 << int(Qt::SolidLine) << 100 << 0 << false << 2;
}

void TestCurveStroke::stripStrokeEqualsOnePath()
{
    QFETCH(double, width);
    QFETCH(int, style);
    QFETCH(int, alpha);
    QFETCH(int, firstPoint);
    QFETCH(bool, turnsBack);
    QFETCH(int, scale);
    // A resonance-like curve over 501 points that leaves the clip at both ends,
    // with steep flanks and a sharp dip (bevel joins at acute angles).
    QPolygonF pts;
    // With turnsBack, x reaches 498.2 at i = 166, runs back to 55.3 at i = 333, just left of the
    // clip, and ends at 498.2 again. The same columns are then crossed up to three times.
    for (int i = firstPoint; i <= 500; ++i) {
        // Turning back: x runs right, then left over the middle third, then right again.
        const double x = turnsBack ? 58 + i * 2.652 - (i > 166 ? 2 * 2.652 * (std::min(i, 333) - 166) : 0)
                                   : 58 + i * 2.652;
        // The resonance peaks near i = 150, where y is about -203, far above the clip's top edge
        // at 16.
        const double y = 650 - 900 * std::exp(-std::pow((i - 150) / 60.0, 2)) + 200 * std::abs(std::sin(i / 23.0))
                         + (i == 320 ? 180 : 0);
        pts << QPointF(x, y);
    }
    // The width equals 500 steps of 2.652, so without turning back the last point falls exactly on
    // the right edge, 1384.
    const QRectF clip(58, 16, 1326, 642);
    const QPen pen = plotPen(QColor(0xF5, 0x9E, 0x0B, alpha), width, Qt::PenStyle(style));
    auto draw = [&](bool strips) {
        QImage img(1400 * scale, 700 * scale, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        // A background whose colour and opacity vary, so the blend is checked
        // against every kind of destination pixel.
        img.fill(Qt::transparent);
        QPainter p(&img);
        QLinearGradient ground(0, 0, 1400, 700);
        ground.setColorAt(0.0, QColor(0x14, 0x18, 0x1F, 0));
        ground.setColorAt(0.5, QColor(0x14, 0x18, 0x1F));
        ground.setColorAt(1.0, QColor(0xE0, 0x40, 0x90, 120));
        p.fillRect(QRectF(0, 0, 1400, 700), ground);
        p.setRenderHint(QPainter::Antialiasing);
        if (strips) {
            strokeCurve(p, pts, pen, clip);
        } else {
            // The reference has to be one path: its dash pattern runs on without a restart, and a
            // translucent pen blends each covered pixel once, even where the curve crosses itself.
            QPainterPath path;
            path.addPolygon(pts);
            p.setClipRect(clip);
            p.setPen(pen);
            p.drawPath(path);
        }
        return img;
    };
    const QImage whole = draw(false);
    QVERIFY(whole != QImage(whole.size(), whole.format())); // something was drawn
    QCOMPARE(draw(true), whole);
}

KORVAN_TEST_MAIN(TestCurveStroke)
#include "tst_curvestroke.moc"
