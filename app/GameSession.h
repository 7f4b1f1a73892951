// One run of the game on one engine world: what the app does when it starts.
// Boot() registers the game's types, makes a world current on this thread
// (seeded, fixed frame time), attaches the platform services, opens the save
// store (a file or memory), an analytics service and an ads SDK as the thread's
// current ones, installs the build list of the assets and loads scene 0 (the
// menu). The native tools (bot, scripts, simulations) and the browser entry
// point boot the same way and then only step the world and feed its input.
//
// A session owns everything it made and hands the thread's current store,
// analytics and ads back when it goes. The static game state (KTQ_Constants,
// the singletons) is per thread and is not reset here: a run of the app starts
// it once; parallel plays each run on a thread of their own.
// Depends on the engine (world, driver, scenes, data loader) and the kits
// (platform, save, analytics, ads). No threads, no filesystem of its own: the
// assets come as a source (a folder natively, memory in the browser).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Driver.h"
#include "engine/data/AssetSource.h"
#include "engine/data/DataLoader.h"
#include "kits/ads/AdsSdk.h"
#include "kits/analytics/Analytics.h"
#include "kits/save/SaveStore.h"

namespace ktq {

struct GameSessionOptions {
    // Where the designer data comes from (required).
    std::shared_ptr<eng::AssetSource> assets;
    // The save store: a file at this path (natively SQLite; in the browser the
    // localStorage namespace); empty for a store in memory only.
    std::string storePath;
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    // The house-ads SDK. Its seed follows `seed` unless set to something else
    // than 1 here. Headless runs want autoCloseAfter > 0 so full-screen ads end.
    kit::AdsSettings ads;
    // Analytics events stamped with the world's unscaled time (repeatable runs)
    // instead of the wall clock.
    bool analyticsOnGameClock = true;
    // Also hand events to the platform's own sinks (natively the JSON Lines file).
    bool platformAnalyticsSinks = false;
    // The app's wall clock (kit::AppServices; the hourly reward's timer reads it), in seconds since
    // the Unix epoch: 0 for the system clock; else the run starts at this time and
    // the clock follows the world's unscaled time, so that repeated runs read the
    // same times.
    int64_t wallClockStart = 0;
    // The scenes' names in build order when they are known already (repeated plays
    // of the same data): the build list then does not read every scene for its
    // name. Empty, or not matching the build list in length: read from the scenes.
    std::vector<std::string> sceneNames;
    // Called with the opened store before scene 0 loads (simulations unlock the
    // level they play this way).
    std::function<void(kit::SaveStore&)> prepareStore;
};

class GameSession {
public:
    // Boots a run. Null on failure, with `error` naming what could not be loaded
    // (the faults of the build list or of scene 0, one per line). The steps of
    // GameSessionBoot, in one go.
    static std::unique_ptr<GameSession> Boot(const GameSessionOptions& options, std::string& error);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    eng::World& world() { return driver->world; }
    eng::HeadlessDriver& headless() { return *driver; }
    kit::SaveStore& store() { return *saveStore; }
    kit::Analytics& analytics() { return *analyticsService; }
    kit::AdsSdk& ads() { return *adsSdk; }
    eng::DataLoader& loader() { return *dataLoader; }
    const GameSessionOptions& options() const { return opts; }

    // One frame of the fixed frame time.
    void Frame() { driver->Frame(); }

private:
    friend class GameSessionBoot;
    explicit GameSession(const GameSessionOptions& options);
    GameSessionOptions opts;
    // Goes first on destruction (see ~GameSession): the scene's OnDestroy calls
    // still reach the store, analytics and ads of this run.
    std::unique_ptr<eng::HeadlessDriver> driver;
    std::unique_ptr<kit::SaveStore> saveStore;
    std::unique_ptr<kit::Analytics> analyticsService;
    std::unique_ptr<kit::AdsSdk> adsSdk;
    std::shared_ptr<eng::DataLoader> dataLoader;
    // This run set the app's wall clock (to follow the game clock) and resets it.
    bool ownsWallClock = false;
};

// A boot in steps, for a host that must not be held for the whole of it (the
// browser page paints and takes input between them): the session and its
// services, then the build list, then scene 0, one Step() each. Between steps the
// session's world is current on this thread and nothing else may run on it.
class GameSessionBoot {
public:
    enum class Status { Running, Done, Failed };
    explicit GameSessionBoot(GameSessionOptions options) : opts(std::move(options)) {}
    // Runs the next step: Running while steps remain, Done once scene 0 is loaded
    // (TakeSession() then hands over the run), Failed with error() (what was made
    // is gone again, as after a failed Boot). Later calls answer the same.
    Status Step();
    std::unique_ptr<GameSession> TakeSession() { return std::move(session); }
    const std::string& error() const { return failure; }

private:
    Status Fail(std::string why);
    GameSessionOptions opts;
    std::unique_ptr<GameSession> session;
    std::string failure;
    int next = 0;
    Status status = Status::Running;
};

// The fault lines of a loader since its last ClearFaults, errors only, joined by '\n'.
std::string FaultText(const eng::DataLoader& loader);

}  // namespace ktq
