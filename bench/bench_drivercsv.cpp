// Export and import of whole driver libraries as CSV text, at 10,000 and
// 100,000 drivers with every column filled (see benchlibrary.h). The whole
// commands, file and database included, are in bench_library.
#include "benchlibrary.h"

#include "data/drivercsv.h"

#include <benchmark/benchmark.h>

namespace {

QList<DriverRecord> library(int n)
{
    QList<DriverRecord> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        list.append(benchlib::driver(i));
        list.last().id = i + 1;
    }
    return list;
}

void BM_ExportCsv(benchmark::State& state)
{
    const QList<DriverRecord> records = library(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // As the export command writes the file.
        const QByteArray text = drivercsv::exportHeader().toUtf8()
                                + drivercsv::exportRowsUtf8(records, 0, records.size());
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

void BM_ImportCsv(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString text = drivercsv::exportCsv(library(n));
    qsizetype imported = 0;
    for (auto _ : state) {
        const drivercsv::ImportResult r = drivercsv::importCsv(text);
        imported = r.records.size();
        benchmark::DoNotOptimize(r.records.constData());
    }
    if (imported != n)
        state.SkipWithError("import did not return every driver");
}

// One pass of the reader over the file's bytes, as each of the import
// command's two passes makes it.
void BM_ReadCsvRows(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QByteArray bytes = drivercsv::exportCsv(library(n)).toUtf8();
    int read = 0;
    for (auto _ : state) {
        drivercsv::DriverReader reader(bytes);
        QList<drivercsv::ParseIssue> issues;
        read = 0;
        for (DriverRecord r; reader.next(r, &issues); r = DriverRecord())
            ++read;
    }
    if (read != n)
        state.SkipWithError("the reader did not return every driver");
}

} // namespace

BENCHMARK(BM_ExportCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsvRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
