// Export and import of a 10,000-driver library, the size at which the driver
// list's CSV dialogs must still answer at once (target: 300 ms each).
#include "data/drivercsv.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrivers = 10000;

QList<DriverRecord> library()
{
    QList<DriverRecord> list;
    list.reserve(kDrivers);
    for (int i = 0; i < kDrivers; ++i) {
        DriverRecord r;
        r.id = i + 1;
        r.make = QStringLiteral("Acme, Inc. %1").arg(i % 97);
        r.model = QStringLiteral("W12 \"Pro\" Mk %1").arg(i);
        r.date_measured = QDate(2020, 1, 1).addDays(i % 1500);
        r.measured_by = QStringLiteral("bench %1").arg(i % 5);
        r.notes = QStringLiteral("Measured in free air,\nsecond run %1 — ok").arg(i);
        const double k = 1.0 + i / double(kDrivers);
        r.Re = 5.6 * k;
        r.fs = 28.123456789012345 * k;
        r.Zmax = 48.2 * k;
        r.f1 = 22.1 * k;
        r.f2 = 40.7 * k;
        r.delta_m = 0.02;
        r.fo = 24.5 * k;
        r.Dd = 0.2 * k;
        r.Zmin = 6.9 * k;
        r.f3 = 420 * k;
        r.Z12 = 17.006 * k;
        r.R0 = 8.03 * k;
        r.Qms = 4.0768 * k;
        r.Qes = 0.7194 * k;
        r.Qts = 0.6115 * k;
        r.mms = 0.0355555555555556 * k;
        r.Rms = 1.64 * k;
        r.BL = 7.4762 * k;
        r.Cms = 0.000792 * k;
        r.Sd = 0.031416 * k;
        r.Vas = 0.11094 * k;
        r.Le = 0.00081 * k;
        r.Znom = 8;
        r.fLe = 1000;
        r.KLe = 0.0123 * k;
        r.Xmax = 12.5 * k;
        r.Xlim = 20 * k;
        r.Pe = 400;
        r.Hg = 8;
        r.Vd = 377 * k;
        list.append(r);
    }
    return list;
}

void BM_ExportCsv(benchmark::State& state)
{
    const QList<DriverRecord> records = library();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString text = drivercsv::exportCsv(records);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = double(bytes);
}

void BM_ImportCsv(benchmark::State& state)
{
    const QString text = drivercsv::exportCsv(library());
    qsizetype imported = 0;
    for (auto _ : state) {
        const drivercsv::ImportResult r = drivercsv::importCsv(text);
        imported = r.records.size();
        benchmark::DoNotOptimize(r.records.constData());
    }
    if (imported != kDrivers)
        state.SkipWithError("import did not return every driver");
    state.counters["drivers"] = double(imported);
}

} // namespace

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
