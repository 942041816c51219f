#pragma once

// What the plot benchmarks share: the plot size, a pointer move, one paint
// into an image, and the program's start-up.

#include "app/startup.h"
#include "plots/plotbase.h"
#include "sim/modelcalc.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace plotbench {

constexpr int kWidth = 1400;
constexpr int kHeight = 700;

inline void moveTo(QWidget& w, double x)
{
    const QPointF pos(x, kHeight / 2.0);
    QMouseEvent ev(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &ev);
}

inline void paintInto(PlotBase& plot, QImage& img)
{
    QPainter p(&img);
    plot.paint(p, QRectF(0, 0, kWidth, kHeight));
    p.end();
    benchmark::DoNotOptimize(img.constBits());
}

// Counts the paint events of whatever it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The same designs with every box 0.1 L larger, recalculated: a plot can
// reuse nothing it computed for the originals.
inline QList<BoxModel> everyModelChanged(QList<BoxModel> models)
{
    for (BoxModel& m : models) {
        m.volumeL += 0.1;
        recalculateModel(m);
    }
    return models;
}

inline QImage plotImage()
{
    return QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
}

// Pointer moves back and forth across the plot, one paint each; the plot is
// painted once first so that the kept layer exists.
inline void runCursorMoves(PlotBase& plot, benchmark::State& state)
{
    QImage img = plotImage();
    paintInto(plot, img);
    double x = 300;
    for (auto _ : state) {
        x = x > 1200 ? 300 : x + 7;
        moveTo(plot, x);
        paintInto(plot, img);
    }
}

inline int run(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvan"));
    QApplication::setOrganizationName(QStringLiteral("Korvan"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// As run, but set up as the program starts: its style, style sheet and
// font, and a home folder of its own so no user file is read or touched.
inline int runAsProgram(int argc, char** argv, const std::function<void()>& beforeQuit = {})
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Styled as the program is, so layout and painting cost what they do there.
    configureApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // What the benchmarks kept for the whole run goes while the application does not.
    if (beforeQuit)
        beforeQuit();
    return 0;
}

} // namespace plotbench
