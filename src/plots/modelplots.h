#pragma once

#include "plots/curveplot.h"
#include "plots/modelcache.h"
#include "plots/plotbase.h"
#include "sim/cabingain.h"
#include "sim/filt.h"

#include <QList>

#include <limits>
#include <optional>

// Sound pressure level at 1 m for every model at the drive power, with the
// subsonic filter and an optional in-car cabin gain.
class ResponsePlot : public PlotBase
{
    Q_OBJECT

public:
    explicit ResponsePlot(QWidget* parent = nullptr);

    void setCabinEnv(const std::optional<cabingain::CabinEnv>& env);
    const std::optional<cabingain::CabinEnv>& cabin() const { return cabinEnv; }

    // What the next paint shows, for the report and for tests.
    QString yTitle() const;
    bool hasData();
    const YAxis& yAxis();
    const QList<LegendEntry>& legendEntries();
    // Main-curve levels at curveFrequencies() (NaN where no point is drawn);
    // empty for a model that fails its data check.
    QList<double> mainCurve(int modelIndex);
    // The secondary curves at the same frequencies: which 0 and 1 are the
    // cone and port of a vented box, the front and rear port of a
    // 6th-order bandpass; empty where the model has none.
    QList<double> secondaryCurve(int modelIndex, int which);
    // Where the f-3 marker stands: the lowest frequency at which the current
    // model's drawn curve rises to 3 dB below the level it is referred to
    // (a bandpass: below its drawn peak); 0 (no marker) when it does not
    // cross that level between 10 Hz and 1 kHz.
    double f3Marker();
    QList<CursorEntry> cursorEntries(const QRectF& plot);

    // dB added to every level of m at f: the subsonic high-pass and the cabin term.
    static double levelOffsetDb(const BoxModel& m, const std::optional<cabingain::CabinEnv>& env, double f);
    // The cabin term alone, softly limited at 0 dB.
    static double cabinTermDb(const cabingain::CabinEnv& env, double f);

protected:
    QByteArray underKey(const QRectF& area) override;
    void paintUnder(QPainter& p, const QRectF& area) override;
    void paintOver(QPainter& p, const QRectF& area) override;
    void paintCursor(QPainter& p, const QRectF& area) override;
    const QList<LegendEntry>& legendRows() override { return legendEntries(); }

public:
    PixelCurves curvePixels(const QRectF& plot) override;

private:
    enum class Kind { Closed, Vented, Bandpass4, Bandpass6 };

    struct ModelCurves
    {
        Kind kind = Kind::Closed;
        bool drawn = false;  // passed the data check: has curves
        double p = 0.0;      // 10 log10 of the model's drive power
        double ref = 0.0;    // vented: raw level at 1 kHz; bandpass: peak over the curve points
        double baseDb = 0.0; // level that ref maps to, before power and offset
        QList<double> main;  // levels at the 501 curve frequencies
        QList<double> secondary[2];
    };

    struct Paths
    {
        QPolygonF main;
        QPolygonF secondary[2];
    };

    // Solver results are kept until an input changes, so a pointer move only
    // repaints; the pixel paths additionally depend on the plot rectangle.
    struct Cache
    {
        quint64 revision = ~quint64(0);
        bool hasData = false;
        YAxis axis;
        QList<ModelCurves> curves;
        QList<LegendEntry> legend;
        double f3Marker = 0.0;
        QRectF pathRect;
        bool pathsValid = false;
        QList<Paths> paths;
        PixelCurves all; // every drawn path, for keeping labels clear of them
    };

    void ensureComputed();
    void ensurePaths(const QRectF& plot);
    ModelCurves computeCurves(const BoxModel& m) const;
    // The level ref maps to at f: base level, drive power, subsonic filter and cabin.
    double baseLevel(const BoxModel& m, const ModelCurves& c, double f) const;
    void rangePass(const BoxModel& m, const ModelCurves& c, double& lo, double& hi, bool& any) const;
    // The pens and paths one model is stroked with, in drawing order.
    struct Stroke
    {
        const QPolygonF* path;
        QPen pen;
    };
    QList<Stroke> strokesOf(int index, bool current) const;
    void drawModel(QPainter& p, const QRectF& plot, int index, bool current) const;
    // Draws the marker lines and their labels, the labels in a row above
    // the plot, clear of each other; adds where the labels went to `placed`.
    void drawMarkers(QPainter& p, const QRectF& plot, const BoxModel& m, QList<QRectF>& placed) const;
    // The labels where no curve runs.
    void drawReferenceLines(QPainter& p, const QRectF& plot, const BoxModel& m, QList<QRectF>& placed) const;

    // One model's curves and its share of the range pass.
    struct ModelResult
    {
        ModelCurves curves;
        double lo = 1e9;
        double hi = -1e9;
        bool any = false;
    };

    std::optional<cabingain::CabinEnv> cabinEnv;
    Cache cache;
    ModelCache<ModelResult> m_modelCache;
};

// Group delay of the small-signal acoustic output with the subsonic filter's
// delay added; the drive power plays no part.
class GroupDelayPlot : public CurvePlot
{
    Q_OBJECT

public:
    explicit GroupDelayPlot(QWidget* parent = nullptr);

    static bool hasDelayData(const BoxModel& m);
    // ms at f; empty where the closed form of a sealed or baffle model has no value.
    static std::optional<double> delayMs(const BoxModel& m, double f);

protected:
    void compute(Computed& out) override;
    QString yTitle() const override;
    QString noDataMessage() const override;
    QList<CursorEntry> readOut(double hz, const QRectF& plot) const override;

private:
    struct ModelDelay
    {
        bool drawn = false;
        double rangeMax = 0.0;
        QList<double> ms; // at curveFrequencies(); NaN where there is no value
    };
    ModelCache<ModelDelay> m_cache;
};

// RMS amplifier voltage and current and the input impedance, each on its own
// scale: axes() holds the voltage, current and impedance axes in that order.
class VoltagePlot : public CurvePlot
{
    Q_OBJECT

public:
    struct Values
    {
        double volts = 0.0;
        double amps = 0.0;
        double ohms = 0.0;
    };

    explicit VoltagePlot(QWidget* parent = nullptr);

    // The power of one amplifier channel: one driver's share when wired separately.
    double channelPower(const BoxModel& m) const;
    // Values at f for that channel power through the model's subsonic filter;
    // empty where the impedance is not positive.
    static std::optional<Values> valuesAt(const BoxModel& m, double f, double channelWatts);
    // The DC resistance the amplifier sees through the wiring.
    static double reLineOhms(const BoxModel& m);

protected:
    void compute(Computed& out) override;
    QString yTitle() const override;
    QString noDataMessage() const override;
    void drawBeforeCurves(QPainter& p, const QRectF& area, const QRectF& plot) override;
    void addBeforeCurvesKey(QByteArray& key) const override;
    void drawLabels(QPainter& p, const QRectF& plot, const PixelCurves& curves, QList<QRectF>& placed) override;
    QList<CursorEntry> readOut(double hz, const QRectF& plot) const override;
    double rightMargin() const override { return 88.0; }

private:
    struct ModelValues
    {
        bool drawn = false;
        // Range maxima over the range frequencies.
        double vMax = -std::numeric_limits<double>::infinity();
        double iMax = -std::numeric_limits<double>::infinity();
        double zMax = -std::numeric_limits<double>::infinity();
        QList<double> volts, amps, ohms; // at curveFrequencies(); NaN where there is no value
    };
    ModelCache<ModelValues> m_cache;
};

// Peak cone displacement at the drive power, with each model's Xmax and Xlim.
class ExcursionPlot : public CurvePlot
{
    Q_OBJECT

public:
    explicit ExcursionPlot(QWidget* parent = nullptr);

    // mm at f at this plot's power for m, through its subsonic filter.
    double excursionAt(const BoxModel& m, double f) const;

protected:
    void compute(Computed& out) override;
    QString yTitle() const override;
    QString noDataMessage() const override;
    void drawBeforeCurves(QPainter& p, const QRectF& area, const QRectF& plot) override;
    void addBeforeCurvesKey(QByteArray& key) const override;
    QList<CursorEntry> readOut(double hz, const QRectF& plot) const override;

private:
    struct ModelExcursion
    {
        bool drawn = false;
        double rangeMax = 0.0;
        QList<double> mm; // at curveFrequencies()
    };
    ModelCache<ModelExcursion> m_cache;
};

enum class PVKind : int { Ported = 0, BandpassFront = 1, BandpassRear = 2 };

// One drawn port-speed curve.
struct PVCurve
{
    int modelIndex = -1;
    PVKind kind = PVKind::Ported;
    QString suffix; // after the model name in the legend and the read-out
    Qt::PenStyle style = Qt::SolidLine;
};

// Air speed in one port of that kind in m/s at drive power P; 0 without solver data.
double pvVelocity(const BoxModel& m, double f, double P, PVKind kind);

// Air speed in the ports of vented and bandpass models, with the speed
// limits of the current model's ports.
class PortVelocityPlot : public CurvePlot
{
    Q_OBJECT

public:
    explicit PortVelocityPlot(QWidget* parent = nullptr);

    QList<PVCurve> curveList() const;
    // Speed limits of the current model's ports, each once, in curve order.
    QList<double> limitLines() const;
    // m/s of a curve at f at this plot's power, through the model's subsonic filter.
    double velocityAt(const PVCurve& c, double f) const;

protected:
    void compute(Computed& out) override;
    QString yTitle() const override;
    QString noDataMessage() const override;
    void drawBeforeCurves(QPainter& p, const QRectF& area, const QRectF& plot) override;
    void addBeforeCurvesKey(QByteArray& key) const override;
    void drawLabels(QPainter& p, const QRectF& plot, const PixelCurves& curves, QList<QRectF>& placed) override;
    QList<CursorEntry> readOut(double hz, const QRectF& plot) const override;

private:
    static Qt::PenStyle styleOf(const PVCurve& c, const BoxModel& m);

    struct Speeds
    {
        double rangeMax = 0.0;
        QList<double> values; // at curveFrequencies()
    };
    struct ModelSpeeds
    {
        Speeds kinds[3]; // by PVKind
    };
    ModelCache<ModelSpeeds> m_cache;
};

// The highest SPL before the cone reaches Xmax or a port its speed limit,
// and the SPL at the rated thermal power. Drive power, per-driver mode and
// the subsonic filter play no part.
class MaxSplPlot : public CurvePlot
{
    Q_OBJECT

public:
    struct Curve
    {
        int modelIndex = -1;
        QList<QPointF> limit;   // (Hz, dB)
        QList<QPointF> thermal; // (Hz, dB); may be empty
    };

    explicit MaxSplPlot(QWidget* parent = nullptr);

    const QList<Curve>& curves();

protected:
    void compute(Computed& out) override;
    QString yTitle() const override;
    QString noDataMessage() const override;
    QList<CursorEntry> readOut(double hz, const QRectF& plot) const override;

private:
    struct ModelCeiling
    {
        bool drawn = false; // has limit points
        Curve curve;        // modelIndex unset
        double lo = 1e9;
        double hi = -1e9;
        SplContext ctx;
    };

    QList<Curve> m_curves;        // filled by compute()
    QList<SplContext> m_contexts; // parallel to m_curves
    ModelCache<ModelCeiling> m_cache;
};
