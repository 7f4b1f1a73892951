// Speed of headless play with the shipped data: simulated game seconds per wall
// second for one bot play of level 1 (menu, shop, level; goal: at least 1000x
// real time), and the speed-up of a batch of plays on every core against the
// same batch on one thread (goal: at least 0.7 x the cores). Figures are
// printed after the table; nothing here fails on a slow machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/BenchRatio.h"
#include "tools/Commands.h"
#include "tools/Sim.h"

namespace {

int Cores() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// Prepared once: the shipped data in memory, as every play of `ktq sim` reads it.
const ktq::SimConfig& Prepared(std::string& error, int& levels) {
    static std::string e;
    static int n = 0;
    static ktq::SimConfig c = [] {
        ktq::SimConfig x;
        x.assetsDir = ktq::DefaultAssetsDir();
        n = ktq::PrepareSim(x, e);
        return x;
    }();
    error = e;
    levels = n;
    return c;
}

ktq::SimConfig Level1(int plays, int threads) {
    std::string error;
    int levels = 0;
    ktq::SimConfig c = Prepared(error, levels);
    c.level = 0;
    c.plays = plays;
    c.threads = threads;
    c.skill = 0.8f;
    c.seed = 11;
    return c;
}

bool HasLevels(benchmark::State& state) {
    std::string error;
    int levels = 0;
    Prepared(error, levels);
    if (levels > 0) return true;
    state.SkipWithError(("the shipped data cannot be played: " + error).c_str());
    return false;
}

double gameSecondsPerWallSecond = 0;

// One play of level 1 per iteration, from boot to the cleared or failed screen.
// The figure is the median of the plays' own rates, which a busy machine's
// occasional slow play moves less than the mean.
void PlaySpeed_Level1(benchmark::State& state) {
    if (!HasLevels(state)) return;
    std::vector<double> rates;
    double game = 0;
    int stuck = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ktq::SimPlay p;
        // A thread per play, as in `ktq sim`: the game's per-thread state starts fresh.
        std::thread([&] { p = ktq::SimulatePlay(Level1(1, 1), ktq::PlaySeed(11, 0)); }).join();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rates.push_back(wall > 0 ? p.gameSeconds / wall : 0);
        game += p.gameSeconds;
        stuck += p.stuck;
    }
    std::sort(rates.begin(), rates.end());
    gameSecondsPerWallSecond = rates.empty() ? 0 : rates[rates.size() / 2];
    state.counters["game_s"] = game / double(state.iterations());
    state.counters["x_real_time"] = gameSecondsPerWallSecond;
    if (stuck) state.counters["stuck"] = stuck;
}
BENCHMARK(PlaySpeed_Level1)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

// The same batch of plays on one thread and on every core.
void SimBatch(benchmark::State& state, int threads) {
    if (!HasLevels(state)) return;
    // Many rounds per core: plays differ in length, and with only a few each the
    // last long ones leave most cores idle at the end of the batch.
    int plays = 16 * Cores();
    for (auto _ : state) {
        std::vector<ktq::SimPlay> r = ktq::RunPlays(Level1(plays, threads));
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["plays"] = plays;
}
void SimParallel_baseline(benchmark::State& state) { SimBatch(state, 1); }
void SimParallel_allCores(benchmark::State& state) { SimBatch(state, Cores()); }
BENCHMARK(SimParallel_baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(SimParallel_allCores)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchratio::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nFigures of this run:\n");
    if (gameSecondsPerWallSecond > 0)
        std::printf("  level 1 play speed       %8.0fx real time  (goal: at least 1000x) %s\n",
                    gameSecondsPerWallSecond, gameSecondsPerWallSecond >= 1000 ? "ok" : "MISSED");
    double one = reporter.Median("SimParallel_baseline"), all = reporter.Median("SimParallel_allCores");
    if (one > 0 && all > 0) {
        double speedup = one / all, goal = 0.7 * Cores();
        std::printf("  sim speed-up on %2d cores  %8.2fx          (goal: at least %.1fx) %s\n", Cores(), speedup,
                    goal, speedup >= goal ? "ok" : "MISSED");
    }
    return 0;
}
