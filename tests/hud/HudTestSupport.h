// A level-scene world for the interface tests: the game test world (in-memory store,
// 0.02 s frames) with a build list (scene 0 "Menu", scenes 1..4 "Level1".."Level4"),
// the ads SDK attached, and a builder of the level interface as a scene load makes it
// (fields set before the objects wake): progress saver, event bus, analytics relay,
// data container with level definitions, wave spawner (disabled), the gameplay screens,
// the interface manager with its labels, and the shooter kit's player.
// Depends on tests/core/GameTestSupport.h, hud/ and the gameplay headers it reads.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "gameplay/KTQ_Spawnpoint.h"
#include "gameplay/PlayerDetectSpawnpoint.h"
#include "hud/KTQ_GUI_Manager.h"
#include "hud/KTQ_RevivePannel.h"
#include "kits/Platform.h"
#include "kits/ads/AdsSdk.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/WaypointGroup.h"
#include "kits/shooter/Weapon.h"
#include "kits/shooter/WeaponSet.h"
#include "kits/tweens/TweenService.h"
#include "tests/core/GameTestSupport.h"

namespace hudtest {

inline void ResetHudStatics() {
    KTQ_GUI_Manager::Instance.Reset();
    KTQ_GUI_Manager::EnableAutoShoot = true;
    KTQ_RevivePannel::instance.Reset();
    KTQ_GamePlayManager::instance.Reset();
    KTQ_GamePlayManager::GameStarted = false;
    KTQ_NPC_Spawning_System::instance.Reset();
}

inline std::shared_ptr<KTQ_LevelInfo> Definition(int seconds, int headShots, std::vector<int> waves = {}) {
    auto info = std::make_shared<KTQ_LevelInfo>();
    info->FinshInTimeRequired = seconds;
    info->HeadShortsRequired = headShots;
    for (int n : waves) {
        WaveSetup w;
        w.TotalNumberOfEnemiesToSpawn = n;
        w.NumberOfActiveEnemiesAtTheTime = 1;
        info->WaveSetups.push_back(w);
    }
    return info;
}

// How BuildLevel sets the level scene up.
struct Options {
    std::vector<std::shared_ptr<KTQ_LevelInfo>> levels = {Definition(90, 3, {4, 5, 3})};
    int numberOfScenes = 4;
    int selectedLevel = 0;
    bool separatePanels = true;
    // A revive panel component on the "RevivePannel" screen (it wakes when first shown).
    bool revivePanel = false;
    int countDown = 5, skipAfter = 3, maxCountDown = 0;
    // The player with the kit's camera rig (main camera, camera control, weapon set with
    // the hands and one held weapon) instead of a bare player character.
    bool rig = false;
    bool saverLast = false;  // the progress saver comes after the interface manager
    std::function<void()> extra = nullptr;  // more objects in the same batch, made before the manager
};

struct HudTest : gametest::GameTest {
    kit::AdsSdk sdk{AdsSettings()};
    kit::TweenService& tweens = world.Service<kit::TweenService>();

    // What the builder made (valid until the scene changes).
    KTQ_GUI_Manager* gui = nullptr;
    KTQ_LevelInfoSaverAndLoader* saver = nullptr;
    KTQ_DataContainerFromMenu* container = nullptr;
    KTQ_NPC_Spawning_System* spawner = nullptr;
    kit::PlayerCharacter* player = nullptr;
    eng::Text *enemyCount = nullptr, *headShort = nullptr, *timer = nullptr, *bonusText = nullptr,
              *bonusTotal = nullptr, *totalBonus = nullptr, *caption = nullptr, *loadingLabel = nullptr,
              *timeMission = nullptr, *headMission = nullptr;
    eng::Image *loadingBar = nullptr, *cross = nullptr, *flash = nullptr, *clearTick = nullptr,
               *headTick = nullptr, *timeTick = nullptr;
    eng::CanvasGroup* hud = nullptr;
    eng::Toggle* autoToggle = nullptr;
    eng::GameObject *panelOn = nullptr, *panelOff = nullptr;
    KTQ_RevivePannel* panel = nullptr;
    kit::CameraControl* look = nullptr;
    kit::WeaponSet* weaponSet = nullptr;
    kit::Weapon* weapon = nullptr;
    eng::Button* skip = nullptr;
    eng::Text* reviveCount = nullptr;

    static kit::AdsSettings AdsSettings() {
        kit::AdsSettings s;
        s.loadLatency = 0.1;
        s.showLatency = 0;
        return s;
    }

    HudTest() {
        ResetHudStatics();
        kit::AdsSdk::SetCurrent(&sdk);
        kit::AttachPlatformServices(world);
        std::vector<eng::BuildEntry> list;
        list.push_back({"Menu", [](eng::World& w, int) { w.CreateObject("MenuMarker"); return true; }});
        for (int i = 1; i <= 4; ++i) {
            std::string name = "Level" + std::to_string(i);
            list.push_back({name, [name](eng::World& w, int) { w.CreateObject(name + "Marker"); return true; }});
        }
        world.scenes.SetBuildList(std::move(list));
    }
    ~HudTest() override {
        ResetHudStatics();
        kit::Shooter().hooks = {};
        kit::AdsSdk::SetCurrent(nullptr);
    }

    void Batch(const std::function<void()>& build) {
        world.BeginBatch();
        build();
        world.EndBatch();
    }
    eng::GameObject* Obj(const std::string& name) { return world.CreateObject(name); }
    eng::Text* Label(const std::string& name) { return Obj(name)->AddComponent<eng::Text>(); }
    eng::Image* Picture(const std::string& name) { return Obj(name)->AddComponent<eng::Image>(); }
    kit::ScreenElement* Screen(const std::string& name) {
        auto* e = Obj(name)->AddComponent<kit::ScreenElement>();
        e->elementName = name;
        e->categoryName = "GamePlay";
        e->startVisible = false;
        return e;
    }
    static bool Visible(const std::string& name) { return kit::Screens::IsVisible(name, "GamePlay"); }

    // Loads level scene `scene` and builds the interface in it.
    void BuildLevel(Options o = Options(), int scene = 1) {
        world.scenes.LoadSceneNow(scene);
        KTQ_Constants::CurrentlySelectedLevel = o.selectedLevel;
        Batch([&] {
            Make<KTQ_EventManager>("EventManager");
            if (!KTQ_Analytics::instance) Make<KTQ_Analytics>("Analytics");
            if (!o.saverLast) saver = Make<KTQ_LevelInfoSaverAndLoader>("Saver");
            if (!KTQ_DataContainerFromMenu::instance) {
                container = Make<KTQ_DataContainerFromMenu>("Container");
                container->NumberOfScens = o.numberOfScenes;
                for (auto& l : o.levels) container->kTQ_LevelInfos.push_back({l, "level"});
            }
            spawner = Make<KTQ_NPC_Spawning_System>("Spawner");
            spawner->TestLevelInfo = {Definition(30, 1, {1}), "test"};
            spawner->SetEnabled(false);
            for (const char* s : {"LevelCleared", "RateUs", "LevelFailedFinal"}) Screen(s);
            kit::ScreenElement* reviveScreen = Screen("RevivePannel");
            if (o.revivePanel) {
                // Left interactable, as a button starts: the panel itself must hold it back.
                skip = Obj("Skip")->AddComponent<eng::Button>();
                reviveCount = Label("ReviveCount");
                panel = reviveScreen->gameObject()->AddComponent<KTQ_RevivePannel>();
                panel->SkipButton = skip;
                panel->ReviveCountText = reviveCount;
                panel->CountDown = o.countDown;
                panel->SkipEnableAfterSeconds = o.skipAfter;
                panel->MaxCountDown = o.maxCountDown;
            }
            player = Make<kit::PlayerCharacter>("Player");
            player->reviveOffer = true;
            if (o.rig) {
                eng::GameObject* playerObj = player->gameObject();
                playerObj->tag = "Player";
                playerObj->layer = kit::kPlayerLayer;
                eng::GameObject* camera = world.CreateObject("Main Camera", playerObj->transform());
                camera->tag = kit::kMainCameraTag;
                camera->transform()->SetLocalPosition({0, 1.6f, 0});
                look = camera->AddComponent<kit::CameraControl>();
                look->playerObj = playerObj;
                camera->AddComponent<kit::CameraRig>();
                eng::GameObject* set = world.CreateObject("Weapons", camera->transform());
                weaponSet = set->AddComponent<kit::WeaponSet>();
                for (int i = 0; i <= 1; ++i) {
                    auto* w = world.CreateObject(i == 0 ? "Hands" : "Rifle", set->transform())->AddComponent<kit::Weapon>();
                    w->unarmed = i == 0;
                    w->haveWeapon = true;
                    w->spread = 0;
                    if (i == 1) weapon = w;
                }
            }
            if (o.extra) o.extra();

            eng::GameObject* hudObj = Obj("Hud");
            hud = hudObj->AddComponent<eng::CanvasGroup>();
            enemyCount = Label("EnemyCount");
            headShort = Label("HeadShort");
            timer = Label("Timer");
            bonusText = Label("Bonus");
            bonusTotal = Label("BonusTotal");
            totalBonus = Label("TotalBonus");
            caption = Label("Caption");
            loadingLabel = Label("Loading");
            loadingLabel->text = "before";
            timeMission = Label("TimeMission");
            headMission = Label("HeadMission");
            loadingBar = Picture("LoadingBar");
            cross = Picture("Cross");
            flash = Picture("Flash");
            flash->color.a = 0;
            clearTick = Picture("ClearTick");
            headTick = Picture("HeadTick");
            timeTick = Picture("TimeTick");
            autoToggle = Obj("AutoToggle")->AddComponent<eng::Toggle>();
            panelOn = Obj("AutoOn");
            panelOff = Obj("AutoOff");

            gui = Make<KTQ_GUI_Manager>("GUI");
            gui->EnemyCountText = enemyCount;
            gui->HeadShortText = headShort;
            gui->TimerForMission = timer;
            gui->HeadShotBonusText = bonusText;
            gui->HeadShotBonusTotalText = bonusTotal;
            gui->TotalBonus = totalBonus;
            gui->LevelCountTextInLevelClearPannel = caption;
            gui->LoadingScenePersentageText = loadingLabel;
            gui->LoadingImage = loadingBar;
            gui->CrossAirImage = cross;
            gui->HeadshootImage = flash;
            gui->canvasGroups = {hud};
            gui->LevelClearMission = {clearTick};
            gui->HeadShortMission = {headTick};
            gui->FinishInTimeMission = {timeTick};
            gui->FinishInTimeMissionText = {timeMission};
            gui->HeadShortMissionText = {headMission};
            gui->CheckForAutoShootSeparatePannels = o.separatePanels;
            gui->AutoShootToggle = autoToggle;
            gui->AutoShootPanelOn = panelOn;
            gui->AutoshootPanelOff = panelOff;
            if (o.saverLast) saver = Make<KTQ_LevelInfoSaverAndLoader>("Saver");
            eng::Ref<KTQ_GUI_Manager> target(gui);
            autoToggle->onValueChanged.AddListener([target](bool v) {
                if (auto* g = target.Get()) g->AutoShootValueChange(v);
            });
        });
    }

    // The ad manager with its four ad units (call inside Options::extra).
    KTQ_Advertisement* AddAds() {
        auto* ads = Make<KTQ_Advertisement>("Ads");
        ads->MenuAndGamePlayBannerViewID = "unit/banner";
        ads->LoadingBannerViewID = "unit/loading";
        ads->InterstialAdID = "unit/interstitial";
        ads->RewardedAdID = "unit/rewarded";
        return ads;
    }
    // Some log line at `level` contains `part`.
    static bool LogMentions(const std::string& part, eng::LogLevel level) {
        for (const auto& t : LogTexts(level))
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    // The full-screen ad of `kind` on screen, if any.
    std::optional<kit::AdView> FullScreenAd(kit::AdKind kind) const {
        for (const auto& v : sdk.Snapshot())
            if (v.kind == kind) return v;
        return std::nullopt;
    }

    // The level really starts (what the gameplay manager's StartLevel does for the HUD).
    void StartLevel() {
        KTQ_GamePlayManager::GameStarted = true;
        gui->LevelStartedSetUpUI();
    }
    // The spawner's start: the kill target becomes the sum of the waves.
    void StartSpawner() {
        spawner->SetEnabled(true);
        Frames(1);
    }
    void Kill(int n) {
        for (int i = 0; i < n; ++i) gui->Enemykilled();
    }
    int Coins() { return store->LoadInt("COINS", -999999); }
    std::string ActiveScene() const { return world.scenes.GetActiveScene().name; }
};

}  // namespace hudtest
