#include "ui/theme.h"
#include "plots/modelplots.h"
#include "samplemodels.h"
#include "support/testmain.h"

#include <functional>
#include <memory>

using samples::pointAt;
using Factory = std::function<CurvePlot*()>;
Q_DECLARE_METATYPE(Factory)

namespace {

// Pixels of the no-data message: its italic text in plotTickLabel in the
// middle of the plot, where no grid label or legend lies.
int messagePixels(CurvePlot& plot)
{
    const QImage img = plottest::render(plot, samples::kWidth, samples::kHeight);
    const QRect centre = samples::plotArea(plot).toRect().adjusted(150, 140, -150, -140);
    return plottest::countColour(img, centre, Theme::instance()->plotTickLabel(), 4);
}

// Pixels of the read-out box's accent strip (2 px wide, left of the box).
int readOutPixels(CurvePlot& plot)
{
    const QImage img = plottest::render(plot, samples::kWidth, samples::kHeight);
    return plottest::countColour(img, samples::plotArea(plot).toRect(), Theme::instance()->accent(), 0);
}

} // namespace

class TestCurvePlot : public QObject
{
    Q_OBJECT

private slots:
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }
    void noDataHintAndReadOut_data();
    void noDataHintAndReadOut();
    void themeChangeRecolours();
};

void TestCurvePlot::noDataHintAndReadOut_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("group delay") << Factory([] { return new GroupDelayPlot; }) << samples::sealed();
    QTest::newRow("voltage") << Factory([] { return new VoltagePlot; }) << samples::vented();
    QTest::newRow("excursion") << Factory([] { return new ExcursionPlot; }) << samples::bandpass4();
    QTest::newRow("port velocity") << Factory([] { return new PortVelocityPlot; }) << samples::bandpass6();
    QTest::newRow("maximum SPL") << Factory([] { return new MaxSplPlot; }) << samples::vented();
}

void TestCurvePlot::noDataHintAndReadOut()
{
    QFETCH(Factory, make);
    QFETCH(BoxModel, model);
    std::unique_ptr<CurvePlot> plot(make());
    pointAt(*plot, 40.0);

    QVERIFY(!plot->hasData());
    QVERIFY(messagePixels(*plot) > 20);
    QCOMPARE(readOutPixels(*plot), 0);

    // A new model list is picked up although the pointer has not moved.
    plot->setModels({model}, 0);
    QVERIFY(plot->hasData());
    QCOMPARE(messagePixels(*plot), 0);
    QVERIFY(readOutPixels(*plot) > 20);
    QVERIFY(!plot->cursorEntries(samples::plotArea(*plot)).isEmpty());

    // Leaving the plot removes the read-out; the curves stay.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(plot.get(), &leave);
    QCOMPARE(readOutPixels(*plot), 0);
    QVERIFY(plot->cursorEntries(samples::plotArea(*plot)).isEmpty());
    QCOMPARE(plot->lines().isEmpty(), false);
}

void TestCurvePlot::themeChangeRecolours()
{
    // The voltage plot's scale rows in the legend take plotTickLabel when
    // computed; a mode switch must not leave the old colour behind.
    VoltagePlot plot;
    plot.setModels({samples::sealed()}, 0);
    QCOMPARE(plot.legendEntries().last().color, Theme::instance()->plotTickLabel());
    Theme::instance()->setMode(Theme::Mode::Light);
    QCOMPARE(plot.legendEntries().last().color, Theme::instance()->plotTickLabel());
    QVERIFY(Theme::instance()->plotTickLabel() != QColor(QStringLiteral("#8A8579")));
}

KORVAN_TEST_MAIN(TestCurvePlot)
#include "tst_curveplot.moc"
