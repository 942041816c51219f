/*
 * Checks a diagram widget from outside: its size rules, the pixels it paints in dark and light
 * mode, how long it keeps a drawing function, and its repaint on a theme change. Each test builds
 * its own view, hands it a function through setDraw and then makes it paint, either by grabbing it
 * into an image or by showing it. The functions capture test locals by reference and write what
 * they saw into them, so those locals are read only after a paint. The theme is one object shared
 * by all tests.
 */
#include "ui/theme.h"
#include "diagramtesting.h"
#include "enclosure/diagrampainter.h"
#include "enclosure/diagramview.h"
#include "sim/boxmodel.h"
#include "support/testmain.h"

#include <memory>

using namespace diagramtest;

class TestDiagramView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a test that ends in light
    // mode does not leak it into the next.
    void init() { Theme::instance()->setMode(Theme::Mode::Dark); }

    void construction();
    void paints_data();
    void paints();
    void setDrawReleasesTheOldFunction();
    void themeChangeRepaints();
};

void TestDiagramView::construction()
{
    DiagramView view;
    QCOMPARE(view.minimumHeight(), 120);
    QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(view.testAttribute(Qt::WA_OpaquePaintEvent));
}

void TestDiagramView::paints_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state"); // 0 never set, 1 drawing, 2 set and then cleared
    for (int mode : {int(Theme::Mode::Dark), int(Theme::Mode::Light)}) {
        const char* m = mode == int(Theme::Mode::Dark) ? "dark" : "light";
        QTest::newRow(qPrintable(QStringLiteral("%1, no drawing").arg(m))) << mode << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1, drawing").arg(m))) << mode << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1, cleared").arg(m))) << mode << 2;
    }
}

// The whole widget in the mode's sunken background; a drawing gets the
// rectangle 10 px inside it and an antialiased painter.
void TestDiagramView::paints()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    Theme::instance()->setMode(Theme::Mode(mode));
    DiagramView view;
    view.resize(200, 130);
    QRectF handed;
    bool antialiased = false;
    if (state > 0)
        view.setDraw([&](DiagramPainter& p) {
            handed = p.rect;
            antialiased = p.painter.testRenderHint(QPainter::Antialiasing);
            p.painter.fillRect(p.rect, Qt::red);
        });
    // An empty function must take the view back to the plain background; handed then stays null,
    // because the first function is replaced before any paint.
    if (state == 2)
        view.setDraw({});
    const QImage img = view.grab().toImage();
    const QColor bg = Theme::instance()->sunkenBg();
    QCOMPARE(img.pixelColor(0, 0), bg);
    QCOMPARE(img.pixelColor(199, 129), bg);
    QCOMPARE(img.pixelColor(5, 60), bg);
    QCOMPARE(img.pixelColor(195, 60), bg);
    if (state == 1) {
        QCOMPARE(handed, QRectF(10, 10, 180, 110));
        QVERIFY(antialiased);
        // The filled rectangle starts at 10 and is 180 by 110, so its last pixel is (10 + 180 − 1,
        // 10 + 110 − 1) = (189, 119); columns 9 and 190 are the first ones outside it.
        QCOMPARE(img.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(img.pixelColor(189, 119), QColor(Qt::red));
        QCOMPARE(img.pixelColor(9, 60), bg);
        QCOMPARE(img.pixelColor(190, 60), bg);
    } else {
        QVERIFY(handed.isNull());
        QCOMPARE(countMarked(img, img.rect()), 0);
    }
}

// The view owns the function and what it holds (the port calculator puts a
// model copy in it): replacing or destroying lets go of it at once.
void TestDiagramView::setDrawReleasesTheOldFunction()
{
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    std::weak_ptr<int> firstAlive = first, secondAlive = second;
    {
        DiagramView view;
        // Moving the pointer in leaves the stored function as its sole owner, so the weak pointer
        // expires exactly when the view drops that function.
        view.setDraw([held = std::move(first)](DiagramPainter&) {});
        QVERIFY(!firstAlive.expired());
        view.setDraw([held = std::move(second)](DiagramPainter&) {});
        QVERIFY(firstAlive.expired());
        QVERIFY(!secondAlive.expired());
    }
    QVERIFY(secondAlive.expired());
}

void TestDiagramView::themeChangeRepaints()
{
    DiagramView view;
    view.resize(240, 220);
    int paints = 0;
    QColor outlineSeen;
    view.setDraw([&](DiagramPainter& p) {
        ++paints;
        outlineSeen = Theme::instance()->textPrimary();
        BoxModel m;
        m.encType = EncType::Bandpass6;
        drawBandpassSection(p, m);
    });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(paints > 0);

    // The signal alone must bring a repaint: the drawing holds no colours
    // of its own to swap.
    paints = 0;
    emit Theme::instance()->themeChanged();
    QTRY_VERIFY(paints > 0);

    Theme::instance()->setMode(Theme::Mode::Light);
    // The drawing reads the theme while it paints, so the new colour can only arrive here through
    // a repaint made after the mode switch.
    QTRY_COMPARE(outlineSeen, Theme::instance()->textPrimary());
    const QImage img = view.grab().toImage();
    QCOMPARE(img.pixelColor(2, 2), Theme::instance()->sunkenBg());
    QVERIFY(countInk(img, QRect(0, 0, 240, 220), airflowBlue(), 0.5) > 10);
}

KORVAN_TEST_MAIN(TestDiagramView)
#include "tst_diagramview.moc"
