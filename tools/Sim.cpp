// See Sim.h.
#include "tools/Sim.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "app/GameSession.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "engine/data/DataLoader.h"
#include "tools/Bot.h"

namespace ktq {

namespace {

// 2026-01-01 00:00:00 UTC: the wall clock of every play starts here and follows
// the game clock, so that the hourly reward behaves the same in every play.
constexpr int64_t kFixedWallClock = 1767225600;

// The folder's files in memory, their JSON documents parsed once for every play.
// The source is only read after this, from any number of threads (const lookups
// in maps that no one changes).
std::shared_ptr<const eng::AssetSource> Preload(const std::string& dir) {
    // A file that cannot be read is left out of the memory source and its reason in `why` is
    // dropped; the rest of the folder still loads.
    eng::DiskSource disk(dir);
    auto memory = std::make_shared<eng::MemorySource>();
    for (const std::string& path : disk.List()) {
        std::string text, why;
        if (disk.Read(path, text, why)) memory->Put(path, std::move(text));
    }
    return std::make_shared<eng::PreparsedSource>(memory);
}

// Boot options shared by PrepareSim and SimulatePlay. Only the seed differs between the plays of
// one config, so it alone makes them play out differently.
GameSessionOptions Options(const SimConfig& config, uint64_t seed) {
    GameSessionOptions o;
    // A prepared config lends every play the same source object, and the cast only lifts const
    // from the pointer, so nothing may write through it. An unprepared config reads the folder
    // itself, which is what PrepareSim relies on.
    if (config.assets)
        o.assets = std::const_pointer_cast<eng::AssetSource>(config.assets);
    else
        o.assets = std::make_shared<eng::DiskSource>(config.assetsDir);
    o.sceneNames = config.sceneNames;
    o.seed = seed;
    o.ads.autoCloseAfter = 2.0;
    o.wallClockStart = kFixedWallClock;
    // Copied out so that the callback holds plain values and no reference to `config`. Level 0
    // writes no unlock key, while coins 0 is written as a real balance; only a negative number
    // leaves the coins key unset.
    int level = config.level, coins = config.coins;
    o.prepareStore = [level, coins](kit::SaveStore& store) {
        if (level > 0) store.SaveInt(KTQ_SaveKeys::LastUnlockLevel.name, level);
        if (coins >= 0) store.SaveInt(KTQ_SaveKeys::Coins.name, coins);
    };
    return o;
}

// Mutes this thread's log echo for the life of a play and forgets its lines after.
struct QuietLog {
    // Declare it before the session: locals are destroyed in reverse order, so lines logged while
    // the session shuts down are still muted and then cleared.
    QuietLog() { eng::Log::SetEcho(false); }
    ~QuietLog() {
        eng::Log::Clear();
        eng::Log::SetEcho(true);
    }
};

}  // namespace

// Level 4 gives the initial coins plus 600; a negative level counts as 0.
int CampaignCoins(int level) { return KTQ_Constants::InitialCoins + 150 * std::max(0, level); }

std::string MostUsedWeapon(const std::vector<SimPlay>& plays) {
    std::map<std::string, int> uses;
    for (const SimPlay& p : plays)
        if (!p.weapon.empty()) ++uses[p.weapon];
    // The map runs in name order and only a strictly larger count replaces the best, so a tie goes
    // to the name that sorts first: two plays each with "B" and "A" give "A". The empty test comes
    // first so that uses[best] never inserts an empty name.
    std::string best;
    for (const auto& [name, n] : uses)
        if (best.empty() || n > uses[best]) best = name;
    return best;
}

// Distinct indexes under one seed always give distinct results, since the constants are odd and
// each step can be undone modulo 2^64. The sum and products are meant to wrap.
uint64_t PlaySeed(uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring plays get unrelated seeds.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * uint64_t(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The lambda writes `n`, `error` and `config` by reference; the join right after it ends those
// writes before this thread reads them.
int PrepareSim(SimConfig& config, std::string& error) {
    int n = 0;
    // On a thread of its own, like the plays: this thread's game state stays untouched.
    std::thread([&] {
        QuietLog quiet;
        // Only the folder is copied over, so the defaults apply: no shared assets (read from
        // disk), level 0 and coins -1 (nothing put in the store).
        SimConfig fromDisk;
        fromDisk.assetsDir = config.assetsDir;
        std::unique_ptr<GameSession> s = GameSession::Boot(Options(fromDisk, 1), error);
        if (!s) return;
        s->Frame();
        KTQ_DataContainerFromMenu* box = KTQ_DataContainerFromMenu::instance.Get();
        n = box ? int(box->kTQ_LevelInfos.size()) : 0;
        if (!box) error = "scene 0 of " + config.assetsDir + " holds no KTQ_DataContainerFromMenu (the menu's level list)";
        else if (n == 0) error = "the menu of " + config.assetsDir + " offers no level (kTQ_LevelInfos is empty)";
        // Cleared first so that preparing the same config twice does not list the scenes twice.
        config.sceneNames.clear();
        for (const eng::BuildEntry& e : s->world().scenes.BuildList()) config.sceneNames.push_back(e.name);
    }).join();
    // Done only once the menu is known to offer a level, so a failed call does not set the shared
    // assets, which RunPlays takes as the sign of a prepared config.
    if (n > 0) config.assets = Preload(config.assetsDir);
    return n;
}

SimPlay SimulatePlay(const SimConfig& config, uint64_t seed) {
    QuietLog quiet;
    SimPlay out;
    std::string error;
    std::unique_ptr<GameSession> s = GameSession::Boot(Options(config, seed), error);
    if (!s) {
        out.stuck = true;
        out.problem = "the game could not start: " + error;
        return out;
    }
    BotOptions bo;
    bo.firstLevel = config.level;
    bo.levels = 1;
    bo.attemptsPerLevel = 1;
    bo.skill = config.skill;
    // The same seed drives the game and the bot, so this one number is enough to repeat a play.
    bo.seed = seed;
    Bot bot(bo);
    eng::World& w = s->world();
    // The bot acts on the world as the last frame left it, then the next frame runs. The loop ends
    // when the bot leaves Playing or the time limit is passed.
    while (bot.Step(w) == Bot::State::Playing) {
        if (w.clock.unscaledTime > config.maxSeconds) {
            out.problem = "no end after " + std::to_string(int(config.maxSeconds)) + " s (visible screens: " +
                          VisibleScreens(w) + ")";
            break;
        }
        s->Frame();
        // Lines are only kept for reading back; a play reads none.
        if (w.clock.frameCount % 600 == 0) eng::Log::Clear();
    }
    out.gameSeconds = w.clock.unscaledTime;
    if (bot.state() == Bot::State::Failed) out.problem = bot.failure();
    // Stays null when the bot recorded nothing for this level; the defaults in `out` then stand
    // and the play ends up stuck.
    const BotLevelResult* r = nullptr;
    for (const BotLevelResult& x : bot.results())
        if (x.level == config.level) r = &x;
    if (r) {
        out.cleared = r->cleared;
        // A clear outweighs a death, so a play that has both counts as cleared.
        out.died = !r->cleared && r->deaths > 0;
        for (int i = 0; i < 3; ++i) out.stars[i] = r->stars[i];
        out.clearSeconds = r->clearSeconds;
        out.coinsEarned = r->coinsAfter - r->coinsBefore;
        out.headShots = r->headShots;
        out.kills = r->kills;
        out.reviveOffers = r->reviveOffers;
        out.weapon = r->weapon;
    }
    // Exactly one of cleared, died and stuck is true from here on, so the three counts in a report
    // add up to its plays.
    out.stuck = !out.cleared && !out.died;
    if (out.stuck && out.problem.empty()) out.problem = "the level was never reached";
    return out;
}

// Workers draw play indexes from a shared counter while the calling thread waits and reports
// progress. The config is taken by value, so preparing it here leaves the caller's copy as it was.
std::vector<SimPlay> RunPlays(SimConfig config, const std::function<void(int)>& progress) {
    std::vector<SimPlay> results(size_t(std::max(0, config.plays)));
    if (results.empty()) return results;
    if (!config.assets) {
        std::string error;
        if (PrepareSim(config, error) == 0) {
            for (SimPlay& p : results) p.stuck = true, p.problem = "the game could not start: " + error;
            return results;
        }
    }
    // hardware_concurrency may answer 0 when the count is unknown.
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    int workers = std::min(config.threads > 0 ? config.threads : cores, int(results.size()));
    // Each index is handed out once, so the threads write different elements of `results` without
    // a lock; the vector must not be resized while they run.
    std::atomic<int> next{0};
    std::mutex m;
    std::condition_variable cv;
    int done = 0;
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < int(results.size()); i = next++) {
                // A thread per play: its thread_local game state starts fresh.
                std::thread play([&, i] { results[size_t(i)] = SimulatePlay(config, PlaySeed(config.seed, i)); });
                // Waiting here keeps the number of running plays at `workers`, and means the
                // result is complete before it is counted as done.
                play.join();
                std::lock_guard<std::mutex> lock(m);
                ++done;
                cv.notify_one();
            }
        });
    int shown = 0;
    {
        std::unique_lock<std::mutex> lock(m);
        while (shown < int(results.size())) {
            cv.wait(lock, [&] { return done > shown; });
            shown = done;
            if (progress) {
                // Released during the callback so that a slow one does not hold up the workers.
                // Plays that finish meanwhile are reported in one call: from 2 done to 5 done
                // gives progress(5) alone.
                lock.unlock();
                progress(shown);
                lock.lock();
            }
        }
    }
    // The workers use this function's locals by reference, so they must end before it returns.
    for (auto& t : pool) t.join();
    return results;
}

SimReport Summarise(const std::vector<SimPlay>& plays) {
    SimReport r;
    r.plays = int(plays.size());
    std::vector<double> times;
    int stars[3] = {0, 0, 0};
    for (size_t i = 0; i < plays.size(); ++i) {
        const SimPlay& p = plays[i];
        r.cleared += p.cleared;
        r.died += p.died;
        r.stuck += p.stuck;
        for (int k = 0; k < 3; ++k) stars[k] += p.stars[k];
        if (p.cleared) times.push_back(p.clearSeconds);
        r.coinsEarned += p.coinsEarned;
        r.headShots += p.headShots;
        r.reviveOffers += p.reviveOffers;
        if (p.stuck) r.problems.push_back("play " + std::to_string(i + 1) + ": " + p.problem);
    }
    if (r.plays > 0) {
        r.clearRate = double(r.cleared) / r.plays;
        for (int k = 0; k < 3; ++k) r.starRate[k] = double(stars[k]) / r.plays;
        r.coinsPerPlay = double(r.coinsEarned) / r.plays;
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        size_t n = times.size();
        // With 10, 20, 30 and 40 the median is (20 + 30) / 2 = 25; with three times it is the
        // middle one.
        r.medianClearSeconds = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        // Nearest rank: the smallest time that at least 90 % of the clears reach.
        size_t rank = size_t(std::ceil(0.9 * double(n)));
        // For 4 clears the rank is ceil(3.6) = 4, so times[3]; for 20 it is 18, so times[17]. The
        // lower bound of 1 keeps the subtraction from wrapping.
        r.p90ClearSeconds = times[std::max<size_t>(rank, 1) - 1];
    }
    return r;
}

}  // namespace ktq
