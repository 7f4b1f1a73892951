// `ktq sim`: K independent bot plays of one level, in parallel, and what they
// add up to (clear rate, rate of each star, median and 90th-percentile clear
// time, coins earned, deaths), as text with a progress bar on a terminal or as
// one JSON object for scripts. Exit 0 when the plays ran (whatever their
// outcome), 1 when the data cannot be loaded or plays got stuck, 2 on a usage
// error. Depends on tools/Sim.h.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/data/AssetSource.h"
#include "tools/Args.h"
#include "tools/Commands.h"
#include "tools/Sim.h"

namespace ktq {

namespace {

// The defaults quoted here are plain text, while the code takes skill and seed from SimConfig;
// change both together.
const char* const kUsage =
    "usage: ktq sim (--level N | --campaign) --plays K [--skill X] [--seed S] [--threads T] [--json]\n"
    "               [--assets DIR]\n"
    "  Plays level N (1-based) K times with the player bot, each play from a fresh start\n"
    "  (scene 0, a store in memory with the level unlocked), on every core.\n"
    "  --skill X     the bot's aim and reactions, 0..1 (default 0.8)\n"
    "  --seed S      seed of the run; play i gets a seed derived from it (default 1)\n"
    "  --threads T   plays at a time (default: the number of cores)\n"
    "  --json        one JSON object on stdout instead of the text report\n"
    "  --campaign    every level (or only --level N) with the coins a player has on\n"
    "                reaching it (300 + 150 per level before), which the bot spends on\n"
    "                the best weapon it can afford: one line per level with that weapon\n"
    "                and the clear rate (one JSON object per line with --json)\n"
    "  --assets DIR  the assets folder (default: $KTQ_ASSETS, else the source tree's)\n"
    "  Exit 0 when every play ran to its end, 1 when the data cannot be loaded or a play\n"
    "  got stuck, 2 on a usage error.\n";

// Answers the exit code for a usage error, so that a caller can print and leave with one return.
// The message goes to stderr, which keeps stdout clear for the report.
int Usage(const std::string& message) {
    std::fprintf(stderr, "ktq sim: %s (ktq sim --help tells the usage)\n", message.c_str());
    return 2;
}

void Bar(int done, int total) {
    const int width = 30;
    // Rounds down: 15 of 40 plays fill 15 * 30 / 40 = 11 cells and leave 19 dots, so the bar is
    // full only when the last play is done. A total of 0 draws a full bar instead of dividing by
    // zero.
    int filled = total > 0 ? done * width / total : width;
    // The carriage return redraws over the previous bar. The precisions cut both pieces from fixed
    // strings, so `width` must not grow beyond the length of those strings.
    std::fprintf(stderr, "\r[%.*s%.*s] %d/%d plays", filled, "##############################", width - filled,
                 "..............................", done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

// Reads the arguments, loads the data once, then either walks the campaign's levels or plays the
// single level. Argument errors return before any game data is read.
int RunSim(const Args& args) {
    SimConfig c;
    // Wide types for the parsers; the ranges they are given keep the values within int, so the
    // later casts lose nothing.
    long long level = 0, plays = 0, threads = 0;
    double skill = c.skill;
    bool json = false, levelGiven = false, playsGiven = false, campaign = false;
    std::string assets;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Takes the next argument as the option's value and moves `i` past it. With none left, or
        // an empty one, `v` stays empty and the usage message shows ''.
        auto value = [&] {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            v = args[++i];
            return true;
        };
        // Acts as soon as it is reached, so a bad argument before it is reported instead and
        // anything after it is not looked at.
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--campaign") {
            campaign = true;
        } else if (a == "--level") {
            if (!value() || !ParseInt(v, 1, 1000000, level))
                return Usage("--level expects a level number from 1 on, got '" + v + "'");
            // Kept apart from the number because --campaign works without a level and then covers
            // them all.
            levelGiven = true;
        } else if (a == "--plays") {
            if (!value() || !ParseInt(v, 1, 1000000, plays))
                return Usage("--plays expects a whole number from 1 to 1000000, got '" + v + "'");
            playsGiven = true;
        } else if (a == "--threads") {
            if (!value() || !ParseInt(v, 1, 1024, threads))
                return Usage("--threads expects a whole number from 1 to 1024, got '" + v + "'");
        } else if (a == "--skill") {
            if (!value() || !ParseReal(v, 0, 1, skill)) return Usage("--skill expects a number from 0 to 1, got '" + v + "'");
        } else if (a == "--seed") {
            // Parsed straight into the config, so without the option the default seed of SimConfig
            // stays.
            if (!value() || !ParseU64(v, c.seed)) return Usage("--seed expects a whole number >= 0, got '" + v + "'");
        } else if (a == "--assets") {
            if (!value()) return Usage("--assets needs a folder");
            assets = v;
        } else {
            return Usage("unknown argument '" + a + "'");
        }
    }
    if (!levelGiven && !campaign) return Usage("--level N is required");
    if (!playsGiven) return Usage("--plays K is required");

    c.assetsDir = assets.empty() ? DefaultAssetsDir() : assets;
    // Checked before booting so that a wrong folder gets its own message and exit code 2; data
    // that is there but does not load gives 1 below.
    if (!eng::DiskSource(c.assetsDir).RootExists()) {
        std::fprintf(stderr, "ktq sim: no assets folder at '%s'\n", c.assetsDir.c_str());
        return 2;
    }
    std::string error;
    // Preparing here, not in RunPlays, gives the level count for the range checks and lets every
    // later RunPlays call share the loaded assets.
    int count = PrepareSim(c, error);
    if (count == 0) {
        std::fprintf(stderr, "ktq sim: the game could not start: %s\n", error.c_str());
        return 1;
    }
    if (campaign) {
        // One level after the other, each with the coins of a player who got there.
        int stuck = 0;
        c.plays = int(plays);
        c.skill = float(skill);
        c.threads = int(threads);
        // Both ends are 1-based and inclusive. --level 3 with --campaign plays just level 3, with
        // the coins for reaching it.
        int first = levelGiven ? int(level) : 1, last = levelGiven ? int(level) : count;
        if (first > count) {
            std::fprintf(stderr, "ktq sim: --level %d is past the last level (%d)\n", first, count);
            return 2;
        }
        // Left out with --json, where stdout holds nothing but one object per line.
        if (!json)
            std::printf("campaign, %d plays a level, skill %.2f, seed %llu\n", c.plays, skill,
                        (unsigned long long)c.seed);
        for (int n = first; n <= last; ++n) {
            // The command line counts levels from 1, the config from 0: level 5 becomes 4, and its
            // coins include four cleared levels.
            c.level = n - 1;
            c.coins = CampaignCoins(c.level);
            // The seed in `c` stays the same, so play i has the same seed on every level. No
            // progress callback is passed, as each finished level prints its own line.
            std::vector<SimPlay> results = RunPlays(c);
            SimReport r = Summarise(results);
            std::string weapon = MostUsedWeapon(results);
            // Summed over the levels, so one stuck play anywhere makes the whole campaign exit
            // with 1, though the later levels are still played.
            stuck += r.stuck;
            if (json) {
                nlohmann::ordered_json j;
                j["level"] = n;
                j["coins"] = c.coins;
                j["weapon"] = weapon;
                j["plays"] = r.plays;
                j["cleared"] = r.cleared;
                j["clearRate"] = r.clearRate;
                j["stuck"] = r.stuck;
                std::printf("%s\n", j.dump().c_str());
            } else {
                std::printf("level %2d: %5d coins, %-22s clear rate %5.1f %% (%d of %d)\n", n, c.coins,
                            weapon.empty() ? "(no weapon taken)" : weapon.c_str(), 100 * r.clearRate, r.cleared,
                            r.plays);
            }
            // Piped output is normally held in a buffer; flushing lets a reader see each level as
            // it finishes, ahead of that level's problems on stderr.
            std::fflush(stdout);
            for (const std::string& p : r.problems) std::fprintf(stderr, "ktq sim: level %d: %s\n", n, p.c_str());
        }
        return stuck ? 1 : 0;
    }
    // Can only be checked now, because the number of levels comes from the booted menu.
    if (level > count) {
        std::fprintf(stderr, "ktq sim: --level %lld is past the last level; the menu of '%s' offers levels 1 to %d\n",
                     level, c.assetsDir.c_str(), count);
        return 2;
    }
    c.level = int(level - 1);
    c.plays = int(plays);
    c.skill = float(skill);
    c.threads = int(threads);

    // A bar redrawn with carriage returns would clutter a log file, so it needs stderr to be a
    // terminal.
    bool bar = !json && isatty(fileno(stderr));
    if (bar) Bar(0, c.plays);
    // RunPlays calls this on the current thread while `c` is alive, so capturing by reference
    // holds. An empty function means no progress calls.
    std::vector<SimPlay> results = RunPlays(c, bar ? [&](int done) { Bar(done, c.plays); } : std::function<void(int)>());
    SimReport r = Summarise(results);
    // Works out the thread count for the report line only, by the same rule as RunPlays; the
    // smaller of this and the plays is printed, so 8 cores and 3 plays show 3 at a time. A change
    // to the rule there belongs here too.
    int workers = c.threads > 0 ? c.threads : int(std::max(1u, std::thread::hardware_concurrency()));

    if (json) {
        // ordered_json writes the keys in the order they are set here; plain json would sort them
        // by name.
        nlohmann::ordered_json j;
        j["level"] = level;
        j["plays"] = r.plays;
        j["skill"] = skill;
        j["seed"] = c.seed;
        j["cleared"] = r.cleared;
        j["clearRate"] = r.clearRate;
        j["starRates"] = {r.starRate[0], r.starRate[1], r.starRate[2]};
        j["medianClearSeconds"] = r.medianClearSeconds;
        j["p90ClearSeconds"] = r.p90ClearSeconds;
        j["coinsEarned"] = r.coinsEarned;
        j["coinsPerPlay"] = r.coinsPerPlay;
        j["deaths"] = r.died;
        j["headShots"] = r.headShots;
        j["reviveOffers"] = r.reviveOffers;
        j["stuck"] = r.stuck;
        j["problems"] = r.problems;
        std::printf("%s\n", j.dump().c_str());
    } else {
        std::printf("level %lld, %d plays, skill %.2f, seed %llu, %d at a time\n", level, r.plays, skill,
                    (unsigned long long)c.seed, std::min(workers, r.plays));
        std::printf("clear rate:        %.1f %% (%d of %d)\n", 100 * r.clearRate, r.cleared, r.plays);
        std::printf("star 1 (cleared):  %.1f %%\n", 100 * r.starRate[0]);
        std::printf("star 2 (heads):    %.1f %%\n", 100 * r.starRate[1]);
        std::printf("star 3 (in time):  %.1f %%\n", 100 * r.starRate[2]);
        // The times are 0 when nothing was cleared, which would read as an instant clear, so a
        // sentence takes their place.
        if (r.cleared)
            std::printf("clear time:        median %.1f s, 90th percentile %.1f s\n", r.medianClearSeconds,
                        r.p90ClearSeconds);
        else
            std::printf("clear time:        no play cleared the level\n");
        std::printf("coins earned:      %lld (%.1f a play)\n", r.coinsEarned, r.coinsPerPlay);
        std::printf("deaths:            %d\n", r.died);
        std::printf("head shots:        %d\n", r.headShots);
        std::printf("revive offers:     %d\n", r.reviveOffers);
        if (r.stuck) std::printf("stuck plays:       %d\n", r.stuck);
    }
    // Goes to stderr in both modes; with --json the same texts are also in the object's
    // "problems".
    for (const std::string& p : r.problems) std::fprintf(stderr, "ktq sim: %s\n", p.c_str());
    return r.stuck ? 1 : 0;
}

}  // namespace ktq
