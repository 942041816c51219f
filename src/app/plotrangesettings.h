#pragma once

#include <optional>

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
};
