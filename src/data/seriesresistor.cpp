/*
 * Turns voltage readings into the driver voltage to look for at f3, f1 and f2: from reading to
 * impedance, to target impedance, and back through the divider.
 */
#include "data/seriesresistor.h"

#include "data/tscalculator.h"

#include <cmath>

namespace seriesresistor {

bool f3Target(double vZmin, double vApplied, double rSeries, F3Target& target)
{
    // Written as a negated condition so that a NaN input is refused too.
    if (!(vZmin > 0 && vApplied - vZmin > 0 && vApplied > 0 && rSeries > 0))
        return false;
    target.zMin_ohm = driverImpedance(vZmin, vApplied, rSeries);
    target.zF3_ohm = 1.4142135623730951 * target.zMin_ohm;
    target.v = TSCalculator::driverVoltage(vApplied, rSeries, target.zF3_ohm);
    return true;
}

bool sideTarget(double re, double vPeak, double vApplied, double rSeries, SideTarget& target)
{
    if (!(re > 0 && vPeak > 0 && vApplied - vPeak > 0 && rSeries > 0))
        return false;
    target.zMax_ohm = driverImpedance(vPeak, vApplied, rSeries);
    // Re 6 Ω and a peak of 54 Ω give √324 = 18 Ω.
    target.z12_ohm = std::sqrt(re * target.zMax_ohm);
    target.v = TSCalculator::driverVoltage(vApplied, rSeries, target.z12_ohm);
    return true;
}

} // namespace seriesresistor
