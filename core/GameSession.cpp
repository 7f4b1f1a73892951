// See GameSession.h.
#include "core/GameSession.h"

#include "core/RegisterGame.h"
#include "engine/Log.h"
#include "kits/Platform.h"

namespace ktq {

// Joins the faults that are not warnings, one per line with no trailing newline. With warnings
// alone the result is empty, and Boot then leaves out the colon after its message.
std::string FaultText(const eng::DataLoader& loader) {
    std::string out;
    for (const eng::DataFault& f : loader.Faults()) {
        if (f.warning) continue;
        if (!out.empty()) out += '\n';
        out += f.Line();
    }
    return out;
}

// Builds only the driver; Boot fills in the store, analytics, ads and loader afterwards, in that
// order.
GameSession::GameSession(const GameSessionOptions& options)
    : opts(options), driver(std::make_unique<eng::HeadlessDriver>(options.seed, options.frameTime)) {}

GameSession::~GameSession() {
    // The world first, while this run's services are still the thread's current
    // ones: components that save or report on destruction find them.
    driver.reset();
    dataLoader.reset();
    // Each slot is cleared only while it still holds this session's service, so one installed
    // since by another session stays current.
    if (&kit::SaveStore::Current() == saveStore.get()) kit::SaveStore::SetCurrent(nullptr);
    if (&kit::Analytics::Current() == analyticsService.get()) kit::Analytics::SetCurrent(nullptr);
    if (&kit::AdsSdk::Current() == adsSdk.get()) kit::AdsSdk::SetCurrent(nullptr);
}

// On failure the result is null and `error` says why. The half-built session is destroyed on
// return, and its destructor withdraws the services already made current.
std::unique_ptr<GameSession> GameSession::Boot(const GameSessionOptions& options, std::string& error) {
    error.clear();
    if (!options.assets) {
        error = "no assets given";
        return nullptr;
    }
    RegisterGameTypes();
    std::unique_ptr<GameSession> s(new GameSession(options));
    eng::World& w = s->world();
    w.MakeCurrent();
    kit::AttachPlatformServices(w);

    s->saveStore = options.storePath.empty() ? kit::SaveStore::OpenMemory() : kit::SaveStore::OpenFile(options.storePath);
    kit::SaveStore::SetCurrent(s->saveStore.get());
    // Runs before scene 0 loads, so its components already find the prepared values.
    if (options.prepareStore) options.prepareStore(*s->saveStore);

    s->analyticsService = std::make_unique<kit::Analytics>();
    // Game seconds become whole milliseconds, rounded to nearest: 1.2346 s gives 1235.
    if (options.analyticsOnGameClock)
        s->analyticsService->SetClock([&w] { return int64_t(w.clock.unscaledTime * 1000.0 + 0.5); });
    if (options.platformAnalyticsSinks) kit::AddPlatformAnalyticsSinks(*s->analyticsService);
    kit::Analytics::SetCurrent(s->analyticsService.get());

    kit::AdsSettings ads = options.ads;
    // An ads seed of 1 gives way to the session's seed: with session seed 7, 1 becomes 7 while 5
    // stays 5.
    if (ads.seed == 1) ads.seed = options.seed;
    s->adsSdk = std::make_unique<kit::AdsSdk>(ads);
    kit::AdsSdk::SetCurrent(s->adsSdk.get());

    s->dataLoader = std::make_shared<eng::DataLoader>(w, options.assets);
    if (!eng::InstallBuildList(w, s->dataLoader)) {
        std::string faults = FaultText(*s->dataLoader);
        error = "the build list of " + options.assets->Describe() + " could not be loaded" +
                (faults.empty() ? std::string() : ":\n" + faults);
        return nullptr;
    }
    if (w.scenes.SceneCountInBuildSettings() < 1) {
        error = "the build list of " + options.assets->Describe() + " names no scene";
        return nullptr;
    }
    // Drops what loading the build list reported, so a failure below lists only the faults of
    // scene 0.
    s->dataLoader->ClearFaults();
    if (!w.scenes.LoadSceneNow(0)) {
        std::string faults = FaultText(*s->dataLoader);
        error = "scene 0 of " + options.assets->Describe() + " could not be loaded" +
                (faults.empty() ? std::string() : ":\n" + faults);
        return nullptr;
    }
    return s;
}

}  // namespace ktq
