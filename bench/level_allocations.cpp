// Heap allocations in the frames of a shipped level while the player bot plays it
// (menu, shop, level 1 of the shipped data with its waves), counted by replacing the
// global operator new in this program: per frame once the level has run for 2 s, the
// median, the 99th percentile and the largest. Goal: 0 in a steady level frame (a frame
// that allocates pays for it in time and, in the browser, in heap growth).
// Depends on app/GameSession, tools/Bot (the player bot) and Google Benchmark.
//
// KTQ_ALLOC_SITES=N (environment) also records the call stack of each counted
// allocation and prints the N sites met most often, then each allocating frame with
// the site of its first allocation, symbolised with addr2line (function names; a
// build with -g adds files and lines). This is how the sources of steady-frame
// allocations are found:
//   KTQ_ALLOC_SITES=30 build/native/bench_level_allocations
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>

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

// Call stacks of counted allocations (KTQ_ALLOC_SITES): each distinct stack with
// how often it was met. The recorder's own allocations are not counted (recording).
constexpr int kStackDepth = 40;
using Stack = std::vector<void*>;
bool recordSites = false;
thread_local bool recording = false;
std::map<Stack, long long>* sites = nullptr;
// Per allocating frame (its number), how many and the stack of its first one.
long long frameNumber = 0;
std::map<long long, std::pair<long long, Stack>>* frames = nullptr;

void Count() {
    if (!counting || recording) return;
    ++allocations;
    if (!recordSites) return;
    recording = true;
    void* addresses[kStackDepth];
    int n = backtrace(addresses, kStackDepth);
    if (!sites) sites = new std::map<Stack, long long>();
    Stack stack(addresses + 1, addresses + n);  // without Count itself
    ++(*sites)[stack];
    if (!frames) frames = new std::map<long long, std::pair<long long, Stack>>();
    auto& f = (*frames)[frameNumber];
    if (f.first++ == 0) f.second = stack;
    recording = false;
}

// "function at file:line" for each address, by addr2line on the module holding it.
std::map<void*, std::vector<std::string>> Symbolise(const std::map<Stack, long long>& all) {
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byModule;
    for (auto& [stack, count] : all)
        for (void* a : stack) {
            Dl_info info{};
            if (!dladdr(a, &info) || !info.dli_fname) continue;
            // Return addresses point after the call: one byte back lands inside it.
            byModule[info.dli_fname].push_back({a, uintptr_t(a) - uintptr_t(info.dli_fbase) - 1});
        }
    std::map<void*, std::vector<std::string>> out;
    for (auto& [module, addrs] : byModule) {
        std::sort(addrs.begin(), addrs.end());
        addrs.erase(std::unique(addrs.begin(), addrs.end()), addrs.end());
        // One run per module: -a heads each address's answer, -i adds its inlined frames
        // (a function line and a place line each).
        std::string cmd = "addr2line -a -C -f -i -e '" + module + "'";
        for (auto& [a, offset] : addrs) {
            char hex[32];
            std::snprintf(hex, sizeof hex, " 0x%zx", size_t(offset));
            cmd += hex;
        }
        FILE* f = popen((cmd + " 2>/dev/null").c_str(), "r");
        if (!f) continue;
        std::vector<std::string> lines;
        char line[4096];
        while (std::fgets(line, sizeof line, f)) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
            lines.push_back(l);
        }
        pclose(f);
        size_t at = 0;
        for (auto& [a, offset] : addrs) {
            if (at >= lines.size() || lines[at].rfind("0x", 0) != 0) break;
            ++at;
            std::vector<std::string>& names = out[a];
            while (at + 1 < lines.size() && lines[at].rfind("0x", 0) != 0) {
                std::string place = lines[at + 1];
                if (auto slash = place.rfind('/'); slash != std::string::npos) place = place.substr(slash + 1);
                names.push_back(lines[at] + (place.rfind("??", 0) == 0 ? "" : "  (" + place + ")"));
                at += 2;
            }
        }
    }
    return out;
}

// Function names of a stack as printed: the frame's own loop and the benchmark below
// it say nothing more, and of the standard library's frames only the one that
// allocated is kept. Stacks that differ only in return addresses read the same.
std::string Describe(const Stack& stack, const std::map<void*, std::vector<std::string>>& names) {
    std::string out;
    int shown = 0;
    for (void* a : stack) {
        auto it = names.find(a);
        if (it == names.end()) continue;
        for (auto& n : it->second) {
            if (n.rfind("eng::World::Step(", 0) == 0 || n.find("LevelFrameAllocations") != std::string::npos ||
                shown >= 12)
                return out;
            if (n.rfind("operator new", 0) == 0 || n.find("::Count()") != std::string::npos) continue;
            if (shown > 0 && n.rfind("std::", 0) == 0) continue;
            out += "    " + n.substr(0, 200) + "\n";
            ++shown;
        }
    }
    return out;
}

void PrintSites(size_t top) {
    if (!sites || sites->empty()) return;
    recording = true;
    std::map<Stack, long long> all = *sites;
    if (frames)
        for (auto& [number, f] : *frames) all[f.second];
    auto names = Symbolise(all);
    std::map<std::string, long long> bySite;
    long long total = 0;
    for (auto& [stack, count] : *sites) {
        bySite[Describe(stack, names)] += count;
        total += count;
    }
    std::vector<std::pair<long long, const std::string*>> order;
    for (auto& [text, count] : bySite) order.push_back({count, &text});
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::printf("\nAllocation sites in steady frames (%lld allocations, %zu sites; top %zu):\n", total, order.size(),
                std::min(top, order.size()));
    for (size_t i = 0; i < order.size() && i < top; ++i)
        std::printf("\n#%zu: %lld allocations\n%s", i + 1, order[i].first, order[i].second->c_str());
    std::printf("\nAllocating steady frames (%zu), each with its first allocation:\n", frames ? frames->size() : 0);
    if (frames)
        for (auto& [number, f] : *frames)
            std::printf("\nframe %lld: %lld allocations\n%s", number, f.first, Describe(f.second, names).c_str());
    recording = false;
}
}  // namespace

void* operator new(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    Count();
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
            frameNumber = w.clock.frameCount + 1;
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
    size_t topSites = 0;
    if (const char* e = std::getenv("KTQ_ALLOC_SITES")) {
        topSites = size_t(std::max(1, std::atoi(e)));
        recordSites = true;
    }
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    std::printf("\nFigures of this run:\n");
    // The goal is on the 99th percentile: a steady frame, spawning ones included, allocates nothing.
    if (figures.frames > 0)
        std::printf("  allocations in a steady frame of level 1, p99: %lld (goal: 0) %s\n"
                    "    (%zu steady frames, %zu of them allocate; median %lld, max %lld)\n",
                    figures.p99, figures.p99 == 0 ? "ok" : "MISSED", figures.frames, figures.allocating,
                    figures.median, figures.max);
    if (topSites) PrintSites(topSites);
    return 0;
}
