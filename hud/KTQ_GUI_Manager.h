// The interface component of a level scene: kill counter, head shots, mission timer,
// cross-hair, auto-shoot switch, the gameplay banner and the end-of-level flows
// (cleared, failed, revive offer, pause, restart, next level, main menu). One per
// level scene, reached by other components through Instance.
// Depends on the engine and its UI widgets, core/ game state and progress saver,
// ads/KTQ_Advertisement, kits/screens, kits/tweens and the shooter kit's call points.
#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace kit {
class PlayerCharacter;
}

class KTQ_GUI_Manager : public eng::Component {
public:
    // The registered manager of the level scene; reads as none once it is gone.
    static inline thread_local eng::Ref<KTQ_GUI_Manager> Instance;

    int TotalEnemyToKill = 0;  // summed up by the wave spawner at its start
    int EnemyKilled = 0;       // enemies killed so far
    eng::Ref<eng::Text> EnemyCountText;
    eng::Ref<eng::Text> LoadingScenePersentageText;
    eng::Ref<eng::Text> HeadShortText;
    eng::Ref<eng::Text> TimerForMission;
    eng::Ref<eng::Text> HeadShotBonusText;
    eng::Ref<eng::Text> HeadShotBonusTotalText;
    eng::Ref<eng::Text> TotalBonus;
    eng::Ref<eng::Text> LevelCountTextInLevelClearPannel;
    // The switch the shooter kit's weapon reads. True once per run of the app; the
    // start-up routine overwrites it from the saved value.
    static inline thread_local bool EnableAutoShoot = true;
    bool CheckForAutoShootSeparatePannels = false;
    eng::Ref<eng::Toggle> AutoShootToggle;
    eng::Ref<eng::GameObject> AutoShootPanelOn;
    eng::Ref<eng::GameObject> AutoshootPanelOff;
    eng::Ref<eng::Image> LoadingImage;
    eng::Ref<eng::Image> CrossAirImage;
    std::vector<eng::Ref<eng::CanvasGroup>> canvasGroups;
    int HeadShortCount = 0;
    int HeadShortRequired = 0;
    float FinishInDuration = 0;
    bool TimeOver = false;
    bool TakenAllHeadShortsRequired = false;
    std::vector<eng::Ref<eng::Image>> LevelClearMission;
    std::vector<eng::Ref<eng::Image>> HeadShortMission;
    std::vector<eng::Ref<eng::Image>> FinishInTimeMission;
    std::vector<eng::Ref<eng::Text>> HeadShortMissionText;
    std::vector<eng::Ref<eng::Text>> FinishInTimeMissionText;
    eng::Ref<eng::Image> HeadshootImage;

    // Creation: time scale 1, registration (yielding to a live manager), HUD hidden,
    // "LEVEL_STARTED" through the scene's saver (also one not awake yet); the registered
    // manager clears the game-started flag and connects the shooter kit's call points.
    void Awake() override;
    // Starts the start-up routine.
    void Start() override;
    // The mission timer, once per physics step while the level runs.
    void FixedUpdate() override;
    // Unregisters and disconnects the shooter kit's call points when this is the registered one.
    void OnDestroy() override;

    // ---- running work ----
    // "Enemy Killed " + kills + "/" + total on the kill counter.
    void SetEnemycountText();
    // One enemy died; the kill that reaches the total starts "LevelCleared".
    void Enemykilled();
    // A slow-motion head-shot kill (the body part's transform is not used).
    void SlowmoPosition(eng::Transform* Pos);
    // The weapon's aim ray hit a target / anything else: cross-hair red / green.
    void DectedEnemy();
    void UndetectedEnemy();
    // The auto-shoot toggle's change event.
    void AutoShootValueChange(bool value);
    // The start-up routine's restoration of the saved switch.
    void ChangeAutoShootUIAtStart(bool value);
    // The gameplay manager's signal that the level really started: the HUD fades in.
    void LevelStartedSetUpUI();
    // The ad manager's small banner.
    void ShowBannerAds();

    // ---- end-of-level flows ----
    // The player's death: starts "LevelFailedFinal" (closing a revive offer still open).
    void LevelFail();
    // The revive offer: shows "RevivePannel" and freezes the game.
    void RevivePannelshowUp();
    // The revive offer accepted (reward earned): time scale 1, heal 50, panel hidden.
    void RewadedWatchedSuccessfully();
    // The revive offer declined: time scale 1, panel hidden, no further offers this play.
    void SkipedButtonpressed();
    void GamePaused();
    void GameResumed();
    void ShowInterStialAD();
    // The ways out of the level; only the first one taken in a play has an effect.
    void Restart();
    void NextLevel();
    void MainMenu();

    static void Describe(eng::Fields<KTQ_GUI_Manager>& f) {
        f.Add("TotalEnemyToKill", &KTQ_GUI_Manager::TotalEnemyToKill);
        f.Add("EnemyKilled", &KTQ_GUI_Manager::EnemyKilled);
        f.Add("EnemyCountText", &KTQ_GUI_Manager::EnemyCountText);
        f.Add("LoadingScenePersentageText", &KTQ_GUI_Manager::LoadingScenePersentageText);
        f.Add("HeadShortText", &KTQ_GUI_Manager::HeadShortText);
        f.Add("TimerForMission", &KTQ_GUI_Manager::TimerForMission);
        f.Add("HeadShotBonusText", &KTQ_GUI_Manager::HeadShotBonusText);
        f.Add("HeadShotBonusTotalText", &KTQ_GUI_Manager::HeadShotBonusTotalText);
        f.Add("TotalBonus", &KTQ_GUI_Manager::TotalBonus);
        f.Add("LevelCountTextInLevelClearPannel", &KTQ_GUI_Manager::LevelCountTextInLevelClearPannel);
        f.Add("CheckForAutoShootSeparatePannels", &KTQ_GUI_Manager::CheckForAutoShootSeparatePannels);
        f.Add("AutoShootToggle", &KTQ_GUI_Manager::AutoShootToggle);
        f.Add("AutoShootPanelOn", &KTQ_GUI_Manager::AutoShootPanelOn);
        f.Add("AutoshootPanelOff", &KTQ_GUI_Manager::AutoshootPanelOff);
        f.Add("LoadingImage", &KTQ_GUI_Manager::LoadingImage);
        f.Add("CrossAirImage", &KTQ_GUI_Manager::CrossAirImage);
        f.Add("canvasGroups", &KTQ_GUI_Manager::canvasGroups);
        f.Add("HeadShortCount", &KTQ_GUI_Manager::HeadShortCount);
        f.Add("HeadShortRequired", &KTQ_GUI_Manager::HeadShortRequired);
        f.Add("FinishInDuration", &KTQ_GUI_Manager::FinishInDuration);
        f.Add("TimeOver", &KTQ_GUI_Manager::TimeOver);
        f.Add("TakenAllHeadShortsRequired", &KTQ_GUI_Manager::TakenAllHeadShortsRequired);
        f.Add("LevelClearMission", &KTQ_GUI_Manager::LevelClearMission);
        f.Add("HeadShortMission", &KTQ_GUI_Manager::HeadShortMission);
        f.Add("FinishInTimeMission", &KTQ_GUI_Manager::FinishInTimeMission);
        f.Add("HeadShortMissionText", &KTQ_GUI_Manager::HeadShortMissionText);
        f.Add("FinishInTimeMissionText", &KTQ_GUI_Manager::FinishInTimeMissionText);
        f.Add("HeadshootImage", &KTQ_GUI_Manager::HeadshootImage);
        f.Method("AutoShootValueChange", &KTQ_GUI_Manager::AutoShootValueChange);
        f.Method("DectedEnemy", &KTQ_GUI_Manager::DectedEnemy);
        f.Method("UndetectedEnemy", &KTQ_GUI_Manager::UndetectedEnemy);
        f.Method("Enemykilled", &KTQ_GUI_Manager::Enemykilled);
        f.Method("LevelStartedSetUpUI", &KTQ_GUI_Manager::LevelStartedSetUpUI);
        f.Method("ShowBannerAds", &KTQ_GUI_Manager::ShowBannerAds);
        f.Method("LevelFail", &KTQ_GUI_Manager::LevelFail);
        f.Method("RevivePannelshowUp", &KTQ_GUI_Manager::RevivePannelshowUp);
        f.Method("RewadedWatchedSuccessfully", &KTQ_GUI_Manager::RewadedWatchedSuccessfully);
        f.Method("SkipedButtonpressed", &KTQ_GUI_Manager::SkipedButtonpressed);
        f.Method("GamePaused", &KTQ_GUI_Manager::GamePaused);
        f.Method("GameResumed", &KTQ_GUI_Manager::GameResumed);
        f.Method("ShowInterStialAD", &KTQ_GUI_Manager::ShowInterStialAD);
        f.Method("Restart", &KTQ_GUI_Manager::Restart);
        f.Method("NextLevel", &KTQ_GUI_Manager::NextLevel);
        f.Method("MainMenu", &KTQ_GUI_Manager::MainMenu);
    }

    // The player character of the shooter kit: the player object of the main camera's
    // camera control (else the rig's or the kit's registered player); none without one.
    static kit::PlayerCharacter* KitPlayer();

private:
    eng::Routine StartUp();
    eng::Routine LevelCleared();
    eng::Routine LevelFailedFinal();
    eng::Routine LoadYourAsyncScene(int i);
    void SetAllMissionsUI();
    void DisableAgain();
    void FadeHud(float alpha, float seconds);
    void LeaveToMainMenu();
    // Fills the shooter kit's hooks and the gameplay's HUD hooks (gameplay/KTQ_HudHooks.h).
    void ConnectShooterKit();
    bool AlreadyLeaving(const char* operation);
    bool kitConnected = false;
    bool reviveOfferOpen = false;  // shown by RevivePannelshowUp, not yet answered
    bool leaving = false;          // a leave operation has started the scene load
    // What the mission timer's label was last given, and the time string's key of it.
    long long timerShownKey = -1;
    std::string timerShownText;
};
