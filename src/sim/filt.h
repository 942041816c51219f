#pragma once

#include <complex>

struct BoxModel;

namespace filt {

// Complex response of the subsonic high-pass at x = f/fc: one Butterworth
// section for orders 2 and 3, two (4th-order Butterworth) for 4 and above,
// 1 below order 2.
std::complex<double> highPass(int order, double x);

// Group delay in ms of the high-pass of that order and corner at f, by a
// central phase difference; 0 for no filter or non-positive frequencies.
double groupDelayMs(int order, double fc, double f);

} // namespace filt

// Raw output level per volt that maps to a model's reference SPL; 0 when the
// model has none. Made once per model for splSmallSignalDb.
struct SplContext
{
    double ref = 0.0;
};

// Which limit caps the drive power first at one frequency.
struct PowerLimit
{
    int limiter = -1; // -1 no data or no Xmax, 0 cone excursion, 1 port air speed
    double watts = 0.0;
};

// |H(f)|² of the model's subsonic high-pass; 1 without a filter.
double hpfPowerScale(const BoxModel& m, double f);
// Whether the model can be simulated at all. Sealed and infinite-baffle
// models need the recalculated systemFc (and alpha for sealed).
bool hasSystemZData(const BoxModel& m);
// Ω seen by the amplifier; the bare Re (vented, bandpass) or N·Re (closed
// forms) without data.
double systemImpedance(const BoxModel& m, double f, double P);
// Displacement amplitude of each cone in mm at drive power P (0 small signal).
double coneDisplacement_mm(const BoxModel& m, double f, double P);
SplContext makeSplContext(const BoxModel& m);
// dB at 1 W and 1 m, or NaN without data.
double splSmallSignalDb(const BoxModel& m, const SplContext& ctx, double f);
// Largest power (1e-4 to 20000 W) before the cone passes Xmax or a port's air
// passes the speed limit of its flare.
PowerLimit maxPowerAt(const BoxModel& m, double f);

// Air-speed limit in m/s of a port with that flare.
double portSpeedLimit(int flare);
