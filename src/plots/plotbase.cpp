/*
 * Draws what a family of frequency plots has in common, on a logarithmic axis from 10 Hz to 1 kHz:
 * frame, grid, legend column, marker labels and the read-out at the pointer. Free functions work
 * out axes, pixel positions and clear places for boxes; PlotBase holds the inputs and calls
 * paintUnder, paintOver and paintCursor in that order. The setters end in inputsChanged, whose new
 * revision makes the next paint renew the legend's measurement and the kept layer. A pointer move
 * changes only cursorHz, so the layer is copied and just the cursor is drawn anew. Painting and
 * pointer handling both take their geometry from plotRect and must keep doing so.
 */
#include "plots/plotbase.h"

#include "ui/displaytext.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QHash>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Holds the turned axis title, centred 14 px from the area's edge, and the value labels, which end
// 4 px before the plot.
constexpr double kLeftMargin = 58.0;
constexpr double kTopMargin = 16.0;
// Room for the frequency labels, 2 to 16 px below the plot, and for the axis title, 20 to 36 px
// below it.
constexpr double kBottomMargin = 42.0;
// Between the legend's column and the widget's right edge.
constexpr double kKeyMargin = 4.0;

// Grid lines and labels share this list. The axis itself starts at 10 Hz, so the plot's left edge
// carries no label, while 1000 falls on its right edge.
const double kGridHz[] = {20, 30, 50, 70, 100, 200, 300, 500, 700, 1000};

// Rounds up to one leading digit: 4.6 gives 5, 23 gives 30, 0.23 gives 0.3. Needs s above 0,
// because the power of ten comes from its logarithm.
double niceStep(double s)
{
    const double e = std::floor(std::log10(s));
    const double mag = std::pow(10.0, e);
    return std::ceil(s / mag) * mag;
}

QString frequencyLabel(double f)
{
    if (f >= 1000.0)
        return QStringLiteral("%1k").arg(f / 1000.0, 0, 'f', 0);
    return QString::number(int(f));
}

// The families are tried in order; the style hint steers Qt to some other fixed-width face where
// none of them is installed.
QFont monoFont(bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("IBM Plex Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("Fira Mono"),
                   QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.0);
    f.setBold(bold);
    return f;
}

// text laid out on one line in font for dev. With kept, the layout is kept
// there for the next call with the same text, font and resolution.
std::shared_ptr<const QTextLayout> shapedText(const QString& text, const QFont& font, const QPaintDevice* dev,
                                              Qt::LayoutDirection direction, ShapedTextCache* kept)
{
    // The resolution belongs in the key because a size in points takes more pixels on a denser
    // device. The text comes last, so that whatever characters it holds cannot shift the fields
    // before it.
    QString key;
    if (kept) {
        key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
                  .arg(font.key())
                  .arg(dev ? dev->logicalDpiX() : 0)
                  .arg(dev ? dev->logicalDpiY() : 0)
                  .arg(int(direction))
                  .arg(text);
        if (auto it = kept->layouts.constFind(key); it != kept->layouts.constEnd())
            return *it;
    }
    auto layout = std::make_shared<QTextLayout>(text, font, const_cast<QPaintDevice*>(dev));
    // Keeps the shaped glyphs past endLayout. Without it the layout may drop them and shape the
    // text again when drawn, which would defeat keeping it.
    layout->setCacheEnabled(true);
    // As drawText lays out a line: in the painter's direction.
    QTextOption option;
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->beginLayout();
    // No width is set, so there is nothing to wrap at and the text stays on this one line; the
    // read-out measures and draws lineAt(0) only.
    layout->createLine();
    layout->endLayout();
    // Clearing the table drops only its own references. Lines being put together hold their
    // layouts through shared pointers, so a clear in the middle of a read-out does not take them
    // away.
    if (kept) {
        // A bound, not a policy: names come and go with the models.
        if (kept->layouts.size() >= 512)
            kept->layouts.clear();
        kept->layouts.insert(key, layout);
    }
    return layout;
}

} // namespace

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Both limits must be set and the upper one strictly greater. A pair such as 90 and 90 falls back
// to the automatic range, which also spares valueY a division by zero.
bool isFixedRange(std::optional<double> yMin, std::optional<double> yMax)
{
    return yMin && yMax && *yMax > *yMin;
}

// The automatic range leaves at least 3 dB beyond the data and ends on multiples of 5. Data from
// 71 to 92 gives a top of 5 * ceil(95 / 5) = 95 and a bottom of 5 * floor(68 / 5) = 65. Without
// data the defaults go through the same rounding.
YAxis dbAxis(std::optional<double> yMin, std::optional<double> yMax, bool hasData, double dataMin, double dataMax,
             double defMin, double defMax)
{
    YAxis a;
    if (isFixedRange(yMin, yMax)) {
        a.bottom = *yMin;
        a.top = *yMax;
    } else {
        if (!hasData) {
            dataMin = defMin;
            dataMax = defMax;
        }
        a.top = 5.0 * std::ceil((dataMax + 3.0) / 5.0);
        a.bottom = 5.0 * std::floor((dataMin - 3.0) / 5.0);
        if (a.top - a.bottom < 10.0)
            a.top = a.bottom + 10.0;
    }
    a.step = 5.0;
    // The 0.01 admits a top line that repeated adding has put a hair too high. Lines count from
    // the bottom, not from multiples of 5: a fixed range of 62 to 90 gets 62, 67 and so on to 87,
    // with none at 90.
    for (double v = a.bottom; v <= a.top + 0.01; v += 5.0) {
        a.values << v;
        a.labels << QString::number(int(v));
    }
    return a;
}

// An automatic axis starts at 0, has 15 percent of headroom and aims at about five steps. A
// dataMax of 20, above the floor and without roundUpTop, gives t = 23, a step of niceStep(4.6) = 5
// and a top of 25. A fixed range keeps its limits and only has its step rounded.
YAxis magnitudeAxis(std::optional<double> yMin, std::optional<double> yMax, double dataMax,
                    const MagnitudeAxisRules& rules)
{
    YAxis a;
    if (isFixedRange(yMin, yMax)) {
        a.bottom = *yMin;
        a.top = *yMax;
        a.step = niceStep(std::max(1e-9, (a.top - a.bottom) / 5.0));
    } else {
        // The floor stands in for data that is zero or tiny and must be above 0. With t at 0 the
        // step would become NaN, and the loop below, which ends on a comparison with v, would
        // never end.
        const double m = std::max(dataMax, rules.floor);
        double t = 1.15 * m;
        if (rules.roundUpTop)
            t = std::ceil(t);
        a.step = niceStep(t / 5.0);
        a.bottom = 0.0;
        a.top = std::ceil(t / a.step) * a.step;
    }
    // Multiplying by i keeps rounding errors from adding up along the axis. gridTolerance decides
    // how far past the top a line may land and still count.
    for (int i = 0;; ++i) {
        const double v = a.bottom + i * a.step;
        if (v > a.top + rules.gridTolerance)
            break;
        a.values << v;
        // From a step of 1 upwards the step is a whole number, so a fraction in v comes from a
        // fixed bottom. A value of 12.7 then reads 12 with truncateLabels and 13 without.
        if (a.step < 1.0)
            a.labels << QString::number(v, 'f', 1);
        else if (rules.truncateLabels)
            a.labels << QString::number(qint64(v));
        else
            a.labels << QString::number(qint64(std::llround(v)));
    }
    return a;
}

// Computed on first use and kept for the life of the program, so the reference stays valid. It
// holds 501 frequencies, both ends included.
const QList<double>& curveFrequencies()
{
    static const QList<double> freqs = logFrequencies(500);
    return freqs;
}

// n counts intervals, not points, and must be at least 1. The points are evenly spaced in the
// logarithm: with n = 500, index 0 is 10 Hz, 250 is 100 Hz and 500 is 1000 Hz.
QList<double> logFrequencies(int n)
{
    QList<double> f;
    f.reserve(n + 1);
    for (int i = 0; i <= n; ++i)
        f << std::pow(10.0, 1.0 + 2.0 * i / n);
    return f;
}

// Two decades span the width: 10 Hz lies on the left edge, 100 Hz in the middle, 1000 Hz on the
// right edge. followPointer and mouseMoveEvent hold the inverse, so a change of the range has to
// be made in all three. hz must be above 0.
double frequencyX(const QRectF& plot, double hz)
{
    return plot.x() + (std::log10(hz) - 1.0) * plot.width() / 2.0;
}

// Subtracts from the top because y grows downwards on the screen. Nothing is clamped: a value
// outside the axis lands outside the plot. Top and bottom must differ.
double valueY(const QRectF& plot, const YAxis& axis, double v)
{
    return plot.y() + (axis.top - v) * plot.height() / (axis.top - axis.bottom);
}

// Bevel joins cut a corner flat, where a miter join would throw a spike out of a sharp bend in a
// curve.
QPen plotPen(const QColor& color, double width, Qt::PenStyle style)
{
    QPen pen(QBrush(color, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Starts from the application's font, so a change of that font alters measured widths; keyLayout
// and the layer's key therefore both include it.
QFont plotFont(double pointSize, bool bold)
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(pointSize);
    if (bold)
        f.setWeight(QFont::Bold);
    return f;
}

namespace {

// Measuring and drawing both take the font from here. If they differed, names would be shortened
// without need or run past the panel.
QFont legendFont(const LegendEntry& e)
{
    return e.sub ? plotFont(7.0) : plotFont(8.0, e.highlighted);
}

// Fixed heights, independent of the font's metrics. The sum in rowsSize and the advance in
// drawLegend rely on the same values, so the panel ends where the last row does.
double legendRowHeight(const LegendEntry& e)
{
    return e.sub ? 13.0 : 16.0;
}

// Labels are model names, which a file can make any length: measuring and
// eliding megabytes on every paint would stall the window.
QStringList legendLabels(const QList<LegendEntry>& entries)
{
    QStringList labels;
    for (const LegendEntry& e : entries)
        labels << displaytext::preview(e.label, displaytext::kNameChars);
    return labels;
}

// Where the rows go: the left edge, the top and the width of the rows.
struct LegendLayout
{
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    // Not limited by the box, unlike the width: a long legend runs past the bottom, and
    // drawLegendColumn clips it there.
    double height = 0.0;
};

// The rows' natural width and height.
QSizeF rowsSize(const QPaintDevice* device, const QList<LegendEntry>& entries, const QStringList& labels)
{
    double widest = 0.0;
    double height = 0.0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const LegendEntry& e = entries.at(i);
        const QFontMetricsF fm(legendFont(e), const_cast<QPaintDevice*>(device));
        // The extra is what drawLegend puts before the text: 20 + 4 for a line sample and its gap,
        // or 8 + 16 + 4 with the indent of a sub row. The numbers have to change in both places
        // together.
        widest = std::max(widest, fm.horizontalAdvance(labels.at(i)) + (e.sub ? 28.0 : 24.0));
        height += legendRowHeight(e);
    }
    return QSizeF(widest, height);
}

// At the top of the box, inside a margin of 4 px; a name too long for it is
// shortened.
LegendLayout legendLayout(const QPaintDevice* device, const QRectF& box, const QList<LegendEntry>& entries,
                          const QStringList& labels, bool rightAligned)
{
    const QSizeF size = rowsSize(device, entries, labels);
    LegendLayout l;
    // The 8 px are the panel's two side margins, so a box 120 px wide leaves 112 for the rows and
    // the panel just fills it. A box narrower than the margins gives 0, not a negative width.
    l.width = std::max(0.0, std::min(size.width(), box.width() - 8.0));
    l.left = rightAligned ? box.right() - l.width - 4.0 : box.x() + 4.0;
    l.top = box.y() + 3.0;
    l.height = size.height();
    return l;
}

// The backing panel: the rows with a margin of 4 px around them.
QRectF panelOf(const LegendLayout& l)
{
    return QRectF(l.left - 4.0, l.top - 3.0, l.width + 8.0, l.height + 6.0);
}

} // namespace

// Goes through the same layout as drawLegend, so it tells where the panel will lie without
// painting. No entries give a null rectangle.
QRectF legendRect(const QPaintDevice* device, const QRectF& box, const QList<LegendEntry>& entries, bool rightAligned)
{
    if (entries.isEmpty())
        return QRectF();
    return panelOf(legendLayout(device, box, entries, legendLabels(entries), rightAligned));
}

QSizeF legendSize(const QPaintDevice* device, const QList<LegendEntry>& entries)
{
    if (entries.isEmpty())
        return QSizeF();
    // The same margins that panelOf puts around the rows, twice 4 across and twice 3 down.
    return rowsSize(device, entries, legendLabels(entries)) + QSizeF(8.0, 6.0);
}

// Rows with a `shared` text are folded into one key per distinct text and line style, placed after
// the others in order of first appearance. Three models with one such row each, all alike, shrink
// from six rows to four. The key takes the tick label colour, as it stands for curves of several
// colours.
QList<LegendEntry> compactLegend(const QList<LegendEntry>& entries)
{
    QList<LegendEntry> rows;
    QList<LegendEntry> keys;
    for (const LegendEntry& e : entries) {
        if (e.shared.isEmpty()) {
            rows << e;
            continue;
        }
        const bool known = std::any_of(keys.cbegin(), keys.cend(),
                                       [&](const LegendEntry& k) { return k.label == e.shared && k.style == e.style; });
        if (!known)
            keys << LegendEntry{Theme::instance()->plotTickLabel(), e.shared, e.style, false, true, QString()};
    }
    return rows + keys;
}

QRectF drawLegend(QPainter& p, const QRectF& box, const QList<LegendEntry>& entries, bool rightAligned)
{
    if (entries.isEmpty())
        return QRectF();
    const Theme* theme = Theme::instance();
    const QStringList labels = legendLabels(entries);
    const LegendLayout layout = legendLayout(p.device(), box, entries, labels, rightAligned);
    const double left = layout.left;
    const double w = layout.width;
    double top = layout.top;

    p.save();
    // On a panel of the plot's own background, so that no curve, limit or
    // marker line runs through the text.
    p.setPen(plotPen(theme->gridLine(), 1.0));
    p.setBrush(theme->plotBg());
    const QRectF panel = panelOf(layout);
    p.drawRect(panel);
    p.setBrush(Qt::NoBrush);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const LegendEntry& e = entries.at(i);
        const double rowH = legendRowHeight(e);
        const double indent = e.sub ? 8.0 : 0.0;
        const double sampleLen = e.sub ? 16.0 : 20.0;
        QColor sample;
        double sampleW;
        QColor text;
        if (!e.sub) {
            sample = e.highlighted ? e.color : withAlpha(e.color, 140);
            sampleW = e.highlighted ? 2.5 : 1.5;
            text = e.highlighted ? theme->plotAxis() : theme->plotTickLabel();
        } else {
            sample = withAlpha(e.color, e.highlighted ? 160 : 90);
            sampleW = e.highlighted ? 1.6 : 1.1;
            // The tick colour even when dimmed: the dim-line colour is too
            // faint for text on the plot.
            text = theme->plotTickLabel();
        }
        const double sx = left + indent;
        const double sy = top + 6.0;
        p.setPen(plotPen(sample, sampleW, e.style));
        p.drawLine(QPointF(sx, sy), QPointF(sx + sampleLen, sy));

        const QFont font = legendFont(e);
        p.setFont(font);
        p.setPen(plotPen(text, 1.0));
        const QRectF box(sx + sampleLen + 4.0, top, w - indent - sampleLen - 4.0, rowH);
        // The name gets what the sample and its gap leave of the row. It is cut in the middle, so
        // names that differ only in their endings can still be told apart.
        const QFontMetricsF fm(font, p.device());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(labels.at(i), Qt::ElideMiddle, box.width()));
        top += rowH;
    }
    p.restore();
    return panel;
}

// Moves the box straight down, never sideways, to 2 px below the first rectangle it meets, then
// tests the whole list again, since the new place may hit one already passed. A box 20 high at 10
// that meets 5 to 40 goes to 42; one at 50 to 60 then sends it on to 62. Null means that it left
// the plot or used up its 64 tries.
QRectF placeClear(QRectF box, const QRectF& plot, const QList<QRectF>& taken)
{
    // Down past whatever it meets, as long as it stays in the plot.
    for (int guard = 0; guard < 64; ++guard) {
        const QRectF* hit = nullptr;
        for (const QRectF& r : taken) {
            if (!r.isNull() && r.intersects(box)) {
                hit = &r;
                break;
            }
        }
        if (!hit)
            return box;
        box.moveTop(hit->bottom() + 2.0);
        if (box.bottom() > plot.bottom())
            return QRectF();
    }
    return QRectF();
}

namespace {

// Of two places either side of a line, the one that sits highest once moved
// clear of `taken`; null when neither fits inside the plot.
QRectF placeBeside(const QRectF& first, const QRectF& other, const QRectF& plot, const QList<QRectF>& taken)
{
    QRectF placed;
    for (const QRectF& candidate : {first, other}) {
        if (candidate.left() < plot.left() || candidate.right() > plot.right())
            continue;
        const QRectF clear = placeClear(candidate, plot, taken);
        // Strictly higher, so that on a tie the first place wins and the box keeps its usual side.
        if (!clear.isNull() && (placed.isNull() || clear.top() < placed.top()))
            placed = clear;
    }
    return placed;
}

} // namespace

namespace {

// y range [lo, hi] that the curves take between x0 and x1, pen width included.
struct Span
{
    // The smaller y, which is the upper edge on the screen.
    double lo;
    double hi;
};

// Spans hold the bare line of a curve; clearOfCurves and freeTop add this room on both sides when
// they compare. It covers half the 3 px pen that mainPen gives the current model.
constexpr double kPenRoom = 2.0;

// Adds the y spans that each curve covers between x0 and x1.
void curveSpans(const PixelCurves& curves, double x0, double x1, std::vector<Span>& out)
{
    // The points of a curve must run from left to right: the quick rejection, the binary search
    // and the early break all depend on it.
    for (const QPolygonF& c : curves) {
        if (c.isEmpty() || c.last().x() < x0 || c.first().x() > x1)
            continue;
        auto it = std::lower_bound(c.cbegin(), c.cend(), x0, [](const QPointF& pt, double x) { return pt.x() < x; });
        // Steps back one point, because the segment that crosses x0 begins to the left of it. With
        // points at 10, 20 and 30 and x0 = 25 the search finds 30, and the walk starts at 20,
        // whose segment is then cut to 25 to 30.
        qsizetype i = std::max<qsizetype>(0, (it - c.cbegin()) - 1);
        for (; i < c.size(); ++i) {
            const QPointF a = c.at(i);
            if (a.x() > x1)
                break;
            // The last point starts no segment and counts by itself, which also covers a curve of
            // a single point.
            if (i + 1 >= c.size()) {
                if (a.x() >= x0)
                    out.push_back({a.y(), a.y()});
                break;
            }
            const QPointF b = c.at(i + 1);
            // The part of the segment inside [x0, x1].
            const double dx = b.x() - a.x();
            auto yAt = [&](double x) { return dx > 0.0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / dx : a.y(); };
            const double l = std::max(a.x(), x0);
            const double r = std::min(b.x(), x1);
            if (l > r)
                continue;
            const double y0 = yAt(l);
            const double y1 = yAt(r);
            out.push_back({std::min(y0, y1), std::max(y0, y1)});
        }
    }
}

// The highest top at or below `from` where a box of height h lies clear of
// the spans and stays above `bottom`; NaN when there is none.
double freeTop(std::vector<Span> spans, double from, double h, double bottom)
{
    // Sorted by upper edge, so that one pass downwards is enough. With from = 8, h = 50 and spans
    // 5 to 30, 60 to 80 and 140 to 150, top goes to 32, then to 82, and stops there because 138
    // lies below 82 + 50.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    double top = from;
    for (const Span& s : spans) {
        if (s.hi + kPenRoom < top)
            continue;
        // The gap above this span is high enough. The spans after it start no higher, so none of
        // them can reach into the box either; without the sort this break would miss some.
        if (s.lo - kPenRoom > top + h)
            break;
        top = std::max(top, s.hi + kPenRoom);
    }
    // NaN stands for no room. Callers have to test for it before they turn the result into a pixel
    // position.
    return top + h <= bottom ? top : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

bool clearOfCurves(const QRectF& box, const PixelCurves& curves)
{
    // Spans are gathered a little wider than the box, so a curve passing just beside it counts as
    // well. A curve that exactly touches the widened edge is taken as a hit.
    std::vector<Span> spans;
    curveSpans(curves, box.left() - kPenRoom, box.right() + kPenRoom, spans);
    return std::none_of(spans.cbegin(), spans.cend(),
                        [&](const Span& s) { return s.hi + kPenRoom >= box.top() && s.lo - kPenRoom <= box.bottom(); });
}

// Moves the box only sideways, in steps of 4 px, trying right before left at each distance. Where
// no place is free the box comes back unmoved, so the result is always usable but may overlap
// something.
QRectF placeOnRow(const QRectF& box, const QRectF& plot, const PixelCurves& curves, const QList<QRectF>& taken)
{
    auto fits = [&](const QRectF& r) {
        return r.left() >= plot.left() && r.right() <= plot.right() && clearOfCurves(r, curves)
               && std::none_of(taken.cbegin(), taken.cend(),
                               [&](const QRectF& t) { return !t.isNull() && t.intersects(r); });
    };
    // Outwards from where it stands, a few pixels at a time, nearer places first.
    for (double d = 0.0; d <= plot.width(); d += 4.0) {
        for (const double dx : {d, -d}) {
            const QRectF r = box.translated(dx, 0.0);
            if (fits(r))
                return r;
        }
    }
    return box;
}

// Draws the line and dots, shapes the texts, sizes the box from them, finds its place and only
// then paints it. With room.curves it seeks a gap between the curves, with room.avoid alone it
// keeps off those rectangles, and with neither it stands beside the line. Returns the box as
// painted, or null, with nothing drawn, when x is outside the plot.
QRectF drawCursorOverlay(QPainter& p, const QRectF& plot, double x, double hz, const QList<CursorEntry>& entries,
                         const ReadOutRoom& room, ShapedTextCache* kept)
{
    if (x < plot.left() || x > plot.right())
        return QRectF();
    const Theme* theme = Theme::instance();
    p.save();
    p.setPen(plotPen(withAlpha(theme->accent(), 160), 1.0, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));

    p.setPen(plotPen(theme->pageBg(), 1.0));
    // An entry whose value lies beyond the axis gets no dot but keeps its line in the read-out.
    for (const CursorEntry& e : entries) {
        if (e.y < plot.top() || e.y > plot.bottom())
            continue;
        p.setBrush(e.color);
        p.drawEllipse(QRectF(x - 4.0, e.y - 4.0, 8.0, 8.0));
    }
    p.setBrush(Qt::NoBrush);

    const QFont regular = monoFont(false);
    const QFont bold = monoFont(true);
    const QFontMetrics fm(regular, p.device());
    const QFontMetrics fmBold(bold, p.device());
    const QString header = hz >= 1000.0 ? QStringLiteral("f = %1 kHz").arg(hz / 1000.0, 0, 'f', 2)
                                        : QStringLiteral("f = %1 Hz").arg(hz, 0, 'f', 1);
    // Each text is shaped once, for its width and its drawing alike, and a
    // line's name part is kept from earlier moves: on a pointer move the
    // shaping is most of the read-out's cost.
    struct Line
    {
        std::vector<std::shared_ptr<const QTextLayout>> parts; // drawn one after the other
        qreal width = 0;
    };
    // The header comes first, so texts[i + 1] belongs to shown[i]; the drawing loop at the end
    // relies on this.
    std::vector<Line> texts;
    int widest = 0;
    // Texts that are not to be kept bypass the table. The values differ from move to move and
    // would soon fill it and push the names out.
    auto shape = [&](const QString& text, const QFont& font, bool keep) {
        return shapedText(text, font, p.device(), p.layoutDirection(), keep ? kept : nullptr);
    };
    auto add = [&](std::initializer_list<std::shared_ptr<const QTextLayout>> parts) {
        Line line;
        for (const auto& part : parts) {
            line.parts.push_back(part);
            line.width += part->lineAt(0).naturalTextWidth();
        }
        widest = std::max(widest, qRound(line.width));
        texts.push_back(std::move(line));
    };
    // Which entries have a line in the box.
    std::vector<qsizetype> shown;
    for (qsizetype i = 0; i < entries.size(); ++i)
        shown.push_back(i);
    // The values change with every move: each is shaped once, whatever
    // form the lines take.
    std::vector<std::shared_ptr<const QTextLayout>> values;
    // Filled in the order of entries. Since shown holds indices, one index fits both lists even
    // after sub rows have been dropped.
    for (const CursorEntry& e : entries)
        values.push_back(shape(e.value, regular, false));
    const auto headerText = shape(header, bold, false);
    // nameWidth < 0: names whole; too short for a few letters: values only,
    // told apart by their colours.
    auto layOutAll = [&](double nameWidth) {
        // Starts afresh because the fallback below may lay the lines out again, first without the
        // sub rows and then with shortened names.
        texts.clear();
        widest = 0;
        add({headerText});
        const bool names = nameWidth < 0.0 || nameWidth >= fm.horizontalAdvance(QStringLiteral("Mmmm\u2026"));
        for (const qsizetype i : shown) {
            const CursorEntry& e = entries.at(i);
            const auto& value = values.at(size_t(i));
            QString name = displaytext::shownName(e.name);
            if (nameWidth >= 0.0) {
                // The cut depends on font, width and full name, so all three form the key; a
                // column of another width must not get a name cut for the old one.
                const QString key = QStringLiteral("%1\x1f%2\x1f%3").arg(regular.key()).arg(int(nameWidth)).arg(name);
                if (kept && kept->elided.contains(key)) {
                    name = kept->elided.value(key);
                } else {
                    const QString full = name;
                    name = fm.elidedText(full, Qt::ElideRight, int(nameWidth));
                    if (kept) {
                        if (kept->elided.size() >= 512)
                            kept->elided.clear();
                        kept->elided.insert(key, name);
                    }
                }
            }
            if (names)
                add({shape(QStringLiteral("  %1: ").arg(name), regular, true), value});
            else
                add({shape(QStringLiteral("  "), regular, true), value});
        }
    };
    layOutAll(-1.0);
    // Draws a line with its baseline at y, as one drawText at that point would.
    auto drawAt = [&](const Line& line, double x, double y) {
        for (const auto& part : line.parts) {
            const QTextLine l = part->lineAt(0);
            // draw takes the line's top left corner, so the ascent is taken off to put the parts
            // on a common baseline.
            part->draw(&p, QPointF(x, y - l.ascent()));
            x += l.naturalTextWidth();
        }
    };
    const int lineH = fm.height() + 2;
    // Text starts 10 px from the left edge, past the accent bar, which leaves 6 px on the right.
    int boxW = widest + 16;
    // One line more than there are entries, for the header. With a font 13 px high and three
    // entries this is 15 * 4 + 10 = 70.
    int boxH = lineH * int(shown.size() + 1) + 10;
    int top = int(plot.y()) + 8;
    int left = int(x) + 10;
    if (int(x) + 10 + boxW >= int(plot.x() + plot.width()) - 1)
        left = int(x) - 10 - boxW;
    // The side of the line that was not chosen, kept as the second try.
    const int otherLeft = left > int(x) ? int(x) - 10 - boxW : int(x) + 10;
    if (room.curves) {
        // Beside the line where no curve runs, on either side; else in the
        // legend's column, shortened to fit it.
        bool placed = false;
        // The usual side comes first and is taken as soon as it has room, even if the other side
        // would let the box sit higher. This keeps the box from hopping across the line.
        for (const int l : {left, otherLeft}) {
            if (l < plot.left() || l + boxW > plot.right())
                continue;
            std::vector<Span> spans;
            curveSpans(*room.curves, l - kPenRoom, l + boxW + kPenRoom, spans);
            // Legend and labels that overlap the box sideways become spans like the curves, so one
            // search clears both.
            for (const QRectF& r : room.avoid)
                if (!r.isNull() && r.right() >= l && r.left() <= l + boxW)
                    spans.push_back({r.top(), r.bottom()});
            const double t = freeTop(std::move(spans), std::ceil(plot.y()) + 8.0, boxH, plot.bottom() - 2.0);
            if (std::isfinite(t)) {
                left = l;
                // Rounded up, because rounding down could move the box back onto what it has just
                // cleared.
                top = int(std::ceil(t));
                placed = true;
                break;
            }
        }
        if (!placed && !room.fallback.isNull()) {
            // Too tall for the column: the sub rows go first, and the lines are laid out again so
            // that widest no longer counts them.
            if (boxH > room.fallback.height()) {
                shown.erase(std::remove_if(shown.begin(), shown.end(), [&](qsizetype i) { return entries.at(i).sub; }),
                            shown.end());
                layOutAll(-1.0);
                boxH = lineH * int(shown.size() + 1) + 10;
            }
            boxW = widest + 16;
            if (boxW > room.fallback.width()) {
                int valueWidest = 0;
                for (const qsizetype i : shown)
                    valueWidest = std::max(valueWidest, fm.horizontalAdvance(entries.at(i).value));
                // What a line needs besides name and value: the box's padding and the characters
                // around the name. In a column of 150 px, a frame of 40 and a widest value of 50
                // leave 60 for the names.
                const int frame = 16 + fm.horizontalAdvance(QStringLiteral("  : "));
                // Held at 0, because layOutAll reads a negative width as a request for whole
                // names, which would make the box wider instead of narrower.
                layOutAll(std::max(0.0, room.fallback.width() - frame - valueWidest));
                boxW = std::max(widest + 16, int(room.fallback.width()));
            }
            // Flush with the column's right edge. Values wider than the column make the box grow
            // to the left, over the plot.
            left = int(room.fallback.right()) - boxW;
            // Below the legend where the column has room, else over it.
            const double below = room.legend.isNull() ? room.fallback.top() : room.legend.bottom() + 4.0;
            top = int(std::ceil(below + boxH <= room.fallback.bottom() ? below : room.fallback.top()));
        }
    } else if (!room.avoid.isEmpty()) {
        // Clear of the legend and the marker labels: beside the line on the
        // other side, or else below them.
        const QRectF first(left, top, boxW, boxH);
        const QRectF other(otherLeft, top, boxW, boxH);
        const QRectF placed = placeBeside(first, other, plot, room.avoid);
        // With no clear place on either side the box stays where it was first put and covers
        // whatever is there.
        if (!placed.isNull()) {
            left = int(placed.left());
            top = int(std::ceil(placed.top()));
        }
    }

    // Opaque: over the legend it must read as well as anywhere else.
    const QRectF box(left, top, boxW, boxH);
    p.setPen(plotPen(theme->borderStrong(), 1.0));
    p.setBrush(theme->plotCursorBg());
    p.drawRoundedRect(box, 1.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(theme->accent());
    p.drawRect(QRectF(left, top, 2.0, boxH));
    p.setBrush(Qt::NoBrush);

    p.setFont(bold);
    p.setPen(plotPen(theme->accentLight(), 1.0));
    drawAt(texts.front(), left + 10, top + 6 + fmBold.ascent());
    p.setFont(regular);
    for (size_t i = 0; i < shown.size(); ++i) {
        p.setPen(plotPen(entries.at(shown.at(i)).color, 1.0));
        drawAt(texts.at(i + 1), left + 10, top + 6 + int(i + 1) * lineH + fm.ascent());
    }
    p.restore();
    return box;
}

// Uses the font of drawLabelBox, 8 points in bold; the two must agree for the text to fit its box,
// with 4 px to spare on either side.
QSizeF markerLabelSize(const QPaintDevice* device, const QString& text)
{
    const QFontMetricsF fm(plotFont(8.0, true), const_cast<QPaintDevice*>(device));
    return QSizeF(fm.horizontalAdvance(text) + 8.0, fm.height() + 2.0);
}

void drawLabelBox(QPainter& p, const QRectF& box, const QColor& color, const QString& text)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Theme::instance()->plotBg(), 215));
    p.drawRoundedRect(box, 2.0, 2.0);
    p.setBrush(Qt::NoBrush);
    p.setFont(plotFont(8.0, true));
    p.setPen(plotPen(color, 1.0));
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

// The label stands to the right of x, or to the left where it would cross the plot's right edge.
// With `taken` the labels depend on the order of the calls, since earlier ones keep their places.
void drawMarkerLabel(QPainter& p, const QRectF& plot, double x, double y, const QColor& color, const QString& text,
                     QList<QRectF>* taken)
{
    const QSizeF size = markerLabelSize(p.device(), text);
    const double w = size.width();
    const double h = size.height();
    double left = x + 4.0;
    if (x + 4.0 + w > plot.right())
        left = x - 4.0 - w;
    QRectF box(left, y, w, h);
    if (taken) {
        // Beside its line on either side, as high as it can sit clear of
        // the legend and the labels placed before it.
        const QRectF other(left > x ? x - 4.0 - w : x + 4.0, y, w, h);
        const QRectF placed = placeBeside(box, other, plot, *taken);
        if (!placed.isNull())
            box = placed;
        // Recorded even when no clear place was found, so that later labels at least keep off this
        // one.
        taken->append(box);
    }
    drawLabelBox(p, box, color, text);
}

PlotBase::PlotBase(int minimumHeight, double power, QWidget* parent)
    : QWidget(parent)
    , power(power)
{
    setMinimumSize(400, minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt reports moves only while a button is held, and the read-out would not
    // follow a bare pointer.
    setMouseTracking(true);
    // The generation is part of the key of the lower image. A new theme changes colours but
    // perhaps nothing else in that key, so without it the old colours would stay.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        ++m_themeGeneration;
        inputsChanged();
    });
}

QSize PlotBase::sizeHint() const
{
    return QSize(640, 320);
}

void PlotBase::setModels(const QList<BoxModel>& list, int current)
{
    models = list;
    currentIndex = current;
    inputsChanged();
}

void PlotBase::clear()
{
    models.clear();
    // Reset with the list, so that no index is left pointing into models that are gone.
    currentIndex = -1;
    inputsChanged();
}

// dbAxis and magnitudeAxis use the pair only when max is above min; otherwise they stay with the
// automatic range.
void PlotBase::setYRange(double min, double max)
{
    yMin = min;
    yMax = max;
    inputsChanged();
}

void PlotBase::resetYRange()
{
    yMin.reset();
    yMax.reset();
    inputsChanged();
}

void PlotBase::setPower(double watts)
{
    power = watts;
    inputsChanged();
}

void PlotBase::setPerDriverMode(bool on)
{
    perDriverMode = on;
    inputsChanged();
}

// In per-driver mode the setting counts for one driver: 50 W with two drivers gives 100 W. A
// driver count below 1 is taken as 1.
double PlotBase::modelPower(const BoxModel& m) const
{
    return perDriverMode ? power * std::max(1, m.numDrivers) : power;
}

// Measured once per revision, area and font. The reference points to the single kept result, which
// a call with another area overwrites, so copy what must outlast that. A legend 113 px wide in an
// area of 640 gets 120; one of 300 is held at 192.
const PlotBase::KeyLayout& PlotBase::keyLayout(const QRectF& area) const
{
    const QString font = QGuiApplication::font().key();
    if (m_key.revision == m_revision && m_key.area == area && m_key.font == font)
        return m_key;
    // The legend rows come from the plot's computation, which runs on
    // demand; measuring them changes nothing that a caller can see.
    auto* self = const_cast<PlotBase*>(this);
    KeyLayout k;
    k.revision = m_revision;
    k.area = area;
    k.font = font;
    k.rows = self->legendRows();
    if (!k.rows.isEmpty()) {
        // Measured as if every name were the current one, in bold: choosing
        // another model must not move the plot's edge.
        auto measured = [this](QList<LegendEntry> rows) {
            for (LegendEntry& e : rows)
                e.highlighted = e.highlighted || !e.sub;
            return legendSize(this, rows);
        };
        // The height that legendColumn gives out. The two must agree, or the rows would be folded
        // too early or be cut off at the bottom.
        const double room = area.height() - kTopMargin - 4.0;
        QSizeF size = measured(k.rows);
        if (size.height() > room) {
            k.rows = compactLegend(k.rows);
            size = measured(k.rows);
        }
        // In steps, so that an edit of a name seldom moves the plot's edge;
        // never more than a third of the width, where names are shortened.
        k.width = std::min(8.0 * std::ceil(size.width() / 8.0), std::floor(0.3 * area.width()));
    }
    m_key = k;
    return m_key;
}

// A plot without a legend of its own gets no rows, hence a key width of 0 and no column. The list
// is static because it is returned by reference.
const QList<LegendEntry>& PlotBase::legendRows()
{
    static const QList<LegendEntry> none;
    return none;
}

QRectF PlotBase::plotRect(const QRectF& area) const
{
    const double key = keyLayout(area).width;
    const double right = key > 0.0 ? rightMargin() + key + kKeyMargin : rightMargin();
    return QRectF(area.x() + kLeftMargin, area.y() + kTopMargin, area.width() - kLeftMargin - right,
                  area.height() - kTopMargin - kBottomMargin);
}

QRectF PlotBase::legendColumn(const QRectF& area) const
{
    const double key = keyLayout(area).width;
    if (!(key > 0.0))
        return QRectF();
    // Starts rightMargin() to the right of the plot, since plotRect took off the same key and
    // margin. It reaches lower than the plot, to 4 px above the area's bottom.
    return QRectF(area.right() - kKeyMargin - key, area.y() + kTopMargin, key, area.height() - kTopMargin - 4.0);
}

QList<LegendEntry> PlotBase::shownLegend(const QRectF& area) const
{
    return keyLayout(area).rows;
}

void PlotBase::drawLegendColumn(QPainter& p, const QRectF& area)
{
    const QRectF column = legendColumn(area);
    // Cleared first, so that the read-out does not keep clear of a legend that is no longer drawn.
    m_drawnLegend = QRectF();
    if (column.isNull())
        return;
    p.save();
    // One pixel wider on all sides, or the clip would cut the panel's outline.
    p.setClipRect(column.adjusted(-1.0, -1.0, 1.0, 1.0));
    const QRectF panel = drawLegend(p, column, shownLegend(area), false).intersected(column.adjusted(-1, -1, 1, 1));
    // Kept relative to the area's corner; drawReadOut adds the corner of its own area again.
    m_drawnLegend = panel.translated(-area.topLeft());
    p.restore();
}

// Needs cursorHz above 0, since its logarithm gives the position, and the legend already drawn for
// the current inputs, since the read-out is placed around m_drawnLegend and m_drawnLabels.
void PlotBase::drawReadOut(QPainter& p, const QRectF& area, const QList<CursorEntry>& entries,
                           const PixelCurves& curves)
{
    // What the kept layer placed may have been drawn for an area elsewhere.
    const QRectF plot = plotRect(area);
    ReadOutRoom room{{}, &curves, legendColumn(area), m_drawnLegend.translated(area.topLeft())};
    for (const QRectF& r : std::as_const(m_drawnLabels))
        room.avoid << r.translated(area.topLeft());
    const QRectF box = drawCursorOverlay(p, plot, frequencyX(plot, cursorHz), cursorHz, entries, room, shapedTexts());
    m_drawnReadOut = box.isNull() ? box : box.translated(-area.topLeft());
}

// The new revision makes both the kept layer and the measured legend stale. Code that changes only
// the cursor calls update() alone and so keeps them.
void PlotBase::inputsChanged()
{
    ++m_revision;
    update();
}

namespace {

bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

} // namespace

// Works the frequency out again from the pointer's last x. An area other than the widget's own, as
// when painting elsewhere, leaves the cursor alone, and so does a cursor with no pointer position
// behind it. If the plot's edge has moved past the pointer, -1 hides the read-out.
void PlotBase::followPointer(const QRectF& area)
{
    // The legend's width can move the plot's edge under a resting pointer;
    // the read-out stays at the pointer.
    if (!(cursorHz > 0.0) || !m_pointerX || area != QRectF(rect()))
        return;
    const QRectF plot = plotRect(area);
    if (*m_pointerX >= plot.left() && *m_pointerX <= plot.right())
        cursorHz = std::pow(10.0, std::clamp(1.0 + 2.0 * (*m_pointerX - plot.x()) / plot.width(), 1.0, 3.0));
    else
        cursorHz = -1.0;
}

void PlotBase::paint(QPainter& p, const QRectF& area)
{
    followPointer(area);
    // The layer is an exact stand-in only where copying opaque pixels is what
    // drawing would have produced: a raster device, whole-pixel placement, a
    // whole-number device pixel ratio, plain source-over at full opacity.
    const QTransform t = p.deviceTransform();
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const bool useLayer = raster && t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0
                          && isWhole(t.m11()) && isWhole(t.dx() + area.x() * t.m11())
                          && isWhole(t.dy() + area.y() * t.m11()) && isWhole(area.width() * t.m11())
                          && isWhole(area.height() * t.m11()) && p.opacity() == 1.0
                          && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!useLayer) {
        // Dropping the image also makes the size test fail at the next raster paint, so a layer is
        // then built anew.
        m_layer = QImage();
        paintDirect(p, area);
        return;
    }
    const double scale = t.m11();
    const QSize pixels(int(std::lround(area.width() * scale)), int(std::lround(area.height() * scale)));
    const QPaintDevice* dev = p.device();
    const bool sameDpi =
        !m_layer.isNull()
        && (!dev || (m_layer.logicalDpiX() == dev->logicalDpiX() && m_layer.logicalDpiY() == dev->logicalDpiY()));
    const bool fits = m_layer.size() == pixels && m_layer.devicePixelRatio() == scale && sameDpi;
    if (m_layerRevision != m_revision || !fits) {
        // A layer of the right geometry is drawn over again rather than
        // allocated anew, which would cost fresh pages on every change.
        if (!fits) {
            m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_layer.setDevicePixelRatio(scale);
            // Text is laid out for the device's resolution; the layer must match it.
            if (dev) {
                // QImage stores dots per metre: 96 dpi becomes 3780, which reads back as 96. The
                // comparison of resolutions above therefore holds at the next paint and the layer
                // is reused.
                m_layer.setDotsPerMeterX(int(std::lround(dev->logicalDpiX() / 0.0254)));
                m_layer.setDotsPerMeterY(int(std::lround(dev->logicalDpiY() / 0.0254)));
            }
            m_under = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_under.setDevicePixelRatio(scale);
            m_under.setDotsPerMeterX(m_layer.dotsPerMeterX());
            m_under.setDotsPerMeterY(m_layer.dotsPerMeterY());
            // The new image has undefined pixels. An old key that still matched would skip the
            // drawing below and copy them to the screen.
            m_underKey.clear();
        }
        QByteArray key;
        addKey(key, double(m_themeGeneration));
        addKey(key, QGuiApplication::font().key());
        // The plot rectangle too: the legend's width moves its right edge.
        const QRectF plot = plotRect(area);
        for (double v : {area.x(), area.y(), area.width(), area.height(), plot.width()})
            addKey(key, v);
        key += underKey(area);
        // The lower image is redrawn only when its key differs, so whatever paintUnder depends on
        // must be in the key, through underKey where it is not added here.
        if (key != m_underKey) {
            m_under.fill(Qt::transparent);
            QPainter up(&m_under);
            // Puts the area's corner at the image's origin, so the paint methods can work in the
            // area's coordinates as they do without a layer.
            up.translate(-area.topLeft());
            paintUnder(up, area);
            up.end();
            m_underKey = key;
        }
        // Both images have the same size and format, hence the same number of bytes. The copy
        // replaces the old content entirely, so the layer needs no clearing before paintOver.
        std::memcpy(m_layer.bits(), m_under.constBits(), size_t(m_under.sizeInBytes()));
        QPainter lp(&m_layer);
        lp.translate(-area.topLeft());
        paintOver(lp, area);
        lp.end();
        m_layerRevision = m_revision;
    }
    p.drawImage(area.topLeft(), m_layer);
    // Drawn on the target and not into the layer, so the next pointer move finds the layer without
    // a cursor in it.
    paintCursor(p, area);
}

// The same steps in the same order as with the layer. On a PDF or a printer, lines and text thus
// stay vectors and do not become an image.
void PlotBase::paintDirect(QPainter& p, const QRectF& area)
{
    followPointer(area);
    paintUnder(p, area);
    paintOver(p, area);
    paintCursor(p, area);
}

// Compares bit patterns: the smallest change in a value counts, at worst causing a repaint that
// shows no difference.
void PlotBase::addKey(QByteArray& key, double v)
{
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The length goes first, so that "ab" followed by "c" and "a" followed by "bc" give different
// keys.
void PlotBase::addKey(QByteArray& key, const QString& s)
{
    addKey(key, double(s.size()));
    key.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
}

void PlotBase::addKey(QByteArray& key, const QColor& c)
{
    const QRgba64 v = c.rgba64();
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
    addKey(key, double(c.spec()));
}

void PlotBase::addKey(QByteArray& key, const QPen& pen)
{
    addKey(key, pen.color());
    for (double v : {pen.widthF(), double(pen.style()), double(pen.capStyle()), double(pen.joinStyle()),
                     double(pen.brush().style()), pen.miterLimit(), pen.dashOffset(), double(pen.isCosmetic())})
        addKey(key, v);
    // The pattern of the other styles follows from the style already in the key.
    if (pen.style() == Qt::CustomDashLine)
        for (double d : pen.dashPattern())
            addKey(key, d);
}

void PlotBase::addKey(QByteArray& key, const QPolygonF& points)
{
    addKey(key, double(points.size()));
    key.append(reinterpret_cast<const char*>(points.constData()), points.size() * qsizetype(sizeof(QPointF)));
}

void PlotBase::addKey(QByteArray& key, const YAxis& axis)
{
    for (double v : {axis.bottom, axis.top, axis.step, double(axis.values.size())})
        addKey(key, v);
    for (double v : axis.values)
        addKey(key, v);
    for (const QString& s : axis.labels)
        addKey(key, s);
}

void PlotBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()));
}

bool PlotBase::event(QEvent* event)
{
    // Every paint covers the whole widget with opaque pixels (the frame fills
    // it first), so nothing beneath need be painted for it. Style sheets clear
    // the mark whenever they polish the widget, so it is set again after.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void PlotBase::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF plot = plotRect(QRectF(rect()));
    const QPointF pos = event->position();
    const bool inside = pos.x() >= plot.left() && pos.x() <= plot.right() && pos.y() >= plot.top()
                        && pos.y() <= plot.bottom();
    // Kept for followPointer, which needs the place on the screen when the plot's edges move under
    // a resting pointer.
    m_pointerX = inside ? std::optional<double>(pos.x()) : std::nullopt;
    if (inside) {
        const double c = std::clamp(1.0 + 2.0 * (pos.x() - plot.x()) / plot.width(), 1.0, 3.0);
        const double hz = std::pow(10.0, c);
        // Skips repaints that would hardly show. The limit stays below one pixel even at the low
        // end: in a plot 500 px wide, a pixel at 10 Hz is about 0.09 Hz.
        if (std::abs(hz - cursorHz) > 0.05) {
            cursorHz = hz;
            update();
        }
    } else if (cursorHz >= 0.0) {
        // A negative frequency means no cursor. The test before it lets only the first move
        // outside the plot cause a repaint.
        cursorHz = -1.0;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PlotBase::leaveEvent(QEvent* event)
{
    cursorHz = -1.0;
    m_pointerX.reset();
    update();
    QWidget::leaveEvent(event);
}

void PlotBase::drawFrame(QPainter& p, const QRectF& area, const QRectF& plot, const YAxis& axis,
                         const QString& yTitle) const
{
    const Theme* theme = Theme::instance();
    // Covers the whole area with the background first; the opaque paint attribute set in event()
    // depends on it, as Qt then clears nothing beneath the widget.
    p.fillRect(area, theme->pageBg());
    p.fillRect(plot, theme->plotBg());

    p.setFont(plotFont(8.0));
    p.setPen(plotPen(theme->gridLine(), 1.0));
    for (double f : kGridHz) {
        const double x = frequencyX(plot, f);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (double v : axis.values) {
        const double y = valueY(plot, axis, v);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    p.setPen(plotPen(theme->plotTickLabel(), 1.0));
    for (double f : kGridHz) {
        const double x = frequencyX(plot, f);
        p.drawText(QRectF(x - 20.0, plot.bottom() + 2.0, 40.0, 14.0), Qt::AlignHCenter | Qt::AlignTop,
                   frequencyLabel(f));
    }
    for (int i = 0; i < axis.values.size(); ++i) {
        const double y = valueY(plot, axis, axis.values.at(i));
        // Right-aligned to end 4 px before the axis and centred on its grid line. axis.labels must
        // have an entry for each value.
        p.drawText(QRectF(area.x(), y - 8.0, plot.x() - area.x() - 4.0, 16.0), Qt::AlignRight | Qt::AlignVCenter,
                   axis.labels.at(i));
    }

    p.setPen(plotPen(theme->plotAxis(), 1.0));
    p.save();
    // After the turn the x axis runs up the screen, so a box as wide as the plot is high, centred
    // on the new origin, puts the title halfway up the axis.
    p.translate(area.x() + 14.0, plot.y() + plot.height() / 2.0);
    p.rotate(-90.0);
    p.drawText(QRectF(-plot.height() / 2.0, -14.0, plot.height(), 28.0), Qt::AlignCenter, yTitle);
    p.restore();
    p.drawText(QRectF(plot.x(), plot.bottom() + 20.0, plot.width(), 16.0), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Frequency (Hz)"));

    // Drawn last, so that the two axis lines lie over the grid lines that end at them or run along
    // them.
    p.setPen(plotPen(theme->plotAxis(), 1.5));
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
}

void PlotBase::drawNoDataMessage(QPainter& p, const QRectF& plot, const QString& message) const
{
    QFont font = plotFont(12.0);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(plotPen(Theme::instance()->plotTickLabel(), 1.0));
    p.drawText(plot, Qt::AlignCenter, message);
}

Qt::PenStyle PlotBase::modelStyle(const BoxModel& m)
{
    return Theme::instance()->curveStyle(m.color);
}

// The current model gets the full colour and a thick line; the others are thinner and at alpha 100
// of 255, so they stay visible behind it. A thicker pen here also needs a larger kPenRoom.
QPen PlotBase::mainPen(const QColor& c, bool current, Qt::PenStyle style)
{
    return current ? plotPen(c, 3.0, style) : plotPen(withAlpha(c, 100), 1.8, style);
}
