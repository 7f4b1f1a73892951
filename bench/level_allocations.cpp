// Heap allocations in the frames of a shipped level while the player bot plays it
// (menu, shop, level 1 of the shipped data with its waves), counted by replacing the
// global operator new in this program: per frame once the level has run for 2 s, the
// median, the 99th percentile and the largest. Goal: 0 in a steady level frame (a frame
// that allocates pays for it in time and, in the browser, in heap growth).
// Depends on app/GameSession, tools/Bot (the player bot) and Google Benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/GameSession.h"
#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "tools/Bot.h"
#include "tools/Commands.h"

// GCC takes malloc/free in replaced operators for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool counting = false;
thread_local long long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Figures {
    long long median = -1, p99 = -1, max = -1;
    size_t frames = 0, allocating = 0;  // steady frames, and those of them that allocate
    std::string error;
} figures;

void LevelFrameAllocations(benchmark::State& state) {
    for (auto _ : state) {
        eng::Log::SetEcho(false);
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(ktq::DefaultAssetsDir());
        o.ads.autoCloseAfter = 2.0;
        std::string error;
        auto session = ktq::GameSession::Boot(o, error);
        if (!session) {
            state.SkipWithError(("the game could not start: " + error).c_str());
            return;
        }
        ktq::BotOptions bo;
        bo.levels = 1;
        bo.seed = 5;
        ktq::Bot bot(bo);
        eng::World& w = session->world();
        std::vector<long long> perFrame;
        double startedAt = -1;
        while (bot.Step(w) == ktq::Bot::State::Playing && w.clock.unscaledTime < 600) {
            bool inLevel = KTQ_GamePlayManager::GameStarted;
            if (inLevel && startedAt < 0) startedAt = w.clock.unscaledTime;
            if (!inLevel) startedAt = -1;
            bool steady = inLevel && w.clock.unscaledTime > startedAt + 2.0;
            allocations = 0;
            counting = steady;
            session->Frame();
            counting = false;
            if (steady) perFrame.push_back(allocations);
        }
        session.reset();
        std::sort(perFrame.begin(), perFrame.end());
        figures.frames = perFrame.size();
        figures.allocating = size_t(std::count_if(perFrame.begin(), perFrame.end(), [](long long n) { return n > 0; }));
        if (!perFrame.empty()) {
            figures.median = perFrame[perFrame.size() / 2];
            figures.p99 = perFrame[std::min(perFrame.size() - 1, perFrame.size() * 99 / 100)];
            figures.max = perFrame.back();
        }
        state.counters["frames"] = double(perFrame.size());
        state.counters["allocs_median"] = double(figures.median);
        state.counters["allocs_p99"] = double(figures.p99);
    }
}
BENCHMARK(LevelFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    std::printf("\nFigures of this run:\n");
    // The goal is on the 99th percentile: a steady frame, spawning ones included, allocates nothing.
    if (figures.frames > 0)
        std::printf("  allocations in a steady frame of level 1, p99: %lld (goal: 0) %s\n"
                    "    (%zu steady frames, %zu of them allocate; median %lld, max %lld)\n",
                    figures.p99, figures.p99 == 0 ? "ok" : "MISSED", figures.frames, figures.allocating,
                    figures.median, figures.max);
    return 0;
}
