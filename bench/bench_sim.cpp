/*
 * Times single calls of the solver functions on two fixed designs, with no plot or widget
 * involved. Each benchmark builds its model before the loop, so the set-up stays out of the
 * measurement. The solve and power-limit runs step through kFreqs, so the reported time is a mean
 * over all six frequencies. DoNotOptimize keeps the compiler from dropping a call whose result
 * nobody reads.
 */
#include "sim/boxmodel.h"
#include "sim/filt.h"
#include "sim/modelcalc.h"
#include "sim/pp.h"

#include <benchmark/benchmark.h>

namespace {

BoxModel driver()
{
    BoxModel m;
    m.fs = 30.0;
    m.Qms = 4.0;
    m.Qes = 0.4;
    // Total Q follows from the other two as Qms * Qes / (Qms + Qes), here 1.6 / 4.4 or about
    // 0.364; change it together with them.
    m.Qts = 4.0 * 0.4 / 4.4;
    m.Re = 6.0;
    m.mms_g = 60.0;
    m.BL = 10.0;
    m.Sd_cm2 = 500.0;
    m.Vas_L = 80.0;
    m.xmax_mm = 5.0;
    return m;
}

BoxModel vented()
{
    BoxModel m = driver();
    m.encType = EncType::Vented;
    m.volumeL = 50.0;
    m.fb = 32.0;
    return m;
}

BoxModel bandpass6()
{
    BoxModel m = driver();
    m.encType = EncType::Bandpass6;
    m.volumeL = 40.0;
    m.fb = 40.0;
    m.volumeFront_L = 30.0;
    m.fbFront = 80.0;
    return m;
}

// Sweeping a few frequencies keeps the compiler from folding a constant call
// and covers both the fast and the slow convergence of the port speed.
constexpr double kFreqs[] = {20.0, 32.0, 45.0, 70.0, 120.0, 250.0};
constexpr int kNumFreqs = sizeof(kFreqs) / sizeof(kFreqs[0]);

void BM_PortedSolveSmallSignal(benchmark::State& state)
{
    const BoxModel m = vented();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::portedSolve(m, kFreqs[i], 0.0));
        // Wraps from 250 Hz back to 20 Hz: (5 + 1) % 6 = 0.
        i = (i + 1) % kNumFreqs;
    }
}
BENCHMARK(BM_PortedSolveSmallSignal);

void BM_PortedSolve100W(benchmark::State& state)
{
    const BoxModel m = vented();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::portedSolve(m, kFreqs[i], 100.0));
        i = (i + 1) % kNumFreqs;
    }
}
BENCHMARK(BM_PortedSolve100W);

void BM_Bandpass6Solve100W(benchmark::State& state)
{
    const BoxModel m = bandpass6();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::bandpassSolve(m, kFreqs[i], 100.0));
        i = (i + 1) % kNumFreqs;
    }
}
BENCHMARK(BM_Bandpass6Solve100W);

void BM_MaxPowerAtVented(benchmark::State& state)
{
    const BoxModel m = vented();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(maxPowerAt(m, kFreqs[i]));
        i = (i + 1) % kNumFreqs;
    }
}
BENCHMARK(BM_MaxPowerAtVented);

// Recalculates one model in place, so each pass after the first starts from what the previous one
// left in it.
void BM_RecalculateBandpass6(benchmark::State& state)
{
    BoxModel m = bandpass6();
    for (auto _ : state) {
        recalculateModel(m);
        benchmark::DoNotOptimize(m.bpRefSplDb);
    }
}
BENCHMARK(BM_RecalculateBandpass6)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
