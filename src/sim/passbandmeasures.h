#pragma once

#include <cmath>
#include <functional>
#include <vector>

// Read-outs taken from a response sampled on a frequency grid, free of any
// solver so they can be checked on made-up curves.
namespace measures {

// Geometric bisection of [lo, hi] for a crossing; below(f) tells whether f
// lies on the lo side of it. The result is the geometric middle of the last
// interval.
template <class Below>
double bisect(double lo, double hi, int steps, Below below)
{
    for (int i = 0; i < steps; ++i) {
        const double mid = std::sqrt(lo * hi);
        (below(mid) ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

// The lowest frequency above which `level` stays at or above `target` up to
// the top of `grid` (ascending frequencies, the top one already known to be
// at or above target): the grid is scanned downward to the first point below
// target, and the crossing between it and the point above is bisected
// geometrically in `bisectSteps` steps. grid.front() when no point lies below.
double sustainedLowEdge(const std::function<double(double)>& level, double target, const std::vector<double>& grid,
                        int bisectSteps);

// 20·log10(highest / lowest) of the positive levels from the first to the
// last local maximum of `levels` (sampled in ascending frequency); 0 when
// there are fewer than two maxima. A maximum is an inner point above the one
// before it and not below the one after it.
double rippleBetweenMaxima(const std::vector<double>& levels);

} // namespace measures
