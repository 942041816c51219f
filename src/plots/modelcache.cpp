/*
 * Supplies ModelCache with its model comparison and a process-wide count of computed results.
 */
#include "plots/modelcache.h"

#include "sim/boxmodelfields.h"

#include <atomic>

namespace {

bool same(double a, double b)
{
    // Comparing bytes lets a NaN field match itself, where == would force a recompute on each
    // update; 0.0 and -0.0 count as different.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same(int a, int b)
{
    return a == b;
}
bool same(bool a, bool b)
{
    return a == b;
}
bool same(const QString& a, const QString& b)
{
    return a == b;
}
bool same(const QColor& a, const QColor& b)
{
    return a.spec() == b.spec() && a.rgba64() == b.rgba64();
}

} // namespace

namespace {
std::atomic<unsigned long long> g_computations{0};
} // namespace

unsigned long long modelcache::computations()
{
    return g_computations.load(std::memory_order_relaxed);
}

void modelcache::countComputation()
{
    g_computations.fetch_add(1, std::memory_order_relaxed);
}

bool sameModel(const BoxModel& a, const BoxModel& b)
{
    bool equal = true;
    // After the first mismatch, the short-circuit skips the remaining comparisons.
    boxmodelfields::forEach([&](auto field) { equal = equal && same(a.*field.member, b.*field.member); });
    return equal;
}
