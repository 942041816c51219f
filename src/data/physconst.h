#pragma once

// The air and the few numbers of physics that every layer computes with.
// Products such as ρ·c² are kept as the literals the formulas were fixed
// with; the checks at the end hold each one equal to the product it names.
namespace physconst {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kFourPiSq = 39.47841760435743; // 4π²

// Air density in kg/m³, the same in the calculator, the checks, the datasheet
// form and the simulation.
inline constexpr double kAirDensity = 1.2;
// Speed of sound in m/s of the fixed air: the calculator, the parameter checks
// and the datasheet form keep to it whatever the room settings say, so a
// driver's stored figures never move; the simulation starts from it.
inline constexpr double kSpeedOfSound = 344.0;
inline constexpr double kRhoC2 = 142003.2;            // ρ·c²
inline constexpr double kC3 = 40707584.0;             // c³
inline constexpr double kTwoPiC = 2161.4157456697776; // 2π·c

// 20·log10(ρ / (2π · 20 µPa)): a volume velocity per volt to dB SPL at 1 m.
inline constexpr double kRefSplOffsetDb = 79.59942764051057;
// Added to 10·log10(η₀) for the 1 W / 1 m sensitivity. The calculator and the
// simulation use the rounded figure; the datasheet form uses the exact
// half-space value 10·log10(ρ·c / (2π · (20 µPa)²)), 0.135 dB higher.
inline constexpr double kSensitivityOffsetDb = 112.02;
inline constexpr double kHalfSpaceSensitivityDb = 112.15499828933078;

static_assert(kTwoPi == 2 * kPi);
static_assert(kFourPiSq == 4 * kPi * kPi);
static_assert(kRhoC2 == kAirDensity * kSpeedOfSound * kSpeedOfSound);
static_assert(kC3 == kSpeedOfSound * kSpeedOfSound * kSpeedOfSound);
static_assert(kTwoPiC == kTwoPi * kSpeedOfSound);

} // namespace physconst
