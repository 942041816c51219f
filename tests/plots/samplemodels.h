#pragma once

#include "sim/modelcalc.h"
#include "sim/simtest.h"

#include <QColor>

// The simulation tests' driver and boxes with what the plots read on top:
// a name, a colour, large-signal data (Xmax 8 mm, Xlim 14 mm, Pe 300 W) and
// the results of a recalculation, as the enclosure page hands them over.
namespace samples {

inline BoxModel prepared(BoxModel m, const char* name, const char* colour)
{
    m.name = QString::fromLatin1(name);
    m.color = QColor(QString::fromLatin1(colour));
    m.xmax_mm = 8.0;
    m.xlim_mm = 14.0;
    m.pe_W = 300.0;
    recalculateModel(m);
    return m;
}

inline BoxModel sealed()
{
    BoxModel m = simtest::driverOnly();
    m.encType = EncType::Sealed;
    m.volumeL = 50.0;
    return prepared(m, "Sealed", "#ea580c");
}

inline BoxModel vented()
{
    return prepared(simtest::vented(), "Vented", "#2563eb");
}
inline BoxModel bandpass4()
{
    return prepared(simtest::bandpass4(), "BP4", "#16a34a");
}
inline BoxModel bandpass6()
{
    return prepared(simtest::bandpass6(), "BP6", "#db2777");
}

// Only a system resonance and Q, which is all the group-delay closed form reads.
inline BoxModel closedForm(double fc, double qtc)
{
    BoxModel m;
    m.name = QStringLiteral("Closed form");
    m.color = QColor(QStringLiteral("#0891b2"));
    m.systemFc = fc;
    m.systemQtc = qtc;
    return m;
}

} // namespace samples

#include "plots/plotbase.h"
#include "plottesting.h"

namespace samples {

// Size of the offscreen renders and of the widget whose pointer the tests move.
constexpr int kWidth = 800;
constexpr int kHeight = 400;

inline QRectF plotArea(const PlotBase& plot)
{
    return plot.plotRect(QRectF(0, 0, kWidth, kHeight));
}

// Moves the pointer over the plot to the given frequency.
inline void pointAt(PlotBase& plot, double hz)
{
    plot.resize(kWidth, kHeight);
    const QRectF r = plotArea(plot);
    plottest::moveMouse(plot, QPointF(frequencyX(r, hz), r.center().y()));
}

inline QStringList texts(const QList<CursorEntry>& entries)
{
    QStringList out;
    for (const CursorEntry& e : entries)
        out << e.name + QStringLiteral(": ") + e.value;
    return out;
}

inline QStringList labels(const QList<LegendEntry>& entries)
{
    QStringList out;
    for (const LegendEntry& e : entries)
        out << e.label;
    return out;
}

} // namespace samples
