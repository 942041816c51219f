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
constexpr double kB4RefQ = 0.4;
constexpr double kB4MaxQts = 0.6;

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
VentedTuning b4Vented(double Vas_L, double Qts, double fs);
// Nothing when the driver lacks fs or Vas or its Qts is outside (0, kB4MaxQts].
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
