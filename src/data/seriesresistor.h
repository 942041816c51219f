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

// The reading to look for at f3, where the impedance has risen 3 dB above
// its minimum: Zf3 = √2 · Zmin, read through the same divider.
struct F3Target
{
    double zMin_ohm = 0;
    double zF3_ohm = 0;
    double v = 0; // same kind of reading (RMS or p-p) as the applied voltage
};

// False, with `target` untouched, unless 0 < vZmin < vApplied and rSeries > 0.
bool f3Target(double vZmin, double vApplied, double rSeries, F3Target& target);

// The reading to look for at f1 and f2 either side of the resonance, where
// the impedance is the geometric mean of Re and its peak: Z12 = √(Re · Zmax).
struct SideTarget
{
    double zMax_ohm = 0;
    double z12_ohm = 0;
    double v = 0; // same kind of reading as the applied voltage
};

// False, with `target` untouched, unless Re > 0, 0 < vPeak < vApplied and
// rSeries > 0.
bool sideTarget(double re, double vPeak, double vApplied, double rSeries, SideTarget& target);

} // namespace seriesresistor
