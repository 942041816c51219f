#include "ui/theme.h"
#include "diagramtesting.h"
#include "enclosure/diagrampainter.h"
#include "sim/boxmodel.h"
#include "support/testmain.h"

#include <QPainterPath>

using namespace diagramtest;

Q_DECLARE_METATYPE(BoxModel)

namespace {

// Port drawings are rendered 400 x 140: the layout rectangle is then
// x 10, y 10, w 380, h 120, so the baffle face is at x0 = 26, the inner end
// at x1 = 376, the tube walls at y 46 and 84.4, the airflow at y 65.2 and
// the length dimension at y 110.4 (all by hand from the drawing's offsets).
constexpr int kPortW = 400;
constexpr int kPortH = 140;

// Bandpass drawings 400 x 160: box (28, 16, 344, 110), partition x 200,
// middle height 71, right wall 372, labels on the baseline 148.
constexpr int kBandW = 400;
constexpr int kBandH = 160;

QImage portSection(const BoxModel& m, int w = kPortW, int h = kPortH)
{
    return render(w, h, [&](DiagramPainter& p) { drawPortSection(p, m); });
}

QImage bandpassSection(const BoxModel& m, int w = kBandW, int h = kBandH)
{
    return render(w, h, [&](DiagramPainter& p) { drawBandpassSection(p, m); });
}

BoxModel model(int encType)
{
    BoxModel m;
    m.encType = encType;
    return m;
}

// Runs of marked rows from row `top` down, each run one line of text.
int textLines(const QImage& img, int top)
{
    int lines = 0;
    bool previous = false;
    for (int y = top; y < img.height(); ++y) {
        const bool marked = countMarked(img, QRect(0, y, img.width(), 1)) > 0;
        lines += marked && !previous;
        previous = marked;
    }
    return lines;
}

QColor outline()
{
    return Theme::instance()->textPrimary();
}
QColor textColour()
{
    return Theme::instance()->textSecondary();
}

} // namespace

class TestDiagramPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }

    void coincidentPointsDrawNothing_data();
    void coincidentPointsDrawNothing();
    void arrowHeadPointsAtTip();
    void labelAlignment_data();
    void labelAlignment();
    void labelCapitalisesWordsOnly();
    void hatchedRectIsOutlinedAndHatched();
    void dimensionHasTicksArrowsAndText();
    void airflowIsDashedWithHeadAtEnd();

    void portFlares_data();
    void portFlares();
    void portAirflowLeavesThroughBaffle();
    void portCaption_data();
    void portCaption();
    void portDegenerateWidths_data();
    void portDegenerateWidths();
    void bandpassChambers_data();
    void bandpassChambers();
    void bandpassLabels_data();
    void bandpassLabels();
    void narrowBandpassLabelsStayApart();
    void colourModes_data();
    void colourModes();
};

void TestDiagramPainter::coincidentPointsDrawNothing_data()
{
    QTest::addColumn<int>("primitive"); // 0 arrow head, 1 airflow, 2 dimension
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<bool>("drawn");
    const QPointF a(60.5, 40.5);
    QTest::newRow("arrow head, same point") << 0 << a << false;
    QTest::newRow("arrow head, within 1e-6") << 0 << a + QPointF(5e-7, 0) << false;
    QTest::newRow("airflow, same point") << 1 << a << false;
    QTest::newRow("dimension, same point") << 2 << a << false;
    QTest::newRow("arrow head, 20 px apart") << 0 << a + QPointF(20, 0) << true;
    QTest::newRow("airflow, 20 px apart") << 1 << a + QPointF(20, 0) << true;
    QTest::newRow("dimension, 20 px apart") << 2 << a + QPointF(0, 20) << true;
}

// Without a direction there is nothing to point along; a drawing of NaNs
// would be the fault.
void TestDiagramPainter::coincidentPointsDrawNothing()
{
    QFETCH(int, primitive);
    QFETCH(QPointF, b);
    QFETCH(bool, drawn);
    const QPointF a(60.5, 40.5);
    const QImage img = render(160, 100, [&](DiagramPainter& p) {
        if (primitive == 0)
            p.arrowHead(a, b, Qt::red);
        else if (primitive == 1)
            p.airflow(b, a);
        else
            p.dimension(a, b, QStringLiteral("L"));
    });
    QCOMPARE(countMarked(img, img.rect()) > 0, drawn);
}

void TestDiagramPainter::arrowHeadPointsAtTip()
{
    QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Theme::instance()->sunkenBg());
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    DiagramPainter p(painter, QRectF(0, 0, 100, 60));
    p.arrowHead(QPointF(50.5, 30.5), QPointF(10.5, 30.5), Qt::red);
    // Callers rely on this state to know they must restore.
    QCOMPARE(painter.pen().style(), Qt::NoPen);
    QCOMPARE(painter.brush().color(), QColor(Qt::red));
    painter.end();

    // A 7 px long, 8 px wide triangle from x 43.5 to its tip at 50.5.
    const QRect ink = markedBox(img, img.rect());
    QVERIFY2(ink.left() >= 42 && ink.left() <= 44, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.right() >= 49 && ink.right() <= 51, qPrintable(QString::number(ink.right())));
    QVERIFY(ink.top() >= 25 && ink.bottom() <= 35);
    const int nearBase = countInk(img, QRect(44, 0, 1, 60), Qt::red);
    const int nearTip = countInk(img, QRect(50, 0, 1, 60), Qt::red);
    QVERIFY2(nearBase >= 6 && nearTip <= 2, qPrintable(QStringLiteral("%1 %2").arg(nearBase).arg(nearTip)));
    QVERIFY(near(img.pixelColor(46, 30), Qt::red, 3));
}

void TestDiagramPainter::labelAlignment_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(DiagramPainter::Left);
    QTest::newRow("center") << int(DiagramPainter::Center);
    QTest::newRow("right") << int(DiagramPainter::Right);
}

void TestDiagramPainter::labelAlignment()
{
    QFETCH(int, align);
    const QString text = QStringLiteral("FRONT 40 L");
    const QImage img = render(
        300, 60, [&](DiagramPainter& p) { p.label(QPointF(150, 40), text, DiagramPainter::Align(align)); });
    const QRect ink = markedBox(img, img.rect());
    QVERIFY(!ink.isNull());
    // Capitals sit on the baseline and stand about 7-8 px tall at 7.5 pt.
    QVERIFY2(ink.bottom() == 39 || ink.bottom() == 40, qPrintable(QString::number(ink.bottom())));
    QVERIFY(ink.height() >= 6 && ink.height() <= 10);
    // The ink is a little narrower than the advance (bearings and the last
    // letter's spacing), so each anchor is checked to 2 px.
    if (align == DiagramPainter::Left)
        QVERIFY2(std::abs(ink.left() - 150) <= 2, qPrintable(QString::number(ink.left())));
    else if (align == DiagramPainter::Center)
        QVERIFY2(std::abs((ink.left() + ink.right() + 1) / 2.0 - 150) <= 2,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    else
        QVERIFY2(std::abs(ink.right() + 1 - 150) <= 2, qPrintable(QString::number(ink.right())));
    QVERIFY(countInk(img, ink, textColour(), 0.8) > 10);
    QCOMPARE(countInk(img, ink, outline(), 0.95), 0);
}

void TestDiagramPainter::labelCapitalisesWordsOnly()
{
    auto draw = [](const QString& s) {
        return render(300, 60, [&](DiagramPainter& p) { p.label(QPointF(150, 40), s, DiagramPainter::Center); });
    };
    // Words go to capitals, the unit keeps its case.
    const QImage lower = draw(QStringLiteral("rear \u00D8 75 mm \u00B7 \u00D72"));
    QCOMPARE(lower, draw(QStringLiteral("REAR \u00D8 75 mm \u00B7 \u00D72")));
    QVERIFY(lower != draw(QStringLiteral("REAR \u00D8 75 MM \u00B7 \u00D72")));
    QVERIFY(lower != draw(QStringLiteral("REAR \u00D8 75 mm \u00B7 \u00D73")));
}

void TestDiagramPainter::hatchedRectIsOutlinedAndHatched()
{
    // Edges on pixel centres, so the 1.25 px outline covers whole pixels.
    const QImage img = render(120, 100, [](DiagramPainter& p) { p.hatchedRect(QRectF(20.5, 20.5, 60, 40)); });
    for (int y = 24; y <= 56; y += 8) {
        QVERIFY(near(img.pixelColor(20, y), outline(), 3));
        QVERIFY(near(img.pixelColor(80, y), outline(), 3));
    }
    QVERIFY(near(img.pixelColor(50, 20), outline(), 3));
    QVERIFY(near(img.pixelColor(50, 60), outline(), 3));

    // Inside: half-strength lines running up to the right, background between.
    const QRect inside(23, 23, 55, 35);
    int hatch = 0, rising = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double c = coverage(img.pixelColor(x, y), Theme::instance()->sunkenBg(), outline());
            if (c < 0.25)
                continue;
            QVERIFY2(c < 0.75, "the hatch is drawn at half strength");
            ++hatch;
            rising += coverage(img.pixelColor(x + 1, y - 1), Theme::instance()->sunkenBg(), outline()) >= 0.25;
        }
    const int area = inside.width() * inside.height();
    QVERIFY2(hatch > area / 20 && hatch < area / 2, qPrintable(QString::number(hatch)));
    QVERIFY2(rising > hatch * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(rising).arg(hatch)));
    QVERIFY(countMarked(img, QRect(85, 0, 35, 100)) == 0);
}

void TestDiagramPainter::dimensionHasTicksArrowsAndText()
{
    const QImage img = render(220, 80, [](DiagramPainter& p) {
        p.dimension(QPointF(30.5, 30.5), QPointF(170.5, 30.5), QStringLiteral("l"));
    });
    // Ticks 4 px either side of each end.
    for (int x : {30, 170})
        QVERIFY2(countInk(img, QRect(x, 25, 1, 12), textColour(), 0.3) >= 7, qPrintable(QString::number(x)));
    // Heads on the ends, pointing outwards: wide just inside each end.
    QVERIFY(countInk(img, QRect(36, 20, 1, 20), textColour(), 0.3) >= 5);
    QVERIFY(countInk(img, QRect(164, 20, 1, 20), textColour(), 0.3) >= 5);
    QVERIFY(countInk(img, QRect(100, 20, 1, 20), textColour(), 0.3) <= 2);
    // The text sits centred under the line, baseline 14 px below it.
    const QRect text = markedBox(img, QRect(0, 36, 220, 44));
    QVERIFY(!text.isNull());
    QVERIFY2(std::abs((text.left() + text.right() + 1) / 2.0 - 100.5) <= 2, qPrintable(QString::number(text.left())));
    QVERIFY2(text.bottom() == 44 || text.bottom() == 43, qPrintable(QString::number(text.bottom())));
    QCOMPARE(markedBox(img, QRect(0, 0, 220, 22)), QRect());
}

void TestDiagramPainter::airflowIsDashedWithHeadAtEnd()
{
    const QImage img = render(220, 60, [](DiagramPainter& p) { p.airflow(QPointF(20.5, 30.5), QPointF(180.5, 30.5)); });
    const QColor bg = Theme::instance()->sunkenBg();
    int gaps = 0;
    bool inDash = false;
    for (int x = 22; x < 170; ++x) {
        const bool ink = coverage(img.pixelColor(x, 30), bg, airflowBlue()) >= 0.5;
        gaps += inDash && !ink;
        inDash = ink;
    }
    // Dashes of 5 and gaps of 3 pen widths over about 150 px.
    QVERIFY2(gaps >= 8 && gaps <= 25, qPrintable(QString::number(gaps)));
    QVERIFY(countInk(img, QRect(176, 20, 1, 20), airflowBlue(), 0.3) >= 5);
    QVERIFY(countInk(img, QRect(24, 20, 1, 20), airflowBlue(), 0.3) <= 2);
    QCOMPARE(countMarked(img, QRect(182, 0, 38, 60)), 0);
}

void TestDiagramPainter::portFlares_data()
{
    QTest::addColumn<int>("flare");
    QTest::addColumn<bool>("baffleLip");
    QTest::addColumn<bool>("innerLip");
    QTest::newRow("straight") << int(PortFlare::Straight) << false << false;
    QTest::newRow("one end flared") << int(PortFlare::OneEndFlared) << true << false;
    QTest::newRow("both ends flared") << int(PortFlare::BothEndsFlared) << true << true;
}

void TestDiagramPainter::portFlares()
{
    QFETCH(int, flare);
    QFETCH(bool, baffleLip);
    QFETCH(bool, innerLip);
    BoxModel m = model(EncType::Vented);
    m.portFlare = flare;
    const QImage img = portSection(m);

    // Both walls run straight through the middle of the tube.
    QVERIFY(countInk(img, QRect(200, 44, 1, 4), outline()) >= 1);
    QVERIFY(countInk(img, QRect(200, 82, 1, 5), outline()) >= 1);
    // A baffle-end lip opens 10 px out, left of the baffle strip (x 10..15).
    QCOMPARE(countInk(img, QRect(10, 33, 5, 7), outline()) > 0, baffleLip);
    QCOMPARE(countInk(img, QRect(10, 91, 5, 7), outline()) > 0, baffleLip);
    // An inner-end lip reaches past the straight end at x1 = 376 ...
    QCOMPARE(countInk(img, QRect(378, 33, 5, 7), outline()) > 0, innerLip);
    QCOMPARE(countInk(img, QRect(378, 91, 5, 7), outline()) > 0, innerLip);
    // ... and the straight wall then stops 16 px short of it.
    QCOMPARE(countInk(img, QRect(372, 45, 4, 2), outline()) == 0, innerLip);
    QCOMPARE(countInk(img, QRect(372, 84, 4, 1), outline()) == 0, innerLip);
}

void TestDiagramPainter::portAirflowLeavesThroughBaffle()
{
    const QImage img = portSection(model(EncType::Vented));
    // From x1 - 20 = 356 to x0 + 14 = 40 at y 65.2, head at the baffle end.
    QVERIFY(countInk(img, QRect(40, 60, 317, 11), airflowBlue(), 0.5) > 100);
    QVERIFY(countInk(img, QRect(46, 58, 1, 15), airflowBlue(), 0.3) >= 5);
    QVERIFY(countInk(img, QRect(353, 58, 1, 15), airflowBlue(), 0.3) <= 2);
    QCOMPARE(countInk(img, QRect(0, 0, 38, kPortH), airflowBlue(), 0.3), 0);
    QCOMPARE(countInk(img, QRect(358, 0, 42, kPortH), airflowBlue(), 0.3), 0);
    // The length dimension spans the tube, with its "L" under the middle.
    QVERIFY(countInk(img, QRect(60, 109, 280, 3), textColour()) > 200);
    const QRect letter = markedBox(img, QRect(26, 114, 350, 26));
    QVERIFY(!letter.isNull());
    QVERIFY2(std::abs((letter.left() + letter.right() + 1) / 2.0 - 201) <= 2,
             qPrintable(QString::number(letter.left())));
}

void TestDiagramPainter::portCaption_data()
{
    QTest::addColumn<BoxModel>("m");
    QTest::addColumn<QString>("caption");
    BoxModel m = model(EncType::Vented);
    QTest::newRow("round") << m << QStringLiteral("\u00D8 75 mm");
    m.numPorts = 2;
    QTest::newRow("two round ports") << m << QStringLiteral("\u00D8 75 mm \u00B7 \u00D72");
    m.numPorts = 1;
    m.portWidth_mm = 74.5;
    QTest::newRow("half rounds up") << m << QStringLiteral("\u00D8 75 mm");
    m.portWidth_mm = 74.49;
    QTest::newRow("below half rounds down") << m << QStringLiteral("\u00D8 74 mm");
    m.portWidth_mm = 0.0;
    QTest::newRow("no size given") << m << QStringLiteral("\u00D8 0 mm");
    m.portShape = PortShape::Rectangular;
    m.portWidth_mm = 100.4;
    m.portHeight_mm = 49.5;
    m.numPorts = 3;
    QTest::newRow("three rectangular ports") << m << QStringLiteral("100 \u00D7 50 mm \u00B7 \u00D73");
    m.portShape = 2; // any code but round draws a rectangle
    m.numPorts = 1;
    QTest::newRow("unknown shape code") << m << QStringLiteral("100 \u00D7 50 mm");
    m = model(EncType::Sealed);
    QTest::newRow("sealed box still shows its port fields") << m << QStringLiteral("\u00D8 75 mm");
}

// The caption band of the drawing must hold exactly the expected text as a
// centred label at (x + w/2, y + 12) would draw it.
void TestDiagramPainter::portCaption()
{
    QFETCH(BoxModel, m);
    QFETCH(QString, caption);
    const QImage img = portSection(m);
    const QImage expected = render(
        kPortW, kPortH, [&](DiagramPainter& p) { p.label(QPointF(200, 22), caption, DiagramPainter::Center); });
    // Right of the baffle strip and above the flare lips.
    QVERIFY(countMarked(expected, QRect(30, 0, 360, 30)) > 20);
    QVERIFY(sameIn(img, expected, QRect(30, 0, 360, 30)));
}

void TestDiagramPainter::portDegenerateWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dimension");
    QTest::addColumn<bool>("airflow");
    // Layout widths w = width - 20: x0 = 26 and x1 = w - 4.
    QTest::newRow("roomy") << 220 << true << true;
    QTest::newRow("tube of no length (w 30)") << 50 << false << true;
    QTest::newRow("airflow of no length (w 64)") << 84 << true << false;
}

void TestDiagramPainter::portDegenerateWidths()
{
    QFETCH(int, width);
    QFETCH(bool, dimension);
    QFETCH(bool, airflow);
    const QImage img = portSection(model(EncType::Vented), width);
    // Below the baffle (it ends at y 106) only the dimension and its text.
    QCOMPARE(countMarked(img, QRect(0, 108, width, kPortH - 108)) > 0, dimension);
    QCOMPARE(countInk(img, img.rect(), airflowBlue(), 0.3) > 0, airflow);
    // The baffle and the caption are there whatever the length.
    QVERIFY(countInk(img, QRect(16, 20, 11, 60), outline(), 0.25) > 20);
    QVERIFY(countMarked(img, QRect(0, 12, width, 12)) > 10);
}

void TestDiagramPainter::bandpassChambers_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("hatchedRear");
    QTest::addColumn<bool>("rearPort");
    QTest::newRow("4th order") << int(EncType::Bandpass4) << true << false;
    QTest::newRow("6th order") << int(EncType::Bandpass6) << false << true;
}

void TestDiagramPainter::bandpassChambers()
{
    QFETCH(int, encType);
    QFETCH(bool, hatchedRear);
    QFETCH(bool, rearPort);
    const QImage img = bandpassSection(model(encType));

    // Rear chamber interior, clear of the driver.
    const int rearHatch = countInk(img, QRect(40, 25, 140, 30), outline(), 0.25);
    QCOMPARE(rearHatch > 100, hatchedRear);
    if (!hatchedRear)
        QCOMPARE(countMarked(img, QRect(40, 25, 140, 30)), 0);
    QCOMPARE(countMarked(img, QRect(215, 25, 120, 90)), 0);

    // Outline and partition.
    QVERIFY(countInk(img, QRect(60, 15, 1, 3), outline()) >= 1);
    QVERIFY(countInk(img, QRect(27, 40, 3, 1), outline()) >= 1);
    QVERIFY(countInk(img, QRect(371, 40, 3, 1), outline()) >= 1);
    QVERIFY(countInk(img, QRect(199, 100, 3, 1), outline()) >= 1);
    // The driver's cone lines run from the partition back into the rear.
    QVERIFY(countInk(img, QRect(190, 50, 8, 10), outline()) > 0);
    QVERIFY(countInk(img, QRect(190, 82, 8, 10), outline()) > 0);

    // Port stubs 12 x 14 outside the box at mid height, air blowing out.
    QCOMPARE(countInk(img, QRect(17, 63, 9, 2), outline()) > 0, rearPort);
    QCOMPARE(countInk(img, QRect(0, 0, 27, kBandH), airflowBlue(), 0.3) > 0, rearPort);
    QVERIFY(countInk(img, QRect(374, 63, 9, 2), outline()) > 0);
    QVERIFY(countInk(img, QRect(373, 60, 14, 22), airflowBlue(), 0.3) > 0);
    // Front airflow runs from 344 out to its head at 386.
    QVERIFY(countInk(img, QRect(380, 60, 1, 22), airflowBlue(), 0.3) >= 5);
    QCOMPARE(countInk(img, QRect(30, 60, 160, 22), airflowBlue(), 0.3) > 0, rearPort);
}

void TestDiagramPainter::bandpassLabels_data()
{
    QTest::addColumn<BoxModel>("m");
    QTest::addColumn<QString>("rear");
    QTest::addColumn<QString>("front");
    BoxModel bp4 = model(EncType::Bandpass4);
    QTest::newRow("4th order, 40 L rear") << bp4 << "REAR 40 L \u00B7 SEALED"
                                          << "FRONT 40 L \u00B7 \u00D8 75 mm";
    BoxModel bp6 = model(EncType::Bandpass6);
    bp6.portShape = PortShape::Rectangular;
    bp6.portWidth_mm = 100.0;
    bp6.portHeight_mm = 50.0;
    bp6.numPorts = 2;
    QTest::newRow("6th order, two rectangular rear ports") << bp6 << "REAR 40 L \u00B7 100 \u00D7 50 mm \u00D72"
                                                           << "FRONT 40 L \u00B7 \u00D8 75 mm";
    // The 4th order's own port is stored in the main-port fields; the
    // drawing shows the front-port fields as they are.
    bp4.volumeL = -0.7; // -0.2 truncated: no minus sign on a zero
    bp4.volumeFront_L = 29.5;
    bp4.portWidth_mm = 150.0;
    bp4.portFrontShape = PortShape::Rectangular;
    bp4.portFrontWidth_mm = 120.0;
    bp4.portFrontHeight_mm = 60.0;
    bp4.numPortsFront = 2;
    QTest::newRow("4th order, front fields, rounding") << bp4 << "REAR 0 L \u00B7 SEALED"
                                                       << "FRONT 30 L \u00B7 120 \u00D7 60 mm \u00D72";
}

// Both labels centred under their chambers on the baseline y + h - 2.
void TestDiagramPainter::bandpassLabels()
{
    QFETCH(BoxModel, m);
    QFETCH(QString, rear);
    QFETCH(QString, front);
    const QImage img = bandpassSection(m);
    const QImage expected = render(kBandW, kBandH, [&](DiagramPainter& p) {
        p.label(QPointF(114, 148), rear, DiagramPainter::Center);
        p.label(QPointF(286, 148), front, DiagramPainter::Center);
    });
    const QRect band(0, 130, kBandW, kBandH - 130);
    QVERIFY(countMarked(expected, band) > 100);
    QVERIFY(sameIn(img, expected, band));
}

// Beside two port columns the view is 240 px wide: the chamber labels do
// not fit side by side and must neither overprint each other, nor the box,
// nor leave the drawing area.
void TestDiagramPainter::narrowBandpassLabelsStayApart()
{
    BoxModel m = model(EncType::Bandpass6);
    m.portShape = PortShape::Rectangular;
    m.portWidth_mm = 100.0;
    m.numPorts = 2;
    const int w = 240, h = 220;
    const QImage img = bandpassSection(m, w, h);
    // Box from y 16 to 186 (h - 30 = 170 tall).
    const int boxBottom = 187;
    QCOMPARE(countMarked(img, QRect(0, boxBottom + 1, w, 1)), 0); // a clear row under the box
    QCOMPARE(textLines(img, boxBottom + 1), 2);
    const QRect text = markedBox(img, QRect(0, boxBottom + 1, w, h - boxBottom - 1));
    QVERIFY2(text.left() >= 10 && text.right() < w - 10,
             qPrintable(QStringLiteral("%1..%2").arg(text.left()).arg(text.right())));
    // A wide view keeps both on one line.
    QCOMPARE(textLines(bandpassSection(m, 440, h), boxBottom + 1), 1);
}

void TestDiagramPainter::colourModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Mode::Dark);
    QTest::newRow("light") << int(Theme::Mode::Light);
}

// Outlines in the primary and texts in the secondary text colour of the
// current mode; the airflow blue is the same in both.
void TestDiagramPainter::colourModes()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    const QImage port = portSection(model(EncType::Vented));
    // The lower wall at y 84.4 covers row 84 entirely.
    QVERIFY(near(port.pixelColor(200, 84), outline(), 3));
    QVERIFY(near(port.pixelColor(45, 65), airflowBlue(), 3)); // inside the head
    // The two text colours lie close in both modes, so the caption is held
    // to the secondary colour at the glyph cores and to no outline pixel.
    const QRect caption(30, 10, 360, 16);
    QVERIFY(countInk(port, caption, textColour(), 0.8) > 5);
    QVERIFY(countMarked(port, caption) > 20);
    int cores = 0, outlineInk = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            cores += near(port.pixelColor(x, y), textColour(), 8);
            outlineInk += near(port.pixelColor(x, y), outline(), 12);
        }
    QVERIFY(cores > 0);
    QCOMPARE(outlineInk, 0);
    QVERIFY(countInk(port, QRect(60, 109, 280, 3), textColour(), 0.5) > 200);

    const QImage bp = bandpassSection(model(EncType::Bandpass4));
    QVERIFY(countInk(bp, QRect(40, 25, 140, 30), outline(), 0.25) > 100);
    QVERIFY(countInk(bp, QRect(0, 135, kBandW, 25), textColour(), 0.8) > 20);
    QVERIFY(countInk(bp, QRect(373, 60, 14, 22), airflowBlue(), 0.5) > 0);
}

KORVAN_TEST_MAIN(TestDiagramPainter)
#include "tst_diagrampainter.moc"
