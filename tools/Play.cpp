// `ktq play`: one headless run of the game from scene 0 with the shipped data,
// driven by the player bot (--bot), by a script of steps (--script FILE) or by
// a recorded play (--replay FILE, see tools/Replay.h), printing the information log as it comes and a closing summary; --trace FILE
// writes one JSON line per observable event. Exit 0 on a normal run, 1 when the
// game could not start, the bot got stuck or a script step failed, 2 on a usage
// error. The play itself runs in tools/PlayRun.cpp, shared with the browser
// module. Depends on tools/PlayRun.h, Replay.h, Script.h.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tools/Args.h"
#include "tools/Commands.h"
#include "tools/PlayRun.h"
#include "tools/Replay.h"
#include "tools/Script.h"

namespace ktq {

namespace {

// Parse prints this on stdout for --help, so asking for help is normal output, while mistakes go
// through Usage to stderr.
const char* const kUsage =
    "usage: ktq play (--bot | --script FILE | --replay FILE) [options]\n"
    "  Runs the game headless from scene 0 (the menu) with the data of an assets folder.\n"
    "  --bot             a player bot taps through the menu and shop, plays, answers the\n"
    "                    revive offer and goes on with the next level\n"
    "  --script FILE     plays a JSON list of steps instead (see tools/Script.h)\n"
    "  --replay FILE     plays a recorded play (a .ktqreplay file saved by the page)\n"
    "  --until FRAME     with --replay: stops after that frame and prints the state of\n"
    "                    the scene as JSON (screens, player, enemies alive, objects)\n"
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
    "  step fails, 2 on a usage error.\n";

// Prints the reason and returns the exit code in one call, so that Parse can write `return
// Usage(...)` wherever it finds a mistake.
int Usage(const std::string& message) {
    std::fprintf(stderr, "ktq play: %s (ktq play --help tells the usage)\n", message.c_str());
    return 2;
}

// What Parse found on the command line. An empty string means that the option was not given, which
// holds because Parse refuses empty values. A negative `until` means the same for --until, whose
// lowest accepted value is 0.
struct PlayArgs {
    bool bot = false;
    std::string script, replay, trace, store, assets;
    long long until = -1;
    long long levels = 1;
    double skill = 0.8;
    uint64_t seed = 1;
    bool quiet = false;
};

// Parses the arguments; answers 0 to go on, else the exit code (help or usage).
int Parse(const Args& args, PlayArgs& p) {
    // The defaults 1 and 0.8 are also values a user may type, so PlayArgs alone cannot tell
    // whether --levels or --skill was given. These flags let the check at the end refuse them
    // without --bot.
    bool levelsGiven = false, skillGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of the current option and moves `i` onto it, so
        // that the loop does not read it again as an option. On a missing or empty value it leaves
        // both `i` and `out` alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            // 0 already means "go on", so help answers -1, which RunPlay turns into exit code 0.
            return -1;
        } else if (a == "--bot") {
            p.bot = true;
        } else if (a == "--quiet") {
            p.quiet = true;
        } else if (a == "--script" || a == "--trace" || a == "--store" || a == "--assets" || a == "--replay") {
            if (!value(v)) return Usage(a + " needs a value");
            (a == "--script" ? p.script : a == "--trace" ? p.trace : a == "--store" ? p.store : a == "--replay" ? p.replay : p.assets) = v;
        } else if (a == "--until") {
            // The order matters: value() must fill `v` before ParseInt reads it. When the value is
            // missing, `v` is still empty and the message shows ''.
            if (!value(v) || !ParseInt(v, 0, 1000000000000LL, p.until))
                return Usage("--until expects a frame number >= 0, got '" + v + "'");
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
    // Counts the ways of driving the game that were named. After the next two checks exactly one
    // is set, and RunPlay relies on that when it picks the driver.
    int drivers = int(p.bot) + int(!p.script.empty()) + int(!p.replay.empty());
    if (drivers > 1) return Usage("--bot, --script and --replay exclude each other");
    if (drivers == 0) return Usage("give --bot or --script FILE, or --replay FILE");
    if (p.until >= 0 && p.replay.empty()) return Usage("--until belongs to --replay");
    if (!p.replay.empty() && !p.store.empty()) return Usage("--store does not go with --replay (a replay brings its own store)");
    if (!p.bot && (levelsGiven || skillGiven)) return Usage("--levels and --skill belong to --bot");
    return 0;
}

}  // namespace

int RunPlay(const Args& args) {
    PlayArgs p;
    // A negative code is help, which counts as success. Other nonzero codes are usage errors and
    // leave unchanged.
    if (int code = Parse(args, p)) return code < 0 ? 0 : code;

    std::string dir = p.assets.empty() ? DefaultAssetsDir() : p.assets;
    auto source = std::make_shared<eng::DiskSource>(dir);
    if (!source->RootExists()) {
        std::fprintf(stderr, "ktq play: no assets folder at '%s'\n", dir.c_str());
        return 2;
    }
    PlayRunOptions run;
    run.assets = source;
    run.storePath = p.store;
    run.seed = p.seed;
    run.levels = p.levels;
    run.skill = p.skill;
    run.quiet = p.quiet;
    // Parse let exactly one driver through, so without --bot and without a replay only the script
    // is left.
    run.driver = p.bot ? PlayRunOptions::Driver::Bot
                 : p.replay.empty() ? PlayRunOptions::Driver::Script
                                    : PlayRunOptions::Driver::Replay;
    // The script is read and parsed before the game boots, so a bad file ends with 2 and no game
    // output, while a step that fails during the play ends with 1.
    if (!p.script.empty()) {
        std::string text, error;
        if (!ReadScriptFile(p.script, text, error)) {
            std::fprintf(stderr, "ktq play: %s\n", error.c_str());
            return 2;
        }
        if (!ParseScript(text, p.script, run.steps, error)) {
            std::fprintf(stderr, "ktq play: %s\n", error.c_str());
            return 2;
        }
        run.scriptName = p.script;
    }
    // Declared outside the block because `run.replay` keeps only a pointer to it. It has to live
    // until RunPlayHeadless returns.
    Replay replay;
    if (!p.replay.empty()) {
        std::string bytes, error;
        // Decoding runs only when reading succeeded. Whichever of the two fails has put its reason
        // in `error`.
        if (!ReadReplayFile(p.replay, bytes, error) || !DecodeReplay(bytes, p.replay, replay, error)) {
            std::fprintf(stderr, "ktq play: %s\n", error.c_str());
            return 2;
        }
        run.replay = &replay;
        run.replayName = p.replay;
        run.untilFrame = p.until;
    }
    if (!p.store.empty()) {
        std::error_code ec;
        // The overload with an error code does not throw. A path that does not exist yet answers
        // false and passes, as it must for the first run with a new save file.
        if (std::filesystem::is_directory(p.store, ec)) {
            std::fprintf(stderr, "ktq play: --store '%s' is a folder; name a file\n", p.store.c_str());
            return 2;
        }
    }
    // Opened before the play, so that a path that cannot be written ends the command at once and
    // not after a long run. The trace callback below uses this stream by reference.
    std::ofstream traceFile;
    bool traceToStdout = p.trace == "-";
    if (!p.trace.empty() && !traceToStdout) {
        // Binary mode keeps each line end a single '\n' on every platform, which traces compared
        // byte for byte need. An older trace at the same path is emptied.
        traceFile.open(p.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "ktq play: cannot write the trace '%s'\n", p.trace.c_str());
            return 2;
        }
    }
    run.out = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    // stdout is flushed first, so that when both streams go to the same terminal or file an error
    // line comes after the output that led to it.
    run.err = [](const std::string& line) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    // Without --trace the callback stays empty, and RunPlayHeadless then builds no Trace at all.
    // The references it captures are good because `run` is used only inside this function.
    if (!p.trace.empty())
        run.trace = [&](const std::string& line) {
            if (traceToStdout) std::printf("%s\n", line.c_str());
            else traceFile << line << '\n';
        };
    int code = RunPlayHeadless(run);
    std::fflush(stdout);
    if (traceFile.is_open()) {
        // Written lines may still sit in the stream's buffer, so a full disk may show only here.
        // The stream's error state stays set once raised, so this one test also catches writes
        // that failed during the play.
        traceFile.flush();
        if (!traceFile) {
            std::fprintf(stderr, "ktq play: writing the trace '%s' failed\n", p.trace.c_str());
            // A lost trace turns success into 1 but does not hide an earlier result: 0 becomes 1,
            // while 3 stays 3.
            code = code ? code : 1;
        }
    }
    return code;
}

}  // namespace ktq
