#pragma once

#include <QList>
#include <QString>

// In-car cabin gain: a second-order low-pass shape plus a plateau level,
// fitted from the difference of a listening-position and a nearfield sweep.
namespace cabingain {

struct CabinEnv
{
    double f0 = 30.0; // Hz
    double Q = 3.0;
    double gain = 6.0; // dB, plateau relative to the 150..400 Hz midband
};

// Ranges of the search; the fitted gain must also lie inside the gain range,
// which is what an environment can be edited to.
constexpr double kF0MinHz = 15.0;
constexpr double kF0MaxHz = 70.0;
constexpr double kQMin = 0.4;
constexpr double kQMax = 6.0;
constexpr double kGainMinDb = -10.0;
constexpr double kGainMaxDb = 30.0;
// Most residual evaluations one fit makes: the 111 x 57 coarse grid plus a
// fine search budget far above what a real cabin rise needs to settle.
constexpr int kMaxFitEvaluations = 111 * 57 + 6000;

// Why a fit failed; the caller words it.
enum class FitFailure {
    None,
    NoData,              // too few points in 10..80 Hz
    UnreadableNearfield, // the nearfield export holds fewer than two readable points
    UnreadableListening, // the listening-position export holds fewer than two readable points
    NotANumber,          // the difference holds no finite residual
    NoCabinGain,         // the cabin shape explains the difference no better than a flat line
    OnRangeEdge,         // the best pair lies on the edge of the f0 or Q range
    GainOutOfRange,      // the plateau relative to the midband lies outside the gain range
};

struct CabinFitResult
{
    bool ok = false;
    CabinEnv env;
    double rmsDb = 0.0;
    double levelDb = 0.0;
    FitFailure failure = FitFailure::None;
    int evaluations = 0; // residual evaluations the search made
};

// Shape of the cabin rise in dB: a second-order low-pass at f0 with quality Q.
double shapeDb(double f, double f0, double Q);

// Reads a text export (frequency, level, further columns ignored) whose
// columns are separated by spaces, tabs, semicolons or commas. A decimal comma
// is read where no field of the file holds a decimal point, except in
// comma-separated lines, where it could not be told from a separator.
// Unreadable lines are skipped; the points come back sorted by frequency.
// True when more than one point was read.
bool parseRewExport(const QString& text, QList<double>& freqs, QList<double>& levels);

// Resamples ascending input onto the 240-point 10..400 Hz log grid with
// 1/6-octave Gaussian smoothing.
void logResample(const QList<double>& freqs, const QList<double>& levels, QList<double>& outFreqs,
                 QList<double>& outLevels);

// Fits f0 and Q to a difference curve over 10..80 Hz; env.gain stays at its default.
// A best pair on the edge of the search ranges, or one no better than a flat
// line, is a failed fit with its reason.
CabinFitResult fitCabin(const QList<double>& freqs, const QList<double>& diffDb);

// Whole fit of two exports, nearfield first; the gain is referred to the midband
// and must lie inside kGainMinDb..kGainMaxDb.
CabinFitResult fitFromSweepPair(const QString& nearfieldText, const QString& listeningText);

} // namespace cabingain
