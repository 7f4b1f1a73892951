// Soak of a long run: one headless session with the shipped data in which the
// player bot plays 600 levels (the campaign over and over, from level 1 again
// after the last), with the log kept as `ktq play` keeps it. Prints the resident
// memory once the menu is up, after 300 levels and after 600, and the end against
// the middle (goal: at most 1.2x; what a run keeps is bounded, so memory levels
// off). Exit 1 when the goal is missed or the bot stops early. Run by `make soak`
// (`SOAK_LEVELS=N` plays N levels instead); not part of `make test`.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/Log.h"
#include "tools/Bot.h"
#include "tools/Commands.h"

namespace {

// Resident set size of this process in KiB (Linux).
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main() {
    int levels = 600;
    if (const char* n = std::getenv("SOAK_LEVELS"); n && std::atoi(n) >= 2) levels = std::atoi(n);
    ktq::GameSessionOptions o;
    o.assets = std::make_shared<eng::DiskSource>(ktq::DefaultAssetsDir());
    o.seed = 1;
    o.ads.autoCloseAfter = 2.0;
    o.wallClockStart = 1767225600;
    eng::Log::SetEcho(false);  // kept, as a run of `ktq play` keeps them, but not printed
    std::string error;
    std::unique_ptr<ktq::GameSession> session = ktq::GameSession::Boot(o, error);
    if (!session) {
        std::fprintf(stderr, "soak: the game could not start: %s\n", error.c_str());
        return 1;
    }
    ktq::BotOptions bo;
    bo.levels = levels;
    bo.seed = 1;
    bo.againFromFirstLevel = true;
    bo.attemptsPerLevel = 100;  // a long run goes on through a hard level
    ktq::Bot bot(bo);
    eng::World& w = session->world();
    session->Frame();
    long start = ResidentKiB(), middle = 0;
    std::printf("soak: %d levels; resident memory at the start: %.1f MiB\n", levels, start / 1024.0);
    auto t0 = std::chrono::steady_clock::now();
    size_t results = 0;
    while (bot.Step(w) == ktq::Bot::State::Playing) {
        session->Frame();
        if (bot.results().size() != results) {
            results = bot.results().size();
            if (middle == 0 && int(results) > levels / 2) {
                middle = ResidentKiB();
                std::printf("soak: after %d levels: %.1f MiB\n", levels / 2, middle / 1024.0);
            }
        }
    }
    long end = ResidentKiB();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int played = 0;
    for (const ktq::BotLevelResult& r : bot.results()) played += r.cleared || r.deaths > 0;
    std::printf("soak: after %d levels: %.1f MiB (%d cleared, %.0f game seconds in %.1f s)\n", played, end / 1024.0,
                bot.levelsCleared(), w.clock.unscaledTime, wall);
    double ratio = middle > 0 ? double(end) / double(middle) : 0;
    std::printf("soak: end / middle = %.3f (goal: at most 1.2)\n", ratio);
    if (bot.state() != ktq::Bot::State::Done || played < levels) {
        std::fprintf(stderr, "soak: the bot stopped after %d levels: %s\n", played, bot.failure().c_str());
        return 1;
    }
    return ratio <= 1.2 ? 0 : 1;
}
