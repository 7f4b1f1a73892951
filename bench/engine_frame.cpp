// Per-frame cost of the engine: dispatch of 10,000 components and 10,000 waiting
// routines, each against a plain baseline (a vector of function pointers; a binary
// heap of timers, and a timer wheel), plus heap allocations per frame in steady state.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <queue>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"

// Counts every heap allocation, to show that a steady frame allocates nothing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 60.0;
int sink[kCount];

void Bump(int i) { sink[i]++; }

struct Ticker : eng::Component {
    int i = 0;
    void Update() override { sink[i]++; }
};

void Dispatch_Baseline(benchmark::State& state) {
    std::vector<void (*)(int)> fns(kCount, &Bump);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) fns[size_t(i)](i);
        benchmark::DoNotOptimize(sink);
    }
}

void Dispatch_Components(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::World world;
    for (int i = 0; i < kCount; ++i) world.CreateObject("t")->AddComponent<Ticker>()->i = i;
    world.Step(kFrame);
    world.Step(kFrame);
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Step(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(frames ? frames : 1);
}

// Baseline: timers in a min-heap; a fired timer re-arms with its own period.
void Routines_Baseline(benchmark::State& state) {
    struct Timer {
        double at;
        int id;
        bool operator>(const Timer& o) const { return at > o.at; }
    };
    std::vector<double> period(kCount);
    eng::Rng rng(7);
    for (auto& p : period) p = rng.Range(0.05f, 1.0f);
    std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> heap;
    for (int i = 0; i < kCount; ++i) heap.push({period[size_t(i)], i});
    double now = 0;
    long fires = 0;
    for (auto _ : state) {
        now += kFrame;
        while (!heap.empty() && heap.top().at <= now) {
            Timer t = heap.top();
            heap.pop();
            Bump(t.id);
            ++fires;
            heap.push({now + period[size_t(t.id)], t.id});
        }
    }
    state.counters["fires/frame"] = double(fires) / double(state.iterations());
}

// Second baseline: a timer wheel with one slot per frame (128 slots, more than the
// longest period, so no timer goes round), as schedulers of many short timers use.
void RoutinesWheel_Baseline(benchmark::State& state) {
    constexpr int kSlots = 128;
    std::vector<double> period(kCount);
    eng::Rng rng(7);
    for (auto& p : period) p = rng.Range(0.05f, 1.0f);
    std::vector<std::vector<int>> wheel(kSlots);
    std::vector<int> due;
    // The first frame whose time reaches `at` (as the heap's `at <= now`).
    auto slotOf = [](double at) { return int64_t(std::ceil(at / kFrame - 1e-9)); };
    for (int i = 0; i < kCount; ++i) wheel[size_t(slotOf(period[size_t(i)]) % kSlots)].push_back(i);
    int64_t frame = 0;
    long fires = 0;
    for (auto _ : state) {
        ++frame;
        double now = double(frame) * kFrame;
        due.clear();
        due.swap(wheel[size_t(frame % kSlots)]);
        fires += long(due.size());
        for (int id : due) {
            Bump(id);
            wheel[size_t(slotOf(now + period[size_t(id)]) % kSlots)].push_back(id);
        }
    }
    state.counters["fires/frame"] = double(fires) / double(state.iterations());
}

struct Waiter : eng::Component {
    eng::Routine Loop(int id, double period) {
        for (;;) {
            co_await eng::WaitForSeconds(period);
            Bump(id);
        }
    }
};

void Routines_Subject(benchmark::State& state) {
    eng::Log::SetEcho(false);
    eng::World world;
    auto* host = world.CreateObject("host")->AddComponent<Waiter>();
    eng::Rng rng(7);
    for (int i = 0; i < kCount; ++i) host->StartCoroutine(host->Loop(i, rng.Range(0.05f, 1.0f)));
    for (int i = 0; i < 120; ++i) world.Step(kFrame);  // reach steady state
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Step(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(frames ? frames : 1);
}

// An empty world's frame, for reference.
void Frame_Empty(benchmark::State& state) {
    eng::World world;
    for (auto _ : state) world.Step(kFrame);
}

const bool goals = [] {
    benchratio::Goals()["Dispatch"] = 3.0;
    benchratio::Goals()["Routines"] = 5.0;
    // The timer wheel is reported for reading, with no goal: it shows what a wheel
    // would buy. The scheduler stays a binary heap, since a level runs tens of
    // routines, not thousands (the heap's goal above is the one that holds).
    return true;
}();
}  // namespace

BENCHMARK(Dispatch_Baseline)->Name("Dispatch/baseline");
BENCHMARK(Dispatch_Components)->Name("Dispatch/components");
BENCHMARK(Routines_Baseline)->Name("Routines/baseline");
BENCHMARK(Routines_Subject)->Name("Routines/routines");
BENCHMARK(RoutinesWheel_Baseline)->Name("RoutinesWheel/baseline");
BENCHMARK(Routines_Subject)->Name("RoutinesWheel/routines");
BENCHMARK(Frame_Empty)->Name("Frame/empty");

BENCH_RATIO_MAIN()
