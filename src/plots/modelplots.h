#pragma once

#include "plots/plotbase.h"
#include "sim/cabingain.h"

#include <QList>
#include <QPainterPath>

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

    void paint(QPainter& p, const QRectF& area) override;

    // What the next paint shows, for the report and for tests.
    QString yTitle() const;
    bool hasData();
    const YAxis& yAxis();
    const QList<LegendEntry>& legendEntries();
    // Main-curve levels at curveFrequencies() (NaN where no point is drawn);
    // empty for a model that fails its data check.
    QList<double> mainCurve(int modelIndex);
    QList<CursorEntry> cursorEntries(const QRectF& plot);

    // dB added to every level of m at f: the subsonic high-pass and the cabin term.
    static double levelOffsetDb(const BoxModel& m, const std::optional<cabingain::CabinEnv>& env,
                                double f);
    // The cabin term alone, softly limited at 0 dB.
    static double cabinTermDb(const cabingain::CabinEnv& env, double f);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Kind { Closed, Vented, Bandpass4, Bandpass6 };

    struct ModelCurves
    {
        Kind kind = Kind::Closed;
        bool drawn = false;     // passed the data check: has curves
        double p = 0.0;         // 10 log10 of the model's drive power
        double ref = 0.0;       // vented: raw level at 1 kHz; bandpass: peak over the curve points
        double baseDb = 0.0;    // level that ref maps to, before power and offset
        QList<double> main;     // levels at the 501 curve frequencies
        QList<double> secondary[2];
    };

    struct Paths
    {
        QPainterPath main;
        QPainterPath secondary[2];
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
        QRectF pathRect;
        bool pathsValid = false;
        QList<Paths> paths;
    };

    void ensureComputed();
    void ensurePaths(const QRectF& plot);
    ModelCurves computeCurves(const BoxModel& m) const;
    void rangePass(const BoxModel& m, const ModelCurves& c, double& lo, double& hi, bool& any) const;
    void drawModel(QPainter& p, int index, bool current) const;
    void drawMarkers(QPainter& p, const QRectF& plot, const BoxModel& m) const;
    void drawReferenceLines(QPainter& p, const QRectF& plot, const BoxModel& m) const;

    std::optional<cabingain::CabinEnv> cabinEnv;
    Cache cache;
};
