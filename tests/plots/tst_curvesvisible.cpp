#include "plots/modelplots.h"
#include "plottesting.h"
#include "samplemodels.h"
#include "support/testmain.h"
#include "ui/theme.h"

#include <functional>
#include <memory>

using namespace plottest;

namespace {

// n models as a user builds them: every kind of box, sizes and tunings
// apart, names as the page writes them, colours in the palette's order.
QList<BoxModel> models(int n)
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    QList<BoxModel> list;
    for (int i = 0; i < n; ++i) {
        BoxModel m;
        switch (i % 4) {
        case 0: m = samples::vented(); break;
        case 1: m = samples::bandpass6(); break;
        case 2: m = samples::sealed(); break;
        default: m = samples::bandpass4(); break;
        }
        m.volumeL *= 1.0 + 0.15 * (i / 4);
        m.fb *= 1.0 + 0.08 * (i / 4);
        m.numDrivers = 1 + i % 2;
        recalculateModel(m);
        m.name = QStringLiteral("Acme W10-%1 / %2 L / model %3").arg(10 + i).arg(m.volumeL, 0, 'f', 1).arg(i + 1);
        m.color = palette.at(i % palette.size());
        list << m;
    }
    return list;
}

} // namespace

class TestCurvesVisible : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Theme::instance()->setMode(Theme::Mode::Dark); }
    void nothingCoversACurve_data();
    void nothingCoversACurve();
    void compactLegendAtTenModels_data();
    void compactLegendAtTenModels();
};

void TestCurvesVisible::nothingCoversACurve_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    const char* names[] = {"SPL", "group delay", "voltage", "excursion", "port velocity", "maximum SPL"};
    // The plot on the page at 1280x720 and at 1920x1080, and the report's.
    const QSize sizes[] = {QSize(760, 300), QSize(1180, 520), QSize(1000, 575)};
    for (int kind = 0; kind < 6; ++kind)
        for (int count : {1, 3, 10})
            for (const QSize& size : sizes)
                QTest::addRow("%s, %d models, %dx%d", names[kind], count, size.width(), size.height())
                    << kind << count << size;
}

// With 1, 3 and 10 models, and the cursor anywhere along the axis, no
// drawn curve sample lies under the legend, a label or the read-out.
void TestCurvesVisible::nothingCoversACurve()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QSize, size);
    std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->resize(size);
    plot->setPower(kind == 4 ? 100.0 : 10.0);
    plot->setModels(models(count), 0);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const QRectF rect = plot->plotRect(area);
    QStringList findings;
    for (double hz : {12.0, 25.0, 40.0, 63.0, 100.0, 160.0, 250.0, 400.0, 630.0, 900.0}) {
        moveMouse(*plot, QPointF(frequencyX(rect, hz), rect.center().y()));
        const QImage img = render(*plot, size.width(), size.height());
        QVERIFY(!plot->drawnReadOut().isNull());
        // The read-out on a panel of its own, whatever lies beneath it.
        const QRectF box = plot->drawnReadOut();
        QCOMPARE(img.pixelColor(int(box.right()) - 3, int(box.center().y())), Theme::instance()->plotCursorBg());
        QList<QRectF> covers = plot->drawnLabels();
        covers << plot->drawnLegend() << plot->drawnReadOut();
        QVERIFY(!plot->drawnLegend().isNull());
        QVERIFY(area.contains(plot->drawnReadOut()));
        // Only what shows counts: a sample beyond the plot's edges is clipped away.
        const PixelCurves curves = plot->curvePixels(rect);
        QVERIFY(!curves.isEmpty());
        for (const QRectF& cover : covers)
            for (const QPolygonF& curve : curves)
                for (const QPointF& pt : curve)
                    if (rect.contains(pt) && cover.contains(pt)) {
                        findings << QStringLiteral("at %1 Hz: (%2, %3) under (%4, %5, %6 x %7)")
                                        .arg(hz)
                                        .arg(pt.x(), 0, 'f', 1)
                                        .arg(pt.y(), 0, 'f', 1)
                                        .arg(cover.x())
                                        .arg(cover.y())
                                        .arg(cover.width())
                                        .arg(cover.height());
                        break;
                    }
        const QList<QRectF> labels = plot->drawnLabels();
        for (int i = 0; i < labels.size(); ++i)
            for (int j = i + 1; j < labels.size(); ++j)
                if (labels.at(i).intersects(labels.at(j)))
                    findings << QStringLiteral("labels %1 and %2 overlap").arg(i).arg(j);
        if (findings.size() > 5)
            break;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
}

void TestCurvesVisible::compactLegendAtTenModels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("keys"); // the shared rows, once each, at the end
    QTest::newRow("SPL") << 0 << QStringList{"Cone", "Port", "Front port", "Rear port"};
    QTest::newRow("excursion") << 3 << QStringList{"Xmax", "Xlim"};
    QTest::newRow("maximum SPL") << 5 << QStringList{"Pe (thermal)"};
}

// Ten models' rows do not fit beside a plot at 1280x720: one row a model,
// the Xmax, port or thermal key once, and the legend inside the widget.
void TestCurvesVisible::compactLegendAtTenModels()
{
    QFETCH(int, kind);
    QFETCH(QStringList, keys);
    std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->resize(760, 300);
    plot->setModels(models(10), 0);
    const QRectF area(0, 0, 760, 300);
    const QList<LegendEntry> shown = plot->shownLegend(area);
    const QList<LegendEntry>& full = kind == 0 ? static_cast<ResponsePlot*>(plot.get())->legendEntries()
                                               : static_cast<CurvePlot*>(plot.get())->legendEntries();
    QStringList expected;
    for (const LegendEntry& e : full)
        if (e.shared.isEmpty())
            expected << e.label;
    QVERIFY(expected.size() >= 8);
    expected << keys;
    QStringList labels;
    for (const LegendEntry& e : shown)
        labels << e.label;
    QCOMPARE(labels, expected);
    for (qsizetype i = labels.size() - keys.size(); i < shown.size(); ++i) {
        QVERIFY(shown.at(i).sub);
        QCOMPARE(shown.at(i).color, Theme::instance()->plotTickLabel());
    }
    render(*plot, 760, 300);
    QVERIFY(area.contains(plot->drawnLegend()));
    QVERIFY(plot->drawnLegend().bottom() <= 300 - 4);
    // Three models keep a row of their own for each part.
    plot->setModels(models(3), 0);
    const qsizetype three = plot->shownLegend(area).size();
    QCOMPARE(three, full.size());
}

KORVAN_TEST_MAIN(TestCurvesVisible)
#include "tst_curvesvisible.moc"
