#pragma once

#include "data/physconst.h"

struct BoxModel;

// Port sizing of the enclosure page: the tube length a chamber and tuning
// require, less the end corrections of the port's geometry. Pure functions.
namespace portcalc {

// End correction factors (times the equivalent diameter) of a rectangular
// port whose inner end shares 0, 1, 2 or 3 enclosure walls.
inline constexpr double kEndCorr[4] = {0.732, 0.8216, 0.873, 0.886};
// A round port runs from the free end correction to the flanged one as the
// tube is pushed into the box.
inline constexpr double kRoundFree = 0.732;
inline constexpr double kRoundFlanged = 0.8216;

struct PortInput
{
    double volume_L = 0;
    double tuning_Hz = 0;
    bool rectangular = false;
    double diameter_mm = 0; // round ports
    double width_mm = 0;    // rectangular ports
    double height_mm = 0;
    int walls = 0; // shared walls of the inner end, rectangular only
    int numPorts = 1;
    double insertDepth_mm = 0;           // round only: moves the end correction
    double c = physconst::kSpeedOfSound; // m/s
};

struct PortResult
{
    double area_m2 = 0; // cross-section of one port
    double perimeter_m = 0;
    double effLength_m = 0; // acoustic length of each port
    double endCorr_m = 0;
    double length_m = 0; // physical length; <= 0 when the port does not fit
    double f2H_Hz = 0;   // second pipe harmonic, 0 when there is no length
};

// Callers check volume and tuning first: both must be above 0.
PortResult compute(const PortInput& in);

// The chamber and the stored port fields of one port of a model, as the
// port panel sizes it: the main port is the box port of a vented design,
// the front-chamber port of a 4th-order bandpass (held in the main-port
// fields) and the rear port of a 6th-order bandpass; `front` asks for the
// front port of a 6th-order bandpass.
struct ModelPort
{
    double volume_L = 0;
    double tuning_Hz = 0;
    int shape = 0;
    double width_mm = 0; // diameter when round
    double height_mm = 0;
    int walls = 0;
    int count = 1;
    double insertDepth_mm = 0;
    double wallThick_mm = 0;
    double extraSurface_cm2 = 0;
    int flare = 0; // PortFlare; no part of the length
};
ModelPort modelPort(const BoxModel& m, bool front);

// The calculator's input for that port at the speed of sound c.
PortInput portInput(const ModelPort& port, double c);

// Air inside the box taken up by round tubes of wall thickness t pushed in
// by `insert` (litres); 0 without insert.
double volumeInBox_L(double diameter_mm, double wallThick_mm, double insert_mm, int numPorts);

// Slider position of an insert depth within its range, halves away from 0.
int insertPercent(double value, double maximum);

} // namespace portcalc
