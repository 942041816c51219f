/*
 * Compares a driver's entered parameters with values computed from the others and words a warning
 * where they disagree. Each comparison runs only when its inputs are all above 0, so a figure not
 * given never counts as a contradiction. The inputs come in display units and are converted to SI
 * inside the formulas.
 */
#include "data/paramcheck.h"

#include "data/physconst.h"

#include <algorithm>
#include <cmath>

namespace paramcheck {

namespace {

using physconst::kPi;
// Fixed air, independent of the enclosure page's speed of sound so the check
// is the same everywhere.
using physconst::kRhoC2;
constexpr double kMinPlausibleRe = 0.5;
// The tolerances are shares of the larger of the two values: 0.35 lets them differ by up to 35 %
// of it.
constexpr double kQesTolerance = 0.35;
constexpr double kVasTolerance = 0.35;
constexpr double kQtsTolerance = 0.2;

// Relative to the larger magnitude, so the check is symmetric in which value
// was mistyped.
bool deviates(double given, double computed, double threshold)
{
    // Given 0.4 and computed 0.7, the difference is 0.3 / 0.7 ≈ 0.43, beyond 0.35. Two zeros
    // agree, and the scale test keeps them from dividing by zero.
    const double scale = std::max(std::abs(given), std::abs(computed));
    return scale > 0 && std::abs(given - computed) / scale > threshold;
}

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

QList<QString> driverParamWarnings(const DriverParams& p)
{
    QList<QString> warnings;

    if (p.Re <= 0) {
        warnings << QStringLiteral("Rₑ is missing — vented, impedance, power and max-SPL results "
                                   "need the driver's DC resistance.");
    } else if (p.Re < kMinPlausibleRe) {
        warnings << QStringLiteral("Rₑ = %1 Ω looks like a placeholder — below ≈%2 Ω electrical "
                                   "damping collapses and simulation results become meaningless.")
                        .arg(fixed(p.Re, 2), fixed(kMinPlausibleRe, 1));
    }

    if (p.fs > 0 && p.mms_g > 0 && p.Re > 0 && p.BL > 0 && p.Qes > 0) {
        // Qes = 2π·fs·mms·Re / BL², with mms in kg. Re 6, fs 30, mms 20 g and BL 8 give about
        // 0.353, so an entered 0.35 passes and 3.5 is reported.
        const double k = p.Re * 2 * kPi * p.fs * (p.mms_g / 1000) / (p.BL * p.BL);
        if (deviates(p.Qes, k, kQesTolerance)) {
            warnings << QStringLiteral("Qes %1 disagrees with the value implied by fs, mms, Rₑ and BL "
                                       "(≈ %2) — one of them is likely mistyped.")
                            .arg(fixed(p.Qes, 3), fixed(k, 3));
        }
    }

    if (p.fs > 0 && p.mms_g > 0 && p.Sd_cm2 > 0 && p.Vas_L > 0) {
        const double S = p.Sd_cm2 * 1e-4;
        const double m = p.mms_g / 1000;
        // Vas = ρc²·Sd²·Cms, with Cms replaced by 1 / (4π²·fs²·mms); the 1000 turns m³ into
        // litres. Sd 200 cm², fs 30 and mms 20 g give about 79.9 L.
        const double k = 1000 * kRhoC2 * S * S / (4 * kPi * kPi * p.fs * p.fs * m);
        if (deviates(p.Vas_L, k, kVasTolerance)) {
            warnings << QStringLiteral("Vas %1 L disagrees with the value implied by fs, mms and Sd "
                                       "(≈ %2 L) — check fs and mms for slipped decimals.")
                            .arg(fixed(p.Vas_L, 1), fixed(k, 1));
        }
    }

    if (p.Qms > 0 && p.Qes > 0 && p.Qts > 0) {
        // Qms 5 and Qes 0.4 combine to 2 / 5.4 ≈ 0.370, below the smaller of the two.
        const double k = p.Qms * p.Qes / (p.Qms + p.Qes);
        if (deviates(p.Qts, k, kQtsTolerance)) {
            warnings
                << QStringLiteral("Qts %1 doesn't match Qms·Qes/(Qms+Qes) ≈ %2.").arg(fixed(p.Qts, 3), fixed(k, 3));
        }
    }

    return warnings;
}

} // namespace paramcheck
