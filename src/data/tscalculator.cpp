#include "data/tscalculator.h"

#include "data/physconst.h"

#include <array>
#include <cmath>

namespace {

using namespace physconst;

constexpr std::array<double, 7> kStd = {1, 2, 4, 6, 8, 16, 32};

// The standard value nearest on a log scale to Re / 0.75 (a coil's DC
// resistance is roughly three quarters of its nominal impedance); of two
// equally near values the smaller wins.
double nominalImpedance(double re)
{
    const double x = re / 0.75;
    double best = 1;
    for (double e : kStd) {
        if (std::fabs(std::log(x / e)) < std::fabs(std::log(x / best)))
            best = e;
    }
    return best;
}

} // namespace

double TSCalculator::driverVoltage(double vApplied, double rSeries, double z)
{
    const double s = rSeries + z;
    if (s <= 0)
        return 0;
    return vApplied * z / s;
}

bool TSCalculator::validateInputs(const DriverRecord& r, QString& message)
{
    // Order matters: the first failure is the one the user is told about.
    const struct
    {
        bool fails;
        const char* text;
    } checks[] = {
        {r.Re <= 0, "Re must be > 0 Ω"},
        {r.fs <= 0, "fs must be > 0 Hz"},
        {r.Re >= r.Zmax, "Zmax must be > Re"},
        {r.f1 <= 0, "f1 must be > 0 Hz"},
        {r.f2 <= 0, "f2 must be > 0 Hz"},
        {r.f1 >= r.f2, "f1 must be < f2"},
        {r.f1 >= r.fs || r.fs >= r.f2, "fs must be between f1 and f2"},
        {r.delta_m <= 0, "Added mass (Δm) must be > 0 g"},
        {r.fo <= 0, "fo must be > 0 Hz"},
        {r.fo >= r.fs, "fo must be < fs (mass shifts resonance down)"},
        {r.Dd <= 0, "Piston diameter Dd must be > 0 mm"},
        {r.Zmin <= 0, "Zmin must be > 0 Ω"},
        {r.f3 <= 0, "f3 must be > 0 Hz"},
        {r.fs >= r.f3, "f3 must be > fs (it is above resonance)"},
    };
    for (const auto& check : checks) {
        if (check.fails) {
            message = QString::fromUtf8(check.text);
            return false;
        }
    }
    return true;
}

void TSCalculator::calculate(DriverRecord& r)
{
    // Each step reads the record as the earlier steps left it, so a value
    // taken from a datasheet (say Qms) feeds the later steps when its own
    // step is skipped.
    const double reZmax = r.Re * r.Zmax;
    r.Z12 = reZmax > 0 ? std::sqrt(reZmax) : 0;

    if (r.f1 > 0 && r.f2 > 0)
        r.fs_verify = std::sqrt(r.f1 * r.f2);

    r.R0 = r.Re > 0 ? r.Zmax / r.Re : 0;

    if (r.Re > 0 && r.f2 - r.f1 > 0 && r.R0 > 0)
        r.Qms = std::sqrt(r.R0) * r.fs / (r.f2 - r.f1);

    if (r.Re > 0 && r.R0 > 1 && r.Qms > 0)
        r.Qes = r.Qms / (r.R0 - 1);

    if (r.Qms + r.Qes > 0)
        r.Qts = r.Qms * r.Qes / (r.Qms + r.Qes);

    if (r.fo > 0 && r.fs > 0) {
        const double shift = (r.fs / r.fo) * (r.fs / r.fo) - 1;
        if (shift > 0)
            r.mms = r.delta_m / shift;
    }

    if (r.Qms > 0 && r.mms > 0)
        r.Rms = kTwoPi * r.fs * r.mms / r.Qms;

    if (r.Zmax > r.Re && r.Rms > 0)
        r.BL = std::sqrt((r.Zmax - r.Re) * r.Rms);

    if (r.mms > 0 && r.fs > 0)
        r.Cms = 1.0 / ((kTwoPi * r.fs) * (kTwoPi * r.fs) * r.mms);

    r.Sd = kPi * (r.Dd / 2) * (r.Dd / 2);

    if (r.Cms > 0 && r.Sd > 0)
        r.Vas = r.Cms * kAirDensity * kSpeedOfSound * kSpeedOfSound * r.Sd * r.Sd;

    if (r.f3 > 0 && r.Re > 0) {
        // Rounded to 0.05 mH: the 3 dB-point estimate is no finer than that.
        r.Le = std::floor(20000.0 * r.Re / (kTwoPi * r.f3) + 0.5) / 20000.0;
        if (r.fLe <= 0)
            r.fLe = r.f3;
    }

    if (r.spl <= 0 && r.Vas > 0 && r.fs > 0 && r.Qes > 0) {
        const double eta = kFourPiSq * r.fs * r.fs * r.fs * r.Vas / (kC3 * r.Qes);
        if (eta > 0)
            r.spl = 10.0 * std::log10(eta) + kSensitivityOffsetDb;
    }

    if (r.Znom <= 0 && r.Re > 0)
        r.Znom = nominalImpedance(r.Re);
}

double TSCalculator::spl283(const DriverRecord& r)
{
    return r.spl > 0 && r.Re > 0 ? r.spl + 10 * std::log10(8 / r.Re) : 0.0;
}
