/*
 * Loads and saves the fixed axis bounds of the plots. One table ties each pair of members to its
 * two settings keys, and both directions loop over it, so a new plot needs its members and one row
 * there. A pair is loaded whole or left empty.
 */
#include "ui/plotrangesettings.h"

#include "sim/airconditions.h"

#include <QSettings>

#include <cmath>

const std::array<PlotRangeSettings::Pair, 4>& PlotRangeSettings::pairs()
{
    static const std::array<Pair, 4> table{{
        {&PlotRangeSettings::splMin, &PlotRangeSettings::splMax, "plot/splMin", "plot/splMax"},
        {&PlotRangeSettings::gdMin, &PlotRangeSettings::gdMax, "plot/gdMin", "plot/gdMax"},
        {&PlotRangeSettings::voltMin, &PlotRangeSettings::voltMax, "plot/voltMin", "plot/voltMax"},
        {&PlotRangeSettings::excMin, &PlotRangeSettings::excMax, "plot/excMin", "plot/excMax"},
    }};
    return table;
}

bool isValidPlotRange(double min, double max)
{
    // Equal bounds are refused as well, since they would give an axis of no height.
    return std::isfinite(min) && std::isfinite(max) && max > min;
}

PlotRangeSettings PlotRangeSettings::fromSettings(const QSettings& settings)
{
    PlotRangeSettings ranges;
    for (const Pair& pair : pairs()) {
        // A missing or non-numeric bound reads as NaN, which no range accepts.
        const double min = storedFiniteDouble(settings, pair.minKey, std::nan(""));
        const double max = storedFiniteDouble(settings, pair.maxKey, std::nan(""));
        // A hand-edited pair the dialog would refuse must not reach a plot axis.
        if (!isValidPlotRange(min, max))
            continue;
        // Both bounds are set together, after the check. Stored values of 60 and 100 are taken;
        // 100 and 60 leave both members empty.
        ranges.*pair.min = min;
        ranges.*pair.max = max;
    }
    return ranges;
}

void PlotRangeSettings::writeToSettings(QSettings& settings) const
{
    for (const Pair& pair : pairs()) {
        const QString minKey = QLatin1String(pair.minKey);
        const QString maxKey = QLatin1String(pair.maxKey);
        const std::optional<double>& min = this->*pair.min;
        const std::optional<double>& max = this->*pair.max;
        if (min && max) {
            settings.setValue(minKey, *min);
            settings.setValue(maxKey, *max);
        } else {
            // A half-set pair is removed too. Leaving the keys alone would bring back the earlier
            // range at the next load.
            settings.remove(minKey);
            settings.remove(maxKey);
        }
    }
}
