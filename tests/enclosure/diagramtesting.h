#pragma once

#include "ui/theme.h"
#include "enclosure/diagrampainter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cmath>
#include <cstdlib>
#include <functional>

// Offscreen rendering of the section drawings and pixel checks on them.
namespace diagramtest {

// The airflow blue, the same in both colour modes.
inline QColor airflowBlue()
{
    return QColor(0x4A, 0x90, 0xD9);
}

// A w x h image in the view's background with `draw` run on a painter laid
// out as the view lays it out: antialiased, 10 px inside the image.
inline QImage render(int w, int h, const std::function<void(DiagramPainter&)>& draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Theme::instance()->sunkenBg());
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    DiagramPainter p(painter, QRectF(10, 10, w - 20, h - 20));
    draw(p);
    painter.end();
    return img;
}

inline bool near(QColor a, QColor b, int tol = 2)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
           && std::abs(a.blue() - b.blue()) <= tol;
}

// How much of colour c laid over bg the pixel shows (0..1), or -1 when the
// pixel is no such mix (another colour is there).
inline double coverage(QColor px, QColor bg, QColor c)
{
    const int d[3] = {c.red() - bg.red(), c.green() - bg.green(), c.blue() - bg.blue()};
    const int e[3] = {px.red() - bg.red(), px.green() - bg.green(), px.blue() - bg.blue()};
    double num = 0.0, den = 0.0;
    for (int i = 0; i < 3; ++i) {
        num += double(d[i]) * e[i];
        den += double(d[i]) * d[i];
    }
    if (den == 0.0)
        return -1.0;
    const double t = num / den;
    for (int i = 0; i < 3; ++i)
        if (std::abs(t * d[i] - e[i]) > 4.0)
            return -1.0;
    return t;
}

// Pixels of area showing c over bg at least at the given strength.
inline int countInk(const QImage& img, const QRect& area, QColor c, double minCoverage = 0.3)
{
    const QColor bg = Theme::instance()->sunkenBg();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += coverage(img.pixelColor(x, y), bg, c) >= minCoverage;
    return n;
}

// Pixels of area that differ visibly from the background, whatever colour.
inline int countMarked(const QImage& img, const QRect& area)
{
    const QColor bg = Theme::instance()->sunkenBg();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += !near(img.pixelColor(x, y), bg, 12);
    return n;
}

// Bounding box of the visibly marked pixels of area (null when none).
inline QRect markedBox(const QImage& img, const QRect& area)
{
    const QColor bg = Theme::instance()->sunkenBg();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!near(img.pixelColor(x, y), bg, 12))
                box |= QRect(x, y, 1, 1);
    return box;
}

// True when the two images hold the same pixels over area.
inline bool sameIn(const QImage& a, const QImage& b, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace diagramtest
