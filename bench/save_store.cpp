// Cost of a durable save through the save store against SQLite used directly (the
// same table, pragmas and upsert, one committed transaction per insert) in the same run.
// Depends on kits/save (SQLite backend), SQLite and Google Benchmark. Goal: ratio <= 1.5.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "kits/save/SaveStore.h"
#include "kits/save/native/SqliteSaveBackend.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSaves = 1000;  // per benchmark iteration

// A fresh folder under the system's temp folder, removed when the benchmark ends.
struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ktq-bench-save-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kSaves; ++i) keys.push_back("LEVEL" + std::to_string(i) + "_SCORE");
    return keys;
}

void SqliteBaseline(benchmark::State& state) {
    TempDir dir;
    std::string file = (dir.path / "baseline.db").string();
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kit::sqlitesave::kPragmas, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kit::sqlitesave::kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, kit::sqlitesave::kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) !=
            SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const auto keys = Keys();
    int32_t n = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) {
            sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, 0);
            sqlite3_bind_int(upsert, 3, n++);
            sqlite3_bind_null(upsert, 4);
            sqlite3_bind_null(upsert, 5);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(upsert);
        }
    }
    state.counters["saves"] = benchmark::Counter(double(state.iterations()) * kSaves, benchmark::Counter::kIsRate);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void SaveStoreSaveInt(benchmark::State& state) {
    TempDir dir;
    eng::Log::SetEcho(false);
    auto store = kit::SaveStore::OpenFile((dir.path / "progress.db").string());
    const auto keys = Keys();
    int32_t n = 0;
    for (auto _ : state)
        for (const std::string& key : keys) store->SaveInt(key, n++);
    if (store->FailedWrites() > 0) state.SkipWithError("saves failed");
    state.counters["saves"] = benchmark::Counter(double(state.iterations()) * kSaves, benchmark::Counter::kIsRate);
}

// The disk's sync dominates both, so a few iterations suffice; three repetitions give a
// median that one slow sync cannot move, and the run stays within a few seconds.
BENCHMARK(SqliteBaseline)
    ->Name("SqliteBaseline/1000_saves")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);
BENCHMARK(SaveStoreSaveInt)
    ->Name("SaveStore/1000_saves")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto base = reporter.medians.find("SqliteBaseline/1000_saves");
    auto ours = reporter.medians.find("SaveStore/1000_saves");
    if (base != reporter.medians.end() && ours != reporter.medians.end() && base->second > 0)
        std::printf("ratio SaveStore / SQLite (median of 1000 int saves): %.2f (goal <= 1.50)\n",
                    ours->second / base->second);
    benchmark::Shutdown();
    return 0;
}
