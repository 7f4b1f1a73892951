// See GameSession.h.
#include "app/GameSession.h"

#include "app/RegisterGame.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "kits/android/AndroidBridge.h"
#include "kits/Platform.h"
#include "kits/app/AppServices.h"

namespace ktq {

std::string FaultText(const eng::DataLoader& loader) {
    std::string out;
    for (const eng::DataFault& f : loader.Faults()) {
        if (f.warning) continue;
        if (!out.empty()) out += '\n';
        out += f.Line();
    }
    return out;
}

namespace {

// The build list with names given: what eng::InstallBuildList does, without
// reading each scene for its name.
bool InstallNamedBuildList(eng::World& w, const std::shared_ptr<eng::DataLoader>& loader,
                           const std::vector<std::string>& names) {
    std::vector<std::string> scenes;
    if (!loader->ReadBuildList(scenes)) return false;
    if (scenes.size() != names.size()) return eng::InstallBuildList(w, loader);
    std::vector<eng::BuildEntry> entries;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string path = scenes[i];
        entries.push_back({names[i], [loader, path](eng::World&, int) { return loader->LoadScene(path); }});
    }
    w.scenes.SetBuildList(std::move(entries));
    return true;
}

}  // namespace

GameSession::GameSession(const GameSessionOptions& options)
    : opts(options), driver(std::make_unique<eng::HeadlessDriver>(options.seed, options.frameTime)) {}

GameSession::~GameSession() {
    // The world first, while this run's services are still the thread's current
    // ones: components that save or report on destruction find them.
    driver.reset();
    dataLoader.reset();
    if (ownsWallClock) kit::AppServices::Current().SetWallClock(nullptr);
    if (&kit::SaveStore::Current() == saveStore.get()) kit::SaveStore::SetCurrent(nullptr);
    if (&kit::Analytics::Current() == analyticsService.get()) kit::Analytics::SetCurrent(nullptr);
    if (&kit::AdsSdk::Current() == adsSdk.get()) kit::AdsSdk::SetCurrent(nullptr);
}

std::unique_ptr<GameSession> GameSession::Boot(const GameSessionOptions& options, std::string& error) {
    GameSessionBoot boot(options);
    GameSessionBoot::Status status;
    while ((status = boot.Step()) == GameSessionBoot::Status::Running) {
    }
    error = boot.error();
    return boot.TakeSession();
}

GameSessionBoot::Status GameSessionBoot::Fail(std::string why) {
    failure = std::move(why);
    session.reset();
    return status = Status::Failed;
}

GameSessionBoot::Status GameSessionBoot::Step() {
    if (status != Status::Running) return status;
    const GameSessionOptions& options = opts;
    switch (next++) {
        case 0: {  // the session and its services
            if (!options.assets) return Fail("no assets given");
            RegisterGameTypes();
            session.reset(new GameSession(options));
            GameSession* s = session.get();
            eng::World& w = s->world();
            w.MakeCurrent();
            kit::AttachPlatformServices(w);

            s->saveStore = options.storePath.empty() ? kit::SaveStore::OpenMemory()
                                                     : kit::SaveStore::OpenFile(options.storePath);
            kit::SaveStore::SetCurrent(s->saveStore.get());
            // The saves of a frame go to disk together once it ends, without the frame waiting.
            w.AddHook(eng::Phase::EndOfFrame, [store = s->saveStore.get()] { store->EndFrame(); });
            // A store that only reads (another game runs on it, its place cannot be written)
            // still shows the progress; the player is told that new progress is not kept.
            if (std::string why = s->saveStore->NotKeptReason(); !why.empty())
                if (auto activity = kit::AndroidBridge::Current().CurrentActivity())
                    kit::AndroidToast::MakeText(*activity, "Progress will not be saved: " + why,
                                                kit::ToastDuration::Long)
                        .Show();
            if (options.prepareStore) options.prepareStore(*s->saveStore);

            s->analyticsService = std::make_unique<kit::Analytics>();
            if (options.analyticsOnGameClock)
                s->analyticsService->SetClock([&w] { return int64_t(w.clock.unscaledTime * 1000.0 + 0.5); });
            if (options.platformAnalyticsSinks) kit::AddPlatformAnalyticsSinks(*s->analyticsService);
            kit::Analytics::SetCurrent(s->analyticsService.get());

            kit::AdsSettings ads = options.ads;
            if (ads.seed == 1) ads.seed = options.seed;
            s->adsSdk = std::make_unique<kit::AdsSdk>(ads);
            kit::AdsSdk::SetCurrent(s->adsSdk.get());

            if (options.wallClockStart > 0) {
                int64_t start = options.wallClockStart;
                kit::AppServices::Current().SetWallClock([&w, start] { return start + int64_t(w.clock.unscaledTime); });
                s->ownsWallClock = true;
            }
            return status;
        }
        case 1: {  // the build list
            GameSession* s = session.get();
            eng::World& w = s->world();
            s->dataLoader = std::make_shared<eng::DataLoader>(w, options.assets);
            bool installed = options.sceneNames.empty()
                                 ? eng::InstallBuildList(w, s->dataLoader)
                                 : InstallNamedBuildList(w, s->dataLoader, options.sceneNames);
            if (!installed) {
                std::string faults = FaultText(*s->dataLoader);
                return Fail("the build list of " + options.assets->Describe() + " could not be loaded" +
                            (faults.empty() ? std::string() : ":\n" + faults));
            }
            if (w.scenes.SceneCountInBuildSettings() < 1)
                return Fail("the build list of " + options.assets->Describe() + " names no scene");
            // The sound record keeps one copy of each clip path: made now for every sound
            // of the data, a sound played for the first time in a level allocates nothing.
            auto& audio = w.Service<eng::AudioWorld>();
            for (const std::string& path : options.assets->List())
                if (path.rfind("sounds/", 0) == 0) audio.Keep(path);
            return status;
        }
        default: {  // scene 0
            GameSession* s = session.get();
            s->dataLoader->ClearFaults();
            if (!s->world().scenes.LoadSceneNow(0)) {
                std::string faults = FaultText(*s->dataLoader);
                return Fail("scene 0 of " + options.assets->Describe() + " could not be loaded" +
                            (faults.empty() ? std::string() : ":\n" + faults));
            }
            return status = Status::Done;
        }
    }
}

}  // namespace ktq
