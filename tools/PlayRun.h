// One headless play of the game, as `ktq play` runs it: boots a session on the
// data given (seeded, the wall clock from a fixed date unless a store file is
// kept, full-screen ads closing by themselves), then lets the player bot, a
// script of steps or a recorded replay drive it, writing the trace as it goes.
// The native tool and the browser module (under Node, web/tools/play.mjs) both
// run plays through this one function, so that what they write can be compared
// byte for byte.
// Output goes through callbacks, one line each without the newline: `out` is
// what the tool prints on stdout (the log, the bot's and the script's notes, the
// summary), `err` the error lines, `trace` the trace lines.
// Depends on app/GameSession.h and tools/Bot.h, Script.h, Trace.h, Replay.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetSource.h"
#include "tools/Replay.h"
#include "tools/Script.h"

namespace ktq {

// 2026-01-01 00:00:00 UTC: where the wall clock of a repeatable run starts.
constexpr int64_t kFixedWallClock = 1767225600;

struct PlayRunOptions {
    std::shared_ptr<eng::AssetSource> assets;
    std::string storePath;  // empty: in memory, wall clock from kFixedWallClock
    uint64_t seed = 1;
    enum class Driver { Bot, Script, Replay } driver = Driver::Bot;
    long long levels = 1;   // the bot's
    double skill = 0.8;     // the bot's
    std::vector<ScriptStep> steps;
    std::string scriptName;  // for the script's messages
    const Replay* replay = nullptr;
    std::string replayName;  // for the replay's messages
    // Replays only: stop after this frame (-1: play to the end) and print the
    // state of the scene as JSON on `out`.
    int64_t untilFrame = -1;
    bool quiet = false;
    std::function<void(const std::string&)> out, err, trace;  // trace may be empty: no trace
};

// Plays; answers the exit code of `ktq play` (0 done, 1 the game could not start,
// the bot got stuck, a step failed or the replay does not fit the data, 3 the bot
// gave up on a level it failed on every attempt).
int RunPlayHeadless(const PlayRunOptions& options);

}  // namespace ktq
