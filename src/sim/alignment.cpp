#include "sim/alignment.h"

#include "sim/boxmodel.h"
#include "sim/pp.h"
#include "sim/vectorstate.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr double kPhi = 0.6180339887498949;
constexpr int kGoldenSteps = 26;
constexpr double kRippleTrim = 0.12;
constexpr double kInvalidPenaltyDb = 1e9;
// Box loss of a trial chamber whose own loss was never given.
constexpr double kDefaultBoxLoss = 7.0;
constexpr int kBp6Rounds = 4;
constexpr int kNewtonSteps = 100;
constexpr double kNewtonTolerance = 1e-10;
constexpr double kB4Slack = 1e-3;

double lossOrDefault(double ql)
{
    return ql > 0 ? ql : kDefaultBoxLoss;
}

} // namespace

namespace alignment {

double totalVas_L(const BoxModel& e)
{
    return std::max(1, e.numDrivers) * e.Vas_L;
}

double closedBoxVolume_L(double Vas_L, double Qts, double q0)
{
    const double ratio = q0 / Qts;
    return Vas_L / (ratio * ratio - 1.0);
}

std::optional<double> closedBox(const BoxModel& e, double q0)
{
    if (!(e.Qts > 0 && e.Qts < q0))
        return std::nullopt;
    return closedBoxVolume_L(totalVas_L(e), e.Qts, q0);
}

std::optional<FlatVented> flatVented(double Qt, double QL)
{
    if (!(Qt > 0 && QL > 0))
        return std::nullopt;
    // With a1² = 2·a2 the ω⁶ term is gone and α follows from h; what is left
    // is a2² + 2 = 2·a1·a3, one equation in u = √h that Newton's method
    // solves from u = 1 (h = 1), the tuning every flat vented box lies near.
    const double p = 1.0 / Qt;
    const double q = 1.0 / QL;
    double u = 1.0;
    bool converged = false;
    for (int i = 0; i < kNewtonSteps && !converged; ++i) {
        const double a1 = p / u + q * u;
        const double a3 = p * u + q / u;
        const double da1 = q - p / (u * u);
        const double da3 = p - q / (u * u);
        const double g = a1 * a1 * a1 * a1 / 4.0 + 2.0 - 2.0 * a1 * a3;
        const double dg = a1 * a1 * a1 * da1 - 2.0 * (da1 * a3 + a1 * da3);
        if (!(std::fabs(dg) > 0))
            return std::nullopt;
        const double next = u - g / dg;
        if (!(next > 0))
            return std::nullopt;
        converged = std::fabs(next - u) <= kNewtonTolerance * u;
        u = next;
    }
    if (!converged)
        return std::nullopt;
    FlatVented r;
    r.h = u * u;
    const double a1 = p / u + q * u; // (QL + h·Qt) / (√h·QL·Qt)
    const double a3 = p * u + q / u; // (h·QL + Qt) / (√h·Qt·QL)
    const double a2 = a1 * a1 / 2.0;
    // a2 = (h + (α + 1 + h²)·Qt·QL) / (h·Qt·QL), solved for α.
    r.alpha = r.h * (a2 - p * q) - 1.0 - r.h * r.h;
    // A negative ω² term of |D(jω)|² is a peak, not a flat response; a box
    // needs a positive α. Qts is typed to four decimals, so the B4 point is
    // known only to them: a term down to −kB4Slack (about one unit in the
    // fourth decimal of Qts past the point) still counts as the B4, its
    // peak being under 0.001 dB.
    if (!(r.alpha > 0 && a3 * a3 - 2.0 * a2 >= -kB4Slack))
        return std::nullopt;
    return r;
}

bool hasB4Inputs(const BoxModel& e)
{
    return e.Qts > 0 && totalVas_L(e) > 0 && e.fs > 0;
}

std::optional<VentedTuning> b4Vented(const BoxModel& e)
{
    if (!hasB4Inputs(e))
        return std::nullopt;
    const std::optional<FlatVented> flat = flatVented(e.Qts, lossOrDefault(e.QL));
    if (!flat)
        return std::nullopt;
    return VentedTuning{totalVas_L(e) / flat->alpha, flat->h * e.fs};
}

double bandpassVolume_L(double Vas_L, double Qts)
{
    return closedBoxVolume_L(Vas_L, Qts, kBandpassRefQ);
}

double bandpassCentre_Hz(double fs, double Qts)
{
    return kBandpassRefQ / Qts * fs;
}

bool canAlignBandpass(const BoxModel& e)
{
    return e.fs > 0 && totalVas_L(e) > 0 && e.Qts > 0 && e.Qts < kBandpassRefQ;
}

BoxModel bandpassTrial(const BoxModel& e, int type)
{
    BoxModel t = e;
    t.encType = type;
    t.volumeL = bandpassVolume_L(totalVas_L(e), e.Qts);
    t.volumeFront_L = t.volumeL;
    t.QLFront = lossOrDefault(e.QLFront);
    // The sealed rear chamber of a 4th order searches with its own loss.
    if (type == EncType::Bandpass6)
        t.QL = lossOrDefault(e.QL);
    return t;
}

double goldenSectionMin(const std::function<double(double)>& g, double a, double b)
{
    const double d = (b - a) * kPhi;
    double x1 = b - d;
    double x2 = a + d;
    double f1 = g(x1);
    double f2 = g(x2);
    for (int i = 0; i < kGoldenSteps; ++i) {
        // Ties move the lower bound up, so a flat (all-invalid) objective
        // ends just below b.
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) * kPhi;
            f1 = g(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) * kPhi;
            f2 = g(x2);
        }
    }
    return (a + b) / 2.0;
}

double rippleObjective(const BoxModel& trial)
{
    const pp::BandpassMetrics r = pp::bandpassResponse(trial, kRippleTrim);
    return r.valid ? r.rippleDb : kInvalidPenaltyDb;
}

double bp4MaxFlat(const BoxModel& trial)
{
    vectorstate::clearUpperHalves();
    const double fc = bandpassCentre_Hz(trial.fs, trial.Qts);
    BoxModel t = trial;
    return goldenSectionMin(
        [&t](double f) {
            t.fbFront = f;
            return rippleObjective(t);
        },
        0.55 * fc, 1.3 * fc);
}

std::optional<BandpassTuning> bp4Flat(const BoxModel& e)
{
    if (!canAlignBandpass(e))
        return std::nullopt;
    const BoxModel trial = bandpassTrial(e, EncType::Bandpass4);
    BandpassTuning r;
    r.volumeL = trial.volumeL;
    r.fbFront = bp4MaxFlat(trial);
    return r;
}

std::optional<BandpassTuning> bp6Flat(const BoxModel& e)
{
    if (!canAlignBandpass(e))
        return std::nullopt;
    const BoxModel base = bandpassTrial(e, EncType::Bandpass6);
    BandpassTuning r;
    r.volumeL = base.volumeL;
    std::tie(r.fbRear, r.fbFront) = pp::bp6MaxFlat(base);
    return r;
}

} // namespace alignment

namespace pp {

std::pair<double, double> bp6MaxFlat(const BoxModel& base)
{
    vectorstate::clearUpperHalves();
    const double fc = alignment::bandpassCentre_Hz(base.fs, base.Qts);
    BoxModel t = base;
    auto h = [&t](double rear, double front) {
        t.fb = rear;
        t.fbFront = front;
        return alignment::rippleObjective(t);
    };
    double front = 1.05 * fc;
    double rear = 0.0;
    for (int round = 0; round < kBp6Rounds; ++round) {
        rear = alignment::goldenSectionMin([&](double r) { return h(r, front); }, 0.4 * fc, std::min(1.05 * fc, front));
        front = alignment::goldenSectionMin([&](double f) { return h(rear, f); }, std::max(0.85 * fc, rear), 1.7 * fc);
    }
    return {rear, front};
}

} // namespace pp
