#pragma once

#include "sim/boxmodel.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

struct LegendEntry
{
    LegendEntry() = default;
    LegendEntry(const QColor& color, const QString& label, Qt::PenStyle style = Qt::SolidLine, bool highlighted = false,
                bool sub = false, const QString& shared = QString())
        : color(color)
        , label(label)
        , style(style)
        , highlighted(highlighted)
        , sub(sub)
        , shared(shared)
    { }

    QColor color;
    QString label;
    Qt::PenStyle style = Qt::SolidLine;
    bool highlighted = false;
    bool sub = false;
    // A row that many models repeat (their Xmax, their port): the compact
    // legend shows this text once, as a key, in place of every such row.
    QString shared;
};

struct CursorEntry
{
    CursorEntry() = default;
    CursorEntry(const QColor& color, bool highlighted, const QString& name, double y, const QString& value,
                bool sub = false)
        : color(color)
        , highlighted(highlighted)
        , name(name)
        , y(y)
        , value(value)
        , sub(sub)
    { }

    QColor color;
    bool highlighted = false;
    QString name;
    double y = 0.0; // pixel y of the curve at the cursor frequency
    QString value;
    bool sub = false; // a part of the model's curve above it, left out when room is short
};

// A y axis as the frame draws it: its bounds and one grid line per label.
struct YAxis
{
    double bottom = 0.0;
    double top = 1.0;
    double step = 1.0;
    QList<double> values;
    QStringList labels;
};

// Automatic or fixed range of a dB plot. dataMin/dataMax are the range pass's
// extremes; hasData false falls back to defMin/defMax.
YAxis dbAxis(std::optional<double> yMin, std::optional<double> yMax, bool hasData, double dataMin, double dataMax,
             double defMin, double defMax);

struct MagnitudeAxisRules
{
    double floor = 1.0;          // data maximum never below this
    bool roundUpTop = false;     // 1.15 * maximum rounded up to a whole number first
    double gridTolerance = 1e-9; // labels while value <= top + tolerance
    bool truncateLabels = false; // whole-number labels truncated instead of rounded
};

// Range of a magnitude plot (bottom 0 when automatic) with a nice step.
YAxis magnitudeAxis(std::optional<double> yMin, std::optional<double> yMax, double dataMax,
                    const MagnitudeAxisRules& rules);

// A fixed pair counts only when its maximum lies above its minimum; anything
// else would make the grid endless and the mapping divide by zero.
bool isFixedRange(std::optional<double> yMin, std::optional<double> yMax);

// The 501 curve frequencies, 10 Hz to 1 kHz.
const QList<double>& curveFrequencies();
// n + 1 log-spaced frequencies 10^(1 + 2i/n), i = 0..n.
QList<double> logFrequencies(int n);

double frequencyX(const QRectF& plot, double hz);
double valueY(const QRectF& plot, const YAxis& axis, double v);

// c with its alpha replaced, as the curve and legend pens take their colours.
QColor withAlpha(QColor c, int alpha);

// A pen on a solid brush with square caps and bevel joins, as every plot line uses.
QPen plotPen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine);

// Application font at the given point size.
QFont plotFont(double pointSize, bool bold = false);

// The legend sits on a panel of the plot's background at the top of `box`;
// this is that panel, null without entries.
QRectF legendRect(const QPaintDevice* device, const QRectF& box, const QList<LegendEntry>& entries, bool rightAligned);
// Draws the legend and returns its panel (null without entries).
QRectF drawLegend(QPainter& p, const QRectF& box, const QList<LegendEntry>& entries, bool rightAligned);
// The rows with the shared ones replaced by one key row each, at the end.
QList<LegendEntry> compactLegend(const QList<LegendEntry>& entries);
// Width and height the legend's rows ask for, margins included.
QSizeF legendSize(const QPaintDevice* device, const QList<LegendEntry>& entries);

// Curves as drawn, in pixels; each runs from left to right.
using PixelCurves = QList<QPolygonF>;
// No curve runs through box (its pen's width included).
bool clearOfCurves(const QRectF& box, const PixelCurves& curves);
// box slid along its row, from where it stands, to the nearest place inside
// the plot where no curve runs and none of `taken` lies; as given when there
// is none.
QRectF placeOnRow(const QRectF& box, const QRectF& plot, const PixelCurves& curves, const QList<QRectF>& taken);

// Where the cursor read-out may go: beside the cursor line where no curve
// and none of `avoid` lies, else in `fallback` (the legend's column), below
// the legend or on a panel of its own over it.
struct ReadOutRoom
{
    QList<QRectF> avoid;
    const PixelCurves* curves = nullptr;
    QRectF fallback;
    QRectF legend; // in `fallback`: the read-out goes below it when there is room
};
// Texts of the read-out shaped before: the names stay while the pointer moves.
struct ShapedTextCache
{
    QHash<QString, std::shared_ptr<const QTextLayout>> layouts;
    QHash<QString, QString> elided; // names shortened to a width, by name and width
};

// The read-out box keeps clear of the `avoid` rectangles (legend, marker
// labels) where the plot leaves room.
// Returns the box it drew (null when none).
QRectF drawCursorOverlay(QPainter& p, const QRectF& plot, double x, double hz, const QList<CursorEntry>& entries,
                         const ReadOutRoom& room = {}, ShapedTextCache* kept = nullptr);
// With `taken`, the label keeps clear of those rectangles and adds its own.
void drawMarkerLabel(QPainter& p, const QRectF& plot, double x, double y, const QColor& color, const QString& text,
                     QList<QRectF>* taken = nullptr);
// The box a marker label of that text takes, and its drawing there.
QSizeF markerLabelSize(const QPaintDevice* device, const QString& text);
void drawLabelBox(QPainter& p, const QRectF& box, const QColor& color, const QString& text);
// `box` moved down until it meets none of `taken`; null when it would leave the plot.
QRectF placeClear(QRectF box, const QRectF& plot, const QList<QRectF>& taken);

// Common base of the response plots: the models, the drive power, an optional
// fixed y range and the frequency under the pointer, plus the shared frame.
class PlotBase : public QWidget
{
    Q_OBJECT

public:
    PlotBase(int minimumHeight, double power, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    void setModels(const QList<BoxModel>& models, int currentIndex);
    void clear();
    void setYRange(double min, double max);
    void resetYRange();
    void setPower(double watts);
    void setPerDriverMode(bool on);

    // power times the number of drivers in per-driver mode, else power.
    double modelPower(const BoxModel& m) const;

    const QList<BoxModel>& modelList() const { return models; }
    int currentModelIndex() const { return currentIndex; }
    double drivePower() const { return power; }
    bool isPerDriverMode() const { return perDriverMode; }
    double cursorFrequency() const { return cursorHz; }

    // The plot rectangle inside a drawing area of the given geometry: the
    // legend takes a column of its own on the right, so that no curve runs
    // behind it.
    QRectF plotRect(const QRectF& area) const;
    // That column; null when there is no legend.
    QRectF legendColumn(const QRectF& area) const;
    // The legend rows drawn in that area: the compact form where the full
    // one does not fit.
    QList<LegendEntry> shownLegend(const QRectF& area) const;

    // What the last paint placed over the data, relative to the top left of
    // its area: the legend's panel, the labels and the read-out box.
    QRectF drawnLegend() const { return m_drawnLegend; }
    QList<QRectF> drawnLabels() const { return m_drawnLabels; }
    QRectF drawnReadOut() const { return m_drawnReadOut; }
    // The curves as the plot maps them into this plot rectangle.
    virtual PixelCurves curvePixels(const QRectF& /*plot*/) { return {}; }

    // Draws the whole plot into area; the paint event and the report both use it.
    // On a raster device everything below the cursor read-out is kept as an
    // image until an input changes, so a pointer move costs one copy; and
    // what lies under the current model's curves is kept while its key stays
    // the same, so an edit of the current model strokes only its own curves.
    void paint(QPainter& p, const QRectF& area);
    // The same drawing without the kept images, straight onto the device.
    void paintDirect(QPainter& p, const QRectF& area);

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Everything up to the cursor read-out, in two parts: what lies under the
    // current model's curves and the rest; then the read-out alone.
    virtual void paintUnder(QPainter& /*p*/, const QRectF& /*area*/) { }
    virtual void paintOver(QPainter& p, const QRectF& area) = 0;
    virtual void paintCursor(QPainter& p, const QRectF& area) = 0;
    // Everything paintUnder reads, as bytes: equal keys draw equal pixels.
    // The theme, the application font and the area are added by the caller.
    virtual QByteArray underKey(const QRectF& /*area*/) { return QByteArray(); }
    void paintEvent(QPaintEvent* event) override;

    // Key parts: exact bytes, so that no two different inputs compare equal.
    static void addKey(QByteArray& key, double v);
    static void addKey(QByteArray& key, const QString& s);
    static void addKey(QByteArray& key, const QColor& c);
    static void addKey(QByteArray& key, const QPen& pen);
    static void addKey(QByteArray& key, const QPolygonF& points);
    static void addKey(QByteArray& key, const YAxis& axis);

    // Right margin of the plot rectangle; the voltage plot keeps room for two axes.
    virtual double rightMargin() const { return 16.0; }
    // Every row of the legend, as the plot's computation gave it.
    virtual const QList<LegendEntry>& legendRows();
    // Draws the legend in its column and keeps where it went.
    void drawLegendColumn(QPainter& p, const QRectF& area);
    // The cursor read-out with the room the plot leaves it; keeps where it went.
    void drawReadOut(QPainter& p, const QRectF& area, const QList<CursorEntry>& entries, const PixelCurves& curves);

    QRectF m_drawnLegend;
    QList<QRectF> m_drawnLabels; // set by the plots that draw labels, relative to the area
    QRectF m_drawnReadOut;

    // Every input a plot's curves depend on passes through here, so a cached
    // computation is valid exactly while the revision is unchanged.
    void inputsChanged();
    quint64 revision() const { return m_revision; }

    // Steps 2 and 4 to 8 of the frame: backgrounds, grid, labels, titles, axes.
    void drawFrame(QPainter& p, const QRectF& area, const QRectF& plot, const YAxis& axis, const QString& yTitle) const;
    void drawNoDataMessage(QPainter& p, const QRectF& plot, const QString& message) const;

    // The frame's main-curve pen: the model colour at 3 px for the current
    // model, faded to alpha 100 at 1.8 px for the others.
    static QPen mainPen(const QColor& c, bool current, Qt::PenStyle style = Qt::SolidLine);
    // The line style of a model's main curve: solid, or the palette's second
    // cue for a colour that colour-blind eyes take for another.
    static Qt::PenStyle modelStyle(const BoxModel& m);

    QList<BoxModel> models;
    int currentIndex = -1;
    double power = 1.0;
    bool perDriverMode = false;
    double cursorHz = -1.0;
    std::optional<double> yMin;
    std::optional<double> yMax;

private:
    quint64 m_revision = 0;
    quint64 m_themeGeneration = 0;
    QImage m_layer;
    quint64 m_layerRevision = ~quint64(0);
    QImage m_under;
    QByteArray m_underKey; // empty: m_under holds nothing yet

protected:
    // For the cursor read-out; it lives and dies with the plot.
    ShapedTextCache* shapedTexts() { return &m_shapedTexts; }

private:
    ShapedTextCache m_shapedTexts;
    struct KeyLayout
    {
        quint64 revision = ~quint64(0);
        QRectF area;
        QString font;
        QList<LegendEntry> rows;
        double width = 0.0;
    };
    const KeyLayout& keyLayout(const QRectF& area) const;
    mutable KeyLayout m_key;
    std::optional<double> m_pointerX; // pointer x while over the plot rectangle
    void followPointer(const QRectF& area);
};
