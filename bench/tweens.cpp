// Cost of a frame of scale tweens (endless yoyo loops, linear) through the tween
// service against a hand-written lerp loop that does the same to the same objects
// (progress from the clock, yoyo, lerp, set the scale), at 10k and 32k tweens, both
// with the same world step. Goal: at most 2x. Depends on kits/tweens and Google Benchmark.
//
// Both write the same values, three floats and a change mark per transform each
// frame. The loop knows its objects share one timing, so it works out the
// progress (and the lerped scale) once a frame; each tween keeps its own timeline
// (time, delay, loops, its target's liveness) and works out its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kits/tweens/TweenService.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kDuration = 0.7f;

struct Objects {
    eng::World world;
    std::vector<eng::Transform*> targets;
    explicit Objects(int n) {
        eng::Log::SetEcho(false);
        world.MakeCurrent();
        for (int i = 0; i < n; ++i) targets.push_back(world.CreateObject("t" + std::to_string(i))->transform());
        world.Step(kFrame);
    }
};

void TweenFrames(benchmark::State& state) {
    Objects o(int(state.range(0)));
    kit::TweenService& tweens = o.world.Service<kit::TweenService>();
    for (eng::Transform* t : o.targets) tweens.ScaleTo(t, 1.5f, kDuration).SetLoops(-1, kit::LoopType::Yoyo);
    for (auto _ : state) o.world.Step(kFrame);
    state.counters["tweens"] = double(tweens.ActiveCount());
}

// What the tweens do, written out: yoyo progress from the game clock, lerp, scale.
void LerpFrames(benchmark::State& state) {
    Objects o(int(state.range(0)));
    const eng::Vector3 from = eng::Vector3::One(), to(1.5f, 1.5f, 1.5f);
    const double start = o.world.clock.time;
    for (auto _ : state) {
        o.world.Step(kFrame);
        double elapsed = o.world.clock.time - start;
        double loops = elapsed / kDuration;
        double whole = std::floor(loops);
        float u = float(loops - whole);
        if (int64_t(whole) % 2 == 1) u = 1 - u;
        for (eng::Transform* t : o.targets) t->SetLocalScale(from + (to - from) * u);
    }
}

BENCHMARK(LerpFrames)->Name("Tweens/baseline")->Arg(10000)->Arg(32000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TweenFrames)->Name("Tweens/service")->Arg(10000)->Arg(32000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    std::printf("\nFigures of this run (medians):\n");
    for (const char* n : {"10000", "32000"}) {
        double base = reporter.Median(std::string("Tweens/baseline/") + n);
        double ours = reporter.Median(std::string("Tweens/service/") + n);
        if (base > 0 && ours > 0)
            std::printf("  %s scale tweens a frame / a hand-written lerp loop: %.2fx (%.0f us / %.0f us; goal: at most "
                        "2x) %s\n",
                        n, ours / base, ours, base, ours / base <= 2 ? "ok" : "MISSED");
    }
    return 0;
}
