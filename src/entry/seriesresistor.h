#pragma once

// The measurement pages read every impedance through the same circuit: the
// driver in series with a known resistor across the applied voltage.
namespace seriesresistor {

// The impedance behind a driver voltage read across the divider,
// Z = vDriver · rSeries / (vApplied − vDriver); 0 unless 0 < vDriver < vApplied.
inline double driverImpedance(double vDriver, double vApplied, double rSeries)
{
    return vDriver > 0 && vApplied - vDriver > 0 ? vDriver * rSeries / (vApplied - vDriver) : 0.0;
}

} // namespace seriesresistor
