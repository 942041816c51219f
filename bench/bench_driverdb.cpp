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

constexpr int kDrivers = 10000;

// One database of kDrivers realistic rows, shared by every benchmark.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;

    Fixture()
    {
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("bench.db")));
        if (!db->open())
            qFatal("cannot open the benchmark database: %s", qPrintable(db->lastError()));
        // One transaction for the fill, so set-up is not dominated by syncs.
        QSqlDatabase connection = QSqlDatabase::database(QStringLiteral("korvan_conn"));
        connection.transaction();
        for (int i = 0; i < kDrivers; ++i) {
            DriverRecord r;
            r.make = QStringLiteral("Maker %1").arg(i % 37);
            r.model = QStringLiteral("Model %1").arg(i);
            r.date_measured = i % 10 ? QDate(2015, 1, 1).addDays(i % 3000) : QDate();
            r.measured_by = QStringLiteral("Bench");
            r.notes = QStringLiteral("Measured on the bench, note %1").arg(i);
            r.Re = 5.8 + i % 7 * 0.1;
            r.fs = 20 + i % 80;
            r.Zmax = 40;
            r.Qms = 4.1;
            r.Qes = 0.42;
            r.Qts = 0.38;
            r.mms = 0.035;
            r.Vas = 0.11;
            r.Sd = 0.0314;
            r.spl = 88;
            r.field_origins = 0xdfe;
            r.user_entered_fields = 0x201;
            if (!db->saveDriver(r))
                qFatal("cannot fill the benchmark database: %s", qPrintable(db->lastError()));
        }
        connection.commit();
    }
};

// The machine is shared with other jobs, so each figure is also given as the
// fastest of several repetitions.
void listBenchmark(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_AllDrivers(benchmark::State& state)
{
    DriverDatabase& db = *fixture().db;
    for (auto _ : state) {
        const QList<DriverRecord> all = db.allDrivers();
        if (all.size() != kDrivers)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetItemsProcessed(state.iterations() * kDrivers);
}
BENCHMARK(BM_AllDrivers)->Apply(listBenchmark);

void BM_SearchMatchingAll(benchmark::State& state)
{
    DriverDatabase& db = *fixture().db;
    for (auto _ : state) {
        // Every make contains "Maker", so every row matches.
        const QList<DriverRecord> found = db.searchDrivers(QStringLiteral("aker"));
        if (found.size() != kDrivers)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(found.constData());
    }
    state.SetItemsProcessed(state.iterations() * kDrivers);
}
BENCHMARK(BM_SearchMatchingAll)->Apply(listBenchmark);

// Reference: the list's statement stepped through QSqlQuery with no record
// built, which is what reading through Qt's driver alone would cost.
void BM_StatementOnlyBaseline(benchmark::State& state)
{
    fixture();
    QSqlDatabase connection = QSqlDatabase::database(QStringLiteral("korvan_conn"));
    for (auto _ : state) {
        QSqlQuery query(connection);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM drivers ORDER BY id"));
        int rows = 0;
        while (query.next())
            ++rows;
        if (rows != kDrivers)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kDrivers);
}
BENCHMARK(BM_StatementOnlyBaseline)->Apply(listBenchmark);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
