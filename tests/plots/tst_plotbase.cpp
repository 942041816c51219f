#include "ui/displaytext.h"
#include "ui/theme.h"
#include "plots/plotbase.h"
#include "plottesting.h"
#include "support/testmain.h"

#include <QPainter>
#include <QSettings>

#include <cmath>

using namespace plottest;

namespace {

// The smallest plot: the frame and a fixed legend, nothing model-specific.
class FramePlot : public PlotBase
{
public:
    using PlotBase::paint;
    FramePlot()
        : PlotBase(300, 1.0)
    { }
    QList<LegendEntry> legend;
    const QList<LegendEntry>& legendRows() override { return legend; }
    void paintOver(QPainter& p, const QRectF& area) override
    {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF plot = plotRect(area);
        drawFrame(p, area, plot, dbAxis(yMin, yMax, false, 0, 0, 70, 100), QStringLiteral("Level"));
        drawLegendColumn(p, area);
    }
    void paintCursor(QPainter&, const QRectF&) override { }
};

// A frame with a thick line across the whole plot under the legend, marker
// labels and a cursor read-out, placed as the plots place them.
class CrowdedPlot : public PlotBase
{
public:
    CrowdedPlot()
        : PlotBase(300, 1.0)
    { }
    QList<LegendEntry> legend;
    QList<QRectF> labels; // where the marker labels went
    QRectF panel;
    double cursorX = -1.0;
    void paintOver(QPainter& p, const QRectF& area) override
    {
        const QRectF plot = plotRect(area);
        drawFrame(p, area, plot, dbAxis(std::nullopt, std::nullopt, false, 0, 0, 70, 100), QStringLiteral("Level"));
        p.setPen(plotPen(QColor(0xFF, 0x00, 0x00), 6.0));
        p.drawLine(QPointF(plot.left(), plot.top() + 20.0), QPointF(plot.right(), plot.top() + 20.0));
        panel = legendRect(p.device(), plot, legend, true);
        labels = {panel};
        // Three labels at one marker line near the right, all asking for the top row.
        for (const char* text : {"fb = 35.0 Hz", "f\u208B\u2083 = 40.1 Hz", "f\u2082H = 700.0 Hz"})
            drawMarkerLabel(p, plot, plot.right() - 60.0, plot.top() + 4.0, QColor(0x20, 0xC0, 0x20),
                            QString::fromUtf8(text), &labels);
        drawLegend(p, plot, legend, true);
    }
    void paintCursor(QPainter& p, const QRectF& area) override
    {
        if (cursorX > 0)
            drawCursorOverlay(
                p, plotRect(area), cursorX, 500.0,
                {CursorEntry{QColor(Qt::blue), true, QStringLiteral("A"), 100.0, QStringLiteral("90.0 dB")}},
                ReadOutRoom{labels, nullptr, QRectF(), QRectF()});
    }
};

// The read-out as its description reads, every text measured and then drawn
// with plain drawText calls.
void plainCursorOverlay(QPainter& p, const QRectF& plot, double x, double hz, const QList<CursorEntry>& entries)
{
    const Theme* theme = Theme::instance();
    p.save();
    p.setPen(plotPen(withAlpha(theme->accent(), 160), 1.0, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    p.setPen(plotPen(theme->pageBg(), 1.0));
    for (const CursorEntry& e : entries) {
        if (e.y < plot.top() || e.y > plot.bottom())
            continue;
        p.setBrush(e.color);
        p.drawEllipse(QRectF(x - 4.0, e.y - 4.0, 8.0, 8.0));
    }
    p.setBrush(Qt::NoBrush);
    auto mono = [](bool bold) {
        QFont f;
        f.setFamilies({"IBM Plex Mono", "JetBrains Mono", "Fira Mono", "monospace"});
        f.setStyleHint(QFont::Monospace);
        f.setPointSizeF(8.0);
        f.setBold(bold);
        return f;
    };
    const QFontMetrics fm(mono(false), p.device());
    const QFontMetrics fmBold(mono(true), p.device());
    const QString header = hz >= 1000.0 ? QStringLiteral("f = %1 kHz").arg(hz / 1000.0, 0, 'f', 2)
                                        : QStringLiteral("f = %1 Hz").arg(hz, 0, 'f', 1);
    QStringList lines;
    int widest = fmBold.horizontalAdvance(header);
    for (const CursorEntry& e : entries) {
        lines << QStringLiteral("  %1: %2").arg(displaytext::shownName(e.name), e.value);
        widest = std::max(widest, fm.horizontalAdvance(lines.last()));
    }
    const int lineH = fm.height() + 2;
    const int boxW = widest + 16;
    const int boxH = lineH * int(entries.size() + 1) + 10;
    const int top = int(plot.y()) + 8;
    int left = int(x) + 10;
    if (int(x) + 10 + boxW >= int(plot.x() + plot.width()) - 1)
        left = int(x) - 10 - boxW;
    p.setPen(plotPen(theme->borderStrong(), 1.0));
    p.setBrush(theme->plotCursorBg());
    p.drawRoundedRect(QRectF(left, top, boxW, boxH), 1.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(theme->accent());
    p.drawRect(QRectF(left, top, 2.0, boxH));
    p.setBrush(Qt::NoBrush);
    p.setFont(mono(true));
    p.setPen(plotPen(theme->accentLight(), 1.0));
    p.drawText(QPointF(left + 10, top + 6 + fmBold.ascent()), header);
    p.setFont(mono(false));
    for (int i = 0; i < lines.size(); ++i) {
        p.setPen(plotPen(entries.at(i).color, 1.0));
        p.drawText(QPointF(left + 10, top + 6 + (i + 1) * lineH + fm.ascent()), lines.at(i));
    }
    p.restore();
}

std::optional<double> opt(double v)
{
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

} // namespace

class TestPlotBase : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }

    void dbRange_data();
    void dbRange();
    void magnitudeRange_data();
    void magnitudeRange();
    void modelPower_data();
    void modelPower();
    void curveSampling();
    void cursorFrequencyFromPointer();
    void framePixels_data();
    void framePixels();
    void legendRowStyles();
    void longLegendNameStaysInItsRoom();
    void legendPanelAndClearLabels();
    void cursorReadOutAsPlainText_data();
    void cursorReadOutAsPlainText();
};

void TestPlotBase::dbRange_data()
{
    QTest::addColumn<double>("fixedMin");
    QTest::addColumn<double>("fixedMax");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<double>("dataMin");
    QTest::addColumn<double>("dataMax");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("labels");
    const double none = std::nan("");
    // Expected values by hand from top = 5 ceil((max+3)/5), bottom = 5 floor((min-3)/5).
    QTest::newRow("90..92") << none << none << true << 90.0 << 92.0 << 85.0 << 95.0 << "85 90 95";
    QTest::newRow("61.2..104.9") << none << none << true << 61.2 << 104.9 << 55.0 << 110.0
                                 << "55 60 65 70 75 80 85 90 95 100 105 110";
    QTest::newRow("no data: 70..100 defaults")
        << none << none << false << 0.0 << 0.0 << 65.0 << 105.0 << "65 70 75 80 85 90 95 100 105";
    QTest::newRow("narrow data widened to 10 dB") << none << none << true << 80.0 << 80.5 << 75.0 << 85.0 << "75 80 85";
    // A pass that collected no value keeps the starting extremes 1e9 and -1e9:
    // top 5 ceil((-1e9 + 3)/5) lies below bottom, so the 10 dB minimum applies.
    QTest::newRow("pass without values: starting extremes")
        << none << none << true << 1e9 << -1e9 << 999999995.0 << 1000000005.0 << "999999995 1000000000 1000000005";
    QTest::newRow("fixed") << 62.5 << 80.0 << true << 90.0 << 92.0 << 62.5 << 80.0 << "62 67 72 77";
    QTest::newRow("fixed max equal to min is automatic")
        << 80.0 << 80.0 << true << 90.0 << 92.0 << 85.0 << 95.0 << "85 90 95";
    QTest::newRow("fixed max below min is automatic")
        << 100.0 << 60.0 << true << 90.0 << 92.0 << 85.0 << 95.0 << "85 90 95";
    QTest::newRow("only one bound is automatic") << 60.0 << none << true << 90.0 << 92.0 << 85.0 << 95.0 << "85 90 95";
}

void TestPlotBase::dbRange()
{
    QFETCH(double, fixedMin);
    QFETCH(double, fixedMax);
    QFETCH(bool, hasData);
    QFETCH(double, dataMin);
    QFETCH(double, dataMax);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(QString, labels);
    const YAxis a = dbAxis(opt(fixedMin), opt(fixedMax), hasData, dataMin, dataMax, 70.0, 100.0);
    QCOMPARE(a.bottom, bottom);
    QCOMPARE(a.top, top);
    QCOMPARE(a.labels.join(QLatin1Char(' ')), labels);
    QCOMPARE(a.values.size(), a.labels.size());
}

void TestPlotBase::magnitudeRange_data()
{
    QTest::addColumn<double>("fixedMin");
    QTest::addColumn<double>("fixedMax");
    QTest::addColumn<double>("dataMax");
    QTest::addColumn<double>("floor");
    QTest::addColumn<bool>("roundUp");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("truncate");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("labels");
    const double none = std::nan("");
    // By hand: t = 1.15 M, s = t/5, step = ceil(s/10^e) 10^e, top = ceil(t/step) step.
    QTest::newRow("excursion without data")
        << none << none << 0.0 << 1.0 << true << 1e-9 << false << 2.0 << 0.4 << "0.0 0.4 0.8 1.2 1.6 2.0";
    QTest::newRow("velocity without data")
        << none << none << 0.0 << 1.0 << false << 1e-9 << false << 1.2 << 0.3 << "0.0 0.3 0.6 0.9 1.2";
    QTest::newRow("group delay without data")
        << none << none << 5.0 << 10.0 << false << 0.01 << true << 12.0 << 3.0 << "0 3 6 9 12";
    QTest::newRow("excursion 7.7 mm") << none << none << 7.7 << 1.0 << true << 1e-9 << false << 10.0 << 2.0
                                      << "0 2 4 6 8 10";
    QTest::newRow("velocity 20 m/s") << none << none << 20.0 << 1.0 << false << 1e-9 << false << 25.0 << 5.0
                                     << "0 5 10 15 20 25";
    QTest::newRow("fixed, labels rounded")
        << 0.5 << 20.5 << 3.0 << 1.0 << false << 1e-9 << false << 20.5 << 4.0 << "1 5 9 13 17 21";
    QTest::newRow("fixed, labels truncated")
        << 0.5 << 20.5 << 3.0 << 10.0 << false << 0.01 << true << 20.5 << 4.0 << "0 4 8 12 16 20";
    QTest::newRow("fixed max not above min is automatic")
        << 5.0 << 5.0 << 20.0 << 1.0 << false << 1e-9 << false << 25.0 << 5.0 << "0 5 10 15 20 25";
}

void TestPlotBase::magnitudeRange()
{
    QFETCH(double, fixedMin);
    QFETCH(double, fixedMax);
    QFETCH(double, dataMax);
    QFETCH(double, floor);
    QFETCH(bool, roundUp);
    QFETCH(double, tolerance);
    QFETCH(bool, truncate);
    QFETCH(double, top);
    QFETCH(double, step);
    QFETCH(QString, labels);
    const YAxis a = magnitudeAxis(opt(fixedMin), opt(fixedMax), dataMax,
                                  MagnitudeAxisRules{floor, roundUp, tolerance, truncate});
    QVERIFY(qAbs(a.top - top) < 1e-12);
    QVERIFY(qAbs(a.step - step) < 1e-12);
    QCOMPARE(a.labels.join(QLatin1Char(' ')), labels);
}

void TestPlotBase::modelPower_data()
{
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("watts");
    QTest::newRow("whole model") << false << 4 << 10.0;
    QTest::newRow("per driver, 4 drivers") << true << 4 << 40.0;
    QTest::newRow("per driver, 0 drivers counts as 1") << true << 0 << 10.0;
    QTest::newRow("per driver, negative count counts as 1") << true << -3 << 10.0;
}

void TestPlotBase::modelPower()
{
    QFETCH(bool, perDriver);
    QFETCH(int, drivers);
    QFETCH(double, watts);
    FramePlot plot;
    plot.setPower(10.0);
    plot.setPerDriverMode(perDriver);
    BoxModel m;
    m.numDrivers = drivers;
    QCOMPARE(plot.modelPower(m), watts);
}

void TestPlotBase::curveSampling()
{
    const QList<double>& f = curveFrequencies();
    QCOMPARE(f.size(), 501);
    QCOMPARE(f.first(), 10.0);
    QCOMPARE(f.at(250), 100.0);
    QCOMPARE(f.last(), 1000.0);
    QCOMPARE(logFrequencies(300).size(), 301);
}

void TestPlotBase::cursorFrequencyFromPointer()
{
    FramePlot plot;
    plot.resize(800, 400); // plot rectangle x 58..784, y 16..358
    QCOMPARE(plot.plotRect(QRectF(plot.rect())), QRectF(58, 16, 726, 342));
    QCOMPARE(plot.cursorFrequency(), -1.0);

    moveMouse(plot, QPointF(58, 200));
    QCOMPARE(plot.cursorFrequency(), 10.0);
    moveMouse(plot, QPointF(784, 358));
    QCOMPARE(plot.cursorFrequency(), 1000.0);
    moveMouse(plot, QPointF(421, 16));
    QCOMPARE(plot.cursorFrequency(), 100.0);
    // 0.02 px is about 0.013 Hz at 100 Hz: below the 0.05 Hz threshold, kept.
    moveMouse(plot, QPointF(421.02, 100));
    QCOMPARE(plot.cursorFrequency(), 100.0);
    moveMouse(plot, QPointF(422, 100));
    QVERIFY(qAbs(plot.cursorFrequency() - 100.636) < 0.01);

    moveMouse(plot, QPointF(30, 100)); // inside the widget, left of the rectangle
    QCOMPARE(plot.cursorFrequency(), -1.0);
    moveMouse(plot, QPointF(421, 370)); // below the rectangle
    QCOMPARE(plot.cursorFrequency(), -1.0);

    moveMouse(plot, QPointF(421, 100));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&plot, &leave);
    QCOMPARE(plot.cursorFrequency(), -1.0);
}

void TestPlotBase::framePixels_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Mode::Dark);
    QTest::newRow("light") << int(Theme::Mode::Light);
}

void TestPlotBase::framePixels()
{
    QFETCH(int, mode);
    Theme* theme = Theme::instance();
    theme->setMode(Theme::Mode(mode));
    FramePlot plot;
    const QImage img = render(plot, 800, 400);
    // Plot rectangle 58..784 x 16..358; default range 65..105 dB, so the grid
    // lies at y = 16 + (105 - v) * 342 / 40 and x(f) = 58 + (log10 f - 1) * 363.
    QCOMPARE(img.pixelColor(5, 5), theme->pageBg());
    QCOMPARE(img.pixelColor(790, 200), theme->pageBg());
    QCOMPARE(img.pixelColor(430, 200), theme->plotBg());

    // Vertical grid line at 100 Hz (x = 421) and a horizontal one at 85 dB (y = 187).
    const int yBetween = 200; // between the 85 and 80 dB lines
    QVERIFY(isBlend(img.pixelColor(421, yBetween), theme->plotBg(), theme->gridLine()));
    QVERIFY(isBlend(img.pixelColor(430, 187), theme->plotBg(), theme->gridLine()));
    // No grid line at 10 Hz other than the axis; none between 100 and 200 Hz.
    QCOMPARE(img.pixelColor(480, yBetween), theme->plotBg());
    const double x20 = 58 + std::log10(2.0) * 363;
    QVERIFY(isBlend(img.pixelColor(int(x20), yBetween), theme->plotBg(), theme->gridLine()));

    // Axes: 1.5 px plotAxis lines centred on the left and bottom edges cover
    // three quarters of the pixel on either side.
    QVERIFY(near(img.pixelColor(58, 200), over(theme->plotAxis(), 191, theme->plotBg()), 8));
    QVERIFY(near(img.pixelColor(57, 200), over(theme->plotAxis(), 191, theme->pageBg()), 8));
    QVERIFY(near(img.pixelColor(400, 357), over(theme->plotAxis(), 191, theme->plotBg()), 8));
    QVERIFY(near(img.pixelColor(400, 358), over(theme->plotAxis(), 191, theme->pageBg()), 8));

    // Tick labels and titles: the strongest text pixel of each box is its colour.
    auto textColour = [&](QRect box) { return strongestPixel(img, box, theme->pageBg()); };
    QVERIFY(near(textColour(QRect(401, 360, 40, 14)), theme->plotTickLabel(), 40)); // "100"
    QVERIFY(near(textColour(QRect(26, 180, 28, 16)), theme->plotTickLabel(), 40));  // "85"
    QVERIFY(near(textColour(QRect(340, 378, 160, 16)), theme->plotAxis(), 40));     // "Frequency (Hz)"
    QVERIFY(near(textColour(QRect(4, 150, 20, 80)), theme->plotAxis(), 40));        // y title
    // Nothing is written between the labels of 100 and 200 Hz.
    QCOMPARE(textColour(QRect(445, 360, 60, 14)), theme->pageBg());
}

void TestPlotBase::legendRowStyles()
{
    const Theme* theme = Theme::instance();
    const QColor red(0xE0, 0x30, 0x30);
    FramePlot plot;
    plot.legend = {LegendEntry{red, QStringLiteral("Main HL"), Qt::SolidLine, true, false},
                   LegendEntry{red, QStringLiteral("Main"), Qt::SolidLine, false, false},
                   LegendEntry{red, QStringLiteral("Sub HL"), Qt::SolidLine, true, true},
                   LegendEntry{red, QStringLiteral("Sub"), Qt::SolidLine, false, true}};
    const QImage img = render(plot, 800, 400);
    // In a column of its own right of the plot, as wide as the widest row
    // (text advance + 24, sub + 28) and its margins ask, in steps of 8 px.
    const double w = QFontMetricsF(plotFont(8.0, true), &img).horizontalAdvance(QStringLiteral("Main HL")) + 24.0;
    const QRectF column = plot.legendColumn(QRectF(0, 0, 800, 400));
    QCOMPARE(column, QRectF(796 - 8 * std::ceil((w + 8) / 8), 16, 8 * std::ceil((w + 8) / 8), 380));
    QCOMPARE(plot.plotRect(QRectF(0, 0, 800, 400)).right(), column.left() - 16);
    const int left = int(column.left()) + 4;
    const QColor bg = theme->plotBg();
    // Rows from the column's top + 3 = 19: 16, 16, 13 and 13 px high; samples
    // at the row top + 6, so centred on y 25, 41, 57 and 70. A line of width ww
    // centred on a whole y covers the pixel above and below by ww / 2 each
    // (capped at 1).
    struct Row
    {
        int y;
        int x; // a pixel inside the sample
        int alpha;
        double width;
        int textTop;
        int textH;
        QColor text;
    };
    const Row rows[] = {{25, left + 10, 255, 2.5, 19, 16, theme->plotAxis()},
                        {41, left + 10, 140, 1.5, 35, 16, theme->plotTickLabel()},
                        {57, left + 16, 160, 1.6, 51, 13, theme->plotTickLabel()},
                        {70, left + 16, 90, 1.1, 64, 13, theme->plotTickLabel()}};
    for (const Row& r : rows) {
        const int alpha = int(std::lround(r.alpha * std::min(1.0, r.width / 2.0)));
        const QColor got = img.pixelColor(r.x, r.y);
        QVERIFY2(near(got, over(red, alpha, bg), 6),
                 qPrintable(
                     QStringLiteral("row %1: %2, expected %3").arg(r.y).arg(got.name(), over(red, alpha, bg).name())));
        const QColor text = strongestPixel(img, QRect(left + 24, r.textTop, 60, r.textH), bg);
        QVERIFY2(near(text, r.text, 24), qPrintable(QStringLiteral("row %1 text: %2").arg(r.y).arg(text.name())));
    }
    // Main samples start at the left edge and run 20 px; sub samples are
    // indented by 8 px and run 16 px.
    QVERIFY(!near(img.pixelColor(left + 1, 25), bg, 10));
    QVERIFY(near(img.pixelColor(left + 22, 25), bg, 2));
    QVERIFY(near(img.pixelColor(left + 4, 57), bg, 2));
    QVERIFY(!near(img.pixelColor(left + 10, 57), bg, 10));
    QVERIFY(near(img.pixelColor(left + 26, 57), bg, 2));
}

void TestPlotBase::longLegendNameStaysInItsRoom()
{
    FramePlot plot;
    const QString longName = QStringLiteral("A very long model name that cannot fit in the legend room at all %1")
                                 .arg(QString(40, QLatin1Char('x')));
    plot.legend = {LegendEntry{Qt::red, longName, Qt::SolidLine, true, false}};
    const QImage img = render(plot, 800, 400);
    const QColor text = Theme::instance()->plotAxis();
    // The column takes at most 0.3 * 800 = 240 px: 556..796, the row 560..792.
    QCOMPARE(plot.legendColumn(QRectF(0, 0, 800, 400)), QRectF(556, 16, 240, 380));
    QVERIFY(countColour(img, QRect(584, 19, 208, 16), text, 30) > 10);
    QCOMPARE(countColour(img, QRect(300, 19, 250, 16), text, 30), 0);
    QCOMPARE(strongestPixel(img, QRect(797, 19, 3, 16), Theme::instance()->pageBg()), Theme::instance()->pageBg());
    // The highlighted sample line is the colour itself, 2.5 px at the row top + 6.
    QVERIFY(near(img.pixelColor(568, 25), Qt::red, 2));
}

void TestPlotBase::cursorReadOutAsPlainText_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("hz");
    QTest::addColumn<QStringList>("texts"); // name, value, name, value, ...
    QTest::addColumn<qreal>("dpr");
    const QStringList ten = [] {
        QStringList t;
        for (int i = 0; i < 10; ++i)
            t << QStringLiteral("Benchmark Audio SW-12 D4 / %1+%2 L / BP6").arg(30 + 3 * i).arg(22 + 2 * i)
              << QStringLiteral("%1 dB @ %2 W (Xmax)").arg(101.25 + i, 0, 'f', 1).arg(125 + i);
        return t;
    }();
    QTest::newRow("ten models") << 400.0 << 63.4 << ten << qreal(1);
    QTest::newRow("near the right edge, above 1 kHz")
        << 840.0 << 1000.0 << QStringList{"Vented", "88.1 dB"} << qreal(1);
    QTest::newRow("signs and subscripts")
        << 120.0 << 19.95
        << QStringList{"f\u208B\u2083 model \u00D7 2", "12.50 mm  (156% Xmax)", "  port", "\u22123.0 dB"} << qreal(1);
    QTest::newRow("right-to-left name") << 300.0 << 40.0
                                        << QStringList{"\u05E8\u05DE\u05E7\u05D5\u05DC \u05E9\u05DC\u05D9", "91.2 dB",
                                                       "Vented \u202Eoverride", "1.20 m/s"}
                                        << qreal(1);
    QTest::newRow("two pixels per point") << 400.0 << 63.4 << ten.mid(0, 6) << qreal(2);
}

// Each text is shaped once and drawn from that shaping; the picture is the
// one that measuring and drawing every text with plain calls gives.
void TestPlotBase::cursorReadOutAsPlainText()
{
    QFETCH(double, x);
    QFETCH(double, hz);
    QFETCH(QStringList, texts);
    QFETCH(qreal, dpr);
    QList<CursorEntry> entries;
    const QList<QColor> palette = Theme::instance()->curvePalette();
    for (int i = 0; i + 1 < texts.size(); i += 2)
        entries << CursorEntry{palette.at((i / 2) % palette.size()), i == 0, texts.at(i), 60.0 + 30 * i,
                               texts.at(i + 1)};
    const QRectF plot(58, 16, 826, 392);
    ShapedTextCache kept;
    auto draw = [&](bool plain) {
        QImage img(int(900 * dpr), int(450 * dpr), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Theme::instance()->plotBg());
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (plain)
            plainCursorOverlay(p, plot, x, hz, entries);
        else
            drawCursorOverlay(p, plot, x, hz, entries, {}, &kept);
        return img;
    };
    const QImage expected = draw(true);
    QImage blank(expected.size(), expected.format());
    blank.fill(Theme::instance()->plotBg());
    QVERIFY(expected != blank);
    QCOMPARE(draw(false), expected); // every text shaped afresh
    QVERIFY(!kept.layouts.isEmpty());
    QCOMPARE(draw(false), expected); // the names as kept from the first time
}

KORVAN_TEST_MAIN(TestPlotBase)
#include "tst_plotbase.moc"

// Nothing runs through the legend: it sits on a panel of the plot's
// background; the marker labels and the read-out keep clear of it and of
// each other.
void TestPlotBase::legendPanelAndClearLabels()
{
    const Theme* theme = Theme::instance();
    CrowdedPlot plot;
    plot.legend = {LegendEntry{QColor(0x30, 0x60, 0xE0), QStringLiteral("A long model name / 40 L / vented"),
                               Qt::SolidLine, true, false},
                   LegendEntry{QColor(0x30, 0x60, 0xE0), QStringLiteral("Port"), Qt::DotLine, true, true}};
    plot.resize(800, 400);
    const QImage img = render(plot, 800, 400);
    const QRect panel = plot.panel.toAlignedRect().adjusted(1, 1, -1, -1);
    QVERIFY(panel.width() > 100 && panel.height() > 20);
    // The red line crosses the panel's height, but shows only outside it.
    QVERIFY(countColour(img, QRect(60, 16, 300, 40), QColor(0xFF, 0, 0), 10) > 100);
    QCOMPARE(countColour(img, panel, QColor(0xFF, 0, 0), 60), 0);
    QVERIFY(countColour(img, panel, theme->plotBg(), 0) > panel.width() * panel.height() / 2);

    QCOMPARE(plot.labels.size(), 4);
    for (int i = 0; i < plot.labels.size(); ++i)
        for (int j = i + 1; j < plot.labels.size(); ++j)
            QVERIFY2(!plot.labels[i].intersects(plot.labels[j]), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));

    // The read-out right of a line near the right edge flips left; wherever
    // it goes, the legend and the labels stay as they were.
    plot.cursorX = 700.0;
    const QImage withCursor = render(plot, 800, 400);
    // Only the cursor's own line and dot may cross them.
    int covered = 0;
    for (const QRectF& r : plot.labels) {
        const QRect inner = r.toAlignedRect().adjusted(1, 1, -1, -1);
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                covered += std::abs(x - 700) > 5 && withCursor.pixel(x, y) != img.pixel(x, y);
    }
    QCOMPARE(covered, 0);
    QVERIFY(withCursor != img);
}
