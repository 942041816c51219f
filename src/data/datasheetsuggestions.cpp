#include "data/datasheetsuggestions.h"

#include "data/physconst.h"

#include <algorithm>
#include <cmath>

namespace datasheetsuggestions {

namespace {

// The form works with fixed air, whatever the air-condition setting says:
// a datasheet's figures do not change with the room the user sits in.
using namespace physconst;
// Closer than this fraction of the field's value, a suggestion is the same
// figure: rounding an accepted value shifts the others by about that much.
constexpr double kSameFraction = 0.001;

} // namespace

Suggestions suggest(const Inputs& in)
{
    const double re = in.Re_ohm, fs = in.fs_Hz, qms = in.Qms, qes = in.Qes, qts = in.Qts;
    const double bl = in.BL_Tm, spl = in.spl_dB, xmax = in.Xmax_mm;
    const double mmsKg = in.mms_g / 1000.0;
    const double cmsSI = in.Cms_mmPerN * 0.001;
    const double ddSI = in.Dd_mm / 1000.0;
    const double sdSI = in.Sd_cm2 * 1e-4;
    const double vasSI = in.Vas_L * 0.001;

    // The typed area, else the one the typed diameter gives.
    const double area = sdSI > 0 ? sdSI : ddSI > 0 ? kPi * (ddSI / 2) * (ddSI / 2) : 0;
    // The compliance that Vas and the area imply.
    const double cmsVas = (vasSI > 0 && area > 0) ? vasSI / (kRhoC2 * area * area) : 0;
    const double w = kTwoPi * fs;

    Suggestions out;
    if (qms > 0 && qes > 0)
        out.Qts = qms * qes / (qms + qes);
    if (qts > 0 && qes > 0 && qes - qts > 1e-9)
        out.Qms = qes * qts / (qes - qts);
    if (qts > 0 && qms > 0 && qms - qts > 1e-9)
        out.Qes = qts * qms / (qms - qts);

    // Mass, compliance and loss prefer the typed values over those Vas implies.
    if (fs > 0 && (cmsSI > 0 || cmsVas > 0))
        out.mms_g = 1000.0 / (w * w * (cmsSI > 0 ? cmsSI : cmsVas));
    if (mmsKg > 0 && fs > 0)
        out.Cms_mmPerN = 1000.0 / (w * w * mmsKg);
    else if (cmsVas > 0)
        out.Cms_mmPerN = 1000.0 * cmsVas;
    if (fs > 0 && qms > 0 && (mmsKg > 0 || cmsVas > 0)) {
        const double mass = mmsKg > 0 ? mmsKg : 1.0 / (w * w * cmsVas);
        out.Rms_kgPerS = w * mass / qms;
    }

    if (bl > 0 && fs > 0 && mmsKg > 0 && qes > 0) {
        const double reValue = bl * bl * qes / (w * mmsKg);
        out.Re_ohm = reValue;
        if (in.dualCoil)
            out.perCoilRe_ohm = in.parallelWiring ? reValue * 2 : reValue * 0.5;
    }
    if (re > 0 && fs > 0 && mmsKg > 0 && qes > 0)
        out.BL_Tm = std::sqrt(w * mmsKg * re / qes);

    if (ddSI > 0)
        out.Sd_cm2 = kPi * (ddSI / 2) * (ddSI / 2) * 1e4;
    if (sdSI > 0)
        out.Dd_mm = 2 * std::sqrt(sdSI / kPi) * 1000;
    if (cmsSI > 0 && area > 0)
        out.Vas_L = cmsSI * kRhoC2 * area * area * 1000;
    if (xmax > 0 && area > 0)
        out.Vd_cm3 = area * xmax * 0.001 * 1e6;

    double eta = 0;
    if (fs > 0 && vasSI > 0 && qes > 0)
        eta = kFourPiSq * fs * fs * fs * vasSI / (kC3 * qes);
    else if (bl > 0 && re > 0 && mmsKg > 0 && sdSI > 0)
        eta = kAirDensity * bl * bl * sdSI * sdSI / (kTwoPiC * mmsKg * mmsKg * re);
    if (eta > 0)
        out.spl_dB = 10 * std::log10(eta) + kHalfSpaceSensitivityDb;

    const double eta0 = spl > 0 ? std::pow(10.0, (spl - kHalfSpaceSensitivityDb) / 10) : 0;
    if (spl > 0 && fs > 0 && vasSI > 0)
        out.QesFromSpl = kFourPiSq * fs * fs * fs * vasSI / (eta0 * kC3);
    if (spl > 0 && fs > 0 && qes > 0)
        out.VasFromSpl_L = eta0 * kC3 * qes / (kFourPiSq * fs * fs * fs) * 1000;
    const double radicand = (spl > 0 && re > 0 && mmsKg > 0 && sdSI > 0)
                                ? eta0 * kTwoPiC * mmsKg * mmsKg * re / (kAirDensity * sdSI * sdSI)
                                : 0;
    if (radicand > 0)
        out.BLFromSpl_Tm = std::sqrt(radicand);
    return out;
}

CheckValues checkValues(const Inputs& in)
{
    const double re = in.Re_ohm, fs = in.fs_Hz, qms = in.Qms, bl = in.BL_Tm;
    const double mmsKg = in.mms_g / 1000.0;
    const double w = kTwoPi * fs;

    // Where a suggestion already comes from typed values only, the check
    // uses it; mass, compliance and loss must not fall back on Vas here.
    const Suggestions suggested = suggest(in);
    CheckValues out;
    out.Qts = suggested.Qts;
    if (mmsKg > 0 && fs > 0)
        out.Cms_mmPerN = 1000.0 / (w * w * mmsKg);
    if (mmsKg > 0 && fs > 0 && qms > 0)
        out.Rms_kgPerS = w * mmsKg / qms;
    out.BL_Tm = suggested.BL_Tm;
    out.Sd_cm2 = suggested.Sd_cm2;
    out.Vas_L = suggested.Vas_L;
    if (bl > 0 && re > 0 && fs > 0 && mmsKg > 0)
        out.Qes = w * mmsKg * re / (bl * bl);
    return out;
}

double deviationPct(double entered, double computed)
{
    const double largest = std::max(std::abs(entered), std::abs(computed));
    return largest < 1e-12 ? 0 : std::abs(entered - computed) * 100 / largest;
}

bool isCorrection(double suggested, double current, int decimals)
{
    const double difference = std::abs(suggested - current);
    // A not-a-number difference compares false and so is no correction.
    return difference > 0.5 * std::pow(10.0, -decimals) && difference > kSameFraction * std::abs(current);
}

} // namespace datasheetsuggestions
