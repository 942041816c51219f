#pragma once

#include <functional>
#include <utility>

struct BoxModel;

// Arithmetic of the one-click alignments, free of widgets so the numbers can
// be checked on their own. Volumes in litres, frequencies in Hz; a Vas passed
// in already counts every driver of the design.
namespace alignment {

constexpr double kBesselQ = 0.5774;
constexpr double kButterworthQ = 0.7071;
constexpr double kBandpassRefQ = 0.70710678;
constexpr double kHintQ = 0.707;
constexpr double kB4RefQ = 0.4;
constexpr double kB4MaxQts = 0.6;

// The closed box that gives the driver the total Q q0.
double closedBoxVolume_L(double Vas_L, double Qts, double q0);

struct VentedTuning
{
    double volumeL = 0.0;
    double fb = 0.0;
};
VentedTuning b4Vented(double Vas_L, double Qts, double fs);

// Both chambers of a flat bandpass start from the closed box of total Q
// kBandpassRefQ; its resonance is the centre of the tuning searches.
double bandpassVolume_L(double Vas_L, double Qts);
double bandpassCentre_Hz(double fs, double Qts);

// Golden-section search over [a, b]: two evaluations, then 26 steps of one
// each; the result is the middle of the last interval.
double goldenSectionMin(const std::function<double(double)>& g, double a, double b);

// Passband ripple of a bandpass trial, 1e9 dB when no passband is found.
double rippleObjective(const BoxModel& trial);

// Front tuning of the flattest 4th-order bandpass for a trial model that
// already holds both chamber volumes and the front box loss.
double bp4MaxFlat(const BoxModel& trial);

} // namespace alignment

namespace pp {

// (rear tuning, front tuning) of the flattest 6th-order bandpass for a base
// model that already holds both chamber volumes and both box losses.
std::pair<double, double> bp6MaxFlat(const BoxModel& base);

} // namespace pp
