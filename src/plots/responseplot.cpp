/*
 * Turns each model into sound level curves, with separate cone or port curves for some types, and
 * paints them with markers, reference lines, legend and cursor read-out. ensureComputed() refills
 * the cache of levels, axis, legend and f-3 when the revision changes, and ensurePaths() then maps
 * the levels to pixels for one plot rectangle. The const drawing helpers read that cache without
 * checking it, so one of these two must run before them. paintUnder() draws the frame and the
 * other models, paintOver() the current model and its labels, and paintCursor() the read-out.
 */
#include "plots/modelplots.h"

#include "plots/curvestroke.h"
#include "ui/theme.h"
#include "data/physconst.h"
#include "sim/filt.h"
#include "sim/pp.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using physconst::kTwoPi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kRangeSteps = 300;

// Level relative to 1 W: 100 W gives 20 dB. Zero or negative power gives 0 dB, the same as 1 W.
double powerDb(double watts)
{
    return watts > 0.0 ? 10.0 * std::log10(watts) : 0.0;
}

// Raw radiated terms (2*pi*f*|U|) at one frequency: the main curve first,
// then the two secondary curves where the design has them.
struct Raw
{
    double main = 0.0;
    // Cone and port for a vented box, front and rear port for a 6th order bandpass. Both stay 0
    // for a 4th order one, which levelFromRaw() would turn into NaN.
    double secondary[2] = {0.0, 0.0};
};

// A raw value equal to ref lands on baseDb, and half of it 6.0 dB lower. The negated test also
// catches a NaN raw value. ref must be above zero, which the callers check before they get here.
double levelFromRaw(double raw, double ref, double baseDb)
{
    if (!(raw > 0.0))
        return kNaN;
    return baseDb + 20.0 * std::log10(raw / ref);
}

// Second-order high-pass response, near 0 dB far above systemFc. At systemFc itself x is 1 and d
// is 1/Qtc squared, so the result is 20 log10(Qtc): about -3 dB for a Qtc of 0.707. Both system
// values must be above zero, as computeCurves() makes sure before it marks a closed model as
// drawn.
double closedBoxRelativeDb(const BoxModel& m, double f)
{
    const double x = f / m.systemFc;
    const double d = (1.0 - x * x) * (1.0 - x * x) + (x / m.systemQtc) * (x / m.systemQtc);
    if (!(d > 0.0))
        return kNaN;
    return 10.0 * std::log10(x * x * x * x / d);
}

QString dbText(double v)
{
    return QStringLiteral("%1 dB").arg(v, 0, 'f', 1);
}

} // namespace

ResponsePlot::ResponsePlot(QWidget* parent)
    : PlotBase(300, 1.0, parent)
{ }

// The cached curves contain the cabin term, so a new environment has to be announced as a changed
// input. An empty optional removes the term.
void ResponsePlot::setCabinEnv(const std::optional<cabingain::CabinEnv>& env)
{
    cabinEnv = env;
    inputsChanged();
}

// The cabin lifts by about env.gain well below f0 and falls off by 40 dB per decade above it. With
// gain 12, f0 60 and Q 1, g at 600 Hz is about 12 - 40 = -28 dB before the last step. Without a
// usable f0 and Q the gain is the same at all frequencies above zero.
double ResponsePlot::cabinTermDb(const cabingain::CabinEnv& env, double f)
{
    if (f <= 0.0)
        return 0.0;
    double g = env.gain;
    if (env.f0 > 0.0 && env.Q > 0.0) {
        const double x = f / env.f0;
        // The floor of 1e-12 keeps the logarithm finite at a very sharp resonance and limits its
        // lift to 120 dB.
        g = env.gain - 10.0 * std::log10(std::max(1e-12, (x / env.Q) * (x / env.Q) + (1 - x * x) * (1 - x * x)));
    }
    // A smooth form of max(g, 0), so the cabin adds level but does not take any away: g = 12 gives
    // about 12.08, g = 0 gives 1 and g = -28 gives about 0.04.
    return (g + std::sqrt(g * g + 4.0)) / 2.0;
}

// hpfPowerScale() is a power ratio, hence the factor 10: a scale of 0.25 is -6.0 dB.
double ResponsePlot::levelOffsetDb(const BoxModel& m, const std::optional<cabingain::CabinEnv>& env, double f)
{
    // |H|^2 floored at 1e-24 is the -240 dB floor of 20 log10(max(|H|, 1e-12)).
    const double h = 10.0 * std::log10(std::max(hpfPowerScale(m, f), 1e-24));
    const double c = env ? cabinTermDb(*env, f) : 0.0;
    return h + c;
}

QString ResponsePlot::yTitle() const
{
    return QStringLiteral("SPL  (dB, %1 %2 / 1 m)")
        .arg(QString::number(power, 'g', 3), perDriverMode ? QStringLiteral("W/driver") : QStringLiteral("W"));
}

namespace {

// The differences are taken between complex flows, so phase counts: equal cone and port flows in
// phase cancel to a total of 0 while both secondary terms stay above it. Anything but a vented
// type goes to the bandpass solve, so callers must deal with closed boxes first. The result leaves
// out filter and cabin, which baseLevel() adds later.
Raw rawAt(const BoxModel& m, int encType, double f, double watts)
{
    Raw r;
    const double w = kTwoPi * f;
    if (encType == EncType::Vented) {
        const pp::PortedResult s = pp::portedSolve(m, f, watts);
        r.main = w * std::abs(s.uCone - s.uPort);
        r.secondary[0] = w * std::abs(s.uCone);
        r.secondary[1] = w * std::abs(s.uPort);
    } else {
        const pp::BandpassResult s = pp::bandpassSolve(m, f, watts);
        if (encType == EncType::Bandpass6) {
            r.main = w * std::abs(s.uFront - s.uRear);
            r.secondary[0] = w * std::abs(s.uFront);
            r.secondary[1] = w * std::abs(s.uRear);
        } else {
            r.main = w * std::abs(s.uFront);
        }
    }
    return r;
}

// A bandpass curve is referred to its small-signal peak over the given
// frequencies: referred to its own peak at the drive power, the port losses
// at that peak would lift every other frequency above the linear level.
double smallSignalPeak(const BoxModel& m, const QList<double>& freqs)
{
    // A power of 0 W asks for the small-signal solution. A NaN term leaves the peak as it was,
    // because std::max keeps its first argument then. The result is 0 when no term is positive,
    // and both callers give up on that.
    double peak = 0.0;
    for (double f : freqs)
        peak = std::max(peak, rawAt(m, m.encType, f, 0.0).main);
    return peak;
}

// Where a drawn curve first rises to `level`, going up from its lowest
// frequency, interpolated in log frequency between the drawn points; 0 when
// it starts at or above that level or never reaches it.
double risesToHz(const QList<double>& levels, const QList<double>& freqs, double level)
{
    for (int i = 0; i < levels.size(); ++i) {
        // Written as a negation so that NaN levels are stepped over as well.
        if (!(levels[i] >= level))
            continue;
        // Without a finite point just below there is nothing to interpolate from.
        if (i == 0 || !std::isfinite(levels[i - 1]))
            return 0.0;
        // With 80 dB at 20 Hz, 86 dB at 40 Hz and a level of 83 dB, t is 0.5 and the result is the
        // geometric middle, 28.3 Hz.
        const double t = (level - levels[i - 1]) / (levels[i] - levels[i - 1]);
        const double lo = std::log10(freqs[i - 1]);
        return std::pow(10.0, lo + t * (std::log10(freqs[i]) - lo));
    }
    return 0.0;
}

} // namespace

// The level a point would have if its raw term equalled the reference. c.baseDb and c.p must be
// set before the call. A baseDb of 88 at 100 W with a filter term of -3 dB and no cabin gives 88 +
// 20 - 3 = 105 dB.
double ResponsePlot::baseLevel(const BoxModel& m, const ModelCurves& c, double f) const
{
    return c.baseDb + c.p + levelOffsetDb(m, cabinEnv, f);
}

// A model that lacks data comes back with its kind set but drawn false, and the other methods test
// drawn before they use the curves. For a drawn model, main holds one level per curve frequency,
// NaN where there is none.
ResponsePlot::ModelCurves ResponsePlot::computeCurves(const BoxModel& m) const
{
    ModelCurves c;
    switch (m.encType) {
    case EncType::Vented: c.kind = Kind::Vented; break;
    case EncType::Bandpass4: c.kind = Kind::Bandpass4; break;
    case EncType::Bandpass6: c.kind = Kind::Bandpass6; break;
    // Every type not named above is treated as a closed box.
    default: c.kind = Kind::Closed; break;
    }
    const double watts = modelPower(m);
    c.p = powerDb(watts);
    const QList<double>& freqs = curveFrequencies();
    const int n = int(freqs.size());

    if (c.kind == Kind::Closed) {
        if (!(m.systemFc > 0.0 && m.systemQtc > 0.0))
            return c;
        c.drawn = true;
        c.baseDb = m.sensitivityDb;
        c.main.resize(n);
        for (int i = 0; i < n; ++i)
            c.main[i] = baseLevel(m, c, freqs[i]) + closedBoxRelativeDb(m, freqs[i]);
        return c;
    }

    QList<Raw> raws;
    if (c.kind == Kind::Vented) {
        // A vented model without sensitivity isn't drawn at all, whereas a closed one is drawn but
        // kept out of the axis range and the read-out.
        if (!pp::hasPortedData(m) || !(m.sensitivityDb > 0.0))
            return c;
        // The reference is taken at 1 kHz and at the drive power. A point whose raw term equals it
        // lands on sensitivity plus power, before filter and cabin.
        c.ref = pp::portedSplRaw(m, 1000.0, watts);
        if (!(c.ref > 0.0))
            return c;
        c.baseDb = m.sensitivityDb;
        raws.resize(n);
        for (int i = 0; i < n; ++i)
            raws[i] = rawAt(m, m.encType, freqs[i], watts);
    } else {
        if (!pp::hasBandpassData(m))
            return c;
        c.ref = smallSignalPeak(m, freqs);
        if (!(c.ref > 0.0))
            return c;
        raws.resize(n);
        for (int i = 0; i < n; ++i)
            raws[i] = rawAt(m, m.encType, freqs[i], watts);
        // Without a reference level of its own the curve is set at 100 dB; it is still drawn, but
        // ensureComputed() leaves it out of the legend.
        c.baseDb = m.bpRefSplDb > 0.0 ? m.bpRefSplDb : 100.0;
    }
    c.drawn = true;
    // A 4th order bandpass keeps both secondary lists empty, as does a closed box.
    const bool hasSecondary = c.kind != Kind::Bandpass4;
    c.main.resize(n);
    if (hasSecondary) {
        c.secondary[0].resize(n);
        c.secondary[1].resize(n);
    }
    for (int i = 0; i < n; ++i) {
        const double base = baseLevel(m, c, freqs[i]);
        c.main[i] = levelFromRaw(raws[i].main, c.ref, base);
        if (hasSecondary) {
            c.secondary[0][i] = levelFromRaw(raws[i].secondary[0], c.ref, base);
            c.secondary[1][i] = levelFromRaw(raws[i].secondary[1], c.ref, base);
        }
    }
    return c;
}

// Widens lo and hi by the main curve of one model; the cone and port curves don't count towards
// the axis.
void ResponsePlot::rangePass(const BoxModel& m, const ModelCurves& c, double& lo, double& hi, bool& any) const
{
    if (!c.drawn)
        return;
    // Without a sensitivity the height of the curve means nothing, so it must not pull the axis
    // towards it.
    if (c.kind == Kind::Closed && !(m.sensitivityDb > 0.0))
        return;
    // Built once and shared by all plots; it does not depend on the frequencies of the drawn
    // curves.
    static const QList<double> freqs = logFrequencies(kRangeSteps);
    const double watts = modelPower(m);

    // Takes in one level. The floor keeps the deep end of a steep slope from stretching the axis:
    // -200 dB for closed boxes, -100 dB for bandpass and none for vented ones.
    auto enter = [&](double v, double floorDb) {
        if (!std::isfinite(v) || !(v > floorDb))
            return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };

    if (c.kind == Kind::Closed) {
        for (double f : freqs)
            enter(baseLevel(m, c, f) + closedBoxRelativeDb(m, f), -200.0);
        any = true;
        return;
    }
    if (c.kind == Kind::Vented) {
        for (double f : freqs) {
            const double raw = rawAt(m, m.encType, f, watts).main;
            enter(levelFromRaw(raw, c.ref, baseLevel(m, c, f)), -std::numeric_limits<double>::infinity());
        }
        any = true;
        return;
    }
    // The bandpass range is referred to its peak over the range points.
    const double peak = smallSignalPeak(m, freqs);
    if (!(peak > 0.0))
        return;
    for (double f : freqs)
        enter(levelFromRaw(rawAt(m, m.encType, f, watts).main, peak, baseLevel(m, c, f)), -100.0);
    any = true;
}

// Does nothing while the revision is unchanged, so every entry point can call it first. Replacing
// the whole cache also throws away the pixel paths, which ensurePaths() then rebuilds.
void ResponsePlot::ensureComputed()
{
    if (cache.revision == revision())
        return;
    cache = Cache();
    cache.revision = revision();

    const bool cabin = cabinEnv.has_value();
    // Whether there is a cabin is an entry of its own, so that no cabin differs from a cabin whose
    // values are all zero. Anything else that computeCurves() or rangePass() reads from outside
    // the model belongs in this list too.
    m_modelCache.update(models,
                        {power, double(perDriverMode), pp::g_C, double(cabin), cabin ? cabinEnv->f0 : 0.0,
                         cabin ? cabinEnv->Q : 0.0, cabin ? cabinEnv->gain : 0.0},
                        [this](const BoxModel& m) {
                            ModelResult r;
                            r.curves = computeCurves(m);
                            rangePass(m, r.curves, r.lo, r.hi, r.any);
                            return r;
                        });
    // Start values beyond any real level, so the first range entered replaces them. If no model
    // has a range they remain, and anyRange tells dbAxis() so.
    double lo = 1e9;
    double hi = -1e9;
    bool anyRange = false;
    for (int i = 0; i < models.size(); ++i) {
        const ModelResult& r = m_modelCache.at(i);
        cache.curves << r.curves;
        cache.hasData = cache.hasData || r.curves.drawn;
        lo = std::min(lo, r.lo);
        hi = std::max(hi, r.hi);
        anyRange = anyRange || r.any;
    }
    cache.axis = dbAxis(yMin, yMax, anyRange, lo, hi, 70.0, 100.0);
    // The f-3 marker reads the curve as drawn, at the drive power and with
    // the filter and cabin terms: for sealed and vented boxes where it rises
    // to the "-3 dB" reference line, for a bandpass 3 dB below its drawn
    // peak, which port losses at the drive power may hold well below the
    // small-signal peak.
    if (currentIndex >= 0 && currentIndex < models.size()) {
        const ModelCurves& c = cache.curves.at(currentIndex);
        if (c.drawn) {
            // For sealed and vented boxes this is the "ref" line: 88 dB sensitivity at 100 W gives
            // 108, and the marker is sought at 105.
            double top = c.baseDb + c.p;
            if (c.kind == Kind::Bandpass4 || c.kind == Kind::Bandpass6) {
                // If no level is finite, top stays at minus infinity and risesToHz() finds
                // nothing, which leaves the marker at 0.
                top = -std::numeric_limits<double>::infinity();
                for (double v : c.main)
                    if (std::isfinite(v))
                        top = std::max(top, v);
            }
            cache.f3Marker = risesToHz(c.main, curveFrequencies(), top - 3.0);
        }
    }

    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelCurves& c = cache.curves.at(i);
        bool listed = false;
        switch (c.kind) {
        case Kind::Closed: listed = m.systemFc > 0.0 && m.systemQtc > 0.0; break;
        case Kind::Vented: listed = c.drawn; break;
        case Kind::Bandpass4:
        case Kind::Bandpass6: listed = c.drawn && m.bpRefSplDb > 0.0; break;
        }
        if (!listed)
            continue;
        const bool hl = i == currentIndex;
        cache.legend << LegendEntry{m.color, m.name, modelStyle(m), hl, false};
        if (c.kind == Kind::Vented) {
            cache.legend << LegendEntry{m.color, QStringLiteral("Cone"), Qt::DashLine, hl,
                                        true,    QStringLiteral("Cone")};
            cache.legend << LegendEntry{m.color, QStringLiteral("Port"), Qt::DotLine, hl, true, QStringLiteral("Port")};
        } else if (c.kind == Kind::Bandpass6) {
            cache.legend << LegendEntry{m.color, QStringLiteral("Front port"), Qt::DotLine, hl,
                                        true,    QStringLiteral("Front port")};
            cache.legend << LegendEntry{m.color, QStringLiteral("Rear port"), Qt::DashLine, hl,
                                        true,    QStringLiteral("Rear port")};
        }
    }
    // The cabin is described in one line below the models, and not at all when no model is listed.
    // The plus sign is added by hand because arg() writes only a minus: 12 becomes "+12 dB".
    if (cabinEnv && !cache.legend.isEmpty()) {
        const cabingain::CabinEnv& e = *cabinEnv;
        const QString text = QStringLiteral("in-cabin  f0=%1 Hz  Q=%2  %3%4 dB")
                                 .arg(e.f0, 0, 'f', 0)
                                 .arg(e.Q, 0, 'f', 1)
                                 .arg(e.gain >= 0.0 ? QStringLiteral("+") : QString())
                                 .arg(e.gain, 0, 'f', 0);
        cache.legend << LegendEntry{Theme::instance()->plotTickLabel(), text, Qt::DotLine, false, true};
    }
}

void ResponsePlot::ensurePaths(const QRectF& plot)
{
    // This has to come first, as it may replace the cache whose path flag is tested next.
    ensureComputed();
    if (cache.pathsValid && cache.pathRect == plot)
        return;
    cache.pathRect = plot;
    cache.pathsValid = true;
    cache.paths.clear();
    const QList<double>& freqs = curveFrequencies();
    // Non-finite levels are left out, so a path can have fewer points than there are frequencies,
    // and its indexes don't match those of freqs.
    auto build = [&](const QList<double>& values) {
        QPolygonF pts;
        for (int i = 0; i < values.size(); ++i)
            if (std::isfinite(values[i]))
                pts << QPointF(frequencyX(plot, freqs[i]), valueY(plot, cache.axis, values[i]));
        return pts;
    };
    cache.all.clear();
    for (const ModelCurves& c : cache.curves) {
        Paths p;
        if (c.drawn) {
            p.main = build(c.main);
            p.secondary[0] = build(c.secondary[0]);
            p.secondary[1] = build(c.secondary[1]);
            cache.all << p.main << p.secondary[0] << p.secondary[1];
        }
        // An undrawn model gets an empty entry, because strokesOf() looks up paths by model index.
        cache.paths << p;
    }
}

PixelCurves ResponsePlot::curvePixels(const QRectF& plot)
{
    ensurePaths(plot);
    return cache.all;
}

bool ResponsePlot::hasData()
{
    ensureComputed();
    return cache.hasData;
}

// The reference is to the cache itself, so what it shows changes with the next recompute.
const YAxis& ResponsePlot::yAxis()
{
    ensureComputed();
    return cache.axis;
}

const QList<LegendEntry>& ResponsePlot::legendEntries()
{
    ensureComputed();
    return cache.legend;
}

// Gives one level per curve frequency, or an empty list for an index out of range or a model that
// isn't drawn.
QList<double> ResponsePlot::mainCurve(int modelIndex)
{
    ensureComputed();
    if (modelIndex < 0 || modelIndex >= cache.curves.size())
        return {};
    return cache.curves.at(modelIndex).main;
}

QList<double> ResponsePlot::secondaryCurve(int modelIndex, int which)
{
    ensureComputed();
    if (modelIndex < 0 || modelIndex >= cache.curves.size() || which < 0 || which > 1)
        return {};
    return cache.curves.at(modelIndex).secondary[which];
}

// The frequency in Hz, or 0 when there is no current model or its curve has no such crossing.
double ResponsePlot::f3Marker()
{
    ensureComputed();
    return cache.f3Marker;
}

// Solves each model again at the cursor's frequency instead of reading the nearest drawn point.
// The reference and base level are those of the drawn curves, so the values lie on them. Models
// without a level there get no entry.
QList<CursorEntry> ResponsePlot::cursorEntries(const QRectF& plot)
{
    ensureComputed();
    QList<CursorEntry> entries;
    const double f = cursorHz;
    if (!(f > 0.0))
        return entries;
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel& m = models.at(i);
        const ModelCurves& c = cache.curves.at(i);
        const bool hl = i == currentIndex;
        auto add = [&](const QColor& color, const QString& name, double v, bool sub = false) {
            if (std::isfinite(v))
                entries << CursorEntry{color, hl, name, valueY(plot, cache.axis, v), dbText(v), sub};
        };
        if (!c.drawn)
            continue;
        if (c.kind == Kind::Closed) {
            if (!(m.sensitivityDb > 0.0))
                continue;
            add(m.color, m.name, baseLevel(m, c, f) + closedBoxRelativeDb(m, f));
            continue;
        }
        const Raw raw = rawAt(m, m.encType, f, modelPower(m));
        const double base = baseLevel(m, c, f);
        if (c.kind == Kind::Vented) {
            add(m.color, m.name + QStringLiteral(" (total)"), levelFromRaw(raw.main, c.ref, base));
            const QColor sub = withAlpha(m.color, hl ? 200 : 120);
            if (raw.secondary[0] > 0.0)
                add(sub, QStringLiteral("  cone"), levelFromRaw(raw.secondary[0], c.ref, base), true);
            if (raw.secondary[1] > 0.0)
                add(sub, QStringLiteral("  port"), levelFromRaw(raw.secondary[1], c.ref, base), true);
        } else {
            // Bandpass: the drawn curve's value, referred to the same peak.
            add(m.color, m.name, levelFromRaw(raw.main, c.ref, base));
        }
    }
    return entries;
}

// The strokes hold pointers into cache.paths, so use them before the paths are rebuilt.
// drawModel() and underKey() share this method, which keeps the key in step with the curves that
// are painted.
QList<ResponsePlot::Stroke> ResponsePlot::strokesOf(int index, bool current) const
{
    const BoxModel& m = models.at(index);
    const ModelCurves& c = cache.curves.at(index);
    const Paths& paths = cache.paths.at(index);
    QList<Stroke> strokes;
    if (!c.drawn)
        return strokes;
    strokes << Stroke{&paths.main, mainPen(m.color, current, modelStyle(m))};
    if (c.kind == Kind::Vented || c.kind == Kind::Bandpass6) {
        const QColor col = withAlpha(m.color, current ? 160 : 70);
        const double w = current ? 1.8 : 1.2;
        // Vented: cone dashed, port dotted; 6th order: front dotted, rear dashed.
        const Qt::PenStyle first = c.kind == Kind::Vented ? Qt::DashLine : Qt::DotLine;
        const Qt::PenStyle second = c.kind == Kind::Vented ? Qt::DotLine : Qt::DashLine;
        strokes << Stroke{&paths.secondary[0], plotPen(col, w, first)}
                << Stroke{&paths.secondary[1], plotPen(col, w, second)};
    }
    return strokes;
}

void ResponsePlot::drawModel(QPainter& p, const QRectF& plot, int index, bool current) const
{
    for (const Stroke& s : strokesOf(index, current))
        strokeCurve(p, *s.path, s.pen, plot);
}

// Draws the vertical lines for tuning, f-3 and, for vented boxes, f2H at once, but collects their
// labels. Placing a label needs the position of the next line to its right, known only after
// sorting.
void ResponsePlot::drawMarkers(QPainter& p, const QRectF& plot, const BoxModel& m, QList<QRectF>& placed) const
{
    struct Marker
    {
        double x;
        QColor color;
        QString label;
    };
    QList<Marker> markers;
    auto marker = [&](double f, int alpha, Qt::PenStyle style, double width, const QString& label) {
        // This also drops a marker at 0, the value for "not found", and a NaN.
        if (!(f > 10.0 && f < 1000.0))
            return;
        const QColor col = withAlpha(m.color, alpha);
        const double x = frequencyX(plot, f);
        p.setPen(plotPen(col, width, style));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        markers << Marker{x, col, label};
    };
    const bool vented = m.encType == EncType::Vented;
    const double tuning = vented ? m.fb : m.systemFc;
    marker(
        tuning, 180, Qt::DashLine, 1.2,
        QStringLiteral("%1 = %2 Hz").arg(vented ? QStringLiteral("fb") : QStringLiteral("Fc")).arg(tuning, 0, 'f', 1));
    marker(cache.f3Marker, 140, Qt::DashLine, 1.2,
           QStringLiteral("f\u208B\u2083 = %1 Hz").arg(cache.f3Marker, 0, 'f', 1));
    if (vented)
        marker(m.portF2H, 110, Qt::DotLine, 1.0, QStringLiteral("f\u2082H = %1 Hz").arg(m.portF2H, 0, 'f', 1));

    // The labels sit in the margin above the plot, where no curve runs, each
    // beside its line: left of it where the next line would run through the
    // label, else right; along the row where neither side is free.
    std::stable_sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) { return a.x < b.x; });
    QList<QRectF> row;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const Marker& k = markers.at(i);
        const QSizeF size = markerLabelSize(p.device(), k.label);
        const double top = plot.top() - 1.0 - size.height();
        const QRectF strip(plot.left(), top, plot.width(), size.height());
        const QRectF right(k.x + 4.0, top, size.width(), size.height());
        const QRectF left(k.x - 4.0 - size.width(), top, size.width(), size.height());
        // A box is free when it lies wholly within the strip and touches no label placed before
        // it.
        auto free = [&](const QRectF& r) {
            return r.left() >= strip.left() && r.right() <= strip.right()
                   && std::none_of(row.cbegin(), row.cend(), [&](const QRectF& t) { return t.intersects(r); });
        };
        // With a line at x = 100 and a label 60 wide, the right-hand box runs from 104 to 164. A
        // next line at 150 is below 168, so the left box, 36 to 96, is tried first. The last
        // marker has no neighbour and prefers the right.
        const bool crowded = i + 1 < markers.size() && markers.at(i + 1).x < right.right() + 4.0;
        QList<QRectF> order = crowded ? QList<QRectF>{left, right} : QList<QRectF>{right, left};
        QRectF box;
        for (const QRectF& r : order)
            if (box.isNull() && free(r))
                box = r;
        // Neither side is free: the label goes elsewhere along the strip. The curve list is empty
        // because no curve runs above the plot.
        if (box.isNull())
            box = placeOnRow(order.first(), strip, {}, row);
        drawLabelBox(p, box, k.color, k.label);
        row << box;
    }
    placed << row;
}

void ResponsePlot::drawReferenceLines(QPainter& p, const QRectF& plot, const BoxModel& m, QList<QRectF>& placed) const
{
    // Every type is referred to the driver's sensitivity, so the lines compare
    // designs against one common level.
    if (!(m.sensitivityDb > 0.0))
        return;
    const double level = m.sensitivityDb;
    const Theme* theme = Theme::instance();
    p.setFont(plotFont(7.0));
    // 88 dB sensitivity at 50 W gives 105.0 dB, with the band lines at 108.0 and 102.0. Filter and
    // cabin are left out, so the lines stay level across the plot.
    const double r = powerDb(modelPower(m)) + level;
    const YAxis& axis = cache.axis;
    auto line = [&](double level, const QPen& pen, const QColor& labelColor, const QString& label, double labelOffset) {
        if (level < axis.bottom || level > axis.top)
            return;
        const double y = valueY(plot, axis, level);
        p.setPen(pen);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // Labelled at the left end, where the curves have mostly fallen
        // away, or else where none runs.
        p.setPen(plotPen(labelColor, 1.0));
        // The offset of -13 puts a label above its line and 2 puts it below, so the "-3 dB" label
        // hangs under its line, outside the band.
        const QRectF box = placeOnRow(QRectF(plot.left() + 4.0, y + labelOffset, 40.0, 12.0), plot, cache.all, placed);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
        placed << box;
    };
    // The band lines in a faint model colour; their labels, like "ref", in
    // the tick colour, which reads on the plot in either theme.
    const QColor band = withAlpha(m.color, 110);
    const QColor text = theme->plotTickLabel();
    line(r + 3.0, plotPen(band, 1.0, Qt::DashLine), text, QStringLiteral("+3 dB"), -13.0);
    line(r, plotPen(theme->plotDimLine(), 1.0, Qt::DashLine), text, QStringLiteral("ref"), -13.0);
    line(r - 3.0, plotPen(band, 1.0, Qt::DashLine), text, QStringLiteral("\u22123 dB"), 2.0);
}

// Collects the axis, the title and the strokes of the models that paintUnder() draws. The current
// model is left out because paintOver() draws it; a change to its curve shows up here only if the
// axis moves.
QByteArray ResponsePlot::underKey(const QRectF& area)
{
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    QByteArray key;
    addKey(key, cache.axis);
    addKey(key, yTitle());
    addKey(key, double(cache.hasData));
    for (int i = 0; cache.hasData && i < models.size(); ++i) {
        if (i == currentIndex)
            continue;
        // The index keeps apart models whose strokes are alike.
        addKey(key, double(i));
        for (const Stroke& s : strokesOf(i, false)) {
            addKey(key, s.pen);
            addKey(key, *s.path);
        }
    }
    return key;
}

void ResponsePlot::paintUnder(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    drawFrame(p, area, plot, cache.axis, yTitle());
    for (int i = 0; cache.hasData && i < models.size(); ++i)
        if (i != currentIndex)
            drawModel(p, plot, i, false);
    p.restore();
}

void ResponsePlot::paintOver(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect(area);
    ensurePaths(plot);
    if (cache.hasData) {
        const bool hasCurrent = currentIndex >= 0 && currentIndex < models.size();
        if (hasCurrent)
            drawModel(p, plot, currentIndex, true);

        QList<QRectF> labels;
        if (hasCurrent) {
            // Markers go first, so the reference labels are then placed around the marker labels
            // already in the list.
            drawMarkers(p, plot, models.at(currentIndex), labels);
            drawReferenceLines(p, plot, models.at(currentIndex), labels);
        }
        m_drawnLabels.clear();
        // Stored relative to the corner of area, so the positions don't depend on where the area
        // lies in the painter's coordinates.
        for (const QRectF& r : std::as_const(labels))
            m_drawnLabels << r.translated(-area.topLeft());
        drawLegendColumn(p, area);
    } else {
        // Positions from an earlier paint must not outlive the labels and legend they described.
        m_drawnLabels.clear();
        m_drawnLegend = QRectF();
        drawNoDataMessage(p, plot, QStringLiteral("Add a model to see its frequency response."));
    }
    p.restore();
}

void ResponsePlot::paintCursor(QPainter& p, const QRectF& area)
{
    // Cleared before the early returns, so no old read-out box remains when the cursor is gone or
    // there is no data.
    m_drawnReadOut = QRectF();
    if (!(cursorHz > 0.0))
        return;
    const QRectF plot = plotRect(area);
    ensureComputed();
    if (!cache.hasData)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The read-out is handed the curve pixels, which must match this plot rectangle.
    ensurePaths(plot);
    drawReadOut(p, area, cursorEntries(plot), cache.all);
    p.restore();
}
