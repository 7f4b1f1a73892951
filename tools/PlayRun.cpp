// See PlayRun.h.
#include "tools/PlayRun.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_SaveKeys.h"
#include "engine/Log.h"
#include "engine/ui/UiQuery.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "menu/LevelProgress.h"
#include "tools/Bot.h"
#include "tools/Trace.h"

namespace ktq {

namespace {

// Unscaled game seconds a bot run may take per level before it is stopped.
constexpr double kSecondsPerLevel = 1800;

// The switch has no default, so a compiler can warn when a level is added. The return after it
// serves values outside the enum.
const char* LevelTag(eng::LogLevel l) {
    switch (l) {
        case eng::LogLevel::Info: return "info";
        case eng::LogLevel::Warning: return "warning";
        case eng::LogLevel::Error: return "error";
    }
    return "info";
}

// The attribute lets the compiler check the arguments against the format string: argument 1 is the
// format and the values start at 2. It sits on a separate declaration because GCC does not take it
// there on a definition.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    // vsnprintf never writes past the buffer: a line longer than 1023 characters is cut, not
    // overrun. Keep this in mind before putting long text through Format.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Prints the closing report of a bot run from the results the bot collected, plus the saved coins
// and unlocked level. Levels are counted from 0 inside and printed from 1.
void Summary(const Bot& bot, kit::SaveStore& store, const std::function<void(const std::string&)>& out) {
    out("summary:");
    for (const BotLevelResult& r : bot.results()) {
        std::string stars;
        const char* names[3] = {"cleared", "head shots", "in time"};
        // Joins the names of the stars won, with a comma only between them: stars 0 and 2 give
        // "cleared, in time".
        for (int i = 0; i < 3; ++i)
            if (r.stars[i]) stars += (stars.empty() ? "" : ", ") + std::string(names[i]);
        std::string with = r.weapon.empty() ? "" : ", " + r.weapon;
        // The c_str() pointers to temporaries in these calls are good only until the end of the
        // full expression. Format has copied the text by then, so do not move them into variables
        // of their own.
        if (r.cleared)
            out(Format("  level %d: cleared in %.1f s, %d %s%s, %d head shots, %d deaths, %d coins after%s",
                       r.level + 1, r.clearSeconds, r.StarCount(), r.StarCount() == 1 ? "star" : "stars",
                       stars.empty() ? "" : (" (" + stars + ")").c_str(), r.headShots, r.deaths, r.coinsAfter,
                       with.c_str()));
        else
            out(Format("  level %d: not cleared, %d deaths, %d kills in the last play%s", r.level + 1, r.deaths,
                       r.kills, with.c_str()));
    }
    out(Format("levels cleared: %d", bot.levelsCleared()));
    out(Format("head shots: %d", bot.totalHeadShots()));
    out(Format("coins: %d", KTQ_LevelInfoSaverAndLoader::LoadCoins(KTQ_SaveKeys::Coins.intDefault())));
    // As the menus read it: a damaged negative value is the first level, and past
    // the last level (all cleared) is the last one.
    int unlocked = levelprogress::LastUnlockLevel();
    // The cap applies only when the menu's data exists and lists levels. Without the test for
    // empty, a list of size 0 would give -1. With 10 levels, a stored 10 becomes 9 and is printed
    // as 10.
    if (const KTQ_DataContainerFromMenu* box = KTQ_DataContainerFromMenu::instance.Get())
        if (!box->kTQ_LevelInfos.empty()) unlocked = std::min(unlocked, int(box->kTQ_LevelInfos.size()) - 1);
    out(Format("unlocked level: %d", unlocked + 1));
}

nlohmann::json Vec(const eng::Vector3& v) { return {v.x, v.y, v.z}; }

// What a bug report wants to know of the scene at a frame.
nlohmann::ordered_json SceneState(eng::World& w) {
    // The ordered type keeps the keys in the order they are set here, where plain nlohmann::json
    // would sort them by name.
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["frame"] = w.clock.frameCount;
    s["ms"] = int64_t(std::llround(w.clock.unscaledTime * 1000.0));
    s["timeScale"] = w.clock.timeScale;
    s["scene"] = w.scenes.GetActiveScene().name;
    nlohmann::json screens = nlohmann::json::array();
    for (const std::string& n : VisibleScreenSet(w)) screens.push_back(n);
    s["screens"] = screens;
    kit::PlayerCharacter* p = w.Service<kit::ShooterWorld>().Player();
    // A scene without a player, such as the menu, gives an explicit null, so the key is there
    // either way.
    if (p) s["player"] = {{"hitPoints", p->hitPoints}, {"dead", p->IsDead()}, {"position", Vec(p->transform()->position())}};
    else s["player"] = nullptr;
    nlohmann::json enemies = nlohmann::json::array();
    // Other things can be Damageable too. Only those that also carry an EnemyAgent and are not
    // dead are listed.
    for (kit::Damageable* d : w.FindObjectsOfType<kit::Damageable>())
        if (!d->dead && d->gameObject()->GetComponent<kit::EnemyAgent>())
            enemies.push_back({{"name", d->gameObject()->name},
                               {"hitPoints", d->hitPoints},
                               {"position", Vec(d->transform()->position())}});
    s["enemiesAlive"] = enemies;
    nlohmann::json objects = nlohmann::json::array();
    for (eng::GameObject* go : w.AllObjects())
        if (go->activeInHierarchy()) objects.push_back(eng::PathOf(*go));
    s["objects"] = objects;
    return s;
}

}  // namespace

// Checks a replay against the data, hooks up the log, boots the session, starts the trace, and
// then lets one of the three drivers advance the world. The order carries weight: the log sink is
// in place before Boot so that its messages are caught, and the trace ends before failed saves are
// counted.
int RunPlayHeadless(const PlayRunOptions& p) {
    // Calling an empty std::function throws, so both wrappers drop the line when the caller gave
    // no callback.
    auto out = [&](const std::string& l) {
        if (p.out) p.out(l);
    };
    auto err = [&](const std::string& l) {
        if (p.err) p.err(l);
    };
    if (p.driver == PlayRunOptions::Driver::Replay) {
        if (!p.replay) {
            err("ktq play: no replay given");
            return 2;
        }
        // A replay holds input and step lengths, not results, so with other designer data the same
        // input would lead to a different play. Comparing hashes before booting refuses it early.
        uint64_t here = DesignerDataHash(*p.assets);
        if (here != p.replay->header.dataHash) {
            err(Format("ktq play: %s: recorded with other designer data (data hash %016" PRIx64
                       ", these data %016" PRIx64 ")",
                       p.replayName.c_str(), p.replay->header.dataHash, here));
            return 1;
        }
    }

    // The information log goes to `out`, one line each; warnings and errors (a
    // damaged store, a scene that cannot be loaded) go to `err`, quiet or not.
    eng::Log::SetEcho(false);
    bool quiet = p.quiet;
    int sink = eng::Log::AddSink([&](const eng::LogLine& l) {
        std::string line = std::string("[") + LevelTag(l.level) + "] " + l.text;
        if (l.level != eng::LogLevel::Info) err(line);
        else if (!quiet) out(line);
    });
    // Removes the sink on every way out of the function, early returns included. The sink refers
    // to locals of this call and must not outlive them. The guard is declared before the session
    // and so destroyed after it, which keeps the sink in place while the session shuts down.
    struct SinkGuard {
        int id;
        ~SinkGuard() {
            eng::Log::RemoveSink(id);
            eng::Log::SetEcho(true);
        }
    } guard{sink};

    GameSessionOptions o;
    if (p.driver == PlayRunOptions::Driver::Replay) {
        // Seed, wall clock, ad timing and store contents come from the recording's header. The
        // seed and store path in `p` are not used for a replay.
        o = ReplaySessionOptions(p.replay->header, p.assets);
    } else {
        o.assets = p.assets;
        o.storePath = p.storePath;
        o.seed = p.seed;
        // Nobody is there to close an ad in a headless run, so ads have to close by themselves.
        o.ads.autoCloseAfter = 2.0;
        // Only a run without a save file gets the fixed clock. With a file, the session's own
        // default for the clock stays.
        if (p.storePath.empty()) o.wallClockStart = kFixedWallClock;
    }
    std::string error;
    std::unique_ptr<GameSession> session = GameSession::Boot(o, error);
    if (!session) {
        err("ktq play: the game could not start: " + error);
        return 1;
    }
    // This is only a message: the play goes on and its exit code does not change.
    if (std::string why = session->store().NotKeptReason(); !why.empty())
        err("ktq play: progress of this run will not be kept: " + why);
    std::unique_ptr<Trace> trace;
    if (p.trace) trace = std::make_unique<Trace>(*session, p.trace);

    int code = 0;
    eng::World& w = session->world();
    if (p.driver == PlayRunOptions::Driver::Bot) {
        BotOptions bo;
        bo.levels = int(p.levels);
        bo.skill = float(p.skill);
        bo.seed = p.seed;
        Bot bot(bo);
        // One budget for the whole run, not a limit on each level: with 3 levels the bot may use
        // 5400 seconds in whatever way it likes.
        double limit = kSecondsPerLevel * double(p.levels);
        // Step looks at the world and acts on it, then Frame advances the game, so the bot acts
        // once before each frame. The loop ends on the first state other than Playing, without a
        // further frame.
        while (bot.Step(w) == Bot::State::Playing) {
            if (!quiet)
                for (const std::string& n : bot.TakeNewNotes()) out("bot: " + n);
            if (w.clock.unscaledTime > limit) {
                err(Format("ktq play: the bot ran out of time (%.0f game seconds, %s)", limit,
                           VisibleScreens(w).c_str()));
                code = 1;
                break;
            }
            session->Frame();
        }
        // The Step that ended the loop may have left notes that the loop body did not get to
        // print.
        if (!quiet)
            for (const std::string& n : bot.TakeNewNotes()) out("bot: " + n);
        // After a timeout the state is still Playing, so neither branch applies and the code stays
        // 1.
        if (bot.state() == Bot::State::Failed) {
            err("ktq play: the bot got stuck: " + bot.failure());
            code = 1;
        } else if (bot.state() == Bot::State::GaveUp) {
            err(Format("ktq play: the bot %s; %d %s cleared", bot.failure().c_str(), bot.levelsCleared(),
                       bot.levelsCleared() == 1 ? "level" : "levels"));
            code = 3;
        }
        Summary(bot, session->store(), out);
    } else if (p.driver == PlayRunOptions::Driver::Script) {
        std::string why;
        bool ok = RunScript(*session, p.steps, p.scriptName, why, [&](const std::string& step) {
            if (!quiet) out("script: " + step);
        });
        if (!ok) {
            err("ktq play: " + why);
            code = 1;
        } else {
            out(Format("script: %zu steps done in %.2f s of game time", p.steps.size(), w.clock.unscaledTime));
        }
    } else {
        const std::vector<ReplayFrame>& frames = p.replay->frames;
        bool stopped = false;
        for (const ReplayFrame& f : frames) {
            // A frame's events are applied before its step, the same order in which the recorder
            // collected them.
            for (const ReplayEvent& e : f.events) ApplyReplayEvent(*session, e);
            // A frame of 0 microseconds holds input that came after the last recorded step. Its
            // events are applied but the world does not advance.
            if (f.micros > 0) {
                w.MakeCurrent();
                // This is the same division that ReplayRecorder::Step returns to its caller, so
                // the world gets exactly the same double as in the recorded play.
                w.Step(f.micros / 1e6);
            }
            // Tested after the step, so the printed state includes the result of the frame asked
            // for.
            if (p.untilFrame >= 0 && w.clock.frameCount >= p.untilFrame) {
                stopped = true;
                break;
            }
        }
        if (p.untilFrame >= 0) {
            if (!stopped)
                err(Format("ktq play: %s: the replay ends at frame %" PRId64 ", before frame %" PRId64,
                           p.replayName.c_str(), int64_t(w.clock.frameCount), int64_t(p.untilFrame)));
            // An indent of -1 puts the whole state on one line, as `out` expects. The replace
            // handler swaps invalid UTF-8, for example in an object's name, for a replacement
            // character, where the default would throw.
            out(SceneState(w).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        } else {
            out(Format("replay: %zu frames done in %.2f s of game time", frames.size(), w.clock.unscaledTime));
        }
    }
    if (trace) {
        // A last look at the screens and sounds after the last step; not for a
        // replay, whose recorded play (the page) had none either.
        if (p.driver != PlayRunOptions::Driver::Replay) trace->Poll();
        // Ended by hand while the session it watches is still alive, and before the failed saves
        // are reported.
        trace.reset();
    }
    if (int failed = session->store().FailedWrites()) {
        err(Format("ktq play: %d saves could not be made durable in '%s' (see the error log)", failed,
                   p.storePath.c_str()));
        // A code already set by the driver is kept. Failed saves only turn a success into 1.
        code = code ? code : 1;
    }
    return code;
}

}  // namespace ktq
