// What saving costs the game. A frame of a shipped level that saves (a level clear:
// coins, unlock and a star, read and written) against the same frame without saves,
// both on a store file (goal: at most 5x). And the throughput of 1000 durable saves
// through the store against SQLite used directly (the same table, pragmas and upsert,
// one committed transaction per insert; goal: ratio <= 1.5), with rates from wall time.
// Depends on app/GameSession (the shipped assets), kits/save, SQLite and Google Benchmark.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "app/GameSession.h"
#include "engine/Log.h"
#include "tools/Commands.h"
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

// One session on a store file for both frame benchmarks, booted on first use and
// ended by main (before the game's statics go); its level scene (build index 1) is
// reloaded by each benchmark so that both time the same frames.
std::unique_ptr<TempDir> sessionDir;
std::unique_ptr<ktq::GameSession> session;
std::string sessionError;

ktq::GameSession* LevelSession(benchmark::State& state) {
    if (!session && sessionError.empty()) {
        eng::Log::SetEcho(false);
        sessionDir = std::make_unique<TempDir>();
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(ktq::DefaultAssetsDir());
        o.storePath = (sessionDir->path / "progress.db").string();
        session = ktq::GameSession::Boot(o, sessionError);
        if (!session && sessionError.empty()) sessionError = "unknown";
    }
    if (!session) {
        state.SkipWithError(("the game could not start: " + sessionError).c_str());
        return nullptr;
    }
    if (!session->world().scenes.LoadSceneNow(1)) {
        state.SkipWithError("the first level scene could not be loaded");
        return nullptr;
    }
    session->headless().RunSeconds(1.0);
    session->store().Flush();
    return session.get();
}

void LevelFrame_baseline(benchmark::State& state) {
    ktq::GameSession* s = LevelSession(state);
    if (!s) return;
    for (auto _ : state) s->Frame();
}

// The saves of a level clear (as the level flow makes them) in every frame.
void LevelFrame_saving(benchmark::State& state) {
    ktq::GameSession* s = LevelSession(state);
    if (!s) return;
    kit::SaveStore& store = s->store();
    for (auto _ : state) {
        store.SaveInt("COINS", store.LoadInt("COINS", 300) + 150);
        store.SaveInt("LAST_UNLOCK_LEVEL", store.LoadInt("LAST_UNLOCK_LEVEL", 0) + 1);
        if (!store.LoadBool("LEVEL0_FIRST", false)) store.SaveBool("LEVEL0_FIRST", true);
        s->Frame();
    }
    if (store.FailedWrites() > 0) state.SkipWithError("saves failed");
}

BENCHMARK(LevelFrame_baseline)->Name("LevelFrame/baseline")->UseRealTime()->Repetitions(3);
BENCHMARK(LevelFrame_saving)->Name("LevelFrame/saving")->UseRealTime()->Repetitions(3);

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
    // Durable within the iteration: the writer has committed every save.
    for (auto _ : state) {
        for (const std::string& key : keys) store->SaveInt(key, n++);
        store->Flush();
    }
    if (store->FailedWrites() > 0) state.SkipWithError("saves failed");
    state.counters["saves"] = benchmark::Counter(double(state.iterations()) * kSaves, benchmark::Counter::kIsRate);
}

// The disk's sync dominates both, so a few iterations suffice; three repetitions give a
// median that one slow sync cannot move, and the run stays within a few seconds.
BENCHMARK(SqliteBaseline)
    ->Name("SqliteBaseline/1000_saves")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(SaveStoreSaveInt)
    ->Name("SaveStore/1000_saves")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    session.reset();
    sessionDir.reset();
    std::printf("\nFigures of this run (medians, wall time):\n");
    double plain = reporter.Median("LevelFrame/baseline"), saving = reporter.Median("LevelFrame/saving");
    if (plain > 0 && saving > 0)
        std::printf("  level frame that saves / one that does not: %.2fx (%.2f us / %.2f us; goal: at most 5x) %s\n",
                    saving / plain, saving / 1000, plain / 1000, saving / plain <= 5 ? "ok" : "MISSED");
    double base = reporter.Median("SqliteBaseline/1000_saves"), ours = reporter.Median("SaveStore/1000_saves");
    if (base > 0 && ours > 0) {
        // Medians are in milliseconds per 1000 saves.
        std::printf("  durable saves: store %.1fk/s, SQLite directly %.1fk/s\n", 1000 / ours, 1000 / base);
        std::printf("  ratio SaveStore / SQLite (1000 int saves): %.2fx (goal: at most 1.5x) %s\n", ours / base,
                    ours / base <= 1.5 ? "ok" : "MISSED");
    }
    return 0;
}
