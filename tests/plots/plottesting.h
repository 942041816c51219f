#pragma once

#include "plots/modelplots.h"
#include "plots/plotbase.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <memory>

// Helpers shared by the plot tests: offscreen rendering and pixel checks.
namespace plottest {

// The six plots by their tab order: SPL, group delay, voltage, excursion,
// port velocity, maximum SPL.
inline std::unique_ptr<PlotBase> makePlot(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<ResponsePlot>();
    case 1: return std::make_unique<GroupDelayPlot>();
    case 2: return std::make_unique<VoltagePlot>();
    case 3: return std::make_unique<ExcursionPlot>();
    case 4: return std::make_unique<PortVelocityPlot>();
    default: return std::make_unique<MaxSplPlot>();
    }
}

inline QImage render(PlotBase& plot, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    QPainter p(&img);
    plot.paint(p, QRectF(0, 0, w, h));
    p.end();
    return img;
}

inline void moveMouse(QWidget& w, QPointF pos)
{
    QMouseEvent ev(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &ev);
}

inline bool near(QColor a, QColor b, int tol = 2)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
           && std::abs(a.blue() - b.blue()) <= tol;
}

// a over b at the given alpha, as the raster engine composes it (to a tolerance).
inline QColor over(QColor a, int alpha, QColor b)
{
    auto mix = [&](int ca, int cb) { return (ca * alpha + cb * (255 - alpha) + 127) / 255; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

inline int countColour(const QImage& img, const QRect& area, QColor c, int tol = 2)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(img.pixelColor(x, y), c, tol))
                ++n;
    return n;
}

// Strictly between two colours in every channel that differs (an antialiased edge).
inline bool isBlend(QColor px, QColor from, QColor to)
{
    if (near(px, from, 0))
        return false;
    auto within = [](int v, int a, int b) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; };
    return within(px.red(), from.red(), to.red()) && within(px.green(), from.green(), to.green())
           && within(px.blue(), from.blue(), to.blue());
}

// The pixel of box that differs most from the background: the core of a glyph.
inline QColor strongestPixel(const QImage& img, const QRect& box, QColor bg)
{
    QColor best = bg;
    int bestDist = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green())
                          + std::abs(c.blue() - bg.blue());
            if (d > bestDist) {
                bestDist = d;
                best = c;
            }
        }
    return best;
}

} // namespace plottest
