// Cost of the page's per-frame snapshot (app/PageFrame: packed meshes, frame
// numbers, the JSON sections sent when changed) against the engine's step of the
// same frame, on the shipped game: in the menu, in level 1 with the bot playing,
// and in level 1 with nobody at the controls. Each frame is a step of the world as
// the page's tick makes it, then the frame written, each timed; the figures after
// the table are the two per frame and their ratio (for profiling the writing
// natively: `perf record build/bench/bench_page_frame`).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/PageFrame.h"
#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/data/AssetSource.h"
#include "tools/Bot.h"
#include "tools/Commands.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

enum class Phase { Menu, BotPlaying, Idle };

struct Figure {
    std::string name;
    double tick = 0, write = 0;  // microseconds a frame
};
std::vector<Figure> figures;

// A session at the phase asked for, with the bot (when playing) kept on.
struct Game {
    std::unique_ptr<ktq::GameSession> session;
    std::unique_ptr<ktq::Bot> bot;
    std::string error;
    explicit Game(Phase phase) {
        eng::Log::SetEcho(false);
        ktq::GameSessionOptions o;
        o.assets = std::make_shared<eng::DiskSource>(ktq::DefaultAssetsDir());
        o.seed = 7;
        session = ktq::GameSession::Boot(o, error);
        if (!session) return;
        Run(4);
        if (phase == Phase::Menu) return;
        ktq::BotOptions b;
        b.firstLevel = 0;
        b.seed = 3;
        bot = std::make_unique<ktq::Bot>(b);
        // Into the level (the shop and the level's start take a few seconds).
        for (int i = 0; i < 60 * 60 && session->world().scenes.GetActiveScene().buildIndex == 0; ++i) Step();
        Run(3);
        if (phase == Phase::Idle) bot.reset();
    }
    void Step() {
        eng::World& w = session->world();
        if (bot && bot->Step(w) != ktq::Bot::State::Playing) bot.reset();
        w.Step(kFrame);
    }
    void Run(double seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) Step();
    }
};

// Steps the game and writes the frame after each step, timing the two apart.
void Run(benchmark::State& state, Phase phase, const char* label) {
    Game game(phase);
    if (!game.session) {
        state.SkipWithError(("the game did not boot: " + game.error).c_str());
        return;
    }
    ktq::PageFrame frame;
    frame.Write(*game.session);
    size_t bytes = 0;
    double tick = 0, write = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        game.Step();
        Clock::time_point t1 = Clock::now();
        bytes += frame.Write(*game.session).size();
        Clock::time_point t2 = Clock::now();
        tick += std::chrono::duration<double, std::micro>(t1 - t0).count();
        write += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["tick_us"] = tick / n;
    state.counters["write_us"] = write / n;
    state.counters["json_bytes"] = double(bytes) / n;
    figures.push_back({label, tick / n, write / n});
}

}  // namespace

BENCHMARK_CAPTURE(Run, menu, Phase::Menu, "menu")
    ->Name("PageFrame/menu")
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, bot, Phase::BotPlaying, "bot playing")
    ->Name("PageFrame/bot playing")
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Run, idle, Phase::Idle, "player idle")
    ->Name("PageFrame/player idle")
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    std::printf(
        "\nThe frame's writing against the tick, this run (the page's goal for writing and reading\n"
        "together is at most 0.5x the tick, measured in the browser by `make webfigures`):\n");
    for (const Figure& f : figures)
        std::printf("  %-24s tick %7.1f us  write %7.1f us  %.2fx\n", f.name.c_str(), f.tick, f.write,
                    f.tick > 0 ? f.write / f.tick : 0);
    return 0;
}
