// The analytics queries on a season-sized kiosk.db: their query plans, and their times for a
// mid-season day (and a 30-day range) beside the plain date() statements they replace, plus
// recordEvents in batches of 50.
//
// The database is built once through the real schema and kept next to this program
// (analytics-data/kiosk.db); delete the folder to build it again. The program prints every
// plan first and exits 1 when a daily query reads a whole table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "SeasonDatabase.h"
#include "../tests/support/PlainAnalyticsStatements.h"
#include "models/KioskEvent.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseService.h"

namespace {

using namespace mevo;
using namespace mevo::bench::season;

std::vector<std::string> parameters(const analytics_sql::DailyStatement& statement, bool plain) {
    using enum analytics_sql::DayParameters;
    switch (statement.parameters) {
    case day: return {kMidSeasonDay};
    case dayAndLimit: return plain ? std::vector<std::string>{kMidSeasonDay, kMidSeasonDay, "20"}
                                   : std::vector<std::string>{kMidSeasonDay, "20"};
    case dayAndPattern: return {kMidSeasonDay, "home:%"};
    case range: return {kRangeFirst, kRangeLast};
    }
    return {};
}

const char* plainSql(const char* name) {
    for (const auto& plain : plain_sql::kPlainStatements) {
        if (std::string(plain.name) == name) return plain.sql;
    }
    return nullptr;
}

// Prints every plan; false when a daily query reads one of the big tables whole.
bool printPlans(sqlite::Connection& db) {
    const std::regex fullScan(R"(^SCAN (kiosk_events|sessions|session_summaries|orders|print_jobs|e|s|o|pj)\b)");
    bool sound = true;
    for (const auto& statement : analytics_sql::dailyStatements()) {
        std::printf("%s\n", statement.name);
        auto plan = prepared(db, (std::string("EXPLAIN QUERY PLAN ") + statement.sql).c_str());
        while (plan.step() == Step::row) {
            const auto detail = plan.text(3);
            const bool scan = std::regex_search(detail, fullScan);
            sound = sound && !scan;
            std::printf("  %s%s\n", detail.c_str(), scan ? "   <-- full scan" : "");
        }
    }
    return sound;
}

void runQuery(benchmark::State& state, sqlite::Connection* db, const char* sql, std::vector<std::string> values) {
    for (auto _ : state) {
        auto statement = prepared(*db, sql);
        for (std::size_t i = 0; i < values.size(); ++i) statement.bindText(static_cast<int>(i + 1), values[i]);
        std::int64_t rows = 0;
        while (statement.step() == Step::row) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

void recordEventBatches(benchmark::State& state, DatabaseService* service) {
    std::vector<KioskEvent> batch(50);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i].eventType = kEventTypes[i % std::size(kEventTypes)];
        batch[i].kioskId = "K1";
        batch[i].sessionId = "BENCH";
        batch[i].code = "BENCH";
        batch[i].value = 1.5;
    }
    for (auto _ : state) service->recordEvents(batch);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const auto file = seasonDatabase();
    auto opened = sqlite::Connection::open(file);
    if (opened.error) {
        std::fprintf(stderr, "%s\n", opened.error->c_str());
        return 1;
    }
    auto& db = opened.connection;
    if (!printPlans(db)) {
        std::fprintf(stderr, "A daily analytics query reads a whole table.\n");
        return 1;
    }

    for (const auto& statement : analytics_sql::dailyStatements()) {
        benchmark::RegisterBenchmark((std::string(statement.name) + "/indexed").c_str(), runQuery, &db, statement.sql,
                                     parameters(statement, false))
            ->Unit(benchmark::kMillisecond);
        if (const char* plain = plainSql(statement.name)) {
            benchmark::RegisterBenchmark((std::string(statement.name) + "/plain").c_str(), runQuery, &db, plain,
                                         parameters(statement, true))
                ->Unit(benchmark::kMillisecond);
        }
    }
    DatabaseService service(AppPaths::underHome(file.parent_path()), file);
    benchmark::RegisterBenchmark("recordEvents/50", recordEventBatches, &service)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
