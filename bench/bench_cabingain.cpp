// The cabin-gain fit as the dialog runs it: two text exports in, a fit or a
// failure out, on the window's thread. Every case must finish well inside
// 100 ms, the hostile ones included.
#include "sim/cabingain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace {

// An export as the measurement program writes it at 48 points per octave,
// 2 Hz to 20 kHz, with the phase column.
QString exportText(const std::function<double(double)>& levelAt)
{
    QString text = QStringLiteral("* Measurement data exported as text\n* Freq(Hz) SPL(dB) Phase(degrees)\n");
    for (double f = 2.0; f <= 20000.0; f *= std::pow(2.0, 1.0 / 48.0))
        text += QStringLiteral("%1 %2 %3\n").arg(f, 0, 'f', 4).arg(levelAt(f), 0, 'f', 3).arg(-42.5, 0, 'f', 1);
    return text;
}

double nearfield(double f)
{
    const double x = f / 38.0;
    return 92.0 + 10.0 * std::log10(x * x * x * x / ((1 - x * x) * (1 - x * x) + (x / 0.8) * (x / 0.8)));
}

double listening(double f)
{
    const double rise = 6.0 + cabingain::shapeDb(f, 40.0, 2.0);
    if (f <= 100.0)
        return nearfield(f) + rise;
    if (f >= 140.0)
        return nearfield(f);
    return nearfield(f) + rise * 0.5 * (1.0 + std::cos(M_PI * std::log(f / 100.0) / std::log(1.4)));
}

void runFit(benchmark::State& state, const QString& nearText, const QString& listenText)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cabingain::fitFromSweepPair(nearText, listenText));
}

void BM_CabinFitValidPair(benchmark::State& state)
{
    runFit(state, exportText(nearfield), exportText(listening));
}
BENCHMARK(BM_CabinFitValidPair)->Unit(benchmark::kMillisecond);

void BM_CabinFitSameFile(benchmark::State& state)
{
    const QString text = exportText(nearfield);
    runFit(state, text, text);
}
BENCHMARK(BM_CabinFitSameFile)->Unit(benchmark::kMillisecond);

// One level near 50 Hz lost its decimal point (82.085 read as 82085).
void BM_CabinFitMistypedLevel(benchmark::State& state)
{
    runFit(state, exportText(nearfield), exportText([](double f) {
               return std::abs(std::log2(f / 50.0)) < 1.0 / 96 ? listening(f) * 1000 : listening(f);
           }));
}
BENCHMARK(BM_CabinFitMistypedLevel)->Unit(benchmark::kMillisecond);

void BM_CabinFitSpiky(benchmark::State& state)
{
    int line = 0;
    runFit(state, exportText(nearfield),
           exportText([&](double f) { return listening(f) + (++line % 2 ? 20.0 : -20.0); }));
}
BENCHMARK(BM_CabinFitSpiky)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
