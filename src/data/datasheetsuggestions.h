#pragma once

#include <optional>

// The values a datasheet's other figures imply, offered to the user beside
// each field of the datasheet form. All in the form's display units.
namespace datasheetsuggestions {

// What the form holds; a value of 0 or less was not given.
struct Inputs
{
    double Re_ohm = 0;
    double fs_Hz = 0;
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms_g = 0;
    double Cms_mmPerN = 0;
    double Rms_kgPerS = 0;
    double BL_Tm = 0;
    double Dd_mm = 0;
    double Sd_cm2 = 0;
    double Vas_L = 0;
    double spl_dB = 0;
    double Xmax_mm = 0;
    bool dualCoil = false;
    bool parallelWiring = false;
};

// Each value is empty when its inputs are missing.
struct Suggestions
{
    std::optional<double> Qts;
    std::optional<double> Qms;
    std::optional<double> Qes;
    std::optional<double> mms_g;
    std::optional<double> Cms_mmPerN;
    std::optional<double> Rms_kgPerS;
    std::optional<double> Re_ohm;
    std::optional<double> BL_Tm;
    std::optional<double> Sd_cm2;
    std::optional<double> Dd_mm;
    std::optional<double> Vas_L;
    std::optional<double> spl_dB;
    // From the typed sensitivity, not the suggested one.
    std::optional<double> QesFromSpl;
    std::optional<double> VasFromSpl_L;
    std::optional<double> BLFromSpl_Tm;
    // One coil's resistance behind the suggested Re of a dual-coil driver.
    std::optional<double> perCoilRe_ohm;
    // Sd × Xmax, from the typed area or else the one the diameter gives.
    std::optional<double> Vd_cm3;
};

Suggestions suggest(const Inputs& in);

// The integrity check's values, each computed from other fields only; empty
// when those inputs are missing.
struct CheckValues
{
    std::optional<double> Qts;        // from Qms and Qes
    std::optional<double> Cms_mmPerN; // from mms and fs
    std::optional<double> Rms_kgPerS; // from mms, fs and Qms
    std::optional<double> BL_Tm;      // from Re, fs, mms and Qes
    std::optional<double> Sd_cm2;     // from Dd
    std::optional<double> Vas_L;      // from Cms and the area
    std::optional<double> Qes;        // from Re, fs, mms and BL
};

CheckValues checkValues(const Inputs& in);

// |entered − computed| in per cent of the larger of the two; 0 when both are 0.
double deviationPct(double entered, double computed);

// Whether offering `suggested` for a field showing `current` at `decimals`
// would change it: more than half its last decimal and more than 0.1 % away,
// so that the rounding of an accepted value raises no new corrections.
bool isCorrection(double suggested, double current, int decimals);

} // namespace datasheetsuggestions
