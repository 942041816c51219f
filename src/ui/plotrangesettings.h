#pragma once

#include <array>
#include <optional>

class QSettings;

// Fixed y-axis bounds of four enclosure plots; an empty bound means the plot
// ranges itself. A pair counts only when both of its bounds are set.
struct PlotRangeSettings
{
    std::optional<double> splMin;  // dB
    std::optional<double> splMax;  // dB
    std::optional<double> gdMin;   // ms
    std::optional<double> gdMax;   // ms
    std::optional<double> voltMin; // V
    std::optional<double> voltMax; // V
    std::optional<double> excMin;  // mm
    std::optional<double> excMax;  // mm

    // One plot's bounds and their settings keys.
    struct Pair
    {
        std::optional<double> PlotRangeSettings::*min;
        std::optional<double> PlotRangeSettings::*max;
        const char* minKey;
        const char* maxKey;
    };
    // SPL, group delay, voltage, excursion.
    static const std::array<Pair, 4>& pairs();

    // The stored pairs; a pair is taken only when both keys hold finite
    // numbers with the maximum above the minimum.
    static PlotRangeSettings fromSettings(const QSettings& settings);
    // Writes both keys of every set pair and removes both keys of every other.
    void writeToSettings(QSettings& settings) const;
};

// The only kind of fixed range a plot can draw.
bool isValidPlotRange(double min, double max);
