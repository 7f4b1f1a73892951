// See KTQ_GUI_Manager.h.
#include "hud/KTQ_GUI_Manager.h"

#include <cstdio>
#include <string>

#include "ads/KTQ_Advertisement.h"
#include "core/KTQ_Constants.h"
#include "core/KTQ_DataContainerFromMenu.h"
#include "core/KTQ_LevelInfoSaverAndLoader.h"
#include "core/KTQ_Saturating.h"
#include "core/KTQ_SaveKeys.h"
#include "core/KTQ_SceneLoading.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/KTQ_GamePlayManager.h"
#include "gameplay/KTQ_HudHooks.h"
#include "gameplay/KTQ_NPC_Spawning_System.h"
#include "hud/KTQ_RevivePannel.h"
#include "kits/save/SaveStore.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/tweens/TweenService.h"

namespace {
constexpr const char* kCategory = "GamePlay";
constexpr const char* kAutoShootKey = KTQ_SaveKeys::AutoShoot.name;

void SetText(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->text = text;
}
void EnableAll(const std::vector<eng::Ref<eng::Image>>& images, bool on) {
    for (const auto& i : images)
        if (auto* img = i.Get()) img->SetEnabled(on);
}
}  // namespace

// ---------------------------------------------------------------- creation

void KTQ_GUI_Manager::Awake() {
    eng::Time::SetTimeScale(1);
    if (!Instance) {
        Instance = this;
        // A new level scene has not started its level yet. The flag is static and only
        // the level-cleared flow clears it, so after a failed play, a restart or a return
        // to the menu it would still be set here and the timer would find no time left
        // before the limit is loaded, costing this play its time star.
        KTQ_GamePlayManager::GameStarted = false;
        ConnectShooterKit();
    } else {
        gameObject()->world().Destroy(this);
    }
    for (const auto& g : canvasGroups)
        if (auto* group = g.Get()) group->SetAlpha(0);
    // The scene's saver may come after this component in the scene and not be awake
    // (registered) yet; the start is reported through it all the same.
    auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get();
    if (!saver) saver = gameObject()->world().FindObjectOfType<KTQ_LevelInfoSaverAndLoader>();
    if (saver) saver->LevelStartAnalytics();
}

void KTQ_GUI_Manager::ConnectShooterKit() {
    // The kit's call points reach whichever manager is registered when they fire.
    kit::ShooterHooks& hooks = kit::Shooter().hooks;
    hooks.reviveOffer = [] {
        if (auto* gui = Instance.Get()) gui->RevivePannelshowUp();
    };
    hooks.levelFailed = [] {
        if (auto* gui = Instance.Get()) gui->LevelFail();
    };
    hooks.aimDetected = [] {
        if (auto* gui = Instance.Get()) gui->DectedEnemy();
    };
    hooks.aimUndetected = [] {
        if (auto* gui = Instance.Get()) gui->UndetectedEnemy();
    };
    hooks.autoShootEnabled = [] { return EnableAutoShoot; };
    hooks.headShot = [](eng::Transform* part) {
        if (auto* gui = Instance.Get()) gui->SlowmoPosition(part);
    };
    KTQ_HudHooks& hud = KTQ_HudHooks::Current();
    hud.levelStartedSetUpUI = [] {
        if (auto* gui = Instance.Get()) gui->LevelStartedSetUpUI();
    };
    hud.enemykilled = [] {
        if (auto* gui = Instance.Get()) gui->Enemykilled();
    };
    hud.addToKillTarget = [](int count) {
        auto* gui = Instance.Get();
        if (!gui) return;
        // Saturated: absurd designer counts must not overflow the target.
        gui->TotalEnemyToKill = SaturatingAdd(gui->TotalEnemyToKill, count);
        gui->SetEnemycountText();
    };
    kitConnected = true;
}

void KTQ_GUI_Manager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
    if (kitConnected) {
        kit::ShooterHooks& hooks = kit::Shooter().hooks;
        hooks.reviveOffer = nullptr;
        hooks.levelFailed = nullptr;
        hooks.aimDetected = nullptr;
        hooks.aimUndetected = nullptr;
        hooks.autoShootEnabled = nullptr;
        hooks.headShot = nullptr;
        KTQ_HudHooks::Current() = {};
        kitConnected = false;
    }
}

void KTQ_GUI_Manager::Start() { StartCoroutine("StartUp", StartUp()); }

eng::Routine KTQ_GUI_Manager::StartUp() {
    co_await eng::WaitForSeconds(0.2);
    kit::SaveStore& store = kit::SaveStore::Current();
    if (auto* toggle = AutoShootToggle.Get()) toggle->SetIsOn(store.LoadBool(kAutoShootKey, true));
    ChangeAutoShootUIAtStart(store.LoadBool(kAutoShootKey, true));
    eng::Log::Info(store.LoadBool(kAutoShootKey, true) ? "True" : "False");

    int limit = 0;
    auto* spawner = KTQ_NPC_Spawning_System::instance.Get();
    if (spawner && spawner->CurrenLevel) {
        limit = spawner->CurrenLevel->FinshInTimeRequired;
        HeadShortRequired = spawner->CurrenLevel->HeadShortsRequired;
    } else {
        eng::Log::Error("KTQ_GUI_Manager on '" + gameObject()->name +
                        "': no level definition from the wave spawner; mission time and head-shot target stay 0");
    }
    FinishInDuration = float(limit);
    SetText(TimerForMission, KTQ_TimeString(limit));
    SetText(HeadShortText, std::to_string(HeadShortCount) + "/" + std::to_string(HeadShortRequired));
    eng::Log::Info("Current Selected Level " + std::to_string(KTQ_Constants::CurrentlySelectedLevel));
    ShowBannerAds();
    SetAllMissionsUI();
}

void KTQ_GUI_Manager::ShowBannerAds() {
    if (auto* ads = KTQ_Advertisement::instance.Get())
        if (ads->MenuAndGamePlayBannerView) ads->MenuAndGamePlayBannerView->Show();
}

void KTQ_GUI_Manager::SetAllMissionsUI() {
    int limit = 0;
    if (auto* spawner = KTQ_NPC_Spawning_System::instance.Get())
        if (spawner->CurrenLevel) limit = spawner->CurrenLevel->FinshInTimeRequired;
    for (const auto& label : FinishInTimeMissionText)
        SetText(label, "Finish Time For Mission Is " + KTQ_TimeString(limit));
    for (const auto& label : HeadShortMissionText)
        SetText(label, "Total Number Of Head Shot " + std::to_string(HeadShortRequired));
    bool star1 = false, star2 = false, star3 = false;
    if (auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get())
        saver->StartsForMenuLevelButton(KTQ_Constants::CurrentlySelectedLevel, star1, star2, star3);
    EnableAll(LevelClearMission, star1);
    EnableAll(HeadShortMission, star2);
    EnableAll(FinishInTimeMission, star3);
}

// ---------------------------------------------------------------- running work

void KTQ_GUI_Manager::FixedUpdate() {
    if (!KTQ_GamePlayManager::GameStarted) return;
    if (FinishInDuration > 0) {
        FinishInDuration -= eng::Time::DeltaTime();
        // Formatted only when the shown second changes (or the label was set elsewhere).
        if (auto* label = TimerForMission.Get()) {
            long long key = KTQ_TimeStringKey(FinishInDuration);
            if (key != timerShownKey || label->text != timerShownText) {
                timerShownText = KTQ_TimeString(FinishInDuration);
                timerShownKey = key;
                label->text = timerShownText;
            }
        }
    } else {
        TimeOver = true;
    }
}

void KTQ_GUI_Manager::SetEnemycountText() {
    // Formatted into the label's own string (its room kept): a kill allocates nothing.
    if (auto* t = EnemyCountText.Get()) {
        char line[64];
        std::snprintf(line, sizeof line, "Enemy Killed %d/%d", EnemyKilled, TotalEnemyToKill);
        t->text.assign(line);
    }
}

void KTQ_GUI_Manager::Enemykilled() {
    ++EnemyKilled;
    SetEnemycountText();
    if (EnemyKilled == TotalEnemyToKill) StartCoroutine("LevelCleared", LevelCleared());
}

void KTQ_GUI_Manager::SlowmoPosition(eng::Transform*) {
    // Each head shot runs its own chain (in, hold, out) beside any still running: an
    // earlier shot's fade-out ends the flash on its own schedule.
    if (auto* flash = HeadshootImage.Get())
        kit::Tweens::Fade(flash, 1, 0.2f).SetLink(this).OnComplete([this] { DisableAgain(); });
    ++HeadShortCount;
    if (TakenAllHeadShortsRequired) return;
    SetText(HeadShortText, std::to_string(HeadShortCount) + "/" + std::to_string(HeadShortRequired));
    if (HeadShortCount >= HeadShortRequired) {
        TakenAllHeadShortsRequired = true;
        if (auto* t = HeadShortText.Get()) t->color = eng::Color(0, 1, 0, 1);
    }
}

void KTQ_GUI_Manager::DisableAgain() {
    if (auto* flash = HeadshootImage.Get()) kit::Tweens::Fade(flash, 0, 0.2f).SetDelay(1).SetLink(this);
}

void KTQ_GUI_Manager::DectedEnemy() {
    if (auto* img = CrossAirImage.Get()) img->color = eng::Color(1, 0, 0, 1);
}

void KTQ_GUI_Manager::UndetectedEnemy() {
    if (auto* img = CrossAirImage.Get()) img->color = eng::Color(0, 1, 0, 1);
}

void KTQ_GUI_Manager::ChangeAutoShootUIAtStart(bool value) {
    EnableAutoShoot = value;
    kit::SaveStore::Current().SaveBool(kAutoShootKey, value);
    if (CheckForAutoShootSeparatePannels) {
        if (auto* on = AutoShootPanelOn.Get()) on->SetActive(value);
        if (auto* off = AutoshootPanelOff.Get()) off->SetActive(!value);
    }
}

void KTQ_GUI_Manager::AutoShootValueChange(bool value) {
    EnableAutoShoot = value;
    kit::SaveStore::Current().SaveBool(kAutoShootKey, value);
    if (CheckForAutoShootSeparatePannels) {
        // The panels follow the toggle itself (the event's value without a toggle).
        bool shown = AutoShootToggle ? AutoShootToggle->isOn() : value;
        if (auto* on = AutoShootPanelOn.Get()) on->SetActive(shown);
        if (auto* off = AutoshootPanelOff.Get()) off->SetActive(!shown);
    }
}

void KTQ_GUI_Manager::FadeHud(float alpha, float seconds) {
    for (const auto& g : canvasGroups)
        if (auto* group = g.Get()) {
            // A fade still running (the fade-in of a level cleared within a second) gives way.
            kit::Tweens::KillTweensOf(group);
            kit::Tweens::Fade(group, alpha, seconds);
        }
}

void KTQ_GUI_Manager::LevelStartedSetUpUI() { FadeHud(1, 1); }

// ---------------------------------------------------------------- end of the level

eng::Routine KTQ_GUI_Manager::LevelCleared() {
    KTQ_GamePlayManager::GameStarted = false;
    const int level = KTQ_Constants::CurrentlySelectedLevel;
    SetText(LevelCountTextInLevelClearPannel, "Level " + std::to_string(level + 1) + " Completed");
    SetText(HeadShotBonusText, "10 x " + std::to_string(HeadShortCount));
    SetText(HeadShotBonusTotalText, std::to_string(HeadShortCount * 10));
    SetText(TotalBonus, std::to_string(HeadShortCount * 10 + 150));
    if (auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get()) saver->SaveBonusAmmount(HeadShortCount * 10 + 150);
    FadeHud(0, 1);
    if (auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get())
        saver->SaveLevelUnlockStatusAndSaveAnalytics();
    else
        eng::Log::Error("KTQ_GUI_Manager: no KTQ_LevelInfoSaverAndLoader in the level scene; "
                        "level " + std::to_string(level) + " is cleared but its unlock and stars are not saved");
    co_await eng::WaitForSeconds(2);
    const int shown = KTQ_Constants::CurrentlySelectedLevel;
    kit::Screens::Show(shown % 5 == 0 && shown != 0 ? "RateUs" : "LevelCleared", kCategory);
    if (auto* saver = KTQ_LevelInfoSaverAndLoader::instance.Get()) {
        saver->FirstStarSecured();
        if (!TimeOver) saver->ThirdStarSecured();
        if (TakenAllHeadShortsRequired) saver->SecondStarSecured();
    }
    SetAllMissionsUI();
}

void KTQ_GUI_Manager::LevelFail() {
    // Several hits in one frame can kill the player while the offer they brought up is
    // still open: a revive can no longer help, and the frozen game would hold the failed
    // screen back until the offer is answered. The offer closes (time scale 1) instead.
    if (reviveOfferOpen) {
        reviveOfferOpen = false;
        eng::Time::SetTimeScale(1);
        kit::Screens::Hide("RevivePannel", kCategory);
        if (auto* panel = KTQ_RevivePannel::instance.Get()) panel->OfferClosed();
    }
    StartCoroutine("LevelFailedFinal", LevelFailedFinal());
}

eng::Routine KTQ_GUI_Manager::LevelFailedFinal() {
    FadeHud(0, 1);
    co_await eng::WaitForSeconds(1);
    kit::Screens::Show("LevelFailedFinal", kCategory);
}

kit::PlayerCharacter* KTQ_GUI_Manager::KitPlayer() {
    if (auto* rig = kit::CameraRig::Main()) {
        if (auto* control = rig->cameraControl.Get())
            if (auto* p = control->Player()) return p;
        if (auto* p = rig->player.Get()) return p;
    }
    return kit::Shooter().Player();
}

void KTQ_GUI_Manager::RevivePannelshowUp() {
    reviveOfferOpen = true;
    kit::Screens::Show("RevivePannel", kCategory);
    eng::Time::SetTimeScale(0);
    if (auto* panel = KTQ_RevivePannel::instance.Get()) panel->OfferOpened();
}

void KTQ_GUI_Manager::RewadedWatchedSuccessfully() {
    reviveOfferOpen = false;
    eng::Time::SetTimeScale(1);
    if (auto* player = KitPlayer()) player->Heal(50, false);
    kit::Screens::Hide("RevivePannel", kCategory);
    if (auto* panel = KTQ_RevivePannel::instance.Get()) panel->OfferClosed();
}

void KTQ_GUI_Manager::SkipedButtonpressed() {
    reviveOfferOpen = false;
    eng::Time::SetTimeScale(1);
    kit::Screens::Hide("RevivePannel", kCategory);
    if (auto* player = KitPlayer()) player->reviveOffer = false;
    if (auto* panel = KTQ_RevivePannel::instance.Get()) panel->OfferClosed();
}

void KTQ_GUI_Manager::GamePaused() {
    eng::Time::SetTimeScale(0);
    ShowInterStialAD();
}

void KTQ_GUI_Manager::GameResumed() { eng::Time::SetTimeScale(1); }

void KTQ_GUI_Manager::ShowInterStialAD() {
    if (auto* ads = KTQ_Advertisement::instance.Get()) ads->ShowinterstitalAds();
}

namespace {
// Empties the equipped list as the gameplay manager does (directly when the scene has none).
void DropEquippedWeapons() {
    if (auto* gm = KTQ_GamePlayManager::instance.Get()) {
        gm->TakeAllEquiptedWeaponsFromPlayer();
    } else if (auto* container = KTQ_DataContainerFromMenu::instance.Get()) {
        container->ListofWeaponEquipted.clear();
    }
}
}  // namespace

bool KTQ_GUI_Manager::AlreadyLeaving(const char* operation) {
    // One way out per play: a second tap (NextLevel twice would skip a level, and could
    // select one not yet unlocked) or another leave control while the load runs does nothing.
    if (!leaving) {
        leaving = true;
        return false;
    }
    eng::Log::Info(std::string("KTQ_GUI_Manager: ") + operation + " ignored; the level is already being left");
    return true;
}

void KTQ_GUI_Manager::Restart() {
    if (AlreadyLeaving("Restart")) return;
    eng::Time::SetTimeScale(1);
    StartCoroutine("LoadYourAsyncScene", LoadYourAsyncScene(gameObject()->world().scenes.GetActiveScene().buildIndex));
    DropEquippedWeapons();
}

void KTQ_GUI_Manager::MainMenu() {
    if (AlreadyLeaving("MainMenu")) return;
    LeaveToMainMenu();
}

void KTQ_GUI_Manager::LeaveToMainMenu() {
    eng::Time::SetTimeScale(1);
    DropEquippedWeapons();
    StartCoroutine("LoadYourAsyncScene", LoadYourAsyncScene(0));
}

void KTQ_GUI_Manager::NextLevel() {
    if (AlreadyLeaving("NextLevel")) return;
    eng::World& world = gameObject()->world();
    const std::string key = world.scenes.GetActiveScene().name;
    kit::SaveStore& store = kit::SaveStore::Current();
    store.SaveInt(key, store.LoadInt(key, 0) + 1);

    const int next = KTQ_Constants::CurrentlySelectedLevel + 1;
    auto* container = KTQ_DataContainerFromMenu::instance.Get();
    if (container) {
        const auto& infos = container->kTQ_LevelInfos;
        if (next < 0 || next >= int(infos.size()) || !infos[size_t(next)]) {
            // Past the last defined level there is nothing to play: back to the menu,
            // the selected level staying on the last one played.
            eng::Log::Info("Level " + std::to_string(next) + " has no definition (" + std::to_string(infos.size()) +
                           " defined); returning to the main menu");
            LeaveToMainMenu();
            return;
        }
    }
    KTQ_Constants::CurrentlySelectedLevel = next;
    if (auto* gm = KTQ_GamePlayManager::instance.Get()) gm->KeepCurrentlyweaponToNextLevel();
    int scenes = container ? container->NumberOfScens : world.scenes.SceneCountInBuildSettings() - 1;
    StartCoroutine("LoadYourAsyncScene",
                   LoadYourAsyncScene(KTQ_DataContainerFromMenu::SceneIndexForLevel(next, scenes)));
}

eng::Routine KTQ_GUI_Manager::LoadYourAsyncScene(int i) {
    co_await KTQ_LoadYourAsyncScene(gameObject()->world().scenes, i, LoadingScenePersentageText, LoadingImage,
                                    kGuiManagerLoading);
    // Still here: the load failed (the engine logged why) and this scene stays; the
    // controls work again so that the player can take another way out.
    leaving = false;
}
