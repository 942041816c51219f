#include "plots/valueaxis.h"

#include <cmath>

namespace {

// Quotients such as 0.4 / 0.1 land a hair above the whole number they stand
// for; without the slack ceil() would add a whole step.
double ceilWhole(double x) { return std::ceil(x - 1e-9); }

} // namespace

double ValueAxis::niceStep(double s)
{
    const double mag = std::pow(10.0, std::floor(std::log10(s)));
    return ceilWhole(s / mag) * mag;
}

ValueAxis ValueAxis::fromZero(double t)
{
    ValueAxis a;
    a.bottom = 0.0;
    a.step = niceStep(t / 5.0);
    a.top = ceilWhole(t / a.step) * a.step;
    return a;
}

ValueAxis ValueAxis::fixed(double lo, double hi)
{
    ValueAxis a;
    a.bottom = lo;
    a.top = hi;
    a.step = niceStep(std::max(1e-9, (hi - lo) / 5.0));
    return a;
}

bool ValueAxis::valid() const
{
    return std::isfinite(bottom) && std::isfinite(top) && top > bottom && step > 0.0
        && std::isfinite(step);
}

QString ValueAxis::label(double v, Whole whole) const
{
    if (step < 1.0)
        return QString::number(v, 'f', 1);
    if (whole == Whole::Truncate)
        return QString::number(static_cast<int>(v));
    return QString::number(std::llround(v));
}

QList<double> ValueAxis::ticks(double tolerance) const
{
    QList<double> out;
    if (!valid())
        return out;
    // Multiples of the step rather than a running sum, so that the last label
    // does not drift off the top.
    for (int k = 0;; ++k) {
        const double v = bottom + k * step;
        if (v > top + tolerance)
            break;
        out.append(v);
    }
    return out;
}

DbAxis DbAxis::fromRange(double minDb, double maxDb, const std::optional<double>& lo,
                         const std::optional<double>& hi)
{
    DbAxis a;
    if (lo && hi) {
        a.bottom = *lo;
        a.top = *hi;
        if (a.valid())
            return a;
        // A pair that cannot be stepped falls back to the automatic range.
    }
    a.top = 5.0 * std::ceil((maxDb + 3.0) / 5.0);
    a.bottom = 5.0 * std::floor((minDb - 3.0) / 5.0);
    if (a.top - a.bottom < 10.0)
        a.top = a.bottom + 10.0;
    return a;
}

bool DbAxis::valid() const { return std::isfinite(bottom) && std::isfinite(top) && top > bottom; }

QList<double> DbAxis::ticks() const
{
    QList<double> out;
    if (!valid())
        return out;
    for (int k = 0;; ++k) {
        const double v = bottom + 5.0 * k;
        if (v > top + 0.01)
            break;
        out.append(v);
    }
    return out;
}
