#include "plots/curvestroke.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Strip
{
    QRectF clip;
    qsizetype first = 0;
    qsizetype last = 0;
    double dashOffset = 0.0; // pen dash offset that continues the pattern at first
};

QPainterPath polylinePath(const QPolygonF& pts, qsizetype first, qsizetype last)
{
    QPainterPath path;
    path.moveTo(pts[first]);
    for (qsizetype i = first + 1; i <= last; ++i)
        path.lineTo(pts[i]);
    return path;
}

// Vertical strips meeting on whole pixels, so every pixel lies in exactly one,
// each with the few points whose segments can reach into it: the strokes of
// segments further than reach from a strip (caps and bevels included) cannot.
// A curve that turns back in x is one strip.
QList<Strip> stripsOf(const QPolygonF& pts, const QRectF& clip, double reach)
{
    constexpr int kStrip = 128;
    QList<Strip> strips;
    const bool ascending = std::is_sorted(pts.cbegin(), pts.cend(),
                                          [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    if (!ascending) {
        strips << Strip{clip, 0, pts.size() - 1};
        return strips;
    }
    const int left = int(std::floor(clip.left()));
    const int right = int(std::ceil(clip.right()));
    qsizetype first = 0;
    for (int x0 = left; x0 < right; x0 += kStrip) {
        const int x1 = std::min(right, x0 + kStrip);
        while (first + 1 < pts.size() && pts[first + 1].x() < x0 - reach)
            ++first;
        if (pts[first].x() > x1 + reach)
            continue; // the curve starts further right
        qsizetype last = first;
        while (last + 1 < pts.size() && pts[last].x() <= x1 + reach)
            ++last;
        if (last + 1 < pts.size())
            ++last;
        strips << Strip{QRectF(x0, clip.top(), x1 - x0, clip.height()).intersected(clip), first, last};
    }
    return strips;
}

// Moves each strip's first point back to one where the dash pattern of the
// whole curve can be picked up again, and sets the pen offset that picks it
// up. The pattern is followed as the raster engine's dasher follows it,
// including its shortcut through segments outside the device (deviceRect,
// in the curve's coordinates), where it does not keep the exact phase.
// False where the pattern cannot be followed.
bool phaseStrips(const QPolygonF& pts, QList<Strip>& strips, const QPen& pen, const QRectF& deviceRect)
{
    const QList<qreal> pattern = pen.dashPattern();
    const int dashCount = int(std::min<qsizetype>(pattern.size(), 32)) & -2;
    const double width = std::max(1.0, pen.widthF());
    if (dashCount < 2 || pen.isCosmetic())
        return false;
    double dashes[32];
    double sumLength = 0.0;
    double longest = 0.0;
    for (int i = 0; i < dashCount; ++i) {
        dashes[i] = std::max(pattern.at(i), qreal(0)) * width;
        sumLength += dashes[i];
        longest = std::max(longest, dashes[i]);
    }
    if (!(sumLength > 1e-9))
        return false;
    const double invSumLength = 1.0 / sumLength;
    const double padding = std::max(width, pen.miterLimit()) * longest;
    const double clipLeft = deviceRect.left() - padding;
    const double clipTop = deviceRect.top() - padding;
    const double clipRight = deviceRect.right() + padding;
    const double clipBottom = deviceRect.bottom() + padding;
    auto boxMeetsClip = [&](const QPointF& a, const QPointF& b) {
        return (a.x() > clipLeft || b.x() > clipLeft) && (a.x() < clipRight || b.x() < clipRight)
               && (a.y() > clipTop || b.y() > clipTop) && (a.y() < clipBottom || b.y() < clipBottom);
    };

    int idash = 0;
    double doffset = std::fmod(pen.dashOffset() * width, sumLength);
    if (doffset < 0)
        doffset += sumLength;
    while (doffset >= dashes[idash]) {
        doffset -= dashes[idash];
        if (++idash >= dashCount)
            idash = 0;
    }
    double pos = 0.0;
    double estart = 0.0;
    // Offset in pattern units at each point where the state is safely inside
    // a dash or gap (away from its ends, where rounding could tip it over).
    QList<double> offsetAt(pts.size(), -1.0);
    offsetAt[0] = pen.dashOffset();
    const double margin = 1e-6 * width;
    for (qsizetype k = 1; k < pts.size(); ++k) {
        const QPointF& prev = pts[k - 1];
        const QPointF& e = pts[k];
        double elen = QLineF(prev, e).length();
        const double estop = estart + elen;
        bool done = pos >= estop;
        const bool clipIt = !boxMeetsClip(prev, e);
        if (!std::isfinite(elen) || elen * invSumLength > 10000.0)
            return false;
        // Outside the device the dasher drops whole pattern repeats and stops
        // after one repeat's worth of dash ends.
        if (clipIt)
            elen -= std::floor(elen * invSumLength) * sumLength;
        int maxDashes = dashCount;
        while (!done) {
            const double dpos = pos + dashes[idash] - doffset - estart;
            if (dpos > elen) {
                doffset = dashes[idash] - (dpos - elen);
                pos = estop;
                done = true;
            } else {
                pos = !clipIt || --maxDashes > 0 ? dpos + estart : estop;
                done = pos >= estop;
                if (++idash >= dashCount)
                    idash = 0;
                doffset = 0;
            }
        }
        estart = estop;
        const double into = doffset - (pos - estart);
        if (into > margin && into < dashes[idash] - margin) {
            double before = 0.0;
            for (int i = 0; i < idash; ++i)
                before += dashes[i];
            offsetAt[k] = (before + into) / width;
        }
    }
    for (Strip& s : strips) {
        while (s.first > 0 && offsetAt[s.first] < 0.0)
            --s.first;
        s.dashOffset = offsetAt[s.first];
    }
    return true;
}

inline uint byteMul(uint x, uint a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint(t) | uint(t >> 24);
}

// Blends color (premultiplied) into the pixels x0..x1 of a row wherever the
// mask row holds a coverage, with the raster engine's own source-over
// arithmetic, and clears the mask.
void blendCoverageRow(uint* dst, uint* cov, int x0, int x1, uint color)
{
    for (int x = x0; x <= x1; ++x) {
        if (!cov[x])
            continue;
        const uint a = cov[x] >> 24;
        cov[x] = 0;
        const uint c = a == 255 ? color : byteMul(color, a);
        dst[x] = c + byteMul(dst[x], 255 - (c >> 24));
    }
}

} // namespace

void strokeCurve(QPainter& p, const QPolygonF& pts, const QPen& pen, const QRectF& clip)
{
    if (pts.isEmpty())
        return;
    const QTransform t = p.deviceTransform();
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const bool wholePixels = t.type() <= QTransform::TxScale && t.m11() == t.m22()
                             && std::abs(t.m11() - std::round(t.m11())) < 1e-9
                             && std::abs(t.dx() - std::round(t.dx())) < 1e-9
                             && std::abs(t.dy() - std::round(t.dy())) < 1e-9;
    const bool solid = pen.style() == Qt::SolidLine;
    if (!raster || !wholePixels || pts.size() < 2) {
        p.save();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.setClipRect(clip);
        p.drawPath(polylinePath(pts, 0, pts.size() - 1));
        p.restore();
        return;
    }
    const double reach = 2.0 * std::max(1.0, pen.widthF()) + 2.0;
    QList<Strip> strips = stripsOf(pts, clip, reach);

    // A translucent colour is blended by the raster engine across its thread
    // pool in batches so small that waking the pool costs more than the
    // blending. The same coverage is rendered in opaque white (which the
    // engine writes on the calling thread) and blended here with the engine's
    // arithmetic, so the pixels are the same.
    QImage* target = p.device() && p.device()->devType() == QInternal::Image ? static_cast<QImage*>(p.device())
                                                                             : nullptr;
    const QColor color = pen.color();
    const bool blendHere = target && target->format() == QImage::Format_ARGB32_Premultiplied
                           && pen.brush().style() == Qt::SolidPattern && pen.brush().transform().isIdentity()
                           && color.alpha() > 0 && color.alpha() < 255 && p.opacity() == 1.0
                           && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    thread_local QImage mask;
    QPainter* painter = &p;
    QPainter maskPainter;
    if (blendHere) {
        if (mask.size() != target->size()) {
            mask = QImage(target->size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(0);
        }
        maskPainter.begin(&mask);
        maskPainter.setRenderHints(p.renderHints());
        maskPainter.setTransform(t);
        painter = &maskPainter;
    } else {
        p.save();
    }
    // Coverage lies only near the curve: per narrow column, within the rows
    // that the segments reaching into it span. No pixel of the stroke lies
    // further from the polyline than half the width times the miter limit
    // (miter joins) or the square cap's diagonal, plus antialiasing.
    constexpr int kColumn = 8;
    const double left = std::floor(clip.left());
    const int columns = blendHere ? int(std::ceil((std::ceil(clip.right()) - left) / kColumn)) : 0;
    QList<QRect> columnPixels(columns);
    if (blendHere) {
        const bool miter = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
        const double spread =
            std::max(1.0, pen.widthF()) / 2.0 * std::max(std::sqrt(2.0), miter ? pen.miterLimit() : 1.0) + 2.0;
        QList<double> top(columns, std::numeric_limits<double>::infinity());
        QList<double> bottom(columns, -std::numeric_limits<double>::infinity());
        for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
            const QPointF& a = pts[i];
            const QPointF& b = pts[i + 1];
            const int c0 = std::max(0, int(std::floor((std::min(a.x(), b.x()) - spread - left) / kColumn)));
            const int c1 = std::min(columns - 1, int(std::floor((std::max(a.x(), b.x()) + spread - left) / kColumn)));
            for (int c = c0; c <= c1; ++c) {
                top[c] = std::min({top[c], a.y(), b.y()});
                bottom[c] = std::max({bottom[c], a.y(), b.y()});
            }
        }
        for (int c = 0; c < columns; ++c) {
            if (top[c] > bottom[c])
                continue;
            const QRectF around = QRectF(left + c * kColumn, top[c] - spread, kColumn,
                                         bottom[c] - top[c] + 2.0 * spread)
                                      .intersected(clip);
            columnPixels[c] = t.mapRect(around).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(mask.rect());
        }
    }
    const uint premul = qPremultiply(color.rgba64()).toArgb32();
    // Blends the columns covering [x0, x1) row by row, right after their strip
    // is drawn, while the mask rows are still in the cache.
    auto blendColumns = [&](double x0, double x1) {
        const int c0 = std::max(0, int(std::floor((x0 - left) / kColumn)));
        const int c1 = std::min(columns, int(std::ceil((x1 - left) / kColumn)));
        int y0 = std::numeric_limits<int>::max();
        int y1 = std::numeric_limits<int>::min();
        for (int c = c0; c < c1; ++c) {
            if (!columnPixels[c].isEmpty()) {
                y0 = std::min(y0, columnPixels[c].top());
                y1 = std::max(y1, columnPixels[c].bottom());
            }
        }
        uchar* dstBits = target->bits();
        uchar* maskBits = mask.bits();
        for (int y = y0; y <= y1; ++y) {
            uint* dst = reinterpret_cast<uint*>(dstBits + y * target->bytesPerLine());
            uint* cov = reinterpret_cast<uint*>(maskBits + y * mask.bytesPerLine());
            for (int c = c0; c < c1; ++c) {
                const QRect& r = columnPixels[c];
                if (y >= r.top() && y <= r.bottom())
                    blendCoverageRow(dst, cov, r.left(), r.right(), premul);
            }
        }
    };

    QPen drawPen = pen;
    if (blendHere)
        drawPen.setColor(Qt::white);
    painter->setPen(drawPen);
    painter->setBrush(Qt::NoBrush);
    // A dashed strip starts its pattern where the whole curve has it there.
    const QRectF deviceRect = target ? t.inverted().mapRect(QRectF(target->rect())) : QRectF();
    if (solid || (target && phaseStrips(pts, strips, drawPen, deviceRect))) {
        for (const Strip& s : strips) {
            if (!solid) {
                QPen phased = drawPen;
                phased.setDashOffset(s.dashOffset);
                painter->setPen(phased);
            }
            painter->setClipRect(s.clip);
            painter->drawPath(polylinePath(pts, s.first, s.last));
            if (blendHere)
                blendColumns(s.clip.left(), s.clip.right());
        }
    } else {
        painter->setClipRect(clip);
        painter->drawPath(polylinePath(pts, 0, pts.size() - 1));
        if (blendHere)
            blendColumns(clip.left(), clip.right());
    }
    if (!blendHere)
        p.restore();
}
