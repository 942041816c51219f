#include "sim/passbandmeasures.h"

#include <algorithm>
#include <cmath>

namespace measures {

double sustainedLowEdge(const std::function<double(double)>& level, double target, const std::vector<double>& grid,
                        int bisectSteps)
{
    if (grid.empty())
        return 0.0;
    // A single bisection over the whole range may land on any crossing; the
    // band a builder can use is the one that reaches the top.
    for (std::size_t j = grid.size() - 1; j > 0; --j) {
        if (!(level(grid[j - 1]) < target))
            continue;
        return bisect(grid[j - 1], grid[j], bisectSteps, [&](double f) { return level(f) < target; });
    }
    return grid.front();
}

double rippleBetweenMaxima(const std::vector<double>& levels)
{
    const std::size_t n = levels.size();
    std::size_t first = n;
    std::size_t last = n;
    for (std::size_t j = 1; j + 1 < n; ++j) {
        if (levels[j] > levels[j - 1] && levels[j] >= levels[j + 1]) {
            if (first == n)
                first = j;
            last = j;
        }
    }
    if (first == n || last == first)
        return 0.0;
    double largest = 0.0;
    double smallest = 1e30;
    for (std::size_t j = first; j <= last; ++j) {
        if (levels[j] > 0.0) {
            largest = std::max(largest, levels[j]);
            smallest = std::min(smallest, levels[j]);
        }
    }
    return largest > 0.0 && smallest > 0.0 ? 20.0 * std::log10(largest / smallest) : 0.0;
}

} // namespace measures
