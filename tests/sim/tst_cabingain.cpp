/*
 * Checks the cabin-gain fit on synthetic sweep pairs whose true corner, Q and plateau are known.
 * The helpers build text exports from level formulas. The tests then feed those texts, or
 * hand-made point lists, to the parser, the log-grid resampler, the bare fit or the whole
 * sweep-pair path, so a failure can be traced to one stage. Data-driven tests get their rows from
 * a function with the same name plus _data. Failed fits are expected to report a specific reason
 * and leave the default result of 30 Hz, Q 3 and 6 dB, which several tests compare against.
 */
#include "sim/cabingain.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace cabingain;

namespace {

// A measurement text export: two header lines, then "freq level phase" lines
// at 1/24 octave from 5 Hz to 2 kHz.
QString makeExport(const std::function<double(double)>& levelAt)
{
    QString text = QStringLiteral("* Measurement data exported as text\n"
                                  "* Freq(Hz) SPL(dB) Phase(degrees)\n");
    // The step multiplies by a fixed ratio, so points are evenly spaced in octaves: 5 to 2000 Hz
    // is about 8.64 octaves, or 208 lines. levelAt is called once per line in rising frequency,
    // which spikyExportStaysInRange relies on for its alternating spikes. Plain %1 placeholders
    // always format with a decimal point, whatever the locale.
    for (double f = 5.0; f <= 2000.0; f *= std::pow(2.0, 1.0 / 24.0))
        text += QStringLiteral("%1 %2 %3\n").arg(f, 0, 'f', 4).arg(levelAt(f), 0, 'f', 4).arg(-12.5, 0, 'f', 1);
    // The text ends in a newline, so splitting it on newlines yields an extra empty last element.
    return text;
}

// A plausible nearfield response: a 2nd-order high-pass at 38 Hz, Q 0.8, on 92 dB.
double nearfield(double f)
{
    // At the 38 Hz corner x is 1, the ratio becomes 1 / 1.5625 = 0.64, and the level is 92 - 1.94
    // = 90.06 dB. f must be above zero, or the logarithm has no finite value.
    const double x = f / 38.0;
    const double num = x * x * x * x;
    const double den = (1 - x * x) * (1 - x * x) + (x / 0.8) * (x / 0.8);
    return 92.0 + 10.0 * std::log10(num / den);
}

// A cabin rise of plateau `gain` with the shape at f0 and Q below 100 Hz,
// blended out to 0 dB by 140 Hz so the midband is flat, as in a real car.
double cabinRise(double f, double f0, double Q, double gain)
{
    // The shape is relative to the plateau, so `gain` shifts the whole curve and is what the fit
    // should report as env.gain.
    const double rise = gain + shapeDb(f, f0, Q);
    if (f <= 100.0)
        return rise;
    if (f >= 140.0)
        return 0.0;
    // t runs from 0 at 100 Hz to 1 at 140 Hz on a log scale, so the raised cosine goes from 1 to 0
    // without a jump at either end. Halfway, at about 118 Hz, half of the rise is left.
    const double t = std::log(f / 100.0) / std::log(1.4);
    return rise * 0.5 * (1.0 + std::cos(M_PI * t));
}

// The default listening sweep for tests that need a fittable pair: 40 Hz, Q 2, 6 dB plateau.
double listening(double f)
{
    return nearfield(f) + cabinRise(f, 40.0, 2.0, 6.0);
}

// The level on the data line nearest `hz` loses its decimal point, as a hand
// edit of an export might leave it (82.0850 becomes 820850).
QString mistyped(const QString& text, double hz)
{
    // The text must hold at least one data line, because `nearest` is used as an index without a
    // further check.
    QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype nearest = -1;
    double distance = 1e30;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines.at(i).split(QLatin1Char(' '));
        bool ok = false;
        const double f = parts.value(0).toDouble(&ok);
        // Header lines fail the number conversion and drop out before the logarithm is taken.
        // Distance is the log of the frequency ratio, so nearness is judged in octaves rather than
        // hertz, and on a tie the earlier line wins.
        if (ok && parts.size() >= 2 && std::abs(std::log(f / hz)) < distance) {
            distance = std::abs(std::log(f / hz));
            nearest = i;
        }
    }
    QStringList parts = lines.at(nearest).split(QLatin1Char(' '));
    // makeExport prints four decimals, so losing the point multiplies the level by 10000.
    parts[1].remove(QLatin1Char('.'));
    lines[nearest] = parts.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Lets FitFailure be stored in the QVariant cells behind addColumn and QFETCH. The macro has to
// sit at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(cabingain::FitFailure)

class TestCabinGain : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests through these private slots and runs them in declaration order. A slot
    // ending in _data is not a test itself: it runs first to fill the table for its namesake, so
    // the two names must match.
    void parse_data();
    void parse();
    void parseSortsByFrequency();
    void resampleGridAndHeldEnds();
    void smoothingWidth();
    void fineSearchSteps_data();
    void fineSearchSteps();
    void brokenPairsFail_data();
    void brokenPairsFail();
    void shapesOutsideTheRangesFail_data();
    void shapesOutsideTheRangesFail();
    void spikyExportStaysInRange();
    void recoversKnownCabin();
    void nanLineIsIgnored();
    void unsortedFileFitsAsSorted();
    void fitWithoutAcceptedCandidateFails();
    void unreadableExportFails_data();
    void unreadableExportFails();
    void separatorVariants_data();
    void separatorVariants();
};

// The expected lists are compared even when `ok` is false, so each failing row also fixes what the
// parser leaves in its output lists.
void TestCabinGain::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<double>>("freqs");
    QTest::addColumn<QList<double>>("levels");

    QTest::newRow("header, blank line, three columns")
        << QStringLiteral("* header\n*another\n\n20.0 85.3 -10\n  25   86.1   12.5  \n") << true
        << QList<double>{20.0, 25.0} << QList<double>{85.3, 86.1};
    QTest::newRow("CRLF line ends and exponent") << QStringLiteral("2.0e1 85\r\n3e1 8.6e1\r\n") << true
                                                 << QList<double>{20.0, 30.0} << QList<double>{85.0, 86.0};
    // The separator is judged line by line, and spaces around a semicolon or comma belong to it.
    QTest::newRow("tab, semicolon, comma and space lines")
        << QStringLiteral("20.5\t85\n30 ; 86\n40.0,87\n50.0, 88, 1\n") << true << QList<double>{20.5, 30.0, 40.0, 50.0}
        << QList<double>{85.0, 86.0, 87.0, 88.0};
    // If the empty field were collapsed, 85 would move up and be read as the level at 20 Hz.
    QTest::newRow("empty field between semicolons is no level")
        << QStringLiteral("20;;85\n30;86\n40;87\n") << true << QList<double>{30.0, 40.0} << QList<double>{86.0, 87.0};
    QTest::newRow("zero and negative frequency skipped") << QStringLiteral("0 85\n-5 80\n30 86\n40 87\n") << true
                                                         << QList<double>{30.0, 40.0} << QList<double>{86.0, 87.0};
    QTest::newRow("decimal comma read") << QStringLiteral("20,5 85\n30 86,25\n40 87\n") << true
                                        << QList<double>{20.5, 30.0, 40.0} << QList<double>{85.0, 86.25, 87.0};
    // The decimal point in 30.0 settles that commas are not decimal in this file. The line "20,5
    // 85" must then be dropped, not read as 20 Hz at 5 dB.
    QTest::newRow("comma skipped in a file of decimal points")
        << QStringLiteral("20,5 85\n30.0 86\n40 87\n") << true << QList<double>{30.0, 40.0}
        << QList<double>{86.0, 87.0};
    // "20,85,0" could mean 20 and 85, or 20.85 and 0. With no decimal point in any data line to
    // settle it, the parser must refuse and return empty lists rather than guess.
    QTest::newRow("comma-separated without a decimal point is ambiguous")
        << QStringLiteral("20,85,0\n30,86,0\n") << false << QList<double>{} << QList<double>{};
    QTest::newRow("comma-separated with a decimal point")
        << QStringLiteral("20,85,0\n30.5,86,0\n") << true << QList<double>{20.0, 30.5} << QList<double>{85.0, 86.0};
    // The point in "Freq." is not on a data line, so it must not switch the commas from decimal to
    // separator.
    QTest::newRow("a header without a star sways nothing") << QStringLiteral("Freq. SPL\n20,5 85\n30 86\n") << true
                                                           << QList<double>{20.5, 30.0} << QList<double>{85.0, 86.0};
    // Failure does not mean empty output here: the single point that was read stays in the lists.
    QTest::newRow("one data line is not enough")
        << QStringLiteral("* h\n20 85\n") << false << QList<double>{20.0} << QList<double>{85.0};
    // Only the lines "30 86" and "40 87" survive, so a bad value drops its own line and not a
    // later good one at the same frequency.
    QTest::newRow("non-finite values skipped")
        << QStringLiteral("20 nan\nnan 85\ninf 85\n30 inf\n30 86\n40 -inf\n40 87\n") << true
        << QList<double>{30.0, 40.0} << QList<double>{86.0, 87.0};
    QTest::newRow("empty text") << QString() << false << QList<double>{} << QList<double>{};
}

void TestCabinGain::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QList<double>, freqs);
    QFETCH(QList<double>, levels);
    QList<double> f{1.0}, l{2.0}; // stale content must be cleared
    QCOMPARE(parseRewExport(text, f, l), ok);
    QCOMPARE(f, freqs);
    QCOMPARE(l, levels);
}

void TestCabinGain::parseSortsByFrequency()
{
    QList<double> f, l;
    // Levels must move together with their frequencies; sorting the frequencies alone would leave
    // 87 dB at 20 Hz.
    QVERIFY(parseRewExport(QStringLiteral("40 87\n20 85\n30 86\n"), f, l));
    QCOMPARE(f, (QList<double>{20.0, 30.0, 40.0}));
    QCOMPARE(l, (QList<double>{85.0, 86.0, 87.0}));
}

void TestCabinGain::resampleGridAndHeldEnds()
{
    // 80 dB at 20 Hz rising linearly in frequency to 100 dB at 200 Hz.
    QList<double> in_f, in_l;
    // Nineteen points, 20 to 200 Hz in 10 Hz steps.
    for (int i = 0; i <= 18; ++i) {
        in_f << 20.0 + i * 10.0;
        in_l << 80.0 + i * 20.0 / 18.0;
    }
    QList<double> gf, gl;
    logResample(in_f, in_l, gf, gl);
    QCOMPARE(gf.size(), 240);
    QCOMPARE(gl.size(), 240);
    QCOMPARE(gf.first(), 10.0);
    // Rounding puts the last grid point a hair above 400 Hz, and the count of 63 below depends on
    // it.
    QVERIFY(gf.last() > 400.0 && gf.last() < 400.0 + 1e-9);

    int inWindow = 0, inMid = 0;
    double highestInWindow = 0.0;
    for (double f : gf) {
        // The 240 points split log2(40) octaves into 239 steps of about 0.0223 octave. 80 Hz lies
        // 134.7 steps up, so indices 0 to 134 are inside, which makes 135 points. This also needs
        // the first point to be no lower than 10 Hz.
        if (f >= 10.0 && f <= 80.0) {
            ++inWindow;
            highestInWindow = f;
        }
        // 150 Hz lies 175.4 steps up, so counting starts at index 176 and ends at 238. The last
        // point, just over 400 Hz, fails the upper limit; a grid ending at or under 400 Hz would
        // give 64.
        if (f >= 150.0 && f <= 400.0)
            ++inMid;
    }
    QCOMPARE(inWindow, 135);
    QCOMPARE(inMid, 63);
    QVERIFY(qAbs(highestInWindow - 79.1) < 0.05);

    // Points an octave beyond the data (14 smoothing widths) see only the held levels.
    QVERIFY(qAbs(gl.first() - 80.0) < 1e-9);
    QVERIFY(qAbs(gl.last() - 100.0) < 1e-9);
    // Inside the data the smoothed curve stays between the held ends and rises.
    QVERIFY(gl.at(120) > gl.at(80));
}

void TestCabinGain::smoothingWidth()
{
    // A 10 dB step at 50 Hz. Expected values from a short script applying the
    // Gaussian weights (sigma 0.07077140835102619 octave in log2 f) to the
    // step sampled on the 240-point grid: grid 98 (45.38 Hz) 0.2001 dB,
    // 104 (49.79 Hz) 4.3724, 105 (50.56 Hz) 5.6276, 111 (55.47 Hz) 9.7999.
    const QList<double> f{49.999, 50.0};
    // The two input points are only 0.001 Hz apart, so every grid point sees either 0 or 10 dB and
    // the result shows the smoothing kernel alone.
    const QList<double> l{0.0, 10.0};
    QList<double> gf, gl;
    logResample(f, l, gf, gl);
    // Sigma is 1/6 octave divided by 2.355, the ratio of a Gaussian's width at half height to its
    // sigma. The step falls between grid points 104 and 105, so the values mirror each other:
    // 4.3724 + 5.6276 and 0.2001 + 9.7999 both give 10.
    const QList<QPair<int, double>> expected{{98, 0.20005431}, {104, 4.37238497}, {105, 5.62761503}, {111, 9.79994569}};
    for (const auto& [i, v] : expected)
        QVERIFY2(qAbs(gl.at(i) - v) < 1e-6, qPrintable(QStringLiteral("%1: %2").arg(i).arg(gl.at(i), 0, 'f', 8)));
}

void TestCabinGain::fineSearchSteps_data()
{
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    // Pairs off the coarse 0.5 Hz / 0.1 lattice but on the fine 0.05 Hz / 0.02
    // one, reached from any coarse neighbour.
    QTest::newRow("32.35 Hz, Q 1.84") << 32.35 << 1.84;
    // 47.15 Hz is three fine steps above 47.0, and 0.66 is two fine steps below 0.7, so the coarse
    // pass alone cannot meet the 1e-6 tolerance.
    QTest::newRow("47.15 Hz, Q 0.66") << 47.15 << 0.66;
}

void TestCabinGain::fineSearchSteps()
{
    QFETCH(double, f0);
    QFETCH(double, Q);
    // A difference curve that is exactly the cabin shape on a 5 dB plateau.
    QList<double> gf, unused, d;
    // A flat two-point input is used only to obtain the standard 240-point grid; its levels are
    // discarded.
    logResample({10.0, 400.0}, {0.0, 0.0}, gf, unused);
    for (double f : gf)
        d << 5.0 + shapeDb(f, f0, Q);
    const CabinFitResult r = fitCabin(gf, d);
    QVERIFY(r.ok);
    QVERIFY2(qAbs(r.env.f0 - f0) < 1e-6, qPrintable(QString::number(r.env.f0, 'f', 9)));
    QVERIFY2(qAbs(r.env.Q - Q) < 1e-6, qPrintable(QString::number(r.env.Q, 'f', 9)));
    QCOMPARE(r.env.gain, 6.0); // the fit alone keeps the default gain
    // The plateau comes back as levelDb, separate from env.gain, which fitCabin alone does not
    // set.
    QVERIFY(qAbs(r.levelDb - 5.0) < 1e-6);
    QVERIFY(r.rmsDb < 1e-6);
}

void TestCabinGain::brokenPairsFail_data()
{
    QTest::addColumn<QString>("nearfieldText");
    QTest::addColumn<QString>("listeningText");
    QTest::addColumn<FitFailure>("failure");
    const QString nf = makeExport(nearfield);
    const QString lp = makeExport(listening);
    QTest::newRow("same file for both sweeps") << nf << nf << FitFailure::NoCabinGain;
    // A constant offset raises the bass and the midband alike, so it must not count as cabin gain.
    QTest::newRow("only a level offset") << nf << makeExport([](double f) { return nearfield(f) + 3.0; })
                                         << FitFailure::NoCabinGain;
    // An error of this size inside the 10 to 80 Hz fit window swamps the real rise and pushes the
    // best shape to a limit of the search. The nearfield case below does the same with the
    // opposite sign.
    QTest::newRow("mistyped listening level at 50 Hz") << nf << mistyped(lp, 50.0) << FitFailure::OnRangeEdge;
    QTest::newRow("mistyped nearfield level at 28 Hz") << mistyped(nf, 28.0) << lp << FitFailure::OnRangeEdge;
    // 160 Hz is an octave above the fit window, about 14 smoothing widths, so the shape still
    // fits. The error shows up in the midband and so in the gain.
    QTest::newRow("mistyped listening level at 160 Hz") << nf << mistyped(lp, 160.0) << FitFailure::GainOutOfRange;
    QTest::newRow("unreadable nearfield") << QStringLiteral("20,85\n30,86\n") << lp << FitFailure::UnreadableNearfield;
}

void TestCabinGain::brokenPairsFail()
{
    QFETCH(QString, nearfieldText);
    QFETCH(QString, listeningText);
    QFETCH(FitFailure, failure);
    const CabinFitResult r = fitFromSweepPair(nearfieldText, listeningText);
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.env.f0, 30.0);
    QCOMPARE(r.env.Q, 3.0);
    QCOMPARE(r.env.gain, 6.0);
    // QCOMPARE on doubles uses a relative tolerance, so an expected 0.0 accepts exactly zero and
    // nothing else.
    QCOMPARE(r.rmsDb, 0.0);
    QCOMPARE(r.levelDb, 0.0);
    // The evaluation limit must hold for failing input too, not just for fits that converge.
    QVERIFY2(r.evaluations <= kMaxFitEvaluations, qPrintable(QString::number(r.evaluations)));
}

void TestCabinGain::shapesOutsideTheRangesFail_data()
{
    QTest::addColumn<double>("f0");
    QTest::addColumn<double>("Q");
    QTest::addColumn<FitFailure>("failure");
    QTest::newRow("corner above 70 Hz") << 95.0 << 2.0 << FitFailure::OnRangeEdge;
    QTest::newRow("corner below 15 Hz") << 11.0 << 2.0 << FitFailure::OnRangeEdge;
    QTest::newRow("Q above 6") << 40.0 << 9.0 << FitFailure::OnRangeEdge;
    // Control row: Q 5.9 is close to the limit of 6 but must still be accepted and recovered
    // exactly.
    QTest::newRow("inside both ranges") << 40.0 << 5.9 << FitFailure::None;
}

void TestCabinGain::shapesOutsideTheRangesFail()
{
    QFETCH(double, f0);
    QFETCH(double, Q);
    QFETCH(FitFailure, failure);
    QList<double> gf, unused, d;
    logResample({10.0, 400.0}, {0.0, 0.0}, gf, unused);
    for (double f : gf)
        d << 5.0 + shapeDb(f, f0, Q);
    const CabinFitResult r = fitCabin(gf, d);
    // The reason and the ok flag must agree: ok is true exactly when the failure is None.
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.ok, failure == FitFailure::None);
    QVERIFY(r.evaluations <= kMaxFitEvaluations);
    if (r.ok) {
        QVERIFY2(qAbs(r.env.f0 - f0) < 1e-6, qPrintable(QString::number(r.env.f0, 'f', 9)));
        QVERIFY2(qAbs(r.env.Q - Q) < 1e-6, qPrintable(QString::number(r.env.Q, 'f', 9)));
    } else {
        QCOMPARE(r.env.f0, 30.0);
        QCOMPARE(r.env.Q, 3.0);
    }
}

void TestCabinGain::spikyExportStaysInRange()
{
    // Every other line of the listening sweep 20 dB up or down: a noisy
    // measurement still fits, inside the ranges, near the underlying rise.
    int line = 0;
    // The lambda counts lines through a reference, so the first line gets +20 dB, the second -20
    // dB, and so on. The pattern repeats every 1/12 octave, well within the 1/6-octave smoothing,
    // so the spikes nearly cancel before the fit.
    const QString spiky = makeExport([&](double f) { return listening(f) + (++line % 2 ? 20.0 : -20.0); });
    const CabinFitResult r = fitFromSweepPair(makeExport(nearfield), spiky);
    QVERIFY(r.ok);
    QCOMPARE(r.failure, FitFailure::None);
    QVERIFY2(qAbs(r.env.f0 - 40.0) < 1.0, qPrintable(QString::number(r.env.f0)));
    QVERIFY2(qAbs(r.env.Q - 2.0) < 0.2, qPrintable(QString::number(r.env.Q)));
    QVERIFY2(qAbs(r.env.gain - 6.0) < 0.5, qPrintable(QString::number(r.env.gain)));
    QVERIFY(r.evaluations <= kMaxFitEvaluations);
}

void TestCabinGain::recoversKnownCabin()
{
    // Listening = nearfield + a cabin rise of plateau 9 dB, f0 32 Hz, Q 1.8
    // below 100 Hz, blended out to 0 dB by 140 Hz so the midband is flat.
    const double f0 = 32.0, Q = 1.8, gain = 9.0;
    const CabinFitResult r = fitFromSweepPair(
        makeExport(nearfield), makeExport([&](double f) { return nearfield(f) + cabinRise(f, f0, Q, gain); }));
    QVERIFY(r.ok);
    // Tolerances allow for the 1/6-octave smoothing of the bump.
    QVERIFY2(qAbs(r.env.f0 - f0) < 0.5, qPrintable(QString::number(r.env.f0)));
    QVERIFY2(qAbs(r.env.Q - Q) < 0.1, qPrintable(QString::number(r.env.Q)));
    QVERIFY2(qAbs(r.env.gain - gain) < 0.2, qPrintable(QString::number(r.env.gain)));
    QVERIFY(r.rmsDb < 0.2);
}

void TestCabinGain::nanLineIsIgnored()
{
    const QString nf = makeExport(nearfield);
    const QString lp = makeExport(listening);
    const CabinFitResult clean = fitFromSweepPair(nf, lp);
    QString poisoned = lp;
    // The bad line goes between the two header lines, ahead of all real data. Its frequency is
    // valid and only the level is NaN; if let through, it would turn every weighted average that
    // includes it into NaN.
    poisoned.insert(poisoned.indexOf(QLatin1Char('\n')) + 1, QStringLiteral("50.0 nan 0\n"));
    const CabinFitResult r = fitFromSweepPair(nf, poisoned);
    QVERIFY(clean.ok);
    QVERIFY(r.ok);
    QVERIFY(std::isfinite(r.env.gain));
    QCOMPARE(r.env.f0, clean.env.f0);
    QCOMPARE(r.env.Q, clean.env.Q);
    QCOMPARE(r.env.gain, clean.env.gain);
}

void TestCabinGain::unsortedFileFitsAsSorted()
{
    const QString nf = makeExport(nearfield);
    const QString lp = makeExport([](double f) { return nearfield(f) + cabinRise(f, 28.0, 1.2, 4.0); });
    QStringList lines = lp.split(QLatin1Char('\n'));
    // Reverse the data lines, keeping the two header lines first.
    QStringList reversed = lines.mid(0, 2);
    // The walk starts at the empty element after the final newline, so the reversed file has a
    // blank line right after its headers, which the parser has to skip.
    for (qsizetype i = lines.size() - 1; i >= 2; --i)
        reversed << lines.at(i);
    const CabinFitResult sorted = fitFromSweepPair(nf, lp);
    const CabinFitResult r = fitFromSweepPair(nf, reversed.join(QLatin1Char('\n')));
    QVERIFY(sorted.ok);
    QVERIFY(r.ok);
    QCOMPARE(r.env.f0, sorted.env.f0);
    QCOMPARE(r.env.Q, sorted.env.Q);
    QCOMPARE(r.env.gain, sorted.env.gain);
    QCOMPARE(r.rmsDb, sorted.rmsDb);
}

void TestCabinGain::fitWithoutAcceptedCandidateFails()
{
    QList<double> f, d;
    for (int i = 0; i < 20; ++i) {
        f << 10.0 + i * 3.0;
        // All twenty points, 10 to 67 Hz, lie inside the fit window, so there is enough data and
        // the single NaN at 31 Hz must be the reported cause.
        d << (i == 7 ? std::nan("") : 1.0);
    }
    const CabinFitResult r = fitCabin(f, d);
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, FitFailure::NotANumber);
    QCOMPARE(r.env.f0, 30.0);
    QCOMPARE(r.env.Q, 3.0);
    QCOMPARE(r.env.gain, 6.0);

    // Eleven points inside 10..80 Hz are too few, twelve are enough.
    QList<double> f11, d11;
    for (int i = 0; i < 11; ++i) {
        // These run from 12 to 62 Hz. The frequency is appended first because the next line reads
        // it back with last().
        f11 << 12.0 + i * 5.0;
        d11 << shapeDb(f11.last(), 40.0, 2.0);
    }
    // The list now has twelve points, but 200 Hz is outside the window, so the fit must still
    // report NoData. The limit counts points in the window, not the list size.
    f11 << 200.0;
    d11 << 0.0;
    QCOMPARE(fitCabin(f11, d11).failure, FitFailure::NoData);
    // This is the twelfth point inside the window. It follows 200 Hz in the list, so the fit must
    // also cope with points out of order.
    f11 << 75.0;
    d11 << shapeDb(75.0, 40.0, 2.0);
    QVERIFY(fitCabin(f11, d11).ok);
}

void TestCabinGain::unreadableExportFails_data()
{
    QTest::addColumn<QString>("nearfield");
    QTest::addColumn<QString>("listening");
    QTest::addColumn<FitFailure>("failure");
    const QString good = makeExport(nearfield);
    QString ambiguous = good;
    // Both replacements edit the string in place, leaving commas as decimal mark and separator
    // alike, with no point on any data line to tell them apart.
    ambiguous.replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char(','));
    QTest::newRow("comma-separated with decimal commas") << ambiguous << good << FitFailure::UnreadableNearfield;
    QTest::newRow("empty listening") << good << QString() << FitFailure::UnreadableListening;
    QTest::newRow("no data line") << QStringLiteral("* only\nFreq SPL\n") << good << FitFailure::UnreadableNearfield;
}

void TestCabinGain::unreadableExportFails()
{
    // These locals hide the free functions nearfield and listening for the rest of the body.
    QFETCH(QString, nearfield);
    QFETCH(QString, listening);
    QFETCH(FitFailure, failure);
    const CabinFitResult r = fitFromSweepPair(nearfield, listening);
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.env.f0, 30.0);
    QCOMPARE(r.env.Q, 3.0);
    QCOMPARE(r.env.gain, 6.0);
    QCOMPARE(r.rmsDb, 0.0);
    QCOMPARE(r.levelDb, 0.0);
}

// Exports from other systems: the same measurements with other separators
// and, where the columns are not commas, decimal commas. Each reads the
// same points and fits the same cabin as the space-separated original.
void TestCabinGain::separatorVariants_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("decimalComma");
    // A comma separator is paired only with decimal points. Combined with decimal commas the text
    // is ambiguous, and unreadableExportFails expects it to be rejected.
    QTest::newRow("comma") << QChar(',') << false;
    QTest::newRow("tab") << QChar('\t') << false;
    QTest::newRow("semicolon") << QChar(';') << false;
    QTest::newRow("space, decimal comma") << QChar(' ') << true;
    QTest::newRow("semicolon, decimal comma") << QChar(';') << true;
    QTest::newRow("tab, decimal comma") << QChar('\t') << true;
}

void TestCabinGain::separatorVariants()
{
    QFETCH(QChar, separator);
    QFETCH(bool, decimalComma);
    // The text is taken by value, so the replacements leave the caller's nf and lp untouched.
    // Header lines are changed along with the data.
    const auto variant = [&](QString text) {
        if (decimalComma)
            text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text.replace(QLatin1Char(' '), separator);
    };
    const QString nf = makeExport(nearfield);
    const QString lp = makeExport(listening);
    QList<double> f0, l0, f1, l1;
    QVERIFY(parseRewExport(lp, f0, l0));
    QVERIFY(parseRewExport(variant(lp), f1, l1));
    // Matching points are checked before the fits, so a parsing difference shows up here rather
    // than as a shifted corner or Q.
    QCOMPARE(f1, f0);
    QCOMPARE(l1, l0);
    QVERIFY(f1.first() < 10.0); // the data from below 10 Hz is there

    const CabinFitResult original = fitFromSweepPair(nf, lp);
    const CabinFitResult r = fitFromSweepPair(variant(nf), variant(lp));
    QVERIFY(original.ok);
    QVERIFY(r.ok);
    QCOMPARE(r.env.f0, original.env.f0);
    QCOMPARE(r.env.Q, original.env.Q);
    QCOMPARE(r.env.gain, original.env.gain);
}

int main(int argc, char** argv)
{
    // Fixes the default locale, so a machine set to decimal commas cannot change number handling
    // that depends on it.
    QLocale::setDefault(QLocale::c());
    // Redirects the standard writable locations to test directories, keeping the user's own
    // settings and data out of the run.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    TestCabinGain t;
    // The result is 0 when every test passes and otherwise reflects the number of failures, so it
    // serves directly as the exit code.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cabingain.moc"
