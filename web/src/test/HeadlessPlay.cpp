// Headless plays inside the test build of the browser module, for the Node runner
// (web/tools/play.mjs): the same play as `ktq play` (tools/PlayRun.cpp, the one
// function both link), on the designer files handed over with ktq_asset_put,
// with its output collected instead of printed. The page never calls this; it
// boots its own session with ktq_boot.
// Depends on tools/PlayRun.h, Replay.h, Script.h and the module's asset store
// (web/src/Module.h).
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/AssetSource.h"
#include "tools/PlayRun.h"
#include "tools/Replay.h"
#include "tools/Script.h"
#include "web/src/Module.h"


namespace {
std::string playResult;
}

extern "C" {

// Runs one play: `options` is JSON {"driver": "bot"|"script"|"replay", "seed",
// "levels", "skill", "script" (the script's text), "scriptName", "replayName",
// "until", "quiet", "trace": "-" (trace lines among the output) | "file" (kept
// apart) | "" (none)}; a replay's bytes come as `replay`/`replayLength`.
// Answers JSON {"code", "stdout", "stderr", "trace"}: what `ktq play` would
// print, and the trace when it goes to a file.
EMSCRIPTEN_KEEPALIVE const char* ktq_play(const char* options, const unsigned char* replay, int replayLength) {
    nlohmann::json result = {{"code", 2}, {"stdout", ""}, {"stderr", ""}, {"trace", ""}};
    std::string sout, serr, strace;
    auto finish = [&](int code) {
        result["code"] = code;
        result["stdout"] = sout;
        result["stderr"] = serr;
        result["trace"] = strace;
        playResult = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return playResult.c_str();
    };
    nlohmann::json o = nlohmann::json::parse(options ? options : "", nullptr, false);
    if (!o.is_object()) {
        serr = "ktq play: the options are not a JSON object\n";
        return finish(2);
    }
    if (ktqweb::Session()) {
        serr = "ktq play: the page's game is running in this module\n";
        return finish(2);
    }
    ktq::PlayRunOptions run;
    run.assets = ktqweb::PendingAssets();
    std::string driver = o.value("driver", "bot");
    run.seed = o.value("seed", uint64_t(1));
    run.levels = o.value("levels", 1LL);
    run.skill = o.value("skill", 0.8);
    run.quiet = o.value("quiet", false);
    ktq::Replay decoded;
    if (driver == "bot") {
        run.driver = ktq::PlayRunOptions::Driver::Bot;
    } else if (driver == "script") {
        run.driver = ktq::PlayRunOptions::Driver::Script;
        run.scriptName = o.value("scriptName", std::string("script"));
        std::string error;
        if (!ktq::ParseScript(o.value("script", std::string()), run.scriptName, run.steps, error)) {
            serr = "ktq play: " + error + "\n";
            return finish(2);
        }
    } else if (driver == "replay") {
        run.driver = ktq::PlayRunOptions::Driver::Replay;
        run.replayName = o.value("replayName", std::string("replay"));
        run.untilFrame = o.value("until", -1LL);
        std::string bytes, error;
        if (replay && replayLength > 0) bytes.assign(reinterpret_cast<const char*>(replay), size_t(replayLength));
        if (!ktq::DecodeReplay(bytes, run.replayName, decoded, error)) {
            serr = "ktq play: " + error + "\n";
            return finish(2);
        }
        run.replay = &decoded;
    } else {
        serr = "ktq play: unknown driver '" + driver + "'\n";
        return finish(2);
    }
    std::string traceTo = o.value("trace", std::string());
    run.out = [&](const std::string& l) { sout += l + "\n"; };
    run.err = [&](const std::string& l) { serr += l + "\n"; };
    if (traceTo == "-") run.trace = [&](const std::string& l) { sout += l + "\n"; };
    else if (!traceTo.empty()) run.trace = [&](const std::string& l) { strace += l + "\n"; };
    return finish(ktq::RunPlayHeadless(run));
}

}  // extern "C"
