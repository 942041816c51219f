#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Contrast as the web accessibility guidelines define it: relative
// luminance of sRGB colours, ratio (L1 + 0.05) / (L2 + 0.05).
inline double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 4.5:1 for body text, 3:1 for large text (18 pt, or 14 pt bold).
inline double requiredContrast(const QFont& font)
{
    const double pt = font.pointSizeF();
    const bool large = pt >= 18.0 || (pt >= 14.0 && font.weight() >= QFont::Bold);
    return large ? 3.0 : 4.5;
}

// The part of the widget that shows on screen, in the coordinates of its window.
inline QRect shownArea(const QWidget* widget, const QWidget* window)
{
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty())
        return QRect();
    return QRect(widget->mapTo(window, visible.topLeft()), visible.size());
}

inline QHash<QRgb, int> colourCounts(const QImage& windowShot, const QRect& area)
{
    const qreal dpr = windowShot.devicePixelRatio();
    const QRect scaled(area.topLeft() * dpr, area.size() * dpr);
    QHash<QRgb, int> counts;
    const QRect inside = scaled.intersected(windowShot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[windowShot.pixel(x, y) | 0xFF000000u];
    return counts;
}

// The colour that fills most of an area of a window shot: a widget's own
// fill, or what shows through from below.
inline QColor backgroundIn(const QImage& windowShot, const QRect& area)
{
    const QHash<QRgb, int> counts = colourCounts(windowShot, area);
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

// The ink that stands out most from `background` in the area, counting only
// colours that cover a few pixels, so that glyph cores count and stray
// anti-aliased pixels do not.
inline QColor strongestInk(const QImage& windowShot, const QRect& area, const QColor& background)
{
    const QHash<QRgb, int> counts = colourCounts(windowShot, area);
    QColor best = background;
    double bestRatio = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 4)
            continue;
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), background);
        if (ratio > bestRatio) {
            best = QColor::fromRgb(it.key());
            bestRatio = ratio;
        }
    }
    return best;
}
