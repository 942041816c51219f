#pragma once

#include <QList>
#include <QString>

// In-car cabin gain: a second-order low-pass shape plus a plateau level,
// fitted from the difference of a listening-position and a nearfield sweep.
namespace cabingain {

struct CabinEnv
{
    double f0 = 30.0;  // Hz
    double Q = 3.0;
    double gain = 6.0; // dB, plateau relative to the 150..400 Hz midband
};

struct CabinFitResult
{
    bool ok = false;
    CabinEnv env;
    double rmsDb = 0.0;
    double levelDb = 0.0;
};

// Shape of the cabin rise in dB: a second-order low-pass at f0 with quality Q.
double shapeDb(double f, double f0, double Q);

// Reads a space-separated text export (frequency, level, further columns ignored).
// Unreadable lines are skipped; the points come back sorted by frequency.
// True when more than one point was read.
bool parseRewExport(const QString& text, QList<double>& freqs, QList<double>& levels);

// Resamples ascending input onto the 240-point 10..400 Hz log grid with
// 1/6-octave Gaussian smoothing.
void logResample(const QList<double>& freqs, const QList<double>& levels,
                 QList<double>& outFreqs, QList<double>& outLevels);

// Fits f0 and Q to a difference curve over 10..80 Hz; env.gain stays at its default.
CabinFitResult fitCabin(const QList<double>& freqs, const QList<double>& diffDb);

// Whole fit of two exports, nearfield first; the gain is referred to the midband.
CabinFitResult fitFromSweepPair(const QString& nearfieldText, const QString& listeningText);

} // namespace cabingain
