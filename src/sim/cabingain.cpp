#include "sim/cabingain.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cabingain {

namespace {

constexpr int kGridPoints = 240;
constexpr double kLog10Of40 = 1.6020599913279625;
// 1/6 octave expressed as a Gaussian standard deviation (FWHM / 2.355).
constexpr double kSmoothSigmaOct = 0.07077140835102619;
constexpr double kFitLowHz = 10.0;
constexpr double kFitHighHz = 80.0;
constexpr int kMinFitPoints = 12;
constexpr double kMidLowHz = 150.0;
constexpr double kMidHighHz = 400.0;

constexpr double kFineF0Step = 0.05;
constexpr double kFineF0Span = 1.0;
constexpr double kFineQStep = 0.02;
constexpr double kFineQSpan = 0.2;
constexpr double kFineF0Floor = 10.0;
constexpr double kFineQFloor = 0.2;
// Fine steps are summed, so an edge is reached to within rounding only.
constexpr double kEdgeTolerance = 1e-6;

CabinFitResult failedResult(FitFailure why = FitFailure::NoData, int evaluations = 0)
{
    CabinFitResult result;
    result.failure = why;
    result.evaluations = evaluations;
    return result;
}

bool onEdge(double value, double lo, double hi)
{
    return std::abs(value - lo) < kEdgeTolerance || std::abs(value - hi) < kEdgeTolerance;
}

// rms of the residual D - m after removing its mean; the mean is returned too.
double residualRms(const std::vector<double>& f, const std::vector<double>& d, double f0, double Q,
                   std::vector<double>& r, double* meanOut)
{
    const size_t n = f.size();
    r.resize(n);
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        r[i] = d[i] - shapeDb(f[i], f0, Q);
        sum += r[i];
    }
    const double mean = sum / double(n);
    double sq = 0.0;
    for (double v : r)
        sq += (v - mean) * (v - mean);
    if (meanOut)
        *meanOut = mean;
    return std::sqrt(sq / double(n));
}

// Data lines begin as a number does; headers and notes without a "*" do not,
// so they cannot sway the choice of decimal mark.
bool startsLikeNumber(const QString& line)
{
    const auto digitAt = [&](qsizetype i) { return i < line.size() && line.at(i).isDigit(); };
    const QChar c = line.at(0);
    if (c.isDigit())
        return true;
    if (c == QLatin1Char('.'))
        return digitAt(1);
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return digitAt(1) || (line.size() > 1 && line.at(1) == QLatin1Char('.') && digitAt(2));
    return false;
}

struct ExportLine
{
    QStringList fields;
    bool atCommas = false; // split at commas, which may also be decimal commas
};

// Semicolons and tabs are separators wherever they appear; without them a run
// of spaces is one (a comma just before it goes with it, as in "20.0, 85.3");
// a line of neither is split at its commas.
ExportLine splitLine(const QString& line)
{
    static const QRegularExpression semicolonOrTab(QStringLiteral("[;\\t]"));
    static const QRegularExpression spaces(QStringLiteral(",?\\s+"));
    ExportLine out;
    if (line.contains(semicolonOrTab)) {
        for (const QString& field : line.split(semicolonOrTab))
            out.fields.append(field.trimmed());
    } else if (line.contains(QLatin1Char(' '))) {
        out.fields = line.split(spaces, Qt::SkipEmptyParts);
    } else {
        out.atCommas = true;
        for (const QString& field : line.split(QLatin1Char(',')))
            out.fields.append(field.trimmed());
    }
    return out;
}

// A finite number in the C locale; a comma counts as the decimal mark only
// when the file writes it so.
bool readNumber(QString field, bool decimalComma, double& value)
{
    if (field.contains(QLatin1Char(','))) {
        if (!decimalComma || field.count(QLatin1Char(',')) != 1)
            return false;
        field.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    value = field.toDouble(&ok);
    // A "nan" or "inf" column converts successfully but would poison every
    // later sum, so only finite numbers count as data.
    return ok && std::isfinite(value);
}

} // namespace

double shapeDb(double f, double f0, double Q)
{
    if (f0 <= 0.0 || Q <= 0.0 || f <= 0.0)
        return 0.0;
    const double x = f / f0;
    const double a = 1.0 - x * x;
    const double b = x / Q;
    return -10.0 * std::log10(std::max(1e-12, a * a + b * b));
}

bool parseRewExport(const QString& text, QList<double>& freqs, QList<double>& levels)
{
    freqs.clear();
    levels.clear();
    std::vector<ExportLine> lines;
    bool decimalPoint = false;
    for (const QString& raw : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')) || !startsLikeNumber(line))
            continue;
        ExportLine split = splitLine(line);
        if (split.fields.size() < 2)
            continue;
        for (const QString& field : std::as_const(split.fields))
            decimalPoint = decimalPoint || field.contains(QLatin1Char('.'));
        lines.push_back(std::move(split));
    }
    // One decimal mark for the whole file: a file that writes "20.5" anywhere
    // does not mean 1.5 by "1,5". Without a point, commas between fields are
    // decimal commas, and a line split at commas cannot be read either way.
    std::vector<std::pair<double, double>> points;
    for (const ExportLine& line : lines) {
        if (line.atCommas && !decimalPoint)
            continue;
        double f = 0.0;
        double l = 0.0;
        if (!readNumber(line.fields.at(0), !decimalPoint, f) || !readNumber(line.fields.at(1), !decimalPoint, l)
            || !(f > 0.0))
            continue;
        points.emplace_back(f, l);
    }
    // Resampling interpolates between neighbours and needs ascending input;
    // a stable sort keeps the file order among equal frequencies.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    freqs.reserve(qsizetype(points.size()));
    levels.reserve(qsizetype(points.size()));
    for (const auto& p : points) {
        freqs.append(p.first);
        levels.append(p.second);
    }
    return freqs.size() > 1;
}

void logResample(const QList<double>& freqs, const QList<double>& levels, QList<double>& outFreqs,
                 QList<double>& outLevels)
{
    outFreqs.resize(kGridPoints);
    outLevels.resize(kGridPoints);
    std::vector<double> interp(kGridPoints, 0.0);
    const qsizetype n = std::min(freqs.size(), levels.size());
    for (int i = 0; i < kGridPoints; ++i) {
        const double fg = std::pow(10.0, 1.0 + i * kLog10Of40 / 239.0);
        outFreqs[i] = fg;
        if (n == 0)
            continue;
        const qsizetype k = std::lower_bound(freqs.begin(), freqs.begin() + n, fg) - freqs.begin();
        if (k == 0)
            interp[i] = levels.at(0);
        else if (k == n)
            interp[i] = levels.at(n - 1);
        else {
            const double f0 = freqs.at(k - 1);
            const double f1 = freqs.at(k);
            interp[i] = levels.at(k - 1) + (fg - f0) / (f1 - f0) * (levels.at(k) - levels.at(k - 1));
        }
    }
    std::vector<double> lg(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i)
        lg[i] = std::log2(outFreqs[i]);
    for (int i = 0; i < kGridPoints; ++i) {
        double wsum = 0.0;
        double acc = 0.0;
        for (int j = 0; j < kGridPoints; ++j) {
            const double z = (lg[j] - lg[i]) / kSmoothSigmaOct;
            const double w = std::exp(-0.5 * z * z);
            wsum += w;
            acc += w * interp[j];
        }
        outLevels[i] = acc / wsum;
    }
}

CabinFitResult fitCabin(const QList<double>& freqs, const QList<double>& diffDb)
{
    std::vector<double> f;
    std::vector<double> d;
    const qsizetype n = std::min(freqs.size(), diffDb.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (freqs.at(i) >= kFitLowHz && freqs.at(i) <= kFitHighHz) {
            f.push_back(freqs.at(i));
            d.push_back(diffDb.at(i));
        }
    }
    if (int(f.size()) < kMinFitPoints)
        return failedResult();

    double bestRms = 1e30;
    double bestF0 = 30.0;
    double bestQ = 3.0;
    bool accepted = false;
    int evaluations = 0;
    std::vector<double> scratch;
    auto consider = [&](double f0, double q) {
        ++evaluations;
        const double rms = residualRms(f, d, f0, q, scratch, nullptr);
        if (rms < bestRms) {
            bestRms = rms;
            bestF0 = f0;
            bestQ = q;
            accepted = true;
        }
    };

    double f0 = kF0MinHz;
    for (int kf = 0; kf <= 110; ++kf, f0 += 0.5) {
        double q = kQMin;
        for (int kq = 0; kq <= 56; ++kq, q += 0.1)
            consider(f0, q);
    }

    // The fine window is re-read from the best pair on every step, so it
    // follows each improvement rather than staying around the coarse optimum.
    // Without limits a curve that keeps improving (a mistyped level, no cabin
    // rise at all) drags it to absurd pairs for minutes, so only candidates
    // inside the coarse ranges are evaluated, within a budget. The steps still
    // start where they always did, so a fit inside the ranges tries the very
    // same candidates.
    const auto inRange = [](double v, double lo, double hi) {
        return v >= lo - kEdgeTolerance && v <= hi + kEdgeTolerance;
    };
    for (double ff = std::max(bestF0 - kFineF0Span, kFineF0Floor);
         ff <= bestF0 + kFineF0Span && evaluations < kMaxFitEvaluations; ff += kFineF0Step) {
        if (!inRange(ff, kF0MinHz, kF0MaxHz))
            continue;
        for (double q = std::max(bestQ - kFineQSpan, kFineQFloor);
             q <= bestQ + kFineQSpan && evaluations < kMaxFitEvaluations; q += kFineQStep) {
            if (inRange(q, kQMin, kQMax))
                consider(ff, q);
        }
    }

    // Residuals that are not numbers never compare smaller, so nothing was
    // accepted and the start values would be reported as a fit.
    if (!accepted)
        return failedResult(FitFailure::NotANumber, evaluations);
    // The shape must explain the difference better than its mean level alone.
    const double flatRms = residualRms(f, d, 0.0, 0.0, scratch, nullptr);
    if (!(bestRms < flatRms))
        return failedResult(FitFailure::NoCabinGain, evaluations);
    // On an edge the search was stopped by its range, not by a best fit.
    if (onEdge(bestF0, kF0MinHz, kF0MaxHz) || onEdge(bestQ, kQMin, kQMax))
        return failedResult(FitFailure::OnRangeEdge, evaluations);

    CabinFitResult result;
    result.ok = true;
    result.evaluations = evaluations;
    result.env.f0 = bestF0;
    result.env.Q = bestQ;
    double mean = 0.0;
    result.rmsDb = residualRms(f, d, bestF0, bestQ, scratch, &mean);
    result.levelDb = mean;
    return result;
}

CabinFitResult fitFromSweepPair(const QString& nearfieldText, const QString& listeningText)
{
    QList<double> nfF, nfL, lpF, lpL;
    if (!parseRewExport(nearfieldText, nfF, nfL))
        return failedResult(FitFailure::UnreadableNearfield);
    if (!parseRewExport(listeningText, lpF, lpL))
        return failedResult(FitFailure::UnreadableListening);

    QList<double> gridF, nfGrid, lpGrid;
    logResample(nfF, nfL, gridF, nfGrid);
    logResample(lpF, lpL, gridF, lpGrid);

    QList<double> diff(gridF.size());
    for (qsizetype i = 0; i < gridF.size(); ++i)
        diff[i] = lpGrid.at(i) - nfGrid.at(i);

    CabinFitResult result = fitCabin(gridF, diff);
    if (result.ok) {
        double sum = 0.0;
        int count = 0;
        for (qsizetype i = 0; i < gridF.size(); ++i) {
            if (gridF.at(i) >= kMidLowHz && gridF.at(i) <= kMidHighHz) {
                sum += diff.at(i);
                ++count;
            }
        }
        const double mid = count > 0 ? sum / count : 0.0;
        const double gain = result.levelDb - mid;
        // A gain no environment can hold comes from a broken export, not a cabin.
        if (!(gain >= kGainMinDb && gain <= kGainMaxDb))
            return failedResult(FitFailure::GainOutOfRange, result.evaluations);
        result.env.gain = gain;
    }
    return result;
}

} // namespace cabingain
