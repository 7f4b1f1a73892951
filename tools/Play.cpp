// `ktq play`: one headless run of the game from scene 0 with the shipped data,
// driven by the player bot (--bot) or by a script of steps (--script FILE),
// printing the information log as it comes and a closing summary; --trace FILE
// writes one JSON line per observable event. Exit 0 on a normal run, 1 when the
// game could not start, the bot got stuck or a script step failed, 2 on a usage
// error. Depends on app/GameSession.h and tools/Bot.h, Script.h, Trace.h.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/GameSession.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "menu/LevelProgress.h"
#include "tools/Args.h"
#include "tools/Bot.h"
#include "tools/Commands.h"
#include "tools/Script.h"
#include "tools/Trace.h"

namespace ktq {

namespace {

const char* const kUsage =
    "usage: ktq play (--bot | --script FILE) [options]\n"
    "  Runs the game headless from scene 0 (the menu) with the data of an assets folder.\n"
    "  --bot             a player bot taps through the menu and shop, plays, answers the\n"
    "                    revive offer and goes on with the next level\n"
    "  --script FILE     plays a JSON list of steps instead (see tools/Script.h)\n"
    "  --levels N        levels the bot clears (or gives up on) before it stops (default 1)\n"
    "  --skill X         the bot's aim and reactions, 0..1 (default 0.8)\n"
    "  --seed S          seed of the game and the bot (default 1)\n"
    "  --store PATH      keep progress in this save file (default: in memory only); a\n"
    "                    second run with the same file goes on from the unlocked level\n"
    "  --trace FILE      one JSON line per observable event (\"-\" for stdout)\n"
    "  --assets DIR      the assets folder (default: $KTQ_ASSETS, else the source tree's)\n"
    "  --quiet           no information log lines, only the summary, warnings and errors\n"
    "  Without --store the wall clock starts at a fixed date and follows the game clock,\n"
    "  so the same data, seed and script give the same trace byte for byte.\n"
    "  Exit 0 on a normal run, 1 when the game cannot start, the bot gets stuck or a\n"
    "  step fails, 2 on a usage error, 3 when the bot gave up on a level it failed on\n"
    "  every attempt.\n";

// 2026-01-01 00:00:00 UTC: where the wall clock of a repeatable run starts.
constexpr int64_t kFixedWallClock = 1767225600;

// Unscaled game seconds a bot run may take per level before it is stopped.
constexpr double kSecondsPerLevel = 1800;

int Usage(const std::string& message) {
    std::fprintf(stderr, "ktq play: %s (ktq play --help tells the usage)\n", message.c_str());
    return 2;
}

const char* LevelTag(eng::LogLevel l) {
    switch (l) {
        case eng::LogLevel::Info: return "info";
        case eng::LogLevel::Warning: return "warning";
        case eng::LogLevel::Error: return "error";
    }
    return "info";
}

struct PlayArgs {
    bool bot = false;
    std::string script, trace, store, assets;
    long long levels = 1;
    double skill = 0.8;
    uint64_t seed = 1;
    bool quiet = false;
};

// Parses the arguments; answers 0 to go on, else the exit code (help or usage).
int Parse(const Args& args, PlayArgs& p) {
    bool levelsGiven = false, skillGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--bot") {
            p.bot = true;
        } else if (a == "--quiet") {
            p.quiet = true;
        } else if (a == "--script" || a == "--trace" || a == "--store" || a == "--assets") {
            if (!value(v)) return Usage(a + " needs a value");
            (a == "--script" ? p.script : a == "--trace" ? p.trace : a == "--store" ? p.store : p.assets) = v;
        } else if (a == "--levels") {
            if (!value(v) || !ParseInt(v, 1, 10000, p.levels))
                return Usage("--levels expects a whole number from 1 to 10000, got '" + v + "'");
            levelsGiven = true;
        } else if (a == "--skill") {
            if (!value(v) || !ParseReal(v, 0, 1, p.skill))
                return Usage("--skill expects a number from 0 to 1, got '" + v + "'");
            skillGiven = true;
        } else if (a == "--seed") {
            if (!value(v) || !ParseU64(v, p.seed)) return Usage("--seed expects a whole number >= 0, got '" + v + "'");
        } else {
            return Usage("unknown argument '" + a + "'");
        }
    }
    if (p.bot == !p.script.empty()) return Usage(p.bot ? "--bot and --script exclude each other" : "give --bot or --script FILE");
    if (!p.bot && (levelsGiven || skillGiven)) return Usage("--levels and --skill belong to --bot");
    return 0;
}

void PrintSummary(const Bot& bot, kit::SaveStore& store) {
    std::printf("summary:\n");
    for (const BotLevelResult& r : bot.results()) {
        std::string stars;
        const char* names[3] = {"cleared", "head shots", "in time"};
        for (int i = 0; i < 3; ++i)
            if (r.stars[i]) stars += (stars.empty() ? "" : ", ") + std::string(names[i]);
        std::string with = r.weapon.empty() ? "" : ", " + r.weapon;
        if (r.cleared)
            std::printf("  level %d: cleared in %.1f s, %d %s%s, %d head shots, %d deaths, %d coins after%s\n",
                        r.level + 1, r.clearSeconds, r.StarCount(), r.StarCount() == 1 ? "star" : "stars",
                        stars.empty() ? "" : (" (" + stars + ")").c_str(), r.headShots, r.deaths, r.coinsAfter,
                        with.c_str());
        else
            std::printf("  level %d: not cleared, %d deaths, %d kills in the last play%s\n", r.level + 1, r.deaths,
                        r.kills, with.c_str());
    }
    std::printf("levels cleared: %d\n", bot.levelsCleared());
    std::printf("head shots: %d\n", bot.totalHeadShots());
    std::printf("coins: %d\n", KTQ_LevelInfoSaverAndLoader::LoadCoins(KTQ_SaveKeys::Coins.intDefault()));
    // As the menus read it: a damaged negative value is the first level, and past
    // the last level (all cleared) is the last one.
    int unlocked = levelprogress::LastUnlockLevel();
    if (const KTQ_DataContainerFromMenu* box = KTQ_DataContainerFromMenu::instance.Get())
        if (!box->kTQ_LevelInfos.empty()) unlocked = std::min(unlocked, int(box->kTQ_LevelInfos.size()) - 1);
    std::printf("unlocked level: %d\n", unlocked + 1);
}

}  // namespace

int RunPlay(const Args& args) {
    PlayArgs p;
    if (int code = Parse(args, p)) return code < 0 ? 0 : code;

    std::string dir = p.assets.empty() ? DefaultAssetsDir() : p.assets;
    auto source = std::make_shared<eng::DiskSource>(dir);
    if (!source->RootExists()) {
        std::fprintf(stderr, "ktq play: no assets folder at '%s'\n", dir.c_str());
        return 2;
    }
    std::vector<ScriptStep> steps;
    if (!p.script.empty()) {
        std::string text, error;
        if (!ReadScriptFile(p.script, text, error)) {
            std::fprintf(stderr, "ktq play: %s\n", error.c_str());
            return 2;
        }
        if (!ParseScript(text, p.script, steps, error)) {
            std::fprintf(stderr, "ktq play: %s\n", error.c_str());
            return 2;
        }
    }
    if (!p.store.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(p.store, ec)) {
            std::fprintf(stderr, "ktq play: --store '%s' is a folder; name a file\n", p.store.c_str());
            return 2;
        }
    }
    std::ofstream traceFile;
    bool traceToStdout = p.trace == "-";
    if (!p.trace.empty() && !traceToStdout) {
        traceFile.open(p.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "ktq play: cannot write the trace '%s'\n", p.trace.c_str());
            return 2;
        }
    }

    // The information log goes to stdout, one line each; warnings and errors (a
    // damaged store, a scene that cannot be loaded) go to stderr, --quiet or not.
    eng::Log::SetEcho(false);
    int sink = eng::Log::AddSink([&p](const eng::LogLine& l) {
        if (l.level != eng::LogLevel::Info) {
            std::fflush(stdout);  // in order with the lines before it on a terminal
            std::fprintf(stderr, "[%s] %s\n", LevelTag(l.level), l.text.c_str());
        } else if (!p.quiet) {
            std::printf("[%s] %s\n", LevelTag(l.level), l.text.c_str());
        }
    });
    struct SinkGuard {
        int id;
        ~SinkGuard() {
            eng::Log::RemoveSink(id);
            eng::Log::SetEcho(true);
        }
    } guard{sink};

    GameSessionOptions o;
    o.assets = source;
    o.storePath = p.store;
    o.seed = p.seed;
    o.ads.autoCloseAfter = 2.0;
    if (p.store.empty()) o.wallClockStart = kFixedWallClock;
    std::string error;
    std::unique_ptr<GameSession> session = GameSession::Boot(o, error);
    if (!session) {
        std::fprintf(stderr, "ktq play: the game could not start: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Trace> trace;
    if (!p.trace.empty())
        trace = std::make_unique<Trace>(*session, [&](const std::string& line) {
            if (traceToStdout) std::printf("%s\n", line.c_str());
            else traceFile << line << '\n';
        });

    int code = 0;
    if (p.bot) {
        BotOptions bo;
        bo.levels = int(p.levels);
        bo.skill = float(p.skill);
        bo.seed = p.seed;
        Bot bot(bo);
        eng::World& w = session->world();
        double limit = kSecondsPerLevel * double(p.levels);
        while (bot.Step(w) == Bot::State::Playing) {
            if (!p.quiet)
                for (const std::string& n : bot.TakeNewNotes()) std::printf("bot: %s\n", n.c_str());
            if (w.clock.unscaledTime > limit) {
                std::fprintf(stderr, "ktq play: the bot ran out of time (%.0f game seconds, %s)\n", limit,
                             VisibleScreens(w).c_str());
                code = 1;
                break;
            }
            session->Frame();
        }
        if (!p.quiet)
            for (const std::string& n : bot.TakeNewNotes()) std::printf("bot: %s\n", n.c_str());
        if (bot.state() == Bot::State::Failed) {
            std::fprintf(stderr, "ktq play: the bot got stuck: %s\n", bot.failure().c_str());
            code = 1;
        } else if (bot.state() == Bot::State::GaveUp) {
            std::fprintf(stderr, "ktq play: the bot %s; %d %s cleared\n", bot.failure().c_str(), bot.levelsCleared(),
                         bot.levelsCleared() == 1 ? "level" : "levels");
            code = 3;
        }
        PrintSummary(bot, session->store());
    } else {
        std::string why;
        bool ok = RunScript(*session, steps, p.script, why, [&](const std::string& step) {
            if (!p.quiet) std::printf("script: %s\n", step.c_str());
        });
        if (!ok) {
            std::fprintf(stderr, "ktq play: %s\n", why.c_str());
            code = 1;
        } else {
            std::printf("script: %zu steps done in %.2f s of game time\n", steps.size(),
                        session->world().clock.unscaledTime);
        }
    }
    if (trace) {
        trace->Poll();
        trace.reset();
    }
    std::fflush(stdout);
    if (int failed = session->store().FailedWrites()) {
        std::fprintf(stderr, "ktq play: %d saves could not be made durable in '%s' (see the error log)\n", failed,
                     p.store.c_str());
        code = code ? code : 1;
    }
    if (traceFile.is_open()) {
        traceFile.flush();
        if (!traceFile) {
            std::fprintf(stderr, "ktq play: writing the trace '%s' failed\n", p.trace.c_str());
            code = code ? code : 1;
        }
    }
    return code;
}

}  // namespace ktq
