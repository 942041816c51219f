// The driver database at library sizes builders reach by importing
// third-party collections: 10,000 and 100,000 drivers with every column
// filled (see benchlibrary.h).
#include "benchlibrary.h"

#include "data/driverdb.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One open database per size; only one connection may be open at a time.
struct Fixture
{
    int drivers = -1;
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
};

// Made on first use; main lets it go while the application object is still
// there, since a connection closed after that crashes the program at exit.
std::unique_ptr<Fixture> fixture;

DriverDatabase& database(int drivers)
{
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    Fixture& f = *fixture;
    if (f.drivers != drivers) {
        f.db.reset();
        const QString path = f.dir.filePath(QStringLiteral("bench.db"));
        benchlib::installLibrary(drivers, path);
        f.db = std::make_unique<DriverDatabase>(path);
        if (!f.db->open())
            qFatal("cannot open the benchmark database: %s", qPrintable(f.db->lastError()));
        f.drivers = drivers;
    }
    return *f.db;
}

// The machine is shared with other jobs, so each figure is also given as the
// fastest of several repetitions.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void BM_AllDrivers(benchmark::State& state)
{
    const int n = int(state.range(0));
    DriverDatabase& db = database(n);
    for (auto _ : state) {
        const QList<DriverRecord> all = db.allDrivers();
        if (all.size() != n)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AllDrivers)->Apply(sizes);

void BM_SearchMatchingAll(benchmark::State& state)
{
    const int n = int(state.range(0));
    DriverDatabase& db = database(n);
    for (auto _ : state) {
        // Every model ends in "Pro", "SE" or "Mk II"; every row has an "r"
        // somewhere in make, model or name.
        const QList<DriverRecord> found = db.searchDrivers(QStringLiteral("r"));
        benchmark::DoNotOptimize(found.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SearchMatchingAll)->Apply(sizes);

// What the list page and the chooser read after a change: the shown
// columns of every row, in the list's order.
void BM_Summaries(benchmark::State& state)
{
    const int n = int(state.range(0));
    DriverDatabase& db = database(n);
    for (auto _ : state) {
        // Another connection's commit would make the summaries stale; a
        // change through this object does the same, so count one first.
        state.PauseTiming();
        DriverRecord none = db.loadDriver(1);
        db.saveDriver(none);
        state.ResumeTiming();
        const QList<DriverSummary> all = db.driverSummaries();
        if (all.size() != n)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Summaries)->Apply(sizes);

// A whole library added in one transaction, then taken out again.
void BM_AddDrivers(benchmark::State& state)
{
    const int n = int(state.range(0));
    DriverDatabase& db = database(n);
    QSqlDatabase connection = QSqlDatabase::database(QStringLiteral("korvan_conn"));
    for (auto _ : state) {
        int i = 0;
        const bool added = db.addDrivers([&](DriverRecord& r) {
            if (i == n)
                return DriverDatabase::Feed::End;
            r = benchlib::driver(i++);
            return DriverDatabase::Feed::Record;
        });
        if (!added)
            state.SkipWithError("the insert failed");
        state.PauseTiming();
        QSqlQuery(connection).exec(QStringLiteral("DELETE FROM drivers WHERE id > %1").arg(n));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddDrivers)->Apply(sizes);

// Reference: the list's statement stepped through QSqlQuery with no record
// built, which is what reading through Qt's driver alone would cost.
void BM_StatementOnlyBaseline(benchmark::State& state)
{
    const int n = int(state.range(0));
    database(n);
    QSqlDatabase connection = QSqlDatabase::database(QStringLiteral("korvan_conn"));
    for (auto _ : state) {
        QSqlQuery query(connection);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM drivers ORDER BY id"));
        int rows = 0;
        while (query.next())
            ++rows;
        if (rows != n)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StatementOnlyBaseline)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset();
    return 0;
}
