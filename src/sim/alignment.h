#pragma once

#include <functional>
#include <optional>
#include <utility>

struct BoxModel;

// Arithmetic of the one-click alignments. Volumes in litres, frequencies in
// Hz. The functions taking a BoxModel read the enclosure page's effective
// model (added mass and pairing folded in) and count every driver of the
// design; the ones taking a Vas expect it to count them already.
namespace alignment {

constexpr double kBesselQ = 0.5774;
constexpr double kButterworthQ = 0.7071;
constexpr double kBandpassRefQ = 0.70710678;
constexpr double kHintQ = 0.707;

// Every driver of the design adds its Vas to the compliance the box must match.
double totalVas_L(const BoxModel& e);

// The closed box that gives the driver the total Q q0.
double closedBoxVolume_L(double Vas_L, double Qts, double q0);
// That box for the effective model, or nothing when its Qts is not in (0, q0).
std::optional<double> closedBox(const BoxModel& e, double q0);

struct VentedTuning
{
    double volumeL = 0.0;
    double fb = 0.0;
};

// The flat vented alignment of the B4/QB3 family for a driver of total Q Qt
// in a box of leakage loss QL. With h = fb/fs and α = Vas/Vb the response's
// denominator is s⁴ + a1·s³ + a2·s² + a3·s + 1; flat means a1² = 2·a2 and
// a2² + 2 = 2·a1·a3, valid when a3² − 2·a2 ≥ 0 (0 is the exact B4, above it
// the quasi-third-order QB3). Nothing when no valid solution exists, which
// is the case for a Qt above the B4 point of that QL.
struct FlatVented
{
    double alpha = 0.0;
    double h = 0.0;
};
std::optional<FlatVented> flatVented(double Qt, double QL);

// Whether the driver has what the B4 command needs: fs, Vas and a Qts.
bool hasB4Inputs(const BoxModel& e);
// The flat vented box, Vb = N·Vas/α tuned to h·fs, with the model's QL (7
// when none is given); nothing without the inputs or a valid alignment.
std::optional<VentedTuning> b4Vented(const BoxModel& e);

// Both chambers of a flat bandpass start from the closed box of total Q
// kBandpassRefQ; its resonance is the centre of the tuning searches.
double bandpassVolume_L(double Vas_L, double Qts);
double bandpassCentre_Hz(double fs, double Qts);

// Whether the driver can carry a flat bandpass: fs, Vas and 0 < Qts < kBandpassRefQ.
bool canAlignBandpass(const BoxModel& e);
// The effective model as a bandpass of the given type with both chambers at
// the reference volume and the losses the searches assume; the searches
// only move its tunings.
BoxModel bandpassTrial(const BoxModel& e, int type);

// Golden-section search over [a, b]: two evaluations, then 26 steps of one
// each; the result is the middle of the last interval.
double goldenSectionMin(const std::function<double(double)>& g, double a, double b);

// Passband ripple of a bandpass trial, 1e9 dB when no passband is found.
double rippleObjective(const BoxModel& trial);

// Front tuning of the flattest 4th-order bandpass for a trial model that
// already holds both chamber volumes and the front box loss.
double bp4MaxFlat(const BoxModel& trial);

struct BandpassTuning
{
    double volumeL = 0.0; // each chamber
    double fbRear = 0.0;  // 6th order only
    double fbFront = 0.0;
};
// The flattest bandpass of the order the type names, or nothing when the
// driver cannot carry one (canAlignBandpass).
std::optional<BandpassTuning> bp4Flat(const BoxModel& e);
std::optional<BandpassTuning> bp6Flat(const BoxModel& e);

} // namespace alignment

namespace pp {

// (rear tuning, front tuning) of the flattest 6th-order bandpass for a base
// model that already holds both chamber volumes and both box losses.
std::pair<double, double> bp6MaxFlat(const BoxModel& base);

} // namespace pp
