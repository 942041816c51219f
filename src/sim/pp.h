#pragma once

#include <complex>

struct BoxModel;

// Lumped-element solvers of the ported enclosure types (vented box, 4th- and
// 6th-order bandpass). Pure functions of the model, the frequency, the drive
// power and the speed of sound; they allocate nothing and keep no state.
// Complex values are volume velocities in m³/s per volt of amplifier voltage.
namespace pp {

// Speed of sound in m/s, read by every solver at each call.
extern double g_C;

struct PortedResult
{
    std::complex<double> uCone; // all drivers together
    std::complex<double> uPort; // all ports together
    double zMag = 0.0;          // Ω, electrical input impedance magnitude
    double vPort = 0.0;         // m/s in one port at the drive power
};

struct BandpassCoreResult
{
    std::complex<double> uCone;
    std::complex<double> uRear; // 0 when the rear chamber is closed
    std::complex<double> uFront;
    double zMag = 0.0;
};

struct BandpassResult
{
    std::complex<double> uCone;
    std::complex<double> uRear;
    std::complex<double> uFront;
    double zMag = 0.0;
    double vRear = 0.0;  // m/s in one rear port
    double vFront = 0.0; // m/s in one front port
};

struct BandpassMetrics
{
    double fLow = 0.0;
    double fHigh = 0.0;
    double peakDb = 0.0;   // 20·log10 of the peak raw level per volt
    double rippleDb = 0.0; // inside the trimmed band
    bool valid = false;
};

bool hasPortedData(const BoxModel& m);
bool hasBP4Data(const BoxModel& m);
bool hasBP6Data(const BoxModel& m);
// The check of the bandpass order the model names: hasBP6Data for Bandpass6,
// hasBP4Data for any other type.
bool hasBandpassData(const BoxModel& m);
// Whether one port of the bandpass (front, or the rear main port of a 6th
// order) has a speed to show or limit; a 4th order has no rear port speed.
bool hasBandpassPortVelocityData(const BoxModel& m, bool front);

// Area in m² of one main (rear) port and of one front port.
double mainPortArea_m2(const BoxModel& m);
double frontPortArea_m2(const BoxModel& m);

// P <= 0 is the small-signal case (port speed 0).
PortedResult portedSolve(const BoxModel& m, double f, double P);
// 2π·f·|uCone - uPort|: the radiated term per volt; 0 without data.
double portedSplRaw(const BoxModel& m, double f, double P);
// Two-chamber solution at fixed port speeds; checks no data itself.
BandpassCoreResult bandpassCore(const BoxModel& m, double f, bool sixthOrder, double vRear, double vFront);
// Sixth order when encType is Bandpass6, fourth order for any other type.
BandpassResult bandpassSolve(const BoxModel& m, double f, double P);
// 2π·f·|radiated volume velocity| of bandpassSolve: uFront for a 4th order,
// uFront - uRear for a 6th order; 0 without data.
double bandpassSplRaw(const BoxModel& m, double f, double P);
double bandpassSplRaw(const BoxModel& m, const BandpassResult& r, double f);

// The frequency-independent part of the drivers seen from the amplifier and
// of one chamber, so that a sweep over one model forms only the terms in ω.
struct DriverParts
{
    double reEq = 0.0;
    double blEq = 0.0;
    double sd = 0.0;  // m², all cones
    double mms = 0.0; // kg, all moving masses
    double cms = 0.0; // m/N
    double rms = 0.0; // kg/s
    double reStored = 0.0;
};

struct ChamberParts
{
    double cab = 0.0; // acoustic compliance of the air
    bool ported = false;
    bool flows = false; // whether its port flow is reported
    double map = 0.0;   // acoustic mass of the port
    double rFixed = 0.0;
    double kOverA = 0.0;
    double aTot = 1.0;
};

// bandpassSplRaw(m, f, 0) of one model at many frequencies, bit for bit,
// with the circuit's fixed part set up once (g_C is read here). Checks no
// data itself: use it where hasBandpassData(m) holds.
class BandpassLevel
{
public:
    explicit BandpassLevel(const BoxModel& m);
    double operator()(double f) const;

private:
    DriverParts driver;
    ChamberParts rear;
    ChamberParts front;
    bool sixth;
};

// Small-signal passband of a bandpass design; trim is the fraction of the
// band's log width left out at each end of the ripple window.
BandpassMetrics bandpassResponse(const BoxModel& m, double trim);

} // namespace pp
